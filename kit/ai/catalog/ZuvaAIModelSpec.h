#pragma once
// One model of the AI model catalog. Reaches the system only by decoding catalog JSON; identified by `id`.
// The AI settings turn entries into their model rows and call `ramFit` with the host's memory in GiB.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/ai/catalog/ZuvaAILocalModelSpecs.h"
#include "kit/ai/catalog/ZuvaAILocalizedList.h"
#include "kit/ai/catalog/ZuvaAILocalizedText.h"
#include "kit/ai/catalog/ZuvaAIModelCapabilities.h"
#include "kit/ai/catalog/ZuvaAIModelModalities.h"
#include "kit/ai/catalog/ZuvaAIModelPerformance.h"
#include "kit/ai/catalog/ZuvaAIModelPricing.h"
#include "kit/ai/catalog/ZuvaAIRamFit.h"

namespace zuva {

struct ZuvaAIModelSpec {
    std::string id;
    std::string providerId;
    std::string apiModelId;
    std::vector<std::string> aliases;
    std::string displayName;
    std::string family;
    std::string vendor;
    std::string tier;
    std::string deployment;
    std::string status;
    std::optional<std::string> releaseDate;
    std::optional<std::string> knowledgeCutoff;
    std::optional<std::string> license;
    std::int64_t contextWindow = 0;
    std::int64_t maxOutputTokens = 0;
    std::int64_t defaultMaxOutputTokens = 0;
    double defaultTemperature = 0;
    bool supportsTemperature = false;
    bool usesMaxCompletionTokens = false;
    ZuvaAIModelModalities modalities;
    ZuvaAIModelCapabilities capabilities;
    std::vector<std::string> reasoningEffortLevels;
    std::optional<ZuvaAIModelPricing> pricing;
    std::optional<ZuvaAIModelPerformance> performance;
    std::optional<ZuvaAILocalModelSpecs> localSpecs;
    std::vector<std::string> recommendedFor;
    std::vector<std::string> tags;
    std::int64_t sortOrder = 0;
    ZuvaAILocalizedText summary;
    ZuvaAILocalizedList strengths;
    ZuvaAILocalizedList limitations;

    // `deployment` lower-cased (full Unicode mapping, not trimmed) equals "local".
    bool isLocal() const;
    // cloud unless local with local specs; otherwise against min (default 8) and recommended (default min x 1.5)
    // in GiB as the catalog gives them: comfortable at or above recommended, else tight at or above min, else
    // exceeds (so a NaN host exceeds).
    ZuvaAIRamFit ramFit(double hostRamGB) const;

    // Field by field in declaration order; the first failure ends it. Throws ZuvaDecodingError.
    static ZuvaAIModelSpec decode(const nlohmann::json& value);
    // Every field under its key; absent optionals left out.
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelSpec&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIModelSpec> {
    std::size_t operator()(const zuva::ZuvaAIModelSpec& model) const noexcept;
};
