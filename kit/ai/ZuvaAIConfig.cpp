/*
 * Creates configurations with provider defaults filled in and converts them to and from JSON.
 */
#include "kit/ai/ZuvaAIConfig.h"

#include <nlohmann/json.hpp>

#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

ZuvaAIConfig ZuvaAIConfig::make(ZuvaAIProvider provider, std::optional<std::string> endpointURL,
                                std::optional<std::string> model) {
    ZuvaAIConfig config;
    config.provider = provider;
    // The default is computed only when no address was given, and its result is stored, so a
    // configuration keeps the address it was made with.
    config.endpointURL = endpointURL ? std::move(*endpointURL) : defaultEndpoint(provider);
    config.model = model ? std::move(*model) : std::string(defaultModel(provider));
    return config;
}

void to_json(nlohmann::json& json, const ZuvaAIConfig& config) {
    json = nlohmann::json{{"provider", config.provider}, {"endpointURL", config.endpointURL}, {"model", config.model}};
}

void from_json(const nlohmann::json& json, ZuvaAIConfig& config) {
    // Reading into a local first leaves the caller's configuration untouched when a member throws.
    ZuvaAIConfig read;
    read.provider = ZuvaJSONDecoding::requiredMember(json, "provider").get<ZuvaAIProvider>();
    read.endpointURL = ZuvaJSONDecoding::requiredString(json, "endpointURL");
    read.model = ZuvaJSONDecoding::requiredString(json, "model");
    config = std::move(read);
}

}  // namespace zuva
