/*
 * Checks how a language is chosen, stored and announced, and how a text is then picked for it. A
 * test sets up a temporary home and locale variables, writes a preference straight into the user
 * defaults or through the setters, and reads the outcome back through the lookups. A stored choice
 * is consulted first; the system's languages decide when there is none or when it matches no
 * language. Defaults, notification centre and environment belong to the whole process, so the
 * scoped objects must exist before the first lookup and outlive the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/text/ZuvaLanguage.h"
#include "kit/text/ZuvaLanguagePersistenceGuard.h"
#include "kit/text/ZuvaLanguageSelection.h"
#include "kit/text/ZuvaText.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::ScopedEnvironment;
using test::ScopedHome;

// A temporary home with the system's languages given by the locale variables.
struct SystemLanguages {
    // Declared first, so it is built before the variables are set and torn down after they are
    // restored.
    ScopedHome home;
    // LC_ALL and LC_MESSAGES outrank LANG, so both are given no value; otherwise the settings of
    // the machine running the tests could decide the outcome.
    ScopedEnvironment language, all, messages, lang;
    SystemLanguages(std::optional<std::string> languageList, std::optional<std::string> langValue)
        : language("LANGUAGE", std::move(languageList)), all("LC_ALL", std::nullopt),
          messages("LC_MESSAGES", std::nullopt), lang("LANG", std::move(langValue)) {}
};

// Writes the raw text past setCurrent(), which takes an enum value. This is how padded, wrongly
// cased or unknown codes such as "xx" get into the defaults.
void storePreference(std::string_view value) {
    ZuvaUserDefaults::standard().setString(ZuvaLanguages::defaultsKey, value);
}

// Matching trims white space, ignores case and takes "_" for "-". A region can outweigh the
// script: "zh-Hans-HK" gives zhHant although it names Hans. For Portuguese, PT selects ptPT, while
// no region or AO gives ptBR. The language part must match as a whole, so "zho" is not taken for
// "zh".
TEST(Language, TagMatching) {
    const std::vector<std::pair<std::string, std::optional<ZuvaLanguage>>> cases{
        {"en-US", ZuvaLanguage::en},
        {"  de_DE \n", ZuvaLanguage::de},
        {"EN", ZuvaLanguage::en},
        {"pt", ZuvaLanguage::ptBR},
        {"pt-AO", ZuvaLanguage::ptBR},
        {"pt_PT", ZuvaLanguage::ptPT},
        {"pt-br", ZuvaLanguage::ptBR},
        {"zh", ZuvaLanguage::zhHans},
        {"zh-CN", ZuvaLanguage::zhHans},
        {"zh-SG", ZuvaLanguage::zhHans},
        {"zh-Hant", ZuvaLanguage::zhHant},
        {"ZH-HANT", ZuvaLanguage::zhHant},
        {"zh-TW", ZuvaLanguage::zhHant},
        {"zh_HK", ZuvaLanguage::zhHant},
        {"zh-MO", ZuvaLanguage::zhHant},
        {"zh-Hans-HK", ZuvaLanguage::zhHant},
        {"zh-Hant-TW", ZuvaLanguage::zhHant},
        {"no-NO", ZuvaLanguage::nb},
        {"nn", ZuvaLanguage::nb},
        {"nb_NO", ZuvaLanguage::nb},
        {"iw-IL", ZuvaLanguage::he},
        {"iw", ZuvaLanguage::he},
        {"in", ZuvaLanguage::id},
        {"es-419", ZuvaLanguage::es},
        {"tr_TR", ZuvaLanguage::tr},
        {"sr-RS", std::nullopt},
        {"zho", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
    };
    // The tag is printed in quotes so that a failing blank or padded one can be told apart in the
    // output.
    for (const auto& [tag, expected] : cases) EXPECT_EQ(ZuvaLanguages::match(tag), expected) << '"' << tag << '"';
}

TEST(Language, ValuesOfTheLanguages) {
    const auto all = ZuvaLanguages::allCases();
    // Stops the test here on a wrong count, because front() and back() below are undefined on an
    // empty list.
    ASSERT_EQ(all.size(), 37u);
    EXPECT_EQ(all.front(), ZuvaLanguage::ar);
    EXPECT_EQ(all.back(), ZuvaLanguage::zhHant);
    for (ZuvaLanguage language : all) {
        EXPECT_EQ(ZuvaLanguages::fromRawValue(rawValue(language)), language);
        const bool rtl = language == ZuvaLanguage::ar || language == ZuvaLanguage::fa || language == ZuvaLanguage::he;
        EXPECT_EQ(isRTL(language), rtl) << rawValue(language);
        EXPECT_EQ(layoutDirection(language), rtl ? ZuvaLayoutDirection::rightToLeft : ZuvaLayoutDirection::leftToRight);
    }
    EXPECT_EQ(rawValue(ZuvaLanguage::zhHant), "zh-Hant");
    // Raw values are compared exactly, unlike in match(), which accepts "pt-br" as ptBR.
    EXPECT_EQ(ZuvaLanguages::fromRawValue("pt-br"), std::nullopt);
    EXPECT_EQ(displayName(ZuvaLanguage::en), "English");
    EXPECT_EQ(displayName(ZuvaLanguage::de), "Deutsch (German)");
    EXPECT_EQ(displayName(ZuvaLanguage::ja), "日本語 (Japanese)");
    EXPECT_EQ(shortCode(ZuvaLanguage::de), "DE");
    EXPECT_EQ(shortCode(ZuvaLanguage::ptPT), "PT-PT");
    // The short code is not simply the raw value in capitals: "zh-Hant" would then give "ZH-HANT".
    EXPECT_EQ(shortCode(ZuvaLanguage::zhHant), "ZH-TW");
    // The fallback runs one way, from the variant to the main form. ptBR has no parent, so
    // following the chain from ptPT ends after one step.
    EXPECT_EQ(fallbackParent(ZuvaLanguage::ptPT), ZuvaLanguage::ptBR);
    EXPECT_EQ(fallbackParent(ZuvaLanguage::zhHant), ZuvaLanguage::zhHans);
    EXPECT_EQ(fallbackParent(ZuvaLanguage::ptBR), std::nullopt);
}

TEST(Language, SortedByEnglishName) {
    const auto& sorted = ZuvaLanguages::sortedCases();
    ASSERT_EQ(sorted.size(), 37u);
    EXPECT_EQ(sorted.front(), ZuvaLanguage::ar);
    EXPECT_EQ(sorted.back(), ZuvaLanguage::vi);
    // Gives the distance from the start. A language missing from the list would get the list's
    // size, 37, which lies past the last valid position.
    const auto position = [&](ZuvaLanguage language) {
        return std::find(sorted.begin(), sorted.end(), language) - sorted.begin();
    };
    // Catalan, the two Chinese forms and Croatian stand side by side by their English names.
    // Sorted by code, "zh" would come far behind "hr", so these three checks tell the two orders
    // apart.
    EXPECT_EQ(position(ZuvaLanguage::zhHans), position(ZuvaLanguage::ca) + 1);
    EXPECT_EQ(position(ZuvaLanguage::zhHant), position(ZuvaLanguage::zhHans) + 1);
    EXPECT_EQ(position(ZuvaLanguage::hr), position(ZuvaLanguage::zhHant) + 1);
}

TEST(Language, SystemLanguageFromTheEnvironment) {
    {
        // LANGUAGE is a list in order of preference. Serbian matches nothing, so the search moves
        // on to fr_CA, which gives French.
        SystemLanguages system("sr_RS:fr_CA", "sr_RS.UTF-8");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::fr);
        // Storing "system" in whatever case means the same as storing nothing, so the result stays
        // French.
        storePreference("SYSTEM");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::fr);
        EXPECT_TRUE(ZuvaLanguages::isFollowingSystem());
    }
    {
        // With no supported language in the environment, English is the last resort.
        SystemLanguages system(std::nullopt, "sr_RS.UTF-8");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::en);
    }
    {
        SystemLanguages system(std::nullopt, "tr_TR.UTF-8");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::tr);
    }
    {
        // The C locale means English, and LANGUAGE counts for nothing under it.
        SystemLanguages system("tr", "C.UTF-8");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::en);
    }
    {
        SystemLanguages system(std::nullopt, "de_DE.UTF-8");
        // Declared after the outer object, so it is undone first. LC_ALL outranks LANG, and POSIX
        // therefore yields English although LANG asks for German.
        ScopedEnvironment all("LC_ALL", "POSIX");
        EXPECT_EQ(ZuvaLanguages::systemPreferredLanguages().front(), "en");
        EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::en);
    }
}

TEST(Language, StoredPreference) {
    // French as the system's language makes a fallback to the system distinguishable from the
    // final fallback to English.
    SystemLanguages system(std::nullopt, "fr_FR.UTF-8");
    EXPECT_EQ(ZuvaLanguages::storedPreferenceCode(), "system");
    EXPECT_EQ(ZuvaLanguageSelection::current(), ZuvaLanguageSelection::system());

    // The stored code comes back trimmed but with its case unchanged; mapping it to ptBR is a
    // separate, lenient step.
    storePreference(" pt-br \n");
    EXPECT_EQ(ZuvaLanguages::storedPreferenceCode(), "pt-br");
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::ptBR);
    EXPECT_EQ(ZuvaLanguageSelection::current(), ZuvaLanguageSelection::explicitLanguage(ZuvaLanguage::ptBR));

    // An unknown code takes its language from the system but still counts as a choice. Following
    // is therefore false, and the selection is explicit French rather than system.
    storePreference("xx");
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::fr);
    EXPECT_FALSE(ZuvaLanguages::isFollowingSystem());
    EXPECT_EQ(ZuvaLanguageSelection::current(), ZuvaLanguageSelection::explicitLanguage(ZuvaLanguage::fr));

    storePreference("  ");
    EXPECT_EQ(ZuvaLanguages::storedPreferenceCode(), "system");
    EXPECT_TRUE(ZuvaLanguages::isFollowingSystem());
    EXPECT_EQ(ZuvaLanguageSelection::system().resolvedLanguage(), ZuvaLanguage::fr);
}

// Collects the language code carried by each change notification. The observer keeps a pointer to
// this object, so it must stay where it was built; the destructor removes the observer before the
// list goes away.
struct RecordedNotifications {
    std::vector<std::string> objects;
    ZuvaNotificationCenter::Token token;
    RecordedNotifications() {
        token = ZuvaNotificationCenter::shared().addObserver(
            std::string(zuvaLanguageDidChange), [this](const ZuvaNotification& notification) {
                objects.push_back(notification.userInfo.at(std::string(zuvaLanguageDidChangeObjectKey)));
            });
    }
    ~RecordedNotifications() { ZuvaNotificationCenter::shared().removeObserver(token); }
};

TEST(Language, ChoosingAndFollowingTheSystem) {
    SystemLanguages system(std::nullopt, "it_IT.UTF-8");
    RecordedNotifications notifications;

    ZuvaLanguages::setCurrent(ZuvaLanguage::ja);
    EXPECT_EQ(ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey), "ja");
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::ja);

    ZuvaLanguages::setFollowSystem();
    EXPECT_EQ(ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey), "system");
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::it);

    // The callback picks German while saving is suppressed, so the change is announced but the
    // stored value remains "system".
    ZuvaLanguages::applyFollowSystem([] { ZuvaLanguages::setCurrent(ZuvaLanguage::de); });
    EXPECT_EQ(ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey), "system");
    EXPECT_EQ(ZuvaLanguagePersistenceGuard::shared().suppressDepth, 0);

    // The suppression has to end when the callback throws as well. A depth left above 0 would
    // carry over into later choices.
    EXPECT_THROW(ZuvaLanguages::applyFollowSystem([] { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_EQ(ZuvaLanguagePersistenceGuard::shared().suppressDepth, 0);

    // The first two entries come from setCurrent and setFollowSystem. The first applyFollowSystem
    // adds "it" before its callback adds "de"; the second adds "it" and then its callback throws.
    // The announcement thus precedes the callback.
    const std::vector<std::string> expected{"ja", "it", "it", "de", "it"};
    EXPECT_EQ(notifications.objects, expected);
}

// A choice the settings file cannot take (a link loop at its path, which fails for root too) holds for the
// process, unsaved, and the picker that made it goes on; the next choice that can be stored replaces it.
TEST(Language, AChoiceThatCannotBeStoredHoldsUnsaved) {
    SystemLanguages system(std::nullopt, "it_IT.UTF-8");
    const auto file = ZuvaUserDefaults::standard().filePath();
    std::filesystem::create_directories(file.parent_path());
    // The target is the link's own name, resolved in the same folder, so the path leads back to
    // itself and cannot be opened.
    std::filesystem::create_symlink(file.filename(), file);
    EXPECT_NO_THROW(ZuvaLanguages::setCurrent(ZuvaLanguage::tr));
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::tr);
    EXPECT_NO_THROW(ZuvaLanguages::setFollowSystem());
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::it);
    EXPECT_NO_THROW(ZuvaLanguages::setCurrent(ZuvaLanguage::de));
    // The failed saves must leave the link in place rather than put a regular file over it.
    EXPECT_TRUE(std::filesystem::is_symlink(file));

    std::filesystem::remove(file);
    ZuvaLanguages::setCurrent(ZuvaLanguage::ja);
    EXPECT_EQ(ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey), "ja");
    // Once a choice has been stored, no unsaved one may linger: a value written directly to the
    // defaults has to take effect at once.
    ZuvaUserDefaults::standard().setString(ZuvaLanguages::defaultsKey, "pt-br");
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::ptBR);
}

// Reading a language from JSON is forgiving. Unknown texts, an empty text, a number and null all
// give the system's language, here Finnish, instead of throwing. Writing is strict and uses the
// raw value.
TEST(Language, StoredFormInRecords) {
    SystemLanguages system(std::nullopt, "fi_FI.UTF-8");
    const std::vector<std::pair<nlohmann::json, ZuvaLanguage>> cases{
        {"de", ZuvaLanguage::de},     {" pt-br ", ZuvaLanguage::ptBR}, {"zh_TW", ZuvaLanguage::zhHant},
        {"System", ZuvaLanguage::fi}, {"", ZuvaLanguage::fi},          {"xx", ZuvaLanguage::fi},
        {42, ZuvaLanguage::fi},       {nullptr, ZuvaLanguage::fi},
    };
    for (const auto& [stored, expected] : cases) EXPECT_EQ(stored.get<ZuvaLanguage>(), expected) << stored.dump();
    EXPECT_EQ(nlohmann::json(ZuvaLanguage::zhHans), "zh-Hans");
}

TEST(Text, InlineEnglishAndTurkish) {
    SystemLanguages system(std::nullopt, "en_US.UTF-8");
    EXPECT_EQ(zuvaText("Save", "Kaydet", {}, ZuvaLanguage::tr), "Kaydet");
    // An empty Turkish text counts as missing, so the English one is shown.
    EXPECT_EQ(zuvaText("Save", "", {}, ZuvaLanguage::tr), "Save");
    EXPECT_EQ(zuvaText("Save", "Kaydet", {}, ZuvaLanguage::en), "Save");
    // A text no pack holds: English.
    EXPECT_EQ(zuvaText("Save the draft", "Taslağı kaydet", {}, ZuvaLanguage::de), "Save the draft");
    // Without a language argument the current one is looked up per call, so the preference stored
    // next changes the following result without any reload.
    EXPECT_EQ(zuvaText("Save", "Kaydet"), "Save");
    storePreference("tr");
    EXPECT_EQ(zuvaText("Save", "Kaydet"), "Kaydet");
}

// A fresh process with only the given locale variables and no stored choice.
int textInFreshProcess(const char* lang, const char* expected) {
    // Runs in the child process of an exit test, so these changes to the environment do not reach
    // the other tests.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", lang, 1);
    return zuvaText("Open", "Aç") == expected ? 0 : 1;
}

// Each statement runs in a child process, and the comparison comes back as its exit code: 0 when
// the text matched, 1 when not. The empty pattern places no demand on the error output.
TEST(Text, ProcessLanguageFromLang) {
    ScopedHome home;
    EXPECT_EXIT(std::exit(textInFreshProcess("tr_TR.UTF-8", "Aç")), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(textInFreshProcess("C.UTF-8", "Open")), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zuva
