/*
 * Reads, writes and hashes a model's price record and decides whether the model counts as free.
 * Prices remain optional from reading to writing, because an absent price and a price of 0 are
 * different data, although the free check treats them alike.
 */
#include "kit/ai/catalog/ZuvaAIModelPricing.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

bool ZuvaAIModelPricing::isFree() const {
    // With input absent and output 0 the model is free; with input 0 and output 0.6 it is not,
    // even when `freeTierAvailable` is true. A negative price is not free either.
    const auto freeSide = [](const std::optional<double>& price) { return !price || *price == 0; };
    return freeSide(inputPer1M) && freeSide(outputPer1M);
}

ZuvaAIModelPricing ZuvaAIModelPricing::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    ZuvaAIModelPricing pricing;
    pricing.currency = required(value, "currency", text);
    pricing.inputPer1M = optional(value, "inputPer1M", number);
    pricing.outputPer1M = optional(value, "outputPer1M", number);
    pricing.cachedInputPer1M = optional(value, "cachedInputPer1M", number);
    pricing.cacheWritePer1M = optional(value, "cacheWritePer1M", number);
    pricing.batchInputPer1M = optional(value, "batchInputPer1M", number);
    pricing.batchOutputPer1M = optional(value, "batchOutputPer1M", number);
    // Required although the field has a default: the default only serves records built in code.
    pricing.freeTierAvailable = required(value, "freeTierAvailable", flag);
    return pricing;
}

nlohmann::json ZuvaAIModelPricing::encoded() const {
    using ZuvaAICatalogJSON::setIfPresent;
    nlohmann::json object = {{"currency", currency}};
    setIfPresent(object, "inputPer1M", inputPer1M);
    setIfPresent(object, "outputPer1M", outputPer1M);
    setIfPresent(object, "cachedInputPer1M", cachedInputPer1M);
    setIfPresent(object, "cacheWritePer1M", cacheWritePer1M);
    setIfPresent(object, "batchInputPer1M", batchInputPer1M);
    setIfPresent(object, "batchOutputPer1M", batchOutputPer1M);
    // Written even when false, because decoding rejects a record without this key.
    object["freeTierAvailable"] = freeTierAvailable;
    return object;
}

}  // namespace zuva

std::size_t std::hash<zuva::ZuvaAIModelPricing>::operator()(const zuva::ZuvaAIModelPricing& pricing) const noexcept {
    return zuva::ZuvaAIHashing::fields(pricing.currency, pricing.inputPer1M, pricing.outputPer1M,
                                       pricing.cachedInputPer1M, pricing.cacheWritePer1M, pricing.batchInputPer1M,
                                       pricing.batchOutputPer1M, pricing.freeTierAvailable);
}
