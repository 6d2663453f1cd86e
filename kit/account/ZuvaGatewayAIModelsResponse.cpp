/*
 * Converts the model list between JSON and its struct, leaving each provider entry to
 * ZuvaGatewayAIProvider in both directions.
 */
#include "kit/account/ZuvaGatewayAIModelsResponse.h"

#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

ZuvaGatewayAIModelsResponse ZuvaGatewayAIModelsResponse::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    ZuvaGatewayAIModelsResponse response;
    response.creditUnitMicros = D::requiredInt64(value, "credit_unit_micros");
    response.providers =
        D::array<ZuvaGatewayAIProvider>(D::requiredMember(value, "providers"), ZuvaGatewayAIProvider::decode);
    response.aliases = D::requiredStringArray(value, "aliases");
    return response;
}

nlohmann::json ZuvaGatewayAIModelsResponse::encoded() const {
    // Starts as an explicit array because a default json value is null; with no providers this
    // writes [], not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& provider : providers) list.push_back(provider.encoded());
    return {{"credit_unit_micros", creditUnitMicros}, {"providers", list}, {"aliases", aliases}};
}

}  // namespace zuva
