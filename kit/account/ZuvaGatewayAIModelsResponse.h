#pragma once
// The reply of "/v1/ai/models".
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/account/ZuvaGatewayAIProvider.h"

namespace zuva {

struct ZuvaGatewayAIModelsResponse {
    std::int64_t creditUnitMicros = 0;
    std::vector<ZuvaGatewayAIProvider> providers;  // in the gateway's order
    std::vector<std::string> aliases;

    // Strict: every member is required. Throws ZuvaDecodingError.
    static ZuvaGatewayAIModelsResponse decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaGatewayAIModelsResponse&) const = default;
};

}  // namespace zuva
