/*
 * Holds the behaviour of one catalog model: whether it runs locally, how well it fits a machine's
 * memory, and its conversion to and from JSON. Decoding fills a blank model key by key and hands
 * nested records to their own decoders; encoding mirrors it with the same keys, leaving out absent
 * optional ones. Memory fit builds on the local check, so a model deployed elsewhere gets no
 * memory verdict. A new field has to be added to decoding, encoding and the hash alike, or it is
 * lost on a round trip or ignored in hashing.
 */
#include "kit/ai/catalog/ZuvaAIModelSpec.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/ai/catalog/ZuvaAIHashing.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Defaults of the RAM fit when the catalog gives no figures.
constexpr double kDefaultMinRamGB = 8.0;
// Applied to the minimum in use, given or default: a minimum of 20 GB alone yields a
// recommendation of 30 GB.
constexpr double kRecommendedOverMinimum = 1.5;

}  // namespace

bool ZuvaAIModelSpec::isLocal() const {
    // Upper and lower case are treated alike, so "Local" matches, but nothing is trimmed: " local"
    // does not. Any other text counts as not local.
    return ZuvaUnicode::lowercased(deployment) == "local";
}

ZuvaAIRamFit ZuvaAIModelSpec::ramFit(double hostRamGB) const {
    // Both conditions are needed: a local model without specs is also reported as `cloud`, and the
    // defaults below do not apply to it. Past this line `localSpecs` can be dereferenced.
    if (!isLocal() || !localSpecs) return ZuvaAIRamFit::cloud;
    // Each figure is filled in separately. With neither given, the minimum is 8 and the
    // recommendation 8 * 1.5 = 12, so a host with 12 GB is comfortable, one with 10 GB tight and
    // one with 6 GB too small.
    const double minimum = localSpecs->minRamGb.value_or(kDefaultMinRamGB);
    const double recommended = localSpecs->recommendedRamGb.value_or(minimum * kRecommendedOverMinimum);
    // In this order and including equality; every comparison with NaN is false. The bounds are not checked
    // against each other.
    if (hostRamGB >= recommended) return ZuvaAIRamFit::comfortable;
    if (hostRamGB >= minimum) return ZuvaAIRamFit::tight;
    // Also the answer for a host figure of NaN, as both tests above fail.
    return ZuvaAIRamFit::exceeds;
}

ZuvaAIModelSpec ZuvaAIModelSpec::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    // A local object that is returned only when complete: if a required key is missing, the
    // exception discards it and no half-filled model gets out. Keys are read in this order, so the
    // first faulty one decides the error.
    ZuvaAIModelSpec model;
    model.id = required(value, "id", text);
    model.providerId = required(value, "providerId", text);
    model.apiModelId = required(value, "apiModelId", text);
    model.aliases = required(value, "aliases", texts);
    model.displayName = required(value, "displayName", text);
    model.family = required(value, "family", text);
    model.vendor = required(value, "vendor", text);
    model.tier = required(value, "tier", text);
    model.deployment = required(value, "deployment", text);
    model.status = required(value, "status", text);
    model.releaseDate = optional(value, "releaseDate", text);
    model.knowledgeCutoff = optional(value, "knowledgeCutoff", text);
    model.license = optional(value, "license", text);
    model.contextWindow = required(value, "contextWindow", integer);
    model.maxOutputTokens = required(value, "maxOutputTokens", integer);
    model.defaultMaxOutputTokens = required(value, "defaultMaxOutputTokens", integer);
    model.defaultTemperature = required(value, "defaultTemperature", number);
    model.supportsTemperature = required(value, "supportsTemperature", flag);
    model.usesMaxCompletionTokens = required(value, "usesMaxCompletionTokens", flag);
    // Nested records pass their own `decode` as the reader, in the same place as the plain readers
    // for text or numbers.
    model.modalities = required(value, "modalities", ZuvaAIModelModalities::decode);
    model.capabilities = required(value, "capabilities", ZuvaAIModelCapabilities::decode);
    model.reasoningEffortLevels = required(value, "reasoningEffortLevels", texts);
    // The record may be absent, but one that is present must meet its own rules: a pricing object
    // without "currency" is an error, not an absent price.
    model.pricing = optional(value, "pricing", ZuvaAIModelPricing::decode);
    model.performance = optional(value, "performance", ZuvaAIModelPerformance::decode);
    model.localSpecs = optional(value, "localSpecs", ZuvaAILocalModelSpecs::decode);
    model.recommendedFor = required(value, "recommendedFor", texts);
    model.tags = required(value, "tags", texts);
    model.sortOrder = required(value, "sortOrder", integer);
    model.summary = required(value, "summary", ZuvaAILocalizedText::decode);
    model.strengths = required(value, "strengths", ZuvaAILocalizedList::decode);
    model.limitations = required(value, "limitations", ZuvaAILocalizedList::decode);
    return model;
}

