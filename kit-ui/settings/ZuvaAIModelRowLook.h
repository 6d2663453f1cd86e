#pragma once
// What a model row and the card's other sections show, as plain values: the price tier, the memory or size
// chip, the capability chip, a provider tile's default configuration and filter chip, and the catalog status
// line. The widgets colour these by `tone`.
#include <optional>
#include <string>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/ZuvaAIConfig.h"

namespace zuva::ZuvaAIModelRowLook {

enum class Tone { success, warning, danger, secondary, accent };

struct Chip {
    std::string text;
    Tone tone = Tone::secondary;
    bool operator==(const Chip&) const = default;
};

// First rule that applies: local, the router, free, input price bands (≤0.35, ≤1.25, ≤4, above), no pricing.
Chip priceTier(const ZuvaUnifiedModelRowItem& row, ZuvaLanguage language);
// The minimum RAM rounded half away from zero ("8+ GB RAM", tinted by the RAM fit), else the size on disk;
// none for neither, or for a RAM need too large to show as a whole number.
std::optional<Chip> memoryChip(const ZuvaUnifiedModelRowItem& row);
std::optional<Chip> capabilityChip(const ZuvaUnifiedModelRowItem& row, ZuvaLanguage language);

// A provider tile's choice: the provider's default endpoint and model, even when it is already chosen.
ZuvaAIConfig providerDefaults(ZuvaAIProvider provider);
// The filter chip a provider tile selects: own key → cloud, credits → velquorix, local → installed when
// local models were found, else local.
ZuvaAIModelFilterCategory categoryForProvider(ZuvaAIProvider provider, bool hasDiscoveredLocalModels);

// "<catalog version> · <rows> models · <local> local installed", plain integers.
std::string catalogStatusLine(const std::string& catalogVersion, std::size_t rowCount, std::size_t localCount,
                              ZuvaLanguage language);
// "Browse & search all models (<count> models)": the count of all rows, not the listed ones.
std::string modelListTitle(std::size_t rowCount, ZuvaLanguage language);

}  // namespace zuva::ZuvaAIModelRowLook
