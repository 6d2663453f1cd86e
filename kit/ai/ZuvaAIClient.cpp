/*
 * Posts one system and one user message to a chat endpoint and reads text, balance or error back
 * from replies of several JSON shapes. In a whole completion the status is checked first, then a
 * gateway balance is delivered, and only then is the text extracted. A streamed completion hands
 * its arguments to a producer that the returned stream runs. The reading helpers are static and
 * work on the reply alone.
 */
#include "kit/ai/ZuvaAIClient.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/ai/ZuvaAIReplyJSON.h"
#include "kit/ai/ZuvaAIRequestRules.h"
#include "kit/ai/ZuvaAIStreamProducer.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// The longest message of an httpError, in user-perceived characters.
constexpr std::size_t kHTTPErrorMessageLimit = 300;
constexpr std::string_view kAppBudgetExceeded = "app_budget_exceeded";

// A JSON number (never a boolean) or a text that, trimmed, reads wholly as a number; finite values only.
std::optional<double> parseFiniteDouble(const nlohmann::json* value) {
    if (!value) return std::nullopt;
    std::optional<double> number;
    // The number 12.5 and the text " 12.5 " both give 12.5, while true, null, arrays and objects
    // match neither branch and give nothing.
    if (value->is_number()) {
        number = value->get<double>();
    } else if (value->is_string()) {
        number = ZuvaNumbers::parseDouble(ZuvaUnicode::trimmedView(value->get_ref<const std::string&>()));
    }
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<double> parseFiniteDouble(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    // This makes a JSON string holding the header's text and parses nothing, so "5" takes the text
    // branch above and headers obey the same rules as members.
    const nlohmann::json text = *header;
    return parseFiniteDouble(&text);
}

// The pointer refers into the object and is good only while that object lives unchanged. A member
// holding JSON null still gives a pointer; only an absent key gives nullptr.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The order of the candidates is their precedence, and a present but empty string still wins over
// later ones. The result is a copy, so it may outlive the parsed body.
std::optional<std::string> firstString(std::initializer_list<const std::string*> candidates) {
    for (const auto* candidate : candidates)
        if (candidate) return *candidate;
    return std::nullopt;
}

}  // namespace

// Only pointers to the session, account manager and store are kept, so these must outlive the
// client and its copies. A null store is allowed and is resolved when a balance arrives.
ZuvaAIClient::ZuvaAIClient(ZuvaHTTPClient& session, ZuvaCreditsAccountManager& accountManager,
                           BillingCallback onBillingUpdate, ZuvaCreditsAccountStore* store)
    : session_(&session), accountManager_(&accountManager), onBillingUpdate_(std::move(onBillingUpdate)),
      store_(store) {}

ZuvaHTTPRequest ZuvaAIClient::buildRequest(std::string_view systemPrompt, std::string_view userPrompt,
                                           const ZuvaAIConfig& config, const std::optional<std::string>& apiKey,
                                           bool stream) const {
    const auto endpoint = aiEndpointURL(config.endpointURL);
    // The credential depends on the endpoint as well as on the provider and key, so the endpoint
    // has to be worked out first.
    const auto credential = aiCredential(config.provider, endpoint, apiKey, *accountManager_);

    ZuvaHTTPRequest request("POST", config.endpointURL, stream ? timeouts_.streamed : timeouts_.whole);
    request.headers = aiRequestHeaders(config.provider, credential, stream);

    nlohmann::json body = {
        {"model", config.model},
        {"messages", nlohmann::json::array({{{"role", "system"}, {"content", systemPrompt}},
                                            {{"role", "user"}, {"content", userPrompt}}})},
    };
    // A whole request to the other providers carries no "stream" member at all, just the model and
    // the messages.
    if (stream) {
        body["stream"] = true;
    } else if (config.provider == ZuvaAIProvider::ollamaLocal) {
        body["stream"] = false;  // Ollama streams unless told not to
    }
    request.body = aiRequestBody(body);
    return request;
}

std::string ZuvaAIClient::complete(std::string_view systemPrompt, std::string_view userPrompt,
                                   const ZuvaAIConfig& config, const std::optional<std::string>& apiKey,
                                   std::shared_ptr<ZuvaCancellationToken> cancellation) const {
    auto request = buildRequest(systemPrompt, userPrompt, config, apiKey, false);
    request.cancellation = cancellation;
    const auto response = session_->send(request);
    // A failed status ends the call here, so the body of a refusal is read for its error and not
    // for a balance.
    if (!response.isSuccess()) throw parseHTTPError(response.status, response.body);

    const auto object = parseJSONObject(response.body);
    // Billing members and headers count only from the credits provider; the same names in another
    // server's reply are ignored. The headers are still read when the body is no JSON object.
    if (config.provider == ZuvaAIProvider::velquorixCredits) {
        // The balance is delivered before the text, also when the reply then holds none.
        const auto balance = extractBillingBalance(&response, object ? &*object : nullptr);
        if (balance.hasValue()) notifyBillingUpdate(balance, cancellation);
    }
    if (object)
        if (auto text = extractNonStreamingContent(*object)) return std::move(*text);
    throw ZuvaAIClientError::emptyResponse();
}

