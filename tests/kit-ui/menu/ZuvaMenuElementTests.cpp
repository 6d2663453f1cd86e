/*
 * Drives the language submenu of a real menu controller inside a scoped home and scoped locale
 * variables, so the stored choice and the system language are set by the test. A test first puts
 * the language state in place, then builds a controller and reads the submenu as text rows; two
 * tests also trigger an action found by its object name. Outcomes are compared across the rows,
 * the stored defaults string and the languages the selection callback received.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/text/ZuvaLanguagePersistenceGuard.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using Rows = std::vector<std::string>;

constexpr std::string_view mark = "\u2713 ";

// A private home whose system prefers the languages of LANGUAGE, with the language submenu in the File menu.
class LanguageSubmenuTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the locale overrides below end before the home
    // does.
    test::ScopedHome home;
    // In POSIX locale lookup LC_ALL outranks LC_MESSAGES, which outranks LANG, so inherited values
    // of the first two would win over the LANG set here.
    test::ScopedEnvironment all{"LC_ALL", std::nullopt};
    test::ScopedEnvironment messages{"LC_MESSAGES", std::nullopt};
    test::ScopedEnvironment lang{"LANG", std::string("en_US.UTF-8")};
    test::ScopedEnvironment preferred{"LANGUAGE", std::string("de:en")};

    std::vector<L> selected;
    bool switchApp = false;

    std::unique_ptr<ZuvaAppMenuController> makeController() {
        return std::make_unique<ZuvaAppMenuController>(ZuvaAppMenuConfiguration{
            .appName = "ZuvaTable",
            .fileMenuItems = {ZuvaMenuElement::languageSubmenu([] { return ZuvaLanguages::current(); },
                                                               [this](L language) {
                                                                   selected.push_back(language);
                                                                   // The flag is read when the callback runs, not when
                                                                   // the controller is made.
                                                                   if (switchApp) ZuvaLanguages::setCurrent(language);
                                                               })},
            .closeWindowKeyEquivalent = "w",
        });
    }
    static QMenu& submenu(ZuvaAppMenuController& controller) {
        return *test::actionNamed(controller, QStringLiteral("language"))->menu();
    }
    static std::optional<std::string> stored() {
        return ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey);
    }
    static Rows marked(const Rows& rows) {
        Rows result;
        // Searching backwards from position 0 can match only at the start, so a check mark further
        // along a row does not count.
        for (const auto& row : rows)
            if (row.rfind(mark, 0) == 0) result.push_back(row);
        return result;
    }
    static std::int64_t guardDepth() {
        auto& guard = ZuvaLanguagePersistenceGuard::shared();
        // The depth is read under the guard's own lock, which is released on return.
        std::lock_guard lock(guard.lock);
        return guard.suppressDepth;
    }
};

TEST_F(LanguageSubmenuTest, FollowingTheSystemMarksOnlyTheSystemRow) {
    ZuvaLanguages::setFollowSystem();
    auto controller = makeController();
    const Rows rows = test::rows(submenu(*controller));
    // Following a German system, the menu speaks German from the shipped pack.
    Rows expected{std::string(mark) + "Systemsprache (Deutsch)", "-"};
    // The language rows are expected without a mark, in sortedCases() order; comparing whole
    // vectors also catches a missing or extra row.
    for (const L each : ZuvaLanguages::sortedCases()) expected.push_back(displayName(each));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(marked(rows).size(), 1u);
}

TEST_F(LanguageSubmenuTest, ChoosingTurkishStoresItAndMarksItsRowInTurkish) {
    ZuvaLanguages::setFollowSystem();
    auto controller = makeController();
    test::rows(submenu(*controller));
    submenu(*controller).findChild<QAction*>(QStringLiteral("language.tr"))->trigger();
    // switchApp is still false, so the callback only recorded the choice: the stored "tr" comes
    // from the menu's own handling.
    EXPECT_EQ(stored(), "tr");
    EXPECT_EQ(selected, std::vector<L>{L::tr});

    const Rows rows = test::rows(submenu(*controller));
    EXPECT_EQ(test::shown(submenu(*controller).title()), "Dil");
    ASSERT_GE(rows.size(), 2u);
    // The label is now Turkish, but the name in parentheses stays German because LANGUAGE still
    // prefers de.
    EXPECT_EQ(rows.front(), "Sistem Dili (Deutsch)");
    EXPECT_EQ(marked(rows), Rows{std::string(mark) + displayName(L::tr)});
    // The current language is set through a static function, not the fixture, so English is put
    // back by hand.
    ZuvaLanguages::setCurrent(L::en);
}

TEST_F(LanguageSubmenuTest, TheSystemRowNamesEnglishWhenNoSystemLanguageIsSupported) {
    test::ScopedEnvironment unsupported("LANGUAGE", std::string("kl:iu"));
    // LANG has to change too: with en_US left there, English could come from the system and not
    // from the fallback.
    test::ScopedEnvironment unsupportedLang("LANG", std::string("kl_GL.UTF-8"));
    ZuvaLanguages::setFollowSystem();
    auto controller = makeController();
    const Rows rows = test::rows(submenu(*controller));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), std::string(mark) + "System Language (English)");
}

TEST_F(LanguageSubmenuTest, TheSystemRowLeavesSystemStoredWhenOnSelectSwitchesTheApp) {
    ZuvaLanguages::setCurrent(L::fr);
    switchApp = true;
    auto controller = makeController();
    const auto depth = guardDepth();
    test::rows(submenu(*controller));
    submenu(*controller).findChild<QAction*>(QStringLiteral("language.system"))->trigger();
    // The callback gets the resolved language, de from "de:en". It then calls setCurrent(de), and
    // the stored value must still be "system" afterwards.
    EXPECT_EQ(selected, std::vector<L>{L::de});
    EXPECT_EQ(stored(), "system");
    // An equal depth before and after shows that the suppression used during the selection was
    // fully undone.
    EXPECT_EQ(guardDepth(), depth);
    EXPECT_TRUE(ZuvaLanguages::isFollowingSystem());
}

}  // namespace
}  // namespace zuva
