/*
 * Turns provider, endpoint and key settings into the parts of one HTTP request. The endpoint has
 * to be parsed first, because the choice of credential compares it with the gateway's address; the
 * credential chosen then goes into the headers. The body is independent of both and passes through
 * a recursive repair of its texts before it is written.
 */
#include "kit/ai/ZuvaAIRequestRules.h"

#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// Makes an implied port equal to a written one: https without a port and https with :443 both give
// 443. Other schemes without a port give none, and two nones compare equal.
std::optional<int> effectivePort(const ZuvaURL& url) {
    if (url.port) return url.port;
    if (url.scheme == "http") return 80;
    if (url.scheme == "https") return 443;
    return std::nullopt;
}

// Texts (and keys) with invalid UTF-8 repaired; untouched values are copied as they are.
nlohmann::json repairedTexts(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            return ZuvaUnicode::isValidUTF8(text) ? value : nlohmann::json(ZuvaUnicode::repairedUTF8(text));
        }
        case nlohmann::json::value_t::array: {
            auto result = nlohmann::json::array();
            for (const auto& element : value) result.push_back(repairedTexts(element));
            return result;
        }
        case nlohmann::json::value_t::object: {
            auto result = nlohmann::json::object();
            for (auto it = value.begin(); it != value.end(); ++it) {
                const auto& key = it.key();
                // Keys that become equal once repaired share one member, and the value visited
                // last stays.
                result[ZuvaUnicode::isValidUTF8(key) ? key : ZuvaUnicode::repairedUTF8(key)] =
                    repairedTexts(it.value());
            }
            return result;
        }
        default: return value;
    }
}

}  // namespace

ZuvaURL aiEndpointURL(std::string_view endpointURL) {
    auto url = ZuvaURL::parse(endpointURL);
    if (!url) throw ZuvaAIClientError::invalidEndpoint();
    return std::move(*url);
}

bool isGatewayOrigin(const ZuvaURL& endpoint, const ZuvaCreditsAccountManager& accountManager) {
    const auto gateway =
        ZuvaURL::parse(ZuvaCreditsAccountManager::resolvedGatewayURL(accountManager.gatewayURLOverride()));
    // Without a gateway host there is nothing to match, so the saved token is held back.
    if (!gateway || gateway->host.empty()) return false;
    // Host names are case-insensitive, hence the lowercasing. Path and query play no part in the
    // comparison.
    return endpoint.scheme == gateway->scheme &&
           ZuvaUnicode::lowercased(endpoint.host) == ZuvaUnicode::lowercased(gateway->host) &&
           effectivePort(endpoint) == effectivePort(*gateway);
}

std::optional<std::string> aiCredential(ZuvaAIProvider provider, const ZuvaURL& endpoint,
                                        const std::optional<std::string>& apiKey,
                                        const ZuvaCreditsAccountManager& accountManager) {
    // Decided before the key is looked at, so a key left in the settings never reaches the local
    // server.
    if (provider == ZuvaAIProvider::ollamaLocal) return std::nullopt;
    if (apiKey) {
        auto key = ZuvaUnicode::trimmed(*apiKey);
        // A key of nothing but white space counts as no key and falls through to the token.
        if (!key.empty()) return key;
    }
    if (provider == ZuvaAIProvider::velquorixCredits && isGatewayOrigin(endpoint, accountManager)) {
        if (auto token = accountManager.savedToken(); token && !token->empty()) return token;
    }
    throw ZuvaAIClientError::missingAPIKey();
}

std::vector<std::pair<std::string, std::string>>
aiRequestHeaders(ZuvaAIProvider provider, const std::optional<std::string>& credential, bool acceptEventStream) {
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
    if (acceptEventStream && provider != ZuvaAIProvider::ollamaLocal)
        headers.emplace_back("Accept", "text/event-stream");
    // Checks the provider again, although aiCredential gives none for it, because the credential
    // is a plain argument here and may come from elsewhere.
    if (credential && provider != ZuvaAIProvider::ollamaLocal)
        headers.emplace_back("Authorization", "Bearer " + *credential);
    if (provider == ZuvaAIProvider::velquorixCredits)
        headers.emplace_back("X-Velquor-App", ZuvaCreditsAccountManager::currentAppHeader());
    return headers;
}

std::string aiRequestBody(const nlohmann::json& body) {
    return ZuvaJSONWriter::compact(repairedTexts(body));
}

}  // namespace zuva