// The texts and the configuration are taken by value because the producer needs them after this
// call has returned.
ZuvaAIStream ZuvaAIClient::completeStreaming(std::string systemPrompt, std::string userPrompt, ZuvaAIConfig config,
                                             std::optional<std::string> apiKey) const {
    auto channel = std::make_shared<ZuvaAIStream::Channel>();
    auto producer = std::make_shared<ZuvaAIStreamProducer>(*this, channel, std::move(systemPrompt),
                                                           std::move(userPrompt), std::move(config), std::move(apiKey));
    // The lambda's shared pointer keeps the producer alive as long as the stream may still run it;
    // the channel is shared by both sides.
    return ZuvaAIStream(channel, [producer] { producer->run(); });
}

// A callback replaces the store, it does not add to it. The cancellation token matters only on the
// store's path.
void ZuvaAIClient::notifyBillingUpdate(const ZuvaBillingBalance& balance,
                                       const std::shared_ptr<ZuvaCancellationToken>& cancellation) const {
    if (onBillingUpdate_) {
        onBillingUpdate_(balance.availableUSD, balance.creditsAvailable);
        return;
    }
    applyLiveBillingBalance(store_ ? *store_ : ZuvaCreditsAccountStore::shared(), balance, cancellation);
}

// Tries the choices form first, then a top-level message, then a top-level "response";
// {"message":{"content":" Hi "}} gives "Hi". A string content ends the search even when it is
// empty, whereas parts without text let it go on.
std::optional<std::string> ZuvaAIClient::extractNonStreamingContent(const nlohmann::json& object) {
    if (const auto* choice = firstChoice(object)) {
        if (const auto* message = objectMember(*choice, "message")) {
            if (const auto* content = stringMember(*message, "content")) return ZuvaUnicode::trimmed(*content);
            if (const auto content = message->find("content"); content != message->end()) {
                // Parts of a whole reply are joined with line feeds; no text at all falls through.
                if (auto parts = joinedTextParts(*content, "\n"); parts && !parts->empty())
                    return ZuvaUnicode::trimmed(*parts);
            }
        }
    }
    if (const auto* message = objectMember(object, "message"))
        if (const auto* content = stringMember(*message, "content")) return ZuvaUnicode::trimmed(*content);
    if (const auto* response = stringMember(object, "response")) return ZuvaUnicode::trimmed(*response);
    return std::nullopt;
}

ZuvaAIClientError ZuvaAIClient::parseHTTPError(int statusCode, std::string_view data) {
    // A body that is not valid UTF-8 counts as empty text, so its bytes cannot end up in an error
    // message.
    const std::string raw = ZuvaUnicode::isValidUTF8(data) ? ZuvaUnicode::trimmed(data) : std::string();

    std::optional<std::string> code, message, app;
    if (const auto body = parseJSONObject(data)) {
        const auto* error = member(*body, "error");
        // The empty object must be a named value because details is a reference that may bind to
        // it; lookups in it then simply find nothing.
        const nlohmann::json empty = nlohmann::json::object();
        // "error" is either the code itself or an object with the details; any other form is ignored.
        const auto& details = error && error->is_object() ? *error : empty;
        // With {"error":{"code":"a","type":"b"}} the code is "a"; "b" would count only if the
        // inner code were absent.
        code = firstString({stringMember(*body, "error"), stringMember(details, "code"), stringMember(details, "type"),
                            stringMember(*body, "code")});
        message = firstString({stringMember(*body, "message"), stringMember(details, "message")});
        app = firstString({stringMember(*body, "app"), stringMember(details, "app")});
    }

    // Status 402 is split in two for every provider. Searching the raw text as well catches the
    // budget marker in a body that is not JSON or holds it in another member.
    if (statusCode == 402) {
        if ((code && ZuvaUnicode::lowercased(*code) == kAppBudgetExceeded) ||
            ZuvaUnicode::lowercased(raw).find(kAppBudgetExceeded) != std::string::npos)
            return ZuvaAIClientError::appBudgetExceeded(std::move(app), std::move(message));
        return ZuvaAIClientError::insufficientCredits(std::move(message));
    }
    // The message wins over the code and the code over the raw body; empty ones are passed over. A
    // plain-text error page is therefore shown as its first 300 characters.
    std::string text = raw;
    if (message && !message->empty()) {
        text = *message;
    } else if (code && !code->empty()) {
        text = *code;
    }
    return ZuvaAIClientError::httpError(statusCode,
                                        std::string(ZuvaUnicode::graphemePrefix(text, kHTTPErrorMessageLimit)));
}

ZuvaBillingBalance ZuvaAIClient::extractBillingBalance(const ZuvaHTTPResponse* http, const nlohmann::json* jsonObject) {
    ZuvaBillingBalance balance;
    if (jsonObject) {
        if (const auto* billing = objectMember(*jsonObject, "velquorix_billing")) {
            balance.availableUSD = parseFiniteDouble(member(*billing, "available_usd"));
            // The amount in dollars is preferred, and micros are the fallback: 2500000 becomes
            // 2.5.
            if (!balance.availableUSD) {
                if (auto micros = parseFiniteDouble(member(*billing, "available_micros")))
                    balance.availableUSD = *micros / 1000000;
            }
            balance.creditsAvailable = parseFiniteDouble(member(*billing, "credits_available"));
        }
    }
    // Each value is filled in separately, so dollars from the JSON can be joined by credits from a
    // header. The tests ask for presence, not size: a JSON balance of 0 stays 0.
    if (http) {
        if (!balance.availableUSD) balance.availableUSD = parseFiniteDouble(http->header("X-Velquor-Available-Usd"));
        if (!balance.creditsAvailable)
            balance.creditsAvailable = parseFiniteDouble(http->header("X-Velquor-Credits-Available"));
    }
    return balance;
}

}  // namespace zuva
