// The shipped language packs, read the way the programs read them: every text of the catalog (tools/texts) comes
// out of the store translated in each of the 35 languages that have packs, templates filled in included.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>

#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/text/ZuvaLocalizationPack.h"
#include "kit/text/ZuvaLocalizationStore.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

const std::filesystem::path sourceRoot = std::filesystem::path(ZUVA_TEST_FIXTURES_DIR).parent_path().parent_path();

nlohmann::json readJSON(const std::filesystem::path& path) {
    const auto bytes = ZuvaFileContents::read(path, ZuvaFileContents::catalogLimit);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    return nlohmann::json::parse(*bytes);
}

// Values unlike any word of a text, so a template cannot take part of its own literal for a value.
const std::vector<std::string> sampleValues = {"17", "orders.csv", "250", "Q9", "x7", "8.5"};

std::string filledIn(std::string text) {
    for (std::size_t index = 0; index < sampleValues.size(); ++index)
        text = std::regex_replace(text, std::regex("\\{" + std::to_string(index) + "\\}"), sampleValues[index]);
    return text;
}

std::vector<ZuvaLanguage> packedLanguages() {
    std::vector<ZuvaLanguage> languages;
    for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases)
        if (language != ZuvaLanguage::en && language != ZuvaLanguage::tr) languages.push_back(language);
    return languages;
}

class LanguagePack : public testing::TestWithParam<ZuvaLanguage> {};

TEST_P(LanguagePack, EveryTextOfTheCatalogComesOutTranslated) {
    const ZuvaLanguage language = GetParam();
    const std::string code(rawValue(language));
    const auto packPath = sourceRoot / "resources" / "Localizations" / (code + ".json");
    const auto pack = ZuvaLocalizationPack::decode(readJSON(packPath));
    ASSERT_TRUE(pack) << packPath;
    EXPECT_EQ(pack->code, code);
    EXPECT_EQ(pack->nativeName, nativeName(language));

    test::ScopedHome home;  // no custom or shared packs of the user in the way
    ZuvaLocalizationStore store({packPath.parent_path()});
    std::size_t checked = 0;
    for (const auto& entry : readJSON(sourceRoot / "tools" / "texts" / "catalog.json")) {
        const std::string en = entry.at("en");
        const bool isTemplate = entry.at("template");
        const auto& table = isTemplate ? pack->templates : pack->strings;
        const auto translation = table.find(en);
        ASSERT_NE(translation, table.end()) << code << " lacks " << en;
        if (isTemplate)
            EXPECT_EQ(store.resolve({}, filledIn(en), "", language), filledIn(translation->second))
                << code << ": " << en;
        else
            EXPECT_EQ(store.resolve({}, en, "", language), translation->second) << code << ": " << en;
        ++checked;
    }
    EXPECT_GT(checked, 300u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguagePack, testing::ValuesIn(packedLanguages()), [](const auto& info) {
    std::string name(rawValue(info.param));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
}  // namespace zuva
