#pragma once
// One AI configuration: which kind of provider, the full endpoint address requests are posted to, and the model.
// Its JSON form is an object with exactly the keys "provider", "endpointURL" and "model", all required.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "kit/ai/ZuvaAIProvider.h"

namespace zuva {

struct ZuvaAIConfig {
    ZuvaAIProvider provider = ZuvaAIProvider::ollamaLocal;
    std::string endpointURL;
    std::string model;

    // Absent values take the provider's defaults; present ones are kept exactly as given, even empty or blank
    // (callers that want blanks replaced trim and substitute themselves).
    static ZuvaAIConfig make(ZuvaAIProvider provider, std::optional<std::string> endpointURL = std::nullopt,
                             std::optional<std::string> model = std::nullopt);

    bool operator==(const ZuvaAIConfig&) const = default;
};

void to_json(nlohmann::json& json, const ZuvaAIConfig& config);
// Throws ZuvaDecodingError for a missing key, a value of the wrong type or an unknown provider.
void from_json(const nlohmann::json& json, ZuvaAIConfig& config);

}  // namespace zuva
