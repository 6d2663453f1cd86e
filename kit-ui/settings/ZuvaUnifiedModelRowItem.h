#pragma once
// One row of the AI settings' merged model list (the credits gateway's managed models, catalog models and
// models found on local model servers), the seven filter chips and the per-row filter. Plain values; the list
// and the quick picks read them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ai/catalog/ZuvaAIModelPricing.h"
#include "kit/ai/catalog/ZuvaAIRamFit.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class ZuvaAIModelFilterCategory { all, velquorix, cloud, local, installed, reasoning, vision };

template <>
struct ZuvaEnumCases<ZuvaAIModelFilterCategory> {
    using C = ZuvaAIModelFilterCategory;
    static constexpr std::array cases{
        std::pair{C::all, std::string_view{"all"}},
        std::pair{C::velquorix, std::string_view{"velquorix"}},
        std::pair{C::cloud, std::string_view{"cloud"}},
        std::pair{C::local, std::string_view{"local"}},
        std::pair{C::installed, std::string_view{"installed"}},
        std::pair{C::reasoning, std::string_view{"reasoning"}},
        std::pair{C::vision, std::string_view{"vision"}},
    };
};

// The chip label; "Velquorix" is the same in every language.
std::string title(ZuvaAIModelFilterCategory category, std::optional<ZuvaLanguage> language = std::nullopt);

struct ZuvaUnifiedModelRowItem {
    std::string id;
    std::string apiModelId;
    std::string displayName;
    std::string providerId;
    std::string vendor;
    bool isVelquorixManaged = false;
    bool isManagedAutoRouter = false;
    bool isLocal = false;
    bool isInstalledLocally = false;
    std::int64_t contextWindow = 0;
    std::optional<ZuvaAIModelPricing> pricing;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<std::int64_t> localSizeBytes;
    ZuvaAIRamFit ramFit = ZuvaAIRamFit::cloud;
    bool supportsVision = false;
    bool supportsReasoning = false;
    bool supportsTools = false;
    std::string summaryText;
    std::vector<std::string> tags;
    std::int64_t sortPriority = 0;
    std::optional<std::string> ollamaTag;

    // The chip's test first; then the query trimmed and lower-cased (full Unicode, after NFC): empty shows the
    // row, otherwise a substring of the lower-cased name, API model id, vendor, provider, summary or a tag.
    bool matches(ZuvaAIModelFilterCategory category, std::string_view query) const;
    bool passes(ZuvaAIModelFilterCategory category) const;

    bool operator==(const ZuvaUnifiedModelRowItem&) const = default;
};

// NFC, then full Unicode lower-casing; ASCII text takes a byte-wise shortcut with the same result.
std::string foldedText(std::string_view text);

// The query as `matches` compares it: trimmed, NFC, lower-cased. Callers filtering many rows fold it once.
std::string foldedModelQuery(std::string_view query);
// `matches` with a query already folded by foldedModelQuery.
bool matchesFolded(const ZuvaUnifiedModelRowItem& row, ZuvaAIModelFilterCategory category,
                   std::string_view foldedQuery);

}  // namespace zuva
