/*
 * Checks that the main menu's items carry the right titles and shortcuts and act on a real view
 * model and studio window. A table of expected items drives the title tests, while the other tests
 * trigger actions or press keys and then read the model's state. Triggering an item that needs the
 * studio runs the callback given to the controller, which shows the window and puts the menu bar
 * in it. Key presses therefore need such a trigger first, followed by activating the window.
 * Titles and enabled states are read through the controller's validation, not straight from the
 * action.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/entry/ZuvaTableMainMenu.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaFileContents.h"

namespace zuva {
namespace {

// One expected item. The name is the action's object name, used to find it under the menu bar. The
// texts are UTF-8 with a single ampersand, as a user reads them. The English text is also the key
// under which each language pack holds its translation.
struct MenuCase {
    const char* name;
    const char* en;
    const char* tr;
    // An empty sequence states that the item has no shortcut, and the comparison then fails if it
    // gains one.
    QKeySequence shortcut;
};
// Made after the application object: key sequences read the platform's key names.
std::vector<MenuCase> menuCases() {
    // A row added here is also looked up in the packs of the other languages, so its English text
    // must be a key there, down to the single-character ellipsis.
    return {
        {"actionNewBlankSheet", "New Blank Sheet", "Yeni Boş Tablo", QKeySequence("Ctrl+N")},
        {"actionOpen", "Open CSV / XLSX / JSONL / Parquet…", "CSV / XLSX / JSONL / Parquet Aç…",
         QKeySequence("Ctrl+O")},
        {"actionPaste", "Paste Table from Clipboard", "Panodan Tablo Yapıştır", QKeySequence("Ctrl+Shift+V")},
        {"actionCloseSheet", "Close Active Sheet", "Aktif Tabloyu Kapat", QKeySequence("Ctrl+Shift+W")},
        {"actionExport", "Export Filtered View…", "Filtrelenmiş Görünümü Dışa Aktar…", QKeySequence("Ctrl+Shift+E")},
        {"actionHandOver", "Export to SQLite & Open in ZuvaAlmanac", "SQLite'a Aktar ve ZuvaAlmanac'de Aç",
         QKeySequence("Ctrl+Shift+B")},
        {"actionModeGrid", "Data Grid", "Veri Izgarası", QKeySequence("Ctrl+1")},
        {"actionModeSql", "SQL & AI Workbench", "SQL & AI Çalışma Alanı", QKeySequence("Ctrl+2")},
        {"actionModePivot", "Visual Pivot & Charts", "Görsel Pivot & Grafikler", QKeySequence("Ctrl+3")},
        {"actionModeClean", "Profile & Clean", "Profil & Temizle", QKeySequence("Ctrl+4")},
        {"actionRunSQL", "Run Active SQL Query", "Aktif SQL Sorgusunu Çalıştır", QKeySequence("Ctrl+Return")},
        {"actionRepairMojibake", "Repair Turkish Mojibake", "Türkçe Karakter Bozulmasını Onar", QKeySequence()},
        {"mainMenu.app.settings", "Settings…", "Ayarlar…", QKeySequence("Ctrl+,")},
        {"mainMenu.window.close", "Close Window", "Pencereyi Kapat", QKeySequence("Ctrl+W")},
    };
}

// The studio's menu over a real controller and studio window, the menu bar placed in the window as the app
// places it.
class ZuvaTableMainMenuTests : public ::testing::Test {
protected:
    // The callback reads the controller member when it runs, not when it is built, so it finds the
    // controller that this same statement assigns. It may run many times in a test; the check on
    // the menu widget places the bar only when the window does not hold it yet.
    void SetUp() override {
        controller = std::make_unique<ZuvaAppMenuController>(zuvaTableMenuConfiguration(model, [this] {
            ++studioRequests;
            window.show();
            if (window.window()->menuWidget() != controller->mainMenu())
                window.window()->setMenuBar(controller->mainMenu());
        }));
    }
    // The window is null in a test that never asked for the studio, hence the check.
    void TearDown() override {
        if (window.window()) window.window()->hide();
    }

    // Finds the action by object name anywhere below the menu bar. A wrong name is reported with
    // that name, as the failure alone would not tell which item was meant.
    QAction* action(const char* name) const {
        auto* found = controller->mainMenu()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Validates before reading, so the text is the one the controller gives for the current
    // language. Qt writes a literal ampersand in a menu text as two, so "SQL && AI Workbench" is
    // compared as "SQL & AI Workbench".
    QString title(const char* name) const {
        QAction* found = action(name);
        controller->validate(found);
        return found->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    // A key press as the keyboard gives it: to the focus widget of the active window.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // With no focus widget the key goes to the active window itself. Without either there is
        // nowhere to send it, and the assertion ends this helper but not the calling test.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    static void focusTable(QMainWindow& main) {
        auto* table = main.findChild<QWidget*>("sheetTable");
        ASSERT_NE(table, nullptr);
        table->setFocus();
        // Focus may arrive only after events are processed, so the helper waits for it before a
        // key is sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }));
    }
    // The window shown, active and holding the menu, as after a launch.
    QMainWindow& shownWindow() {
        // This trigger is what creates and shows the window through the callback; the dereference
        // below relies on it. It also leaves the studio in grid mode, so a test that wants another
        // workspace selects it afterwards.
        action("actionModeGrid")->trigger();
        QMainWindow& main = *window.window();
        main.activateWindow();
        // An expectation, not an assertion: Google Test's assertions return without a value, which
        // a function returning a reference cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }

    // The order of these members matters. The model reference and the window need the fixture
    // built first, and destruction runs in reverse, so the controller, whose callback uses the
    // window, goes before the window does.
    test::StudioFixture fixture;
    SheetStudioViewModel& model = fixture.model;
    SheetStudioWindowController window{model};
    std::unique_ptr<ZuvaAppMenuController> controller;
    // Counts runs of the callback. Tests compare it before and after a trigger to tell whether an
    // item asked for the window.
    int studioRequests = 0;
};

TEST_F(ZuvaTableMainMenuTests, ItemsCarryTitlesInBothLanguagesAndTheirShortcuts) {
    const auto cases = menuCases();
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(title(c.name), QString::fromUtf8(c.en));
        EXPECT_EQ(action(c.name)->shortcut(), c.shortcut);
    }
    // The same actions are read again after the switch, so a title fixed at construction would
    // fail here.
    model.setLanguage(ZuvaLanguage::tr);
    for (const MenuCase& c : cases) EXPECT_EQ(title(c.name), QString::fromUtf8(c.tr)) << c.name;
    auto* data = controller->mainMenu()->findChild<QMenu*>("mainMenu.custom1");
    ASSERT_NE(data, nullptr);
    // Stands for the user opening the menu, after which its title must be in the current language.
    emit data->aboutToShow();
    EXPECT_EQ(data->title(), "Veri");
}

// Switched to each language that ships a pack, the menu and the controller's messages read the pack's texts.
TEST_F(ZuvaTableMainMenuTests, EveryShippedLanguageSpeaksFromItsPack) {
    // Two levels up from the fixtures folder: from "x/tests/fixtures" this gives
    // "x/resources/Localizations". A trailing slash in the macro would use up one of the levels.
    const auto packs =
        std::filesystem::path(ZUVA_TEST_FIXTURES_DIR).parent_path().parent_path() / "resources" / "Localizations";
    test::setToastDurationOf(model, std::chrono::milliseconds(0));
    std::size_t languages = 0;
    for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases) {
        // These two are checked against the table in the test above.
        if (language == ZuvaLanguage::en || language == ZuvaLanguage::tr) continue;
        SCOPED_TRACE(std::string(code));
        const auto bytes =
            ZuvaFileContents::read(packs / (std::string(code) + ".json"), ZuvaFileContents::catalogLimit);
        ASSERT_TRUE(bytes);
        const nlohmann::json strings = nlohmann::json::parse(*bytes).at("strings");
        // A missing key makes the lookup throw, so an untranslated text fails the test instead of
        // passing in English.
        const auto translated = [&](const char* en) { return QString::fromStdString(strings.at(en)); };
        model.setLanguage(language);
        for (const MenuCase& c : menuCases()) EXPECT_EQ(title(c.name), translated(c.en)) << c.name;
        model.perform({SheetStudioCommandKind::newBlankSheet});
        ASSERT_TRUE(model.toast().message());
        EXPECT_EQ(QString::fromStdString(*model.toast().message()),
                  translated("Created new blank sheet (6 cols × 20 rows)."));
        ++languages;
    }
    // Shows that the loop really covered the languages. English and Turkish are skipped, so 35
    // means 37 enum cases; adding or removing a language changes this number.
    EXPECT_EQ(languages, 35u);
}

TEST_F(ZuvaTableMainMenuTests, DocumentItemsAreDisabledAndTheirShortcutsDoNothingWithoutADocument) {
    QMainWindow& main = shownWindow();
    for (const char* name :
         {"actionCloseSheet", "actionExport", "actionHandOver", "actionRunSQL", "actionRepairMojibake"})
        EXPECT_FALSE(controller->validate(action(name))) << name;
    for (const char* name : {"actionNewBlankSheet", "actionOpen", "actionPaste", "actionModeClean"})
        EXPECT_TRUE(controller->validate(action(name))) << name;

    // Neither the shortcut nor a trigger reaches a disabled item.
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    action("actionRepairMojibake")->trigger();
    // A query that got through would be either still running or already finished, so both are
    // checked.
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(model.query().result.has_value());
    EXPECT_FALSE(model.exportChoices().showSheet);

    // With a document the same items act (the menu refreshes them as it opens); closing the sheet leaves the
    // window open.
    press(Qt::Key_N, Qt::ControlModifier);
    // Shows that shortcuts do reach the menu here, so the silence of the disabled ones above was
    // not a lack of focus. An empty column list is this test's sign that no sheet is open.
    ASSERT_FALSE(model.shown().columns.empty());
    for (const char* name : {"actionCloseSheet", "actionExport", "actionHandOver", "actionRunSQL"})
        EXPECT_TRUE(controller->validate(action(name))) << name;
    action("actionExport")->trigger();
    EXPECT_TRUE(model.exportChoices().showSheet);
    model.perform(studioCommand::showExportSheet(false));
    action("actionCloseSheet")->trigger();
    EXPECT_TRUE(model.shown().columns.empty());
    EXPECT_TRUE(main.isVisible());
}

TEST_F(ZuvaTableMainMenuTests, StudioFirstItemsShowTheWindowBeforeActing) {
    ASSERT_EQ(window.window(), nullptr);
    action("actionNewBlankSheet")->trigger();
    ASSERT_NE(window.window(), nullptr);
    EXPECT_TRUE(window.window()->isVisible());
    EXPECT_FALSE(model.shown().columns.empty());
    EXPECT_EQ(window.window()->menuWidget(), controller->mainMenu());

    action("actionModePivot")->trigger();
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::pivot);
    // The pivot result may come after the trigger returns, so it is waited for, unlike the mode,
    // which must have changed at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.session().pivotResult.has_value(); }));
    action("mainMenu.app.settings")->trigger();
    EXPECT_TRUE(model.showSettingsSheet());
    // Closing the sheet does not ask for the window.
    const int before = studioRequests;
    action("actionCloseSheet")->trigger();
    EXPECT_EQ(studioRequests, before);
}

TEST_F(ZuvaTableMainMenuTests, CtrlReturnRunsTheQueryFromTheEditorWithoutANewLine) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    QMainWindow& main = shownWindow();
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    auto* editor = test::part<QPlainTextEdit>(main, "sqlWorkbench.editor");
    ASSERT_NE(editor, nullptr);
    // A hidden widget cannot take the focus, so the editor must be visible before it is asked to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }));
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
    // The Run SQL button names the key as the menu shows it, in the language's key names.
    for (const auto& [language, title] : {std::pair{ZuvaLanguage::en, QStringLiteral("Run SQL (%1)")},
                                          std::pair{ZuvaLanguage::tr, QStringLiteral("SQL Çalıştır (%1)")}}) {
        model.setLanguage(language);
        // As a left-to-right isolate, which keeps it whole in a right-to-left text.
        const QString key = zuvaKeyText(action("actionRunSQL")->shortcut());
        EXPECT_EQ(test::part<QAbstractButton>(main, "sqlWorkbench.run")->text(), title.arg(key));
    }
    model.setLanguage(ZuvaLanguage::en);
    const QString before = editor->toPlainText();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // Waits for a result and for the run to end, with a minute allowed in place of the default
    // five seconds.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.query().result.has_value() && !model.session().isRunningSQL; }, 60000));
    EXPECT_EQ(editor->toPlainText(), before);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::sql);
}

TEST_F(ZuvaTableMainMenuTests, CtrlZUndoesTypingInATextFieldAndSheetEditsElsewhere) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    QMainWindow& main = shownWindow();
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::trimWhitespace})));  // one sheet edit to undo
    // Without this check, a file with nothing to trim would leave no edit, and the undo checks
    // below would prove nothing.
    ASSERT_TRUE(model.store().canUndo());
    test::setToastDurationOf(model, std::chrono::minutes(1));

    auto* search = main.findChild<QLineEdit*>("gridWorkspace.search");
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }));
    QTest::keyClicks(search, "zz");
    ASSERT_EQ(search->text(), "zz");
    // One press takes back both letters, since a line edit undoes consecutive typing as one step.
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(search->text(), "");
    EXPECT_TRUE(model.store().canUndo());  // the sheet edit is still there

    focusTable(main);
    // The same key with the focus on the table now reaches the sheet's edit. That was the only
    // one, so nothing is left to undo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(model.store().canUndo());
    ASSERT_TRUE(model.toast().message().has_value());
    EXPECT_EQ(*model.toast().message(), "Undid last edit.");
    // Nothing left to undo: the item is disabled.
    EXPECT_FALSE(controller->validate(action("mainMenu.edit.undo")));
}

}  // namespace
}  // namespace zuva
