/*
 * Checks the texts and tones a model row shows: price tier, memory chip and capability chip, plus
 * the provider tile defaults and two counted text lines. The Look functions are called directly
 * with hand-filled rows, so no widget or catalog takes part. Tables cover the limits between tiers
 * and the rounding, and the language is passed in per call, with English and Turkish expected
 * texts.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "kit-ui/settings/ZuvaAIModelRowLook.h"

namespace zuva {
namespace {

namespace Look = ZuvaAIModelRowLook;
using Tone = Look::Tone;

// Everything but the pricing keeps its default, so the tier comes from the two prices until a test
// sets a flag. The pricing object is present even when both prices are empty, which differs from a
// row with no pricing.
ZuvaUnifiedModelRowItem priced(std::optional<double> input, std::optional<double> output) {
    ZuvaUnifiedModelRowItem row;
    row.pricing = test::prices(input, output);
    return row;
}

TEST(ZuvaAIModelRowLookTests, PriceTiers) {
    // The local and router rows carry high prices on purpose: 5.0 and 9.0 would both be Premium if
    // the flags did not come before the price.
    auto local = priced(5.0, 5.0);
    local.isLocal = true;
    auto router = priced(9.0, 9.0);
    router.isManagedAutoRouter = true;
    struct Case {
        const char* name;
        ZuvaUnifiedModelRowItem row;
        const char* en;
        const char* tr;
    };
    // The input price picks the tier and its upper limits are inclusive: 0.35 is still Very
    // Economical, 1.25 Economical and 4 Standard, while 4.01 is Premium. An output price matters
    // when the input is absent or zero, where it turns Free into Very Economical. A row without a
    // pricing object gets the credits text instead of Free.
    const std::vector<Case> cases{
        {"local row with prices", local, "Free · Local", "Ücretsiz · Yerel"},
        {"router whatever its price", router, "Smart · Economical", "Akıllı · Ekonomik"},
        {"both absent", priced(std::nullopt, std::nullopt), "Free", "Ücretsiz"},
        {"both zero", priced(0.0, 0.0), "Free", "Ücretsiz"},
        {"input absent, output priced", priced(std::nullopt, 1.0), "Very Economical", "Çok Ekonomik"},
        {"input zero, output priced", priced(0.0, 0.5), "Very Economical", "Çok Ekonomik"},
        {"0.35", priced(0.35, 1.0), "Very Economical", "Çok Ekonomik"},
        {"0.36", priced(0.36, 1.0), "Economical", "Ekonomik"},
        {"1.25", priced(1.25, 1.0), "Economical", "Ekonomik"},
        {"4", priced(4.0, 1.0), "Standard", "Standart"},
        {"4.01", priced(4.01, 1.0), "Premium", "Üst Düzey"},
        {"no pricing", ZuvaUnifiedModelRowItem{}, "Credits / API", "Kredi / Anahtar"},
    };
    for (const auto& c : cases) {
        // The tone depends on the local flag and not on the tier, so a free cloud row is still
        // secondary.
        const Tone tone = c.row.isLocal ? Tone::success : Tone::secondary;
        EXPECT_EQ(Look::priceTier(c.row, ZuvaLanguage::en), (Look::Chip{c.en, tone})) << c.name;
        EXPECT_EQ(Look::priceTier(c.row, ZuvaLanguage::tr).text, c.tr) << c.name;
    }
}

TEST(ZuvaAIModelRowLookTests, MemoryAndCapabilityChips) {
    struct Case {
        std::optional<double> minRam;
        std::optional<std::int64_t> size;
        ZuvaAIRamFit fit;
        std::optional<Look::Chip> expected;
    };
    // The minimum RAM is rounded to a whole number, 7.6 to 8, and wins over the size, as the 2.5
    // row with size 10 shows. With a minimum of 0 the chip falls back to the file size in units of
    // 1024 cubed: 4,000,000,000 bytes is 3.725, shown as 3.7 GB. A zero size, or a minimum far too
    // large for an integer, gives no chip.
    const Case cases[]{
        {7.6, std::nullopt, ZuvaAIRamFit::comfortable, Look::Chip{"8+ GB RAM", Tone::success}},
        {2.5, 10, ZuvaAIRamFit::tight, Look::Chip{"3+ GB RAM", Tone::warning}},  // halves away from zero
        {64, std::nullopt, ZuvaAIRamFit::exceeds, Look::Chip{"64+ GB RAM", Tone::danger}},
        {0, 4'000'000'000, ZuvaAIRamFit::cloud, Look::Chip{"3.7 GB", Tone::success}},
        {std::nullopt, 0, ZuvaAIRamFit::cloud, std::nullopt},
        {1e300, std::nullopt, ZuvaAIRamFit::exceeds, std::nullopt},
    };
    for (const auto& c : cases) {
        ZuvaUnifiedModelRowItem row;
        row.minRamGb = c.minRam;
        row.localSizeBytes = c.size;
        row.ramFit = c.fit;
        EXPECT_EQ(Look::memoryChip(row), c.expected) << c.minRam.value_or(-1);
    }

    // One row is changed step by step, so the order of the assignments matters. Tool support alone
    // earns no chip, and vision with reasoning gives one joined chip instead of two.
    ZuvaUnifiedModelRowItem row;
    row.supportsTools = true;
    EXPECT_FALSE(Look::capabilityChip(row, ZuvaLanguage::en));
    row.supportsReasoning = true;
    EXPECT_EQ(Look::capabilityChip(row, ZuvaLanguage::en), (Look::Chip{"Deep Thinking", Tone::accent}));
    row.supportsVision = true;
    EXPECT_EQ(Look::capabilityChip(row, ZuvaLanguage::tr), (Look::Chip{"Görsel & Derin Düşünme", Tone::accent}));
    row.supportsReasoning = false;
    EXPECT_EQ(Look::capabilityChip(row, ZuvaLanguage::en), (Look::Chip{"Vision", Tone::secondary}));
}

TEST(ZuvaAIModelRowLookTests, ProviderTilesChooseDefaultsAndChips) {
    using C = ZuvaAIModelFilterCategory;
    EXPECT_EQ(Look::providerDefaults(ZuvaAIProvider::openAI),
              (ZuvaAIConfig{ZuvaAIProvider::openAI, defaultEndpoint(ZuvaAIProvider::openAI), "gpt-4o-mini"}));
    EXPECT_EQ(Look::providerDefaults(ZuvaAIProvider::ollamaLocal).model, "llama3.2");
    // The second argument says whether local models are installed. It decides between installed
    // and local for Ollama, while the two cloud-side providers keep their category even when it is
    // true.
    EXPECT_EQ(Look::categoryForProvider(ZuvaAIProvider::openAI, true), C::cloud);
    EXPECT_EQ(Look::categoryForProvider(ZuvaAIProvider::velquorixCredits, true), C::velquorix);
    EXPECT_EQ(Look::categoryForProvider(ZuvaAIProvider::ollamaLocal, true), C::installed);
    EXPECT_EQ(Look::categoryForProvider(ZuvaAIProvider::ollamaLocal, false), C::local);
}

TEST(ZuvaAIModelRowLookTests, StatusLineAndTitleUsePlainIntegers) {
    // Counts are printed without digit grouping in both languages: 12345 stays 12345.
    EXPECT_EQ(Look::catalogStatusLine("2026.1", 3, 0, ZuvaLanguage::en), "2026.1 · 3 models · 0 local installed");
    EXPECT_EQ(Look::catalogStatusLine("2026.1", 12345, 2, ZuvaLanguage::tr), "2026.1 · 12345 model · 2 yerel yüklü");
    EXPECT_EQ(Look::modelListTitle(2003, ZuvaLanguage::en), "Browse & search all models (2003 models)");
    EXPECT_EQ(Look::modelListTitle(3, ZuvaLanguage::tr), "Tüm modelleri gör ve ara (3 model)");
}

}  // namespace
}  // namespace zuva
