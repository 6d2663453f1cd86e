/*
 * Builds menu controllers from small configurations and drives them by menu openings, triggered
 * actions and key presses, then compares titles, order, shortcuts, enabled states and the closures
 * that ran. Most tests start from studioLike(), change a few fields, move the configuration into a
 * controller and look menus and actions up by object name. The closures read variables of the test
 * by reference, so a test changes a variable and then opens a menu or presses a key to see the
 * effect. Where focus or key presses matter, the menu bar is first placed in an active window.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/menu/ZuvaMenuShortcut.h"
#include "kit/process/ZuvaOpener.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using M = ZuvaMenuModifiers;
using Rows = std::vector<std::string>;
using test::actionNamed;
using test::menuNamed;
using test::rows;
using test::shown;

// The studio's shape of menu: settings, File elements, undo and redo overrides, one custom menu, Ctrl+W.
ZuvaAppMenuConfiguration studioLike(const L& language) {
    // Capturing the reference parameter by reference binds to the caller's variable, so these
    // closures stay valid after the return, but only while that variable lives. The caller
    // therefore declares its language before the controller and can switch it in place. The two
    // titles are copied as pointers, which is fine for string literals.
    const auto pick = [&language](const char* en, const char* tr) {
        return [&language, en, tr] { return std::string(language == L::tr ? tr : en); };
    };
    // The sheet's close item takes Shift as well, because Ctrl+W belongs to closing the window: Qt
    // treats one shortcut on two actions as ambiguous and triggers neither.
    return {
        .appName = "ZuvaTable",
        .language = [&language] { return language; },
        .onOpenSettings = [] {},
        .fileMenuItems = {ZuvaMenuItem{.title = pick("New Blank Sheet", "Yeni Boş Tablo"), .keyEquivalent = "n"},
                          ZuvaMenuDivider{},
                          ZuvaMenuItem{.title = pick("Close Active Sheet", "Aktif Tabloyu Kapat"),
                                       .keyEquivalent = "w",
                                       .modifiers = M::command | M::shift}},
        .editOverrides =
            ZuvaEditMenuOverrides{
                .undo = [] {}, .canUndo = [] { return true; }, .redo = [] {}, .canRedo = [] { return true; }},
        .customMenus = {ZuvaCustomMenu(
            pick("Data", "Veri"), {ZuvaMenuItem{.title = pick("Data Grid", "Veri Izgarası"), .keyEquivalent = "1"}})},
        .closeWindowKeyEquivalent = "w",
    };
}

// Builds a single chord directly from Qt's values, so the expectations do not depend on
// zuvaMenuShortcut(), which is itself tested below.
QKeySequence keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
    return QKeySequence(QKeyCombination(modifiers, key));
}

TEST(AppMenuController, MenuTreeTitlesAndShortcutsInEnglishAndTurkish) {
    struct Row {
        const char* name;
        const char* en;
        const char* tr;
        // Expected to be the same in both languages; an empty sequence means the item has no
        // shortcut.
        QKeySequence shortcut;
    };
    // Titles are written as the user sees them, with a single "&": shown() folds the doubled one
    // that Qt needs to display an ampersand instead of marking a mnemonic.
    const Row table[] = {
        {"mainMenu.app.settings", "Settings…", "Ayarlar…", keys(Qt::ControlModifier, Qt::Key_Comma)},
        {"mainMenu.app.feedback", "Send Feedback & Ideas…", "Geri Bildirim & Fikir Gönder…", {}},
        // Turkish puts the app name first.
        {"mainMenu.app.hide", "Hide ZuvaTable", "ZuvaTable Uygulamasını Gizle", keys(Qt::ControlModifier, Qt::Key_H)},
        {"mainMenu.app.hideOthers", "Hide Others", "Diğerlerini Gizle",
         keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_H)},
        {"mainMenu.app.showAll", "Show All", "Tümünü Göster", {}},
        {"mainMenu.app.quit", "Quit ZuvaTable", "ZuvaTable Uygulamasından Çık", keys(Qt::ControlModifier, Qt::Key_Q)},
        {"mainMenu.edit.undo", "Undo", "Geri Al", keys(Qt::ControlModifier, Qt::Key_Z)},
        {"mainMenu.edit.redo", "Redo", "Yinele", keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)},
        {"mainMenu.edit.cut", "Cut", "Kes", keys(Qt::ControlModifier, Qt::Key_X)},
        {"mainMenu.edit.copy", "Copy", "Kopyala", keys(Qt::ControlModifier, Qt::Key_C)},
        {"mainMenu.edit.paste", "Paste", "Yapıştır", keys(Qt::ControlModifier, Qt::Key_V)},
        {"mainMenu.edit.selectAll", "Select All", "Tümünü Seç", keys(Qt::ControlModifier, Qt::Key_A)},
        {"mainMenu.window.minimize", "Minimize", "Küçült", keys(Qt::ControlModifier, Qt::Key_M)},
        {"mainMenu.window.close", "Close Window", "Pencereyi Kapat", keys(Qt::ControlModifier, Qt::Key_W)},
        {"mainMenu.window.bringAllToFront", "Bring All to Front", "Tümünü Öne Getir", {}},
    };
    // Listed in the order of the menu bar, since the names are also compared with the bar from
    // first to last.
    const std::pair<const char*, std::pair<const char*, const char*>> menus[] = {
        {"mainMenu.app", {"ZuvaTable", "ZuvaTable"}}, {"mainMenu.file", {"File", "Dosya"}},
        {"mainMenu.edit", {"Edit", "Düzen"}},         {"mainMenu.custom1", {"Data", "Veri"}},
        {"mainMenu.window", {"Window", "Pencere"}},
    };

    L language = L::en;
    ZuvaAppMenuController controller(studioLike(language));
    EXPECT_EQ(controller.mainMenu()->objectName(), QStringLiteral("mainMenu"));
    EXPECT_EQ(controller.windowsMenu(), menuNamed(controller, QStringLiteral("mainMenu.window")));
    std::vector<QString> bar;
    // Compares the top-level entries in order, so a missing, additional or misplaced menu fails
    // here before any title is read.
    for (QAction* top : controller.mainMenu()->actions()) bar.push_back(top->menu()->objectName());
    std::vector<QString> expectedBar;
    for (const auto& [name, titles] : menus) expectedBar.push_back(QString::fromLatin1(name));
    EXPECT_EQ(bar, expectedBar);

    for (const L each : {L::en, L::tr}) {
        // Changing the variable is enough: the controller asks its language closure again, and no
        // new controller is built for the second language.
        language = each;
        for (const auto& [name, titles] : menus) {
            QMenu* menu = menuNamed(controller, QString::fromLatin1(name));
            ASSERT_NE(menu, nullptr) << name;
            // Stands in for the user opening the menu, which is when titles are refreshed. The
            // item texts are read only after every menu has been through this, since an item may
            // be refreshed with its own menu.
            emit menu->aboutToShow();
            EXPECT_EQ(shown(menu->title()), each == L::tr ? titles.second : titles.first) << name;
        }
        for (const Row& row : table) {
            QAction* action = actionNamed(controller, QString::fromLatin1(row.name));
            ASSERT_NE(action, nullptr) << row.name;
            EXPECT_EQ(shown(action->text()), each == L::tr ? row.tr : row.en) << row.name;
            EXPECT_EQ(action->shortcut(), row.shortcut) << row.name;
        }
    }

    // The loop ended in Turkish, while the rows below are written in English; rows() refreshes
    // each menu itself.
    language = L::en;
    EXPECT_EQ(rows(*menuNamed(controller, QStringLiteral("mainMenu.app"))),
              (Rows{"Settings…", "-", "Send Feedback & Ideas…", "-", "Hide ZuvaTable", "Hide Others", "Show All", "-",
                    "Quit ZuvaTable"}));
    EXPECT_EQ(rows(*menuNamed(controller, QStringLiteral("mainMenu.file"))),
              (Rows{"New Blank Sheet", "-", "Close Active Sheet"}));
    EXPECT_EQ(rows(*menuNamed(controller, QStringLiteral("mainMenu.edit"))),
              (Rows{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(rows(*controller.windowsMenu()), (Rows{"Minimize", "Close Window", "-", "Bring All to Front"}));
}

TEST(AppMenuController, WithoutSettingsActionFeedbackComesFirstAndTheSettingsTitleIsNeverAsked) {
    // Counts how often the title closure is asked. It has to stay 0, since a title for an item
    // that does not exist is of no use.
    int titleCalls = 0;
    L language = L::en;
    auto configuration = studioLike(language);
    configuration.onOpenSettings = nullptr;
    configuration.settingsTitle = [&titleCalls] {
        ++titleCalls;
        return std::string("Preferences");
    };
    ZuvaAppMenuController controller(std::move(configuration));
    const Rows app = rows(*menuNamed(controller, QStringLiteral("mainMenu.app")));
    // front() on an empty vector is undefined, so the test stops here if the menu has no rows.
    ASSERT_FALSE(app.empty());
    EXPECT_EQ(app.front(), "Send Feedback & Ideas…");
    EXPECT_EQ(actionNamed(controller, QStringLiteral("mainMenu.app.settings")), nullptr);
    EXPECT_EQ(titleCalls, 0);
}

TEST(AppMenuController, AGivenSettingsTitleAndActionAreUsed) {
    int opened = 0;
    L language = L::tr;
    auto configuration = studioLike(language);
    // Differs from the built-in Turkish title "Ayarlar…", so the check shows that the given title
    // wins over the translated one.
    configuration.settingsTitle = [] { return std::string("Tercihler…"); };
    configuration.onOpenSettings = [&opened] { ++opened; };
    ZuvaAppMenuController controller(std::move(configuration));
    QAction* settings = actionNamed(controller, QStringLiteral("mainMenu.app.settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(shown(settings->text()), "Tercihler…");
    settings->trigger();
    EXPECT_EQ(opened, 1);
}

// In a right-to-left layout a title keeps its own order (isolated after the leading mark) and the shortcut is an
// isolated left-to-right run after the tab, so "Settings…" and "Ctrl+," do not turn into "…Settings" and ",+Ctrl".
TEST(AppMenuController, RightToLeftTitlesAndShortcutsKeepTheirOrder) {
    // The direction belongs to the whole application, so it is set just for building the
    // controller and reading the actions. It is put back before the first ASSERT, which would
    // leave the test early and hand a right-to-left layout to later tests.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    L language = L::ar;
    ZuvaAppMenuController controller(studioLike(language));
    QAction* settings = actionNamed(controller, QStringLiteral("mainMenu.app.settings"));
    QAction* feedback = actionNamed(controller, QStringLiteral("mainMenu.app.feedback"));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_NE(settings, nullptr);
    const QString shortcut = settings->shortcut().toString(QKeySequence::NativeText);
    // The part after the first tab must be the shortcut between U+2066, which opens a
    // left-to-right isolate, and U+2069, which closes it. Comparing the whole part also rules out
    // stray characters around it.
    EXPECT_EQ(settings->text().section(QLatin1Char('\t'), 1),
              QStringLiteral("\u2066") + shortcut + QStringLiteral("\u2069"));
    const QString title = settings->text().section(QLatin1Char('\t'), 0, 0);
    // U+200F sets the direction of the row to right-to-left; U+2068 then opens an isolate whose
    // direction follows its own first strong character. U+2069 has to close it at the end of the
    // title, before the tab.
    EXPECT_TRUE(title.startsWith(QStringLiteral("\u200F\u2068"))) << toUTF8(title);
    EXPECT_TRUE(title.endsWith(QChar(0x2069))) << toUTF8(title);
    EXPECT_EQ(shown(settings->text()), shown(title));
    EXPECT_FALSE(feedback->text().contains(QLatin1Char('\t'))) << "no shortcut, no tab";
}

TEST(AppMenuController, AnEmptyFileListMeansNoFileMenu) {
    L language = L::en;
    auto configuration = studioLike(language);
    // Without elements the entry disappears from the bar altogether instead of opening an empty
    // menu. The custom menu keeps its name mainMenu.custom1, which does not depend on the File
    // menu.
    configuration.fileMenuItems.clear();
    ZuvaAppMenuController controller(std::move(configuration));
    std::vector<QString> bar;
    for (QAction* top : controller.mainMenu()->actions()) bar.push_back(top->menu()->objectName());
    EXPECT_EQ(bar, (std::vector<QString>{QStringLiteral("mainMenu.app"), QStringLiteral("mainMenu.edit"),
                                         QStringLiteral("mainMenu.custom1"), QStringLiteral("mainMenu.window")}));
}

TEST(AppMenuController, ACustomMenuWithAFixedTitleKeepsItInEveryLanguage) {
    L language = L::en;
    auto configuration = studioLike(language);
    // The title is a plain string here, not a closure as in studioLike(), so there is nothing to
    // translate when the language changes.
    configuration.customMenus = {ZuvaCustomMenu(std::string("SQL"), {ZuvaMenuItem{.title = [] { return "Run"; }}})};
    ZuvaAppMenuController controller(std::move(configuration));
    QMenu* custom = menuNamed(controller, QStringLiteral("mainMenu.custom1"));
    ASSERT_NE(custom, nullptr);
    for (const L each : {L::en, L::tr}) {
        language = each;
        emit custom->aboutToShow();
        EXPECT_EQ(shown(custom->title()), "SQL");
    }
}

// Which closures run when every Edit item is chosen with nothing focused, and whether Duplicate exists.
TEST(AppMenuController, EachOverrideReplacesOnlyItsOwnItem) {
    // The flags say which fields of the overrides are set, calls lists the closures expected to
    // run in menu order, and editRows is what the menu should show.
    struct Case {
        const char* name;
        bool undo, canUndo, redo, canRedo, cut, copy, paste, duplicate, selectAll;
        Rows calls;
        Rows editRows;
    };
    const Rows standardRows{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"};
    const Case cases[] = {
        {"none", false, false, false, false, false, false, false, false, false, {}, standardRows},
        // canUndo counts only with undo: the standard Undo (no receiver, so disabled) stays.
        {"can-undo alone", false, true, false, false, false, false, false, false, false, {}, standardRows},
        {"undo and redo", true, true, true, true, false, false, false, false, false, {"undo", "redo"}, standardRows},
        {"all nine",
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         {"undo", "redo", "cut", "copy", "paste", "duplicate", "selectAll"},
         {"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Duplicate", "Select All"}},
    };
    for (const Case& c : cases) {
        Rows calls;
        int canUndoCalls = 0;
        // The inner closure copies name, since the parameter is gone by the time an item is
        // triggered, and refers to calls, which is declared before the controller and so outlives
        // it.
        const auto record = [&calls](const char* name) { return [&calls, name] { calls.push_back(name); }; };
        std::optional<ZuvaEditMenuOverrides> overrides;
        // With no flag set the optional stays empty, so the first case covers a configuration with
        // no overrides object at all, not one whose fields are empty.
        if (c.undo || c.canUndo || c.redo || c.cut || c.duplicate) {
            overrides = ZuvaEditMenuOverrides{};
            if (c.undo) overrides->undo = record("undo");
            if (c.canUndo)
                overrides->canUndo = [&canUndoCalls] {
                    ++canUndoCalls;
                    return true;
                };
            if (c.redo) overrides->redo = record("redo");
            if (c.canRedo) overrides->canRedo = [] { return true; };
            if (c.cut) overrides->cut = record("cut");
            if (c.copy) overrides->copy = record("copy");
            if (c.paste) overrides->paste = record("paste");
            if (c.duplicate) overrides->duplicate = record("duplicate");
            if (c.selectAll) overrides->selectAll = record("selectAll");
        }
        L language = L::en;
        auto configuration = studioLike(language);
        configuration.editOverrides = overrides;
        ZuvaAppMenuController controller(std::move(configuration));
        QMenu& edit = *menuNamed(controller, QStringLiteral("mainMenu.edit"));
        EXPECT_EQ(rows(edit), c.editRows) << c.name;
        // trigger() does nothing on a disabled action. With no widget focused the standard items
        // have no receiver and stay disabled, so only overrides leave a record: with undo and redo
        // given, the seven standard items yield just those two calls.
        for (QAction* action : edit.actions())
            if (!action->isSeparator()) action->trigger();
        EXPECT_EQ(calls, c.calls) << c.name;
        // A canUndo without its undo must not even be asked, neither when the menu opens nor when
        // the item is triggered.
        if (!c.undo) {
            EXPECT_EQ(canUndoCalls, 0) << c.name;
        }
    }
}

// Puts a menu bar, a line edit and a push button into one active window, so a test can move the
// focus between a text input and a plain widget. The undo override reports that it cannot undo,
// which lets a test tell it apart from the line edit's own undo.
class FocusedMenuTest : public testing::Test {
protected:
    void SetUp() override {
        auto configuration = studioLike(language);
        configuration.editOverrides =
            ZuvaEditMenuOverrides{.undo = [this] { ++undoCalls; }, .canUndo = [] { return false; }};
        // Its own isEnabled says true, so when this item is disabled, skipWhenEditingText must be
        // the reason.
        configuration.fileMenuItems.emplace_back(ZuvaMenuItem{.title = [] { return "Rename Column"; },
                                                              .isEnabled = [] { return true; },
                                                              .skipWhenEditingText = true,
                                                              .identifier = "rename"});
        controller = std::make_unique<ZuvaAppMenuController>(std::move(configuration));
        // Created without an owner on purpose: the layout gives both widgets to this one, and the
        // main window takes it as its central widget, so nothing here is deleted by hand.
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(edit = new QLineEdit);
        layout->addWidget(button = new QPushButton(QStringLiteral("Grid")));
        window = std::make_unique<test::MenuWindow>(*controller, central);
        // Focus counts only in the active window. A fatal failure in SetUp() makes the framework
        // skip the test body, so no test runs on a window without focus.
        ASSERT_TRUE(window->active);
    }

    // Members are destroyed in reverse order: the window goes first, with the menu bar it holds,
    // then the controller, and last the language and the counter its closures refer to.
    L language = L::en;
    int undoCalls = 0;
    std::unique_ptr<ZuvaAppMenuController> controller;
    std::unique_ptr<test::MenuWindow> window;
    // Both widgets belong to the window; these pointers only give the tests access to them.
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(FocusedMenuTest, UndoOverrideStepsAsideForAFocusedLineEdit) {
    QAction* undo = actionNamed(*controller, QStringLiteral("mainMenu.edit.undo"));
    ASSERT_NE(undo, nullptr);

    // With the focus on a button no text input claims undo, so the override's canUndo decides.
    button->setFocus();
    EXPECT_FALSE(ZuvaAppMenuController::isTextInputFocused());
    EXPECT_FALSE(controller->validate(undo)) << "canUndo says false";

    edit->setFocus();
    // Typed rather than set, because QLineEdit::setText() clears the undo history and would leave
    // nothing to undo.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    ASSERT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(ZuvaAppMenuController::isTextInputFocused());
    EXPECT_TRUE(controller->validate(undo)) << "enabled although canUndo says false";
    undo->trigger();
    // Checks only that the text changed, since how much of the typing one undo step removes is up
    // to QLineEdit.
    EXPECT_NE(edit->text(), QStringLiteral("abc")) << "the typing is undone";
    EXPECT_EQ(undoCalls, 0);

    button->setFocus();
    edit->setText(QStringLiteral("kept"));
    // No menu is opened and validate() is not called after the focus moved, so the item must not
    // act on the enabled state it had while the line edit was focused.
    undo->trigger();
    EXPECT_EQ(undoCalls, 0) << "disabled: canUndo says false";
    EXPECT_EQ(edit->text(), QStringLiteral("kept"));
}

TEST_F(FocusedMenuTest, StandardEditItemsGoToTheFocusChainAndAreEnabledOnlyWithAReceiver) {
    QAction* selectAll = actionNamed(*controller, QStringLiteral("mainMenu.edit.selectAll"));
    edit->setText(QStringLiteral("cities"));
    edit->setFocus();
    EXPECT_TRUE(controller->validate(selectAll));
    // The action names no target; the focused line edit has to be found at this moment, and its
    // selection shows that it received the call.
    selectAll->trigger();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("cities"));
    button->setFocus();
    EXPECT_FALSE(controller->validate(selectAll)) << "no widget on the focus chain has selectAll()";
}

TEST_F(FocusedMenuTest, SkipWhenEditingTextFollowsTheKindOfFocusedWidget) {
    struct Case {
        const char* name;
        // A factory instead of a widget, so that each widget is created only when its turn comes
        // and just one of them is in the window at a time.
        std::function<QWidget*()> make;
        bool textInput;
    };
    const Case cases[] = {
        {"line edit", [] { return new QLineEdit; }, true},
        {"read-only line edit",
         [] {
             auto* line = new QLineEdit;
             // A read-only field takes no typing, so it does not count as text input and the item
             // stays available.
             line->setReadOnly(true);
             return line;
         },
         false},
        {"text edit", [] { return new QTextEdit; }, true},
        {"read-only plain text edit",
         [] {
             auto* plain = new QPlainTextEdit;
             plain->setReadOnly(true);
             return plain;
         },
         false},
        {"editable combo box",
         [] {
             auto* combo = new QComboBox;
             // The combo box counts as text input because it is editable, which gives it a line
             // edit of its own.
             combo->setEditable(true);
             return combo;
         },
         true},
        {"spin box", [] { return new QSpinBox; }, true},
        {"push button", [] { return new QPushButton(QStringLiteral("OK")); }, false},
    };
    QAction* rename = actionNamed(*controller, QStringLiteral("rename"));
    ASSERT_NE(rename, nullptr);
    QMenu& file = *menuNamed(*controller, QStringLiteral("mainMenu.file"));
    for (const Case& c : cases) {
        QWidget* widget = c.make();
        window->window.centralWidget()->layout()->addWidget(widget);
        widget->setFocus();
        ASSERT_TRUE(test::processEventsUntil([&] {
            // A compound widget may keep the focus itself or pass it to a child such as its
            // editor, so both count as focused.
            return widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
        })) << c.name;
        EXPECT_EQ(ZuvaAppMenuController::isTextInputFocused(), c.textInput) << c.name;
        // The enabled state is read once as the opening menu leaves it and once as validate()
        // answers directly; both have to agree. For the read-only line edit, textInput is false,
        // so the item must be enabled.
        emit file.aboutToShow();
        EXPECT_EQ(rename->isEnabled(), !c.textInput) << c.name;
        EXPECT_EQ(controller->validate(rename), !c.textInput) << c.name;
        // Deleting the widget also takes it out of the layout and ends its focus, so the next case
        // starts without it.
        delete widget;
    }
}

// A shortcut fires without its menu opening: the rules are asked at the key press.
TEST(AppMenuControllerShortcuts, AHiddenOrDisabledItemsShortcutDoesNothing) {
    bool enabled = true;
    bool hidden = false;
    int runs = 0;
    L language = L::en;
    auto configuration = studioLike(language);
    // Replaces the whole File list, so the one item under test is the only one there and Ctrl+K
    // belongs to it.
    configuration.fileMenuItems = {ZuvaMenuItem{.title = [] { return "Profile"; },
                                                .keyEquivalent = "k",
                                                .isEnabled = [&enabled] { return enabled; },
                                                .isHidden = [&hidden] { return hidden; },
                                                .action = [&runs] { ++runs; },
                                                .identifier = "profile"}};
    ZuvaAppMenuController controller(std::move(configuration));
    auto* button = new QPushButton(QStringLiteral("Grid"));
    test::MenuWindow window(controller, button);
    ASSERT_TRUE(window.active);

    struct Step {
        bool enabled, hidden;
        int runsAfter;
    };
    // runsAfter is a running total, so a press that must do nothing repeats the previous number:
    // 1, 1, 2, 2, 3.
    const Step steps[] = {
        {true, false, 1}, {false, false, 1},  // disabled since the last press, the menu never opened
        {true, false, 2},                     // enabled again
        {true, true, 2},                      // hidden
        {true, false, 3},
    };
    for (const Step& step : steps) {
        enabled = step.enabled;
        hidden = step.hidden;
        // The key goes to the button, not to the menu; Qt finds the action through the menu bar of
        // the same window. No menu is opened between the steps, so only the key press can bring
        // the item up to date.
        QTest::keyClick(button, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(runs, step.runsAfter) << "enabled " << step.enabled << " hidden " << step.hidden;
    }
    // Chosen through the menu while disabled, it still does nothing.
    enabled = false;
    // The last step left the item enabled and visible, and nothing refreshed it since. The rule
    // has to be asked again within trigger() for the count to stay at 3.
    actionNamed(controller, QStringLiteral("profile"))->trigger();
    EXPECT_EQ(runs, 3);
}

// Return's item runs from either Enter key, the keypad's too; the menu shows the one it was given.
TEST(AppMenuControllerShortcuts, ReturnsItemRunsFromTheKeypadsEnterToo) {
    int runs = 0;
    L language = L::en;
    auto configuration = studioLike(language);
    configuration.fileMenuItems = {ZuvaMenuItem{
        .title = [] { return "Run"; }, .keyEquivalent = "\r", .action = [&runs] { ++runs; }, .identifier = "run"}};
    ZuvaAppMenuController controller(std::move(configuration));
    auto* button = new QPushButton(QStringLiteral("Grid"));
    test::MenuWindow window(controller, button);
    ASSERT_TRUE(window.active);
    // Only the Return chord is the item's primary shortcut, which is the one a menu displays; the
    // keypad's key must work without appearing here.
    EXPECT_EQ(actionNamed(controller, QStringLiteral("run"))->shortcut(), keys(Qt::ControlModifier, Qt::Key_Return));
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // Qt reports the keypad's key as Key_Enter with the keypad modifier, which is a different
    // chord from Key_Return, so a shortcut for Return alone would not match it.
    QTest::keyClick(button, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(runs, 2);
    QTest::keyClick(button, Qt::Key_Enter, Qt::NoModifier | Qt::KeypadModifier);
    EXPECT_EQ(runs, 2) << "without Ctrl";
}

TEST(AppMenuControllerShortcuts, KeyEquivalentsAsQtShortcuts) {
    struct Case {
        const char* key;
        M modifiers;
        QKeySequence expected;
    };
    // Command becomes Ctrl, option becomes Alt and control becomes Meta. As an example, "Z" with
    // command alone gives Ctrl+Shift+Z, the same chord that the standard Redo item has.
    const Case cases[] = {
        {"w", M::command, keys(Qt::ControlModifier, Qt::Key_W)},
        {"w", M::command | M::shift, keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_W)},
        {"h", M::option | M::command, keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_H)},
        {"k", M::control, keys(Qt::MetaModifier, Qt::Key_K)},
        {",", M::command, keys(Qt::ControlModifier, Qt::Key_Comma)},
        {"1", M::command, keys(Qt::ControlModifier, Qt::Key_1)},
        {"\r", M::command, keys(Qt::ControlModifier, Qt::Key_Return)},
        {"Z", M::command, keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)},  // an upper-case key implies Shift
        {"", M::command | M::shift, {}},                                              // no key: no shortcut at all
        {"", M::none, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(zuvaMenuShortcut(c.key, c.modifiers), c.expected) << c.key;

    L language = L::en;
    auto configuration = studioLike(language);
    // Modifiers without a key must not turn into a shortcut made of modifiers only. The close item
    // itself still exists, merely without a shortcut.
    configuration.closeWindowKeyEquivalent = "";
    configuration.closeWindowModifiers = M::command | M::shift;
    ZuvaAppMenuController controller(std::move(configuration));
    EXPECT_TRUE(actionNamed(controller, QStringLiteral("mainMenu.window.close"))->shortcut().isEmpty());
}

TEST(AppMenuControllerTrees, ATreeSubmenuShowsItsNewListAtEveryOpeningAndTheMapsKeepTheirSize) {
    // Numbers the builds of the list. Each title carries the number of its build, so a row left
    // over from an earlier list would show an older one.
    int generation = 0;
    L language = L::en;
    auto configuration = studioLike(language);
    configuration.fileMenuItems = {ZuvaMenuElement::submenu(
        [] { return "Recent"; },
        [&generation] {
            // Raised before the list is made, so the first build is number 1. The number of file
            // rows follows from it as 1 + generation % 3: two rows for build 1, three for build 2,
            // one for build 3.
            ++generation;
            std::vector<ZuvaMenuElement> elements;
            for (int index = 0; index < 1 + generation % 3; ++index)
                elements.emplace_back(ZuvaMenuItem{
                    .title = [=] { return "file " + std::to_string(generation) + "." + std::to_string(index); },
                    .isHidden = [] { return false; }});
            elements.push_back(ZuvaMenuDivider{.isHidden = [] { return false; }});
            // A nested submenu is part of every new list, so whatever the controller keeps for the
            // previous one must go along with its parent's rows.
            elements.push_back(
                ZuvaMenuElement::submenu([] { return "More"; },
                                         [=] {
                                             return std::vector<ZuvaMenuElement>{ZuvaMenuItem{
                                                 .title = [=] { return "older " + std::to_string(generation); }}};
                                         }));
            return elements;
        },
        "recent")};
    ZuvaAppMenuController controller(std::move(configuration));
    const auto itemsOf = [](int built) { return static_cast<std::size_t>(1 + built % 3); };
    // The baseline, taken before the first opening. The number of file rows it includes is
    // computed from generation in the same state, so both describe the same build.
    const auto sizes = controller.mapSizes();
    const std::size_t builtItems = itemsOf(generation);
    // Looked up once and reused for every opening: the submenu itself stays, and only its contents
    // are replaced.
    QMenu* recent = actionNamed(controller, QStringLiteral("recent"))->menu();
    ASSERT_NE(recent, nullptr);
    for (int opening = 0; opening < 4; ++opening) {
        // rows() emits aboutToShow, which builds a new list and raises generation; the expected
        // title must therefore be put together after this call.
        const Rows shownRows = rows(*recent);
        const std::string first = "file " + std::to_string(generation) + ".0";
        ASSERT_FALSE(shownRows.empty());
        EXPECT_EQ(shownRows.front(), first);
        // The two additional rows are the divider and the nested submenu, which occur once in each
        // list.
        EXPECT_EQ(shownRows.size(), itemsOf(generation) + 2);
        EXPECT_EQ(shownRows.back(), "More");
        // Only the number of file rows differs from the first build; nothing of older lists is left.
        auto expected = sizes;
        // Takes out the file rows of the baseline and adds those of the current list. If the
        // baseline had two and the list now has three, one more binding is expected; the other
        // counts must be equal to the baseline.
        expected.itemBindings = sizes.itemBindings - builtItems + itemsOf(generation);
        EXPECT_EQ(controller.mapSizes(), expected) << "opening " << opening;
    }
}

TEST(AppMenuControllerFeedback, TheFeedbackRowOpensTheWebFormForAFeatureIdea) {
    // Keeps a base address set in the environment of the test run from changing the expected
    // links.
    test::ScopedEnvironment base("VELQUORIX_FEEDBACK_BASE_URL", std::nullopt);
    std::vector<std::string> opened;
    // Takes the place of the real opener, so no browser starts; returning true reports the link as
    // opened.
    ZuvaOpener::setHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const L each : {L::en, L::tr}) {
        L language = each;
        ZuvaAppMenuController controller(studioLike(language));
        actionNamed(controller, QStringLiteral("mainMenu.app.feedback"))->trigger();
    }
    // The handler refers to the local vector, so it is removed before that vector goes, and also
    // before the ASSERT below, which may leave the test early.
    ZuvaOpener::setHandler(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    const std::pair<std::string, const char*> expected[] = {{opened[0], "https://velquorix.com/en/feedback?"},
                                                            {opened[1], "https://velquorix.com/tr/geri-bildirim?"}};
    for (const auto& [url, start] : expected) {
        // Only the start is compared as a whole. The parameters are searched for one by one, so
        // their order is free and the version may have any value.
        EXPECT_EQ(url.rfind(start, 0), 0u) << url;
        EXPECT_NE(url.find("type=feature"), std::string::npos) << url;
        EXPECT_NE(url.find("app=zuvatable"), std::string::npos) << url;
        EXPECT_NE(url.find("version="), std::string::npos) << url;
    }
}

TEST(AppMenuControllerWindows, HideShowAllAndTheWindowList) {
    L language = L::en;
    ZuvaAppMenuController controller(studioLike(language));
    // The window takes ownership of the button as its central widget. It is declared after the
    // controller and so is destroyed before it.
    auto* central = new QPushButton(QStringLiteral("Grid"));
    test::MenuWindow main(controller, central);
    ASSERT_TRUE(main.active);
    main.window.setWindowTitle(QStringLiteral("cities.csv"));
    QWidget second;
    second.setWindowTitle(QStringLiteral("sales.csv"));
    second.show();
    QWidget panel(nullptr, Qt::Tool);
    panel.setWindowTitle(QStringLiteral("Inspector"));
    panel.show();
    // Showing further windows may move the activation to them, and the mark checked below belongs
    // to the active window.
    main.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));

    // The window list follows its own separator. The tool window is visible and has a title, but
    // it must not be listed.
    EXPECT_EQ(rows(*controller.windowsMenu()),
              (Rows{"Minimize", "Close Window", "-", "Bring All to Front", "-", "cities.csv", "sales.csv"}));
    std::vector<bool> marked;
    const QList<QAction*> entries = controller.windowsMenu()->actions();
    // The last two actions are the window entries. Their marks are read before rows() is called
    // again, because that call replaces the entries and these pointers may no longer be valid.
    for (auto entry = entries.end() - 2; entry != entries.end(); ++entry) {
        EXPECT_FALSE((*entry)->isCheckable()) << "no empty check box before a window";
        marked.push_back(!(*entry)->icon().isNull());
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, false})) << "the active window is marked";
    // Seven is the same count as at the first opening: four fixed rows, a separator and two
    // windows. A list that was added to would be longer.
    EXPECT_EQ(rows(*controller.windowsMenu()).size(), 7u) << "the list is replaced, not added to, at each opening";

    QAction* hideOthers = actionNamed(controller, QStringLiteral("mainMenu.app.hideOthers"));
    // The item stays in the app menu, as the tree test expects, but cannot be chosen.
    EXPECT_FALSE(controller.validate(hideOthers));

    // Hiding covers the tool window too, although the window list leaves it out, and Show All has
    // to bring back the same three windows.
    actionNamed(controller, QStringLiteral("mainMenu.app.hide"))->trigger();
    EXPECT_FALSE(main.window.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(panel.isVisible());
    actionNamed(controller, QStringLiteral("mainMenu.app.showAll"))->trigger();
    EXPECT_TRUE(main.window.isVisible());
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(panel.isVisible());
}

}  // namespace
}  // namespace zuva
