/*
 * Pins down how a model row answers a search: which text fields a query is compared with, and
 * which rows a category lets through. Rows start as copies of one sample row with a few flags
 * changed, then matches is called with a category and a query and its answers are compared with a
 * table. The last test covers the raw strings and localized titles of the categories.
 */
#include <gtest/gtest.h>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"

namespace zuva {
namespace {

// The id and the context window hold text that occurs in no other field, so a hit on "secret" or
// "128000" could only come from those two. New values here must keep that separation.
ZuvaUnifiedModelRowItem sampleRow() {
    ZuvaUnifiedModelRowItem row;
    row.id = "secret-id";
    row.apiModelId = "gpt-5-mini";
    row.displayName = "GPT Mini";
    row.providerId = "openai";
    row.vendor = "OpenAI";
    row.summaryText = "Fast everyday model";
    row.tags = {"cheap", "İstanbul"};
    row.contextWindow = 128000;
    return row;
}

TEST(ZuvaUnifiedModelRowItemTests, QueriesMatchTheSixFieldsOnly) {
    struct Case {
        const char* query;
        bool shown;
    };
    // Only the ends of a query are trimmed: the double space inside "gpt  mini" stays, so it
    // misses "GPT Mini".
    const Case cases[]{
        {"", true},           {"   ", true}, {"  GPT MINI\n", true},  // trimmed and lower-cased
        {"5-MINI", true},                                             // API model id
        {"openai", true},                                             // vendor and provider
        {"everyday", true},                                           // summary
        {"chea", true},                                               // a tag
        {"i̇stanbul", true},                                           // full Unicode lower-casing of the tag
        {"secret", false},                                            // never the id
        {"128000", false},                                            // never the context window
        {"gpt  mini", false},
    };
    const auto row = sampleRow();
    for (const auto& c : cases) {
        EXPECT_EQ(row.matches(ZuvaAIModelFilterCategory::all, c.query), c.shown) << c.query;
    }
}

TEST(ZuvaUnifiedModelRowItemTests, CategoriesFilterBeforeTheQuery) {
    using C = ZuvaAIModelFilterCategory;
    auto managed = sampleRow();
    managed.isVelquorixManaged = true;
    auto local = sampleRow();
    local.isLocal = true;
    auto installed = local;
    installed.isInstalledLocally = true;
    installed.supportsVision = true;
    auto reasoning = sampleRow();
    reasoning.supportsReasoning = true;
    struct Case {
        C category;
        std::vector<bool> shown;  // managed, local, installed, reasoning
    };
    const Case cases[]{
        {C::all, {true, true, true, true}},          {C::velquorix, {true, false, false, false}},
        {C::cloud, {true, false, false, true}},      {C::local, {false, true, true, false}},
        {C::installed, {false, false, true, false}}, {C::reasoning, {false, false, false, true}},
        {C::vision, {false, false, true, false}},
    };
    for (const auto& c : cases) {
        std::vector<bool> shown;
        // A lone space trims to nothing, so the category alone decides here. The order of these
        // pointers must match the columns of shown.
        for (const auto* row : {&managed, &local, &installed, &reasoning})
            shown.push_back(row->matches(c.category, " "));
        EXPECT_EQ(shown, c.shown) << rawValue(c.category);
        // Passing the category is not enough: managed passes all and cloud, and is turned down
        // here by the text.
        EXPECT_FALSE(managed.matches(c.category, "nothing-like-it"));
    }
}

TEST(ZuvaUnifiedModelRowItemTests, CategoriesReadTheirExactRawValuesAndTitles) {
    EXPECT_EQ(enumFromRaw<ZuvaAIModelFilterCategory>(std::string_view{"installed"}),
              ZuvaAIModelFilterCategory::installed);
    // Raw values are case-sensitive, and an unknown one gives an empty result, not a default
    // category.
    EXPECT_FALSE(enumFromRaw<ZuvaAIModelFilterCategory>(std::string_view{"Installed"}));
    EXPECT_EQ(title(ZuvaAIModelFilterCategory::reasoning, ZuvaLanguage::tr), "Akıl Yürütme");
    EXPECT_EQ(title(ZuvaAIModelFilterCategory::all, ZuvaLanguage::en), "All");
    EXPECT_EQ(title(ZuvaAIModelFilterCategory::velquorix, ZuvaLanguage::tr), "Velquorix");
}

}  // namespace
}  // namespace zuva
