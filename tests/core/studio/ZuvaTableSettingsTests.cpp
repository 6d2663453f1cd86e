/*
 * Checks that a settings value survives being stored and read back, and that stored data which
 * cannot be decoded yields the defaults instead of a half-filled value. The storage tests plant
 * something under one defaults key, through the fixture's helper, a typed setter or save(), and
 * then compare what load() returns with an expected value. They share the standard defaults
 * instance, so the fixture's temporary home has to exist before it is used. The merge tests and
 * the AI configuration test work on values in memory and write nothing to the store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/studio/ZuvaTableSettings.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// Each test gets its own XDG folders, so the standard defaults file starts empty.
class ZuvaTableSettingsTests : public ::testing::Test {
protected:
    // Writes raw JSON under the settings key without going through save(), so a test can plant
    // shapes that a settings value could not express, such as an unknown provider or a string
    // where a boolean belongs.
    static void store(const nlohmann::json& value) {
        ZuvaUserDefaults::standard().setDictionary(ZuvaTableSettings::defaultsKey, value);
    }
    // GoogleTest builds a new fixture for each test, so this member is constructed before the test
    // body runs and destroyed after it; what one test saves is not there for the next.
    test::ScopedHome home;
};

TEST_F(ZuvaTableSettingsTests, NothingStoredGivesTheDefaults) {
    const ZuvaTableSettings settings = ZuvaTableSettings::load();
    EXPECT_FALSE(settings.hideDockIcon);
    EXPECT_FALSE(settings.startInMenuBarOnly);
    EXPECT_TRUE(settings.sanitizeCSVFormulasOnExport);
    EXPECT_EQ(settings.aiProvider, ZuvaAIProvider::ollamaLocal);
    EXPECT_EQ(settings.aiEndpointURL, "http://127.0.0.1:11439/v1/chat/completions");
    EXPECT_EQ(settings.aiModel, "qwen2.5-coder:7b");
    // Comparing with a fresh value also covers the fields not listed above, such as the export
    // folder.
    EXPECT_EQ(settings, ZuvaTableSettings{});
}

// "Nothing stored" and "could not read it" both give the defaults, but only the second must not be written over:
// a link loop at the file's path (which fails for root too) says so, and a save there fails with its reason.
TEST_F(ZuvaTableSettingsTests, ASettingsFileThatCannotBeReadIsToldFromNone) {
    // Starts as true so that the check below proves load() writes false itself when nothing is
    // stored, and does not merely leave the flag alone.
    bool unread = true;
    EXPECT_EQ(ZuvaTableSettings::load(&unread), ZuvaTableSettings{});
    EXPECT_FALSE(unread);
    const auto file = ZuvaUserDefaults::standard().filePath();
    // Nothing has been saved yet in this home, so the folder may not exist, and creating the link
    // would fail without it.
    std::filesystem::create_directories(file.parent_path());
    // The target is the bare file name, which resolves relative to the link's own folder and so
    // leads back to the link itself.
    std::filesystem::create_symlink(file.filename(), file);
    EXPECT_EQ(ZuvaTableSettings::load(&unread), ZuvaTableSettings{});
    EXPECT_TRUE(unread);
    ZuvaTableSettings changed;
    changed.hideDockIcon = true;
    std::string failure;
    EXPECT_FALSE(changed.save(&failure));
    EXPECT_NE(failure.find(file.string()), std::string::npos) << failure;
    // This removes the link itself, since remove() does not follow symlinks. The save after it
    // shows that the earlier failure does not block later writes once the path is usable.
    std::filesystem::remove(file);
    EXPECT_TRUE(changed.save());
    EXPECT_EQ(ZuvaTableSettings::load(&unread), changed);
    EXPECT_FALSE(unread);
}

// A value that reads but does not decode (a provider a newer version knows) is the user's too: it is told as unread,
// so nothing writes the defaults over it. So is anything but an object.
TEST_F(ZuvaTableSettingsTests, AValueThatDoesNotDecodeIsToldAsUnread) {
    const nlohmann::json newer = {{"aiProvider", "futureCloud"}, {"aiModel", "mine"}, {"hideDockIcon", true}};
    for (const nlohmann::json& stored : {newer, nlohmann::json{{"hideDockIcon", "yes"}}}) {
        store(stored);
        // Reset for each value, so a true left by the previous round cannot make this one pass.
        bool unread = false;
        EXPECT_EQ(ZuvaTableSettings::load(&unread), ZuvaTableSettings{}) << stored;
        EXPECT_TRUE(unread) << stored;
    }
    ZuvaUserDefaults::standard().setString(ZuvaTableSettings::defaultsKey, "not an object");
    bool unread = false;
    EXPECT_EQ(ZuvaTableSettings::load(&unread), ZuvaTableSettings{});
    EXPECT_TRUE(unread);
}

// The value holding the change has defaults in its other fields, so copying it whole would lose
// the stored hideDockIcon and aiModel. Only the fields named in the set are taken from it:
// startInMenuBarOnly becomes true and "mine" stays.
TEST_F(ZuvaTableSettingsTests, AChangeGoesOntoTheStoredSettingsAlone) {
    ZuvaTableSettings stored;
    stored.hideDockIcon = true;
    stored.aiModel = "mine";
    ZuvaTableSettings after;
    after.startInMenuBarOnly = true;
    ZuvaTableSettings expected = stored;
    expected.startInMenuBarOnly = true;
    const auto fields = ZuvaTableSettings::changedFields(ZuvaTableSettings{}, after);
    EXPECT_EQ(fields, std::set<std::string>{"startInMenuBarOnly"});
    EXPECT_EQ(ZuvaTableSettings::merged(stored, fields, after), expected);
    // Equal values give an empty set of fields, and merging with an empty set returns the stored
    // settings untouched, even though the third argument differs from them.
    EXPECT_EQ(ZuvaTableSettings::merged(stored, ZuvaTableSettings::changedFields(after, after), after), stored);
}

// A field changed and then set back to what it was still goes onto the stored settings; a folder that is gone
// in the change goes from them too.
TEST_F(ZuvaTableSettingsTests, AFieldSetBackIsTakenAsChanged) {
    ZuvaTableSettings stored;
    stored.aiProvider = ZuvaAIProvider::openAI;
    stored.sanitizeCSVFormulasOnExport = false;
    stored.lastExportFolder = "/data/exports";
    ZuvaTableSettings changed;
    changed.aiProvider = ZuvaAIProvider::openAI;
    changed.lastExportFolder = "/elsewhere";
    std::set<std::string> fields = ZuvaTableSettings::changedFields(ZuvaTableSettings{}, changed);
    EXPECT_EQ(fields, (std::set<std::string>{"aiProvider", "lastExportFolder"}));
    const ZuvaTableSettings back{};
    // The names gathered from each edit are joined, because comparing the starting value with the
    // final one would find no difference and the stored openAI would win over the user's return to
    // ollamaLocal.
    fields.merge(ZuvaTableSettings::changedFields(changed, back));
    // Named by hand, as the field is true in both compared values and no comparison reports it.
    // The stored false must still give way to the true in the final value.
    fields.insert("sanitizeCSVFormulasOnExport");
    const ZuvaTableSettings merged = ZuvaTableSettings::merged(stored, fields, back);
    EXPECT_EQ(merged.aiProvider, ZuvaAIProvider::ollamaLocal);
    EXPECT_TRUE(merged.sanitizeCSVFormulasOnExport);
    EXPECT_EQ(merged.lastExportFolder, std::nullopt);
}

// These loads pass no flag, so the table checks values alone: a rejected object and an empty one
// look the same here. A missing key or a null costs only its own field, while a wrong type or an
// unknown provider costs them all.
TEST_F(ZuvaTableSettingsTests, Decoding) {
    ZuvaTableSettings onlyDockHidden;
    onlyDockHidden.hideDockIcon = true;
    ZuvaTableSettings exportedOnce;
    exportedOnce.lastExportFolder = "/home/ada/Masaüstü/çıktı";
    ZuvaTableSettings keptStrings;
    // Blank strings must come back from load() unaltered; replacing them with a provider's
    // defaults is left to aiConfig().
    keptStrings.aiProvider = ZuvaAIProvider::openAI;
    keptStrings.aiEndpointURL = "  ";
    keptStrings.aiModel = "";
    const ZuvaTableSettings defaults;
    const struct {
        const char* name;
        nlohmann::json stored;
        ZuvaTableSettings expected;
    } cases[] = {
        {"one key", {{"hideDockIcon", true}}, onlyDockHidden},
        {"null is the default", {{"sanitizeCSVFormulasOnExport", nullptr}, {"hideDockIcon", true}}, onlyDockHidden},
        {"other keys ignored", {{"hideDockIcon", true}, {"theme", "dark"}, {"aiModel", nullptr}}, onlyDockHidden},
        {"an export folder", {{"lastExportFolder", "/home/ada/Masaüstü/çıktı"}}, exportedOnce},
        {"strings kept as stored", {{"aiProvider", "openAI"}, {"aiEndpointURL", "  "}, {"aiModel", ""}}, keptStrings},
        // One unfit value makes every field the default, also the ones that were fine.
        {"unknown provider", {{"hideDockIcon", true}, {"aiProvider", "claude"}}, defaults},
        {"provider in other case", {{"hideDockIcon", true}, {"aiProvider", "OpenAI"}}, defaults},
        {"string for a boolean", {{"hideDockIcon", "true"}, {"aiModel", "m"}}, defaults},
        {"number for a boolean", {{"startInMenuBarOnly", 1}}, defaults},
        {"number for a string", {{"hideDockIcon", true}, {"aiModel", 7}}, defaults},
        {"number for the provider", {{"aiProvider", 0}}, defaults},
        {"list for the export folder", {{"hideDockIcon", true}, {"lastExportFolder", {"/tmp"}}}, defaults},
        {"empty object", nlohmann::json::object(), defaults},
    };
    for (const auto& c : cases) {
        store(c.stored);
        EXPECT_EQ(ZuvaTableSettings::load(), c.expected) << c.name;
    }
}

TEST_F(ZuvaTableSettingsTests, AnythingButAnObjectReadsAsDefaults) {
    auto& defaults = ZuvaUserDefaults::standard();
    // The text would decode to hideDockIcon set to true if it were parsed, so getting the defaults
    // shows that load() goes by the stored kind and does not parse strings or, below, data.
    defaults.setString(ZuvaTableSettings::defaultsKey, R"({"hideDockIcon":true})");
    EXPECT_EQ(ZuvaTableSettings::load(), ZuvaTableSettings{});
    defaults.setData(ZuvaTableSettings::defaultsKey, R"({"hideDockIcon":true})");
    EXPECT_EQ(ZuvaTableSettings::load(), ZuvaTableSettings{});
    defaults.setStringList(ZuvaTableSettings::defaultsKey, {"hideDockIcon"});
    EXPECT_EQ(ZuvaTableSettings::load(), ZuvaTableSettings{});
}

TEST_F(ZuvaTableSettingsTests, SaveThenLoadInAFreshDefaultsGivesAnEqualValue) {
    ZuvaTableSettings settings;
    settings.hideDockIcon = true;
    settings.sanitizeCSVFormulasOnExport = false;
    settings.aiProvider = ZuvaAIProvider::velquorixCredits;
    settings.aiEndpointURL = " https://gateway.example/v1/ai/chat/completions\n";
    settings.aiModel = "  çay-model ";
    settings.save();

    // A second instance over the same file reads what the first wrote.
    ZuvaUserDefaults fresh(ZuvaUserDefaults::standard().domain());
    const auto stored = fresh.dictionary(ZuvaTableSettings::defaultsKey);
    ASSERT_TRUE(stored);
    // Six keys, because an export folder that is not set is left out and not written as null.
    EXPECT_EQ(stored->size(), 6u);
    EXPECT_EQ((*stored)["aiProvider"], "velquorixCredits");
    // Decodes the JSON directly, so a mistake in the written form shows apart from load() and the
    // shared instance.
    EXPECT_EQ(stored->get<ZuvaTableSettings>(), settings);
    EXPECT_EQ(ZuvaTableSettings::load(), settings);

    // The export folder is a seventh key once there is one; a name JSON cannot hold is not kept.
    settings.lastExportFolder = "/srv/ortak/dışa aktarım";
    settings.save();
    EXPECT_EQ(ZuvaTableSettings::load(), settings);
    EXPECT_EQ(
        ZuvaUserDefaults(ZuvaUserDefaults::standard().domain()).dictionary(ZuvaTableSettings::defaultsKey)->size(), 7u);
    ZuvaTableSettings unreadable = settings;
    // The bytes FF and FE never occur in UTF-8, so this path cannot be written as a JSON string.
    // The save must still keep the other fields.
    unreadable.lastExportFolder = "/srv/\xff\xfe";
    unreadable.save();
    // The expected value has no folder at all: the valid one from the previous save must not
    // linger in place of the one that could not be written.
    settings.lastExportFolder.reset();
    EXPECT_EQ(ZuvaTableSettings::load(), settings);
}

// Trimming comes before the check for emptiness, so a model of just a no-break space counts as
// blank and gives the provider's default, while "m1" between an em space and an ideographic space
// reads as "m1".
TEST_F(ZuvaTableSettingsTests, AIConfigReadsTrimmedWithDefaultsAndWritesUntrimmed) {
    const struct {
        ZuvaAIProvider provider;
        const char* endpoint;
        const char* model;
        std::string expectedEndpoint;
        const char* expectedModel;
    } cases[] = {
        {ZuvaAIProvider::ollamaLocal, " \n\t", "", "http://127.0.0.1:11434/api/chat", "qwen2.5-coder:7b"},
        {ZuvaAIProvider::openAI, "", "", defaultEndpoint(ZuvaAIProvider::openAI), "gpt-4o-mini"},
        {ZuvaAIProvider::velquorixCredits, "", "\u00A0", defaultEndpoint(ZuvaAIProvider::velquorixCredits),
         "velquorix-auto"},
        {ZuvaAIProvider::openAI, " http://h/v1 \n", "\u2003m1\u3000", "http://h/v1", "m1"},  // White_Space set
    };
    for (const auto& c : cases) {
        ZuvaTableSettings settings;
        settings.aiProvider = c.provider;
        settings.aiEndpointURL = c.endpoint;
        settings.aiModel = c.model;
        const ZuvaAIConfig config = settings.aiConfig();
        EXPECT_EQ(config.provider, c.provider);
        EXPECT_EQ(config.endpointURL, c.expectedEndpoint) << c.endpoint;
        EXPECT_EQ(config.model, c.expectedModel) << c.model;
        EXPECT_EQ(settings.aiModel, c.model);  // reading changes nothing stored
    }

    ZuvaTableSettings settings;
    // The setter keeps the spaces as given; only the last check, which reads through aiConfig(),
    // sees "gpt-x" trimmed.
    settings.setAIConfig(ZuvaAIConfig{ZuvaAIProvider::openAI, " http://h/v1 ", "  gpt-x  "});
    EXPECT_EQ(settings.aiProvider, ZuvaAIProvider::openAI);
    EXPECT_EQ(settings.aiEndpointURL, " http://h/v1 ");
    EXPECT_EQ(settings.aiModel, "  gpt-x  ");
    EXPECT_EQ(settings.aiConfig().model, "gpt-x");
}

}  // namespace
}  // namespace zuva
