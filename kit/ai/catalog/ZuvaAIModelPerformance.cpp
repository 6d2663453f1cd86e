/*
 * Reads a model's performance record from JSON, writes it back and hashes it. The seven figures
 * stay optional throughout: a key absent on reading becomes an empty optional, which encoding
 * leaves out again, so an unknown figure never turns into a 0.
 */
#include "kit/ai/catalog/ZuvaAIModelPerformance.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

ZuvaAIModelPerformance ZuvaAIModelPerformance::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    ZuvaAIModelPerformance performance;
    // The only required key; without it the whole record is rejected by an exception, whatever
    // figures are there.
    performance.speedTier = required(value, "speedTier", text);
    performance.tokensPerSecEstimate = optional(value, "tokensPerSecEstimate", integer);
    performance.ttftMsEstimate = optional(value, "ttftMsEstimate", integer);
    performance.qualityScore = optional(value, "qualityScore", integer);
    performance.codingScore = optional(value, "codingScore", integer);
    performance.agenticScore = optional(value, "agenticScore", integer);
    performance.visionScore = optional(value, "visionScore", integer);
    performance.reasoningScore = optional(value, "reasoningScore", integer);
    return performance;
}

nlohmann::json ZuvaAIModelPerformance::encoded() const {
    using ZuvaAICatalogJSON::setIfPresent;
    // The inner braces hold a string and a value, so the JSON library builds an object with one
    // key here and not an array.
    nlohmann::json object = {{"speedTier", speedTier}};
    setIfPresent(object, "tokensPerSecEstimate", tokensPerSecEstimate);
    setIfPresent(object, "ttftMsEstimate", ttftMsEstimate);
    setIfPresent(object, "qualityScore", qualityScore);
    setIfPresent(object, "codingScore", codingScore);
    setIfPresent(object, "agenticScore", agenticScore);
    setIfPresent(object, "visionScore", visionScore);
    setIfPresent(object, "reasoningScore", reasoningScore);
    return object;
}

}  // namespace zuva

std::size_t
std::hash<zuva::ZuvaAIModelPerformance>::operator()(const zuva::ZuvaAIModelPerformance& performance) const noexcept {
    // Takes in the same eight fields the defaulted equality compares; a field kept out of equality
    // must stay out of here too, or equal records could hash differently.
    return zuva::ZuvaAIHashing::fields(performance.speedTier, performance.tokensPerSecEstimate,
                                       performance.ttftMsEstimate, performance.qualityScore, performance.codingScore,
                                       performance.agenticScore, performance.visionScore, performance.reasoningScore);
}
