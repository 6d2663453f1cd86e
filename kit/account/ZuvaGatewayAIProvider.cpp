/*
 * Converts one provider entry between JSON and its struct, with the same seven keys both ways.
 */
#include "kit/account/ZuvaGatewayAIProvider.h"

#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

ZuvaGatewayAIProvider ZuvaGatewayAIProvider::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    // A member that fails to decode throws before this local value is returned, so no partly
    // filled provider gets out.
    ZuvaGatewayAIProvider provider;
    provider.id = D::requiredString(value, "id");
    provider.name = D::requiredString(value, "name");
    provider.description = D::requiredString(value, "description");
    provider.status = D::requiredString(value, "status");
    provider.priceMultiplier = D::requiredDouble(value, "price_multiplier");
    provider.holdUSD = D::requiredDouble(value, "hold_usd");
    provider.models = D::requiredStringArray(value, "models");
    return provider;
}

nlohmann::json ZuvaGatewayAIProvider::encoded() const {
    // Each inner pair starts with a string, which makes nlohmann build an object here, not an
    // array.
    return {{"id", id},
            {"name", name},
            {"description", description},
            {"status", status},
            {"price_multiplier", priceMultiplier},
            {"hold_usd", holdUSD},
            {"models", models}};
}

}  // namespace zuva