nlohmann::json ZuvaAIModelSpec::encoded() const {
    using ZuvaAICatalogJSON::setIfPresent;
    // Lets `setIfPresent` turn an optional nested record into JSON through the record's own
    // `encoded`; the plain optional texts need no such converter.
    const auto record = [](const auto& value) { return value.encoded(); };
    // The library's standard object type keeps its keys sorted, so the order of the assignments
    // below does not set the order in the output.
    nlohmann::json object = nlohmann::json::object();
    object["id"] = id;
    object["providerId"] = providerId;
    object["apiModelId"] = apiModelId;
    object["aliases"] = aliases;
    object["displayName"] = displayName;
    object["family"] = family;
    object["vendor"] = vendor;
    object["tier"] = tier;
    object["deployment"] = deployment;
    object["status"] = status;
    setIfPresent(object, "releaseDate", releaseDate);
    setIfPresent(object, "knowledgeCutoff", knowledgeCutoff);
    setIfPresent(object, "license", license);
    object["contextWindow"] = contextWindow;
    object["maxOutputTokens"] = maxOutputTokens;
    object["defaultMaxOutputTokens"] = defaultMaxOutputTokens;
    object["defaultTemperature"] = defaultTemperature;
    object["supportsTemperature"] = supportsTemperature;
    object["usesMaxCompletionTokens"] = usesMaxCompletionTokens;
    object["modalities"] = modalities.encoded();
    object["capabilities"] = capabilities.encoded();
    object["reasoningEffortLevels"] = reasoningEffortLevels;
    setIfPresent(object, "pricing", pricing, record);
    setIfPresent(object, "performance", performance, record);
    setIfPresent(object, "localSpecs", localSpecs, record);
    object["recommendedFor"] = recommendedFor;
    object["tags"] = tags;
    object["sortOrder"] = sortOrder;
    object["summary"] = summary.encoded();
    object["strengths"] = strengths.encoded();
    object["limitations"] = limitations.encoded();
    return object;
}

}  // namespace zuva

// Covers the same fields that decoding reads, nested records and optional ones included, so models
// differing only in, say, `sortOrder` feed different input to the hash. The function is noexcept:
// an exception while hashing would end the program.
std::size_t std::hash<zuva::ZuvaAIModelSpec>::operator()(const zuva::ZuvaAIModelSpec& m) const noexcept {
    return zuva::ZuvaAIHashing::fields(
        m.id, m.providerId, m.apiModelId, m.aliases, m.displayName, m.family, m.vendor, m.tier, m.deployment, m.status,
        m.releaseDate, m.knowledgeCutoff, m.license, m.contextWindow, m.maxOutputTokens, m.defaultMaxOutputTokens,
        m.defaultTemperature, m.supportsTemperature, m.usesMaxCompletionTokens, m.modalities, m.capabilities,
        m.reasoningEffortLevels, m.pricing, m.performance, m.localSpecs, m.recommendedFor, m.tags, m.sortOrder,
        m.summary, m.strengths, m.limitations);
}
