/*
 * Reads, writes and hashes the record of what a local copy of a catalog model is and needs. The
 * same fourteen keys are spelled out in decode and encoded, and the hash lists the fields once
 * more, so a new field has to be added in all three places. A key spelled differently on the two
 * sides would lose its value on a round trip through the cache.
 */
#include "kit/ai/catalog/ZuvaAILocalModelSpecs.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"

namespace zuva {

ZuvaAILocalModelSpecs ZuvaAILocalModelSpecs::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    // Called for its check alone. No key below is required, so this is the step that insists on an
    // object even when none of them is there.
    ZuvaJSONDecoding::object(value);
    ZuvaAILocalModelSpecs specs;
    specs.parameterSizeB = optional(value, "parameterSizeB", number);
    specs.activeParametersB = optional(value, "activeParametersB", number);
    specs.architecture = optional(value, "architecture", text);
    specs.quantizationDefault = optional(value, "quantizationDefault", text);
    specs.quantizations = optional(value, "quantizations", texts);
    specs.minRamGb = optional(value, "minRamGb", number);
    specs.recommendedRamGb = optional(value, "recommendedRamGb", number);
    specs.diskSizeGb = optional(value, "diskSizeGb", number);
    specs.kvCacheMbPer4k = optional(value, "kvCacheMbPer4k", integer);
    specs.appleSiliconOptimized = optional(value, "appleSiliconOptimized", flag);
    specs.ollamaTag = optional(value, "ollamaTag", text);
    specs.lmStudioId = optional(value, "lmStudioId", text);
    specs.mlxRepo = optional(value, "mlxRepo", text);
    specs.huggingFaceRepo = optional(value, "huggingFaceRepo", text);
    return specs;
}

nlohmann::json ZuvaAILocalModelSpecs::encoded() const {
    using ZuvaAICatalogJSON::setIfPresent;
    // Starts as an object because a default-constructed JSON value is null: a record with nothing
    // set has to come out as {} for decode to take it back.
    nlohmann::json object = nlohmann::json::object();
    setIfPresent(object, "parameterSizeB", parameterSizeB);
    setIfPresent(object, "activeParametersB", activeParametersB);
    setIfPresent(object, "architecture", architecture);
    setIfPresent(object, "quantizationDefault", quantizationDefault);
    setIfPresent(object, "quantizations", quantizations);
    setIfPresent(object, "minRamGb", minRamGb);
    setIfPresent(object, "recommendedRamGb", recommendedRamGb);
    setIfPresent(object, "diskSizeGb", diskSizeGb);
    setIfPresent(object, "kvCacheMbPer4k", kvCacheMbPer4k);
    setIfPresent(object, "appleSiliconOptimized", appleSiliconOptimized);
    setIfPresent(object, "ollamaTag", ollamaTag);
    setIfPresent(object, "lmStudioId", lmStudioId);
    setIfPresent(object, "mlxRepo", mlxRepo);
    setIfPresent(object, "huggingFaceRepo", huggingFaceRepo);
    return object;
}

}  // namespace zuva

// Equal records hash alike because the same fields take part in the defaulted equality. Order
// counts: a record with only minRamGb 8 and one with only recommendedRamGb 8 mix the same values
// at different places, so they normally hash apart.
std::size_t
std::hash<zuva::ZuvaAILocalModelSpecs>::operator()(const zuva::ZuvaAILocalModelSpecs& specs) const noexcept {
    return zuva::ZuvaAIHashing::fields(
        specs.parameterSizeB, specs.activeParametersB, specs.architecture, specs.quantizationDefault,
        specs.quantizations, specs.minRamGb, specs.recommendedRamGb, specs.diskSizeGb, specs.kvCacheMbPer4k,
        specs.appleSiliconOptimized, specs.ollamaTag, specs.lmStudioId, specs.mlxRepo, specs.huggingFaceRepo);
}
