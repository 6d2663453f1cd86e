/*
 * Converts a provider entry between catalog JSON and its struct, and hashes it over the same
 * fields that equality compares. A new field has to be added by hand to decode, encoded and the
 * hash, while the defaulted equality picks it up without help.
 */
#include "kit/ai/catalog/ZuvaAIProviderSpec.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

bool ZuvaAIProviderSpec::isLocal() const {
    // "Local" and "LOCAL" both match; " local" does not, since the blank stays in the comparison.
    return ZuvaUnicode::lowercased(deployment) == "local";
}

// The reading order decides which failure is reported when several keys are bad, because the first
// throw leaves the function.
ZuvaAIProviderSpec ZuvaAIProviderSpec::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    ZuvaAIProviderSpec provider;
    provider.id = required(value, "id", text);
    provider.name = required(value, "name", text);
    provider.shortName = required(value, "shortName", text);
    provider.deployment = required(value, "deployment", text);
    provider.apiFormat = required(value, "apiFormat", text);
    provider.defaultBaseUrl = required(value, "defaultBaseUrl", text);
    provider.chatPath = required(value, "chatPath", text);
    provider.modelsPath = required(value, "modelsPath", text);
    provider.authType = required(value, "authType", text);
    provider.authHeader = required(value, "authHeader", text);
    provider.requiresApiKey = required(value, "requiresApiKey", flag);
    // Required even when requiresApiKey is false, so a keyless provider must still carry the key
    // in its JSON.
    provider.apiKeyPrefix = required(value, "apiKeyPrefix", text);
    provider.website = required(value, "website", text);
    provider.apiKeyUrl = required(value, "apiKeyUrl", text);
    provider.docsUrl = required(value, "docsUrl", text);
    provider.status = required(value, "status", text);
    provider.accentColor = required(value, "accentColor", text);
    provider.sortOrder = required(value, "sortOrder", integer);
    // The nested decoder runs on the value under the key, and a throw from it ends this decode as
    // well.
    provider.description = required(value, "description", ZuvaAILocalizedText::decode);
    return provider;
}

nlohmann::json ZuvaAIProviderSpec::encoded() const {
    // The library makes an object of this list only because each entry is a pair that starts with
    // a string; one entry of another shape would turn the whole result into an array.
    return {
        {"id", id},
        {"name", name},
        {"shortName", shortName},
        {"deployment", deployment},
        {"apiFormat", apiFormat},
        {"defaultBaseUrl", defaultBaseUrl},
        {"chatPath", chatPath},
        {"modelsPath", modelsPath},
        {"authType", authType},
        {"authHeader", authHeader},
        {"requiresApiKey", requiresApiKey},
        {"apiKeyPrefix", apiKeyPrefix},
        {"website", website},
        {"apiKeyUrl", apiKeyUrl},
        {"docsUrl", docsUrl},
        {"status", status},
        {"accentColor", accentColor},
        {"sortOrder", sortOrder},
        {"description", description.encoded()},
    };
}

}  // namespace zuva

// Equal providers must hash equally, so only fields that take part in operator== may be listed
// here. Being noexcept, a throw in here would end the program.
std::size_t std::hash<zuva::ZuvaAIProviderSpec>::operator()(const zuva::ZuvaAIProviderSpec& p) const noexcept {
    return zuva::ZuvaAIHashing::fields(p.id, p.name, p.shortName, p.deployment, p.apiFormat, p.defaultBaseUrl,
                                       p.chatPath, p.modelsPath, p.authType, p.authHeader, p.requiresApiKey,
                                       p.apiKeyPrefix, p.website, p.apiKeyUrl, p.docsUrl, p.status, p.accentColor,
                                       p.sortOrder, p.description);
}
