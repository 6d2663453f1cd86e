/*
 * Turns a catalog row, a provider or a count into short display text, a tone or a default choice,
 * and keeps nothing between calls. The chip functions test their conditions from top to bottom and
 * return at the first match, so the order of the tests is itself the rule. An empty optional means
 * that the row shows no such chip. Text goes through zuvaText in both languages, so a new wording
 * needs both.
 */
#include "kit-ui/settings/ZuvaAIModelRowLook.h"

#include <cmath>

#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaAIModelRowLook {

Chip priceTier(const ZuvaUnifiedModelRowItem& row, ZuvaLanguage language) {
    // The tone depends on local or not, never on the price band: a free cloud row is still
    // secondary.
    const Tone tone = row.isLocal ? Tone::success : Tone::secondary;
    auto chip = [&](std::string_view en, std::string_view tr) { return Chip{zuvaText(en, tr, {}, language), tone}; };
    if (row.isLocal) return chip("Free · Local", "Ücretsiz · Yerel");
    if (row.isManagedAutoRouter) return chip("Smart · Economical", "Akıllı · Ekonomik");
    if (!row.pricing) return chip("Credits / API", "Kredi / Anahtar");
    const auto input = row.pricing->inputPer1M;
    const auto output = row.pricing->outputPer1M;
    // A missing price counts as free, but both sides must be free for that label: input 0 with
    // output 2 goes on to the next test and reads Very Economical.
    const bool inputFree = !input || *input == 0;
    const bool outputFree = !output || *output == 0;
    if (inputFree && outputFree) return chip("Free", "Ücretsiz");
    // The bands look at the input price alone and include their upper bound: 1.25 is Economical,
    // 1.26 is Standard, 4 is Standard. The test for a missing input also guards the dereferences
    // below.
    if (!input || *input <= 0.35) return chip("Very Economical", "Çok Ekonomik");
    if (*input <= 1.25) return chip("Economical", "Ekonomik");
    if (*input <= 4) return chip("Standard", "Standart");
    return chip("Premium", "Üst Düzey");
}

std::optional<Chip> memoryChip(const ZuvaUnifiedModelRowItem& row) {
    if (row.minRamGb && *row.minRamGb > 0) {
        // Checked before the cast below, since converting a double outside the integer's range is
        // undefined. 7.5 becomes 8 and shows as "8+ GB RAM".
        const double rounded = std::round(*row.minRamGb);  // halves away from zero
        // A catalog value beyond any real machine (or infinite) has no sound whole-number form.
        if (!std::isfinite(rounded) || rounded > 1e12) return std::nullopt;
        Tone tone = Tone::secondary;
        switch (row.ramFit) {
            case ZuvaAIRamFit::comfortable: tone = Tone::success; break;
            case ZuvaAIRamFit::tight: tone = Tone::warning; break;
            case ZuvaAIRamFit::exceeds: tone = Tone::danger; break;
            case ZuvaAIRamFit::cloud: tone = Tone::secondary; break;
        }
        return Chip{std::to_string(static_cast<std::int64_t>(rounded)) + "+ GB RAM", tone};
    }
    // Reached only when the RAM need is unknown, zero or negative.
    if (row.localSizeBytes && *row.localSizeBytes >= 1) {
        return Chip{ZuvaCreditsUIFormatter::formatBytes(*row.localSizeBytes), Tone::success};
    }
    return std::nullopt;
}

std::optional<Chip> capabilityChip(const ZuvaUnifiedModelRowItem& row, ZuvaLanguage language) {
    // The pair comes first, else the vision test alone would hide the reasoning.
    if (row.supportsVision && row.supportsReasoning) {
        return Chip{zuvaText("Vision & Deep Thinking", "Görsel & Derin Düşünme", {}, language), Tone::accent};
    }
    if (row.supportsVision) return Chip{zuvaText("Vision", "Görsel", {}, language), Tone::secondary};
    if (row.supportsReasoning) return Chip{zuvaText("Deep Thinking", "Derin Düşünme", {}, language), Tone::accent};
    return std::nullopt;
}

ZuvaAIConfig providerDefaults(ZuvaAIProvider provider) {
    return {provider, defaultEndpoint(provider), std::string(defaultModel(provider))};
}

ZuvaAIModelFilterCategory categoryForProvider(ZuvaAIProvider provider, bool hasDiscoveredLocalModels) {
    switch (provider) {
        case ZuvaAIProvider::openAI: return ZuvaAIModelFilterCategory::cloud;
        case ZuvaAIProvider::velquorixCredits: return ZuvaAIModelFilterCategory::velquorix;
        case ZuvaAIProvider::ollamaLocal:
            return hasDiscoveredLocalModels ? ZuvaAIModelFilterCategory::installed : ZuvaAIModelFilterCategory::local;
    }
    return ZuvaAIModelFilterCategory::all;
}

std::string catalogStatusLine(const std::string& catalogVersion, std::size_t rowCount, std::size_t localCount,
                              ZuvaLanguage language) {
    const std::string models = std::to_string(rowCount);
    const std::string local = std::to_string(localCount);
    return zuvaText(catalogVersion + " · " + models + " models · " + local + " local installed",
                    catalogVersion + " · " + models + " model · " + local + " yerel yüklü", {}, language);
}

std::string modelListTitle(std::size_t rowCount, ZuvaLanguage language) {
    const std::string count = std::to_string(rowCount);
    return zuvaText("Browse & search all models (" + count + " models)",
                    "Tüm modelleri gör ve ara (" + count + " model)", {}, language);
}

}  // namespace zuva::ZuvaAIModelRowLook
