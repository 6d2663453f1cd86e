#pragma once
// One AI provider reachable through the gateway.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zuva {

struct ZuvaGatewayAIProvider {
    std::string id;
    std::string name;
    std::string description;
    std::string status;
    double priceMultiplier = 0;
    double holdUSD = 0;
    std::vector<std::string> models;

    // Strict: every member is required and none may be null. Throws ZuvaDecodingError.
    static ZuvaGatewayAIProvider decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaGatewayAIProvider&) const = default;
};

}  // namespace zuva
