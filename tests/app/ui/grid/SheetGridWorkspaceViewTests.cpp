#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

#include "GridTestSupport.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "app/ui/grid/SheetHeaderView.h"
#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/grid/SheetTableSync.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/look/SheetBusyCard.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Opens the cell's editor and types `text` over what it held, as a user does; the editor is left open. None when no
// editor opened.
QLineEdit* typeIntoCell(VirtualizedSheetTableView& table, int row, int section, const QString& text) {
    const QModelIndex cell = table.model()->index(row, section);
    table.setCurrentIndex(cell);
    table.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(cell));
    if (!editor) return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
}

// The workspace over a controller that opened sales.csv, shown offscreen in English.
class WorkspaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        open(test::salesFile());
        workspace = std::make_unique<SheetGridWorkspaceView>(model);
        workspace->resize(1100, 500);
        workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }

    void open(const std::filesystem::path& file) { ASSERT_TRUE(awaited(model.perform(studioCommand::openFile(file)))); }
    static std::filesystem::path citiesFile() {
        return std::filesystem::path(ZUVA_TEST_FIXTURES_DIR).parent_path().parent_path() / "examples" / "cities.csv";
    }

    static bool awaited(const QFuture<void>& future) {
        return test::processEventsUntil([&] { return future.isFinished(); });
    }
    bool projected() {
        return test::processEventsUntil([&] { return !test::runnerOf(model).isBusy(); });
    }

    template <typename Widget>
    Widget* part(const char* name) const {
        return workspace->findChild<Widget*>(QString::fromLatin1(name));
    }
    bool shown(const char* name) const {
        const auto* widget = part<QWidget>(name);
        return widget && widget->isVisible();
    }
    QAction* menuAction(const char* menu, const char* action) const {
        return part<SheetMenuChipButton>(menu)->menu()->findChild<QAction*>(QString::fromLatin1(action));
    }
    std::vector<std::string> chipTexts() const {
        std::vector<std::string> texts;
        for (auto* chip : workspace->findChildren<QWidget*>(QStringLiteral("gridWorkspace.filterChip")))
            texts.push_back(toUTF8(chip->findChild<SheetElidedLabel*>()->text()));
        return texts;
    }
    // Opens a cell's editor, as a double click does, and types `text` into it without confirming it.
    bool typedIntoCell(int row, int section, const QString& text) {
        return typeIntoCell(workspace->table(), row, section, text) != nullptr;
    }
    void clickHeader(int section) {
        SheetHeaderView& header = workspace->table().sheetHeader();
        const int x = header.sectionViewportPosition(section) + header.sectionSize(section) / 2;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
    }
    void addFilter(int column, SheetFilterOperator op, const char* value) {
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(column)));
        model.perform(studioCommand::chooseFilterOperator(op));
        if (auto* field = part<QLineEdit>("gridWorkspace.filterValue"); field->isVisible()) {
            field->clear();
            QTest::keyClicks(field, QString::fromUtf8(value));
        }
        QTest::mouseClick(part<QWidget>("gridWorkspace.addFilter"), Qt::LeftButton);
    }

    // A sheet of one text column, larger than those projected at once, sorted by it; returns its row count.
    std::size_t loadLargeSortedSheet() {
        const std::size_t count = SheetDataStore::immediateProjectionRows + 100;
        std::vector<std::vector<std::string>> cells;
        for (std::size_t i = 0; i < count; ++i) cells.push_back({"name " + std::to_string(i)});
        LoadedSheetPayload payload;
        payload.columns = test::textColumns({"name"});
        payload.rows = test::rowsOf(cells);
        test::storeOf(model).load(std::move(payload));
        test::storeOf(model).toggleSort(model.store().columnId(0));
        test::syncFromStore(model);
        return count;
    }

    test::ScopedHome home;
    SheetStudioViewModel model;
    std::unique_ptr<SheetGridWorkspaceView> workspace;
};

TEST_F(WorkspaceFixture, DialectMenusOnlyForDelimitedFilesWithASource) {
    EXPECT_TRUE(shown("gridWorkspace.encodingMenu"));
    EXPECT_TRUE(shown("gridWorkspace.delimiterMenu"));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.encodingMenu")->content().title, QStringLiteral("UTF-8"));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.delimiterMenu")->content().title, QStringLiteral("Comma (,)"));
    std::vector<std::string> encodings;
    for (QAction* action : part<SheetMenuChipButton>("gridWorkspace.encodingMenu")->menu()->actions())
        encodings.push_back(toUTF8(action->objectName()) + "=" + toUTF8(action->text()));
    EXPECT_EQ(encodings, (std::vector<std::string>{"encoding.utf8=UTF-8", "encoding.utf8BOM=UTF-8 BOM",
                                                   "encoding.windows1254=Turkish (Windows-1254)",
                                                   "encoding.isoLatin5=Turkish (ISO-8859-9)",
                                                   "encoding.windows1252=Western (Windows-1252)",
                                                   "encoding.utf16LE=UTF-16 LE", "encoding.utf16BE=UTF-16 BE"}));

    test::TemporaryFolder folder;
    struct Case {
        const char* file;
        const char* contents;
        bool menus;
    };
    const Case cases[] = {
        {"sales.tsv", "city\tunits\nIzmir\t3\n", true},
        {"sales.json", R"([{"city": "Izmir", "units": 3}])", false},
        {"sales.jsonl", "{\"city\": \"Izmir\"}\n", false},
    };
    for (const Case& c : cases) {
        test::writeFile(folder / c.file, c.contents);
        open(folder / c.file);
        EXPECT_EQ(shown("gridWorkspace.encodingMenu"), c.menus) << c.file;
        EXPECT_EQ(shown("gridWorkspace.delimiterMenu"), c.menus) << c.file;
    }
    model.perform({SheetStudioCommandKind::newBlankSheet});
    EXPECT_FALSE(shown("gridWorkspace.encodingMenu")) << "a sheet without a source file";
}

TEST_F(WorkspaceFixture, DialectChoicesReadTheFileAgainKeepingTheOtherChoice) {
    menuAction("gridWorkspace.encodingMenu", "encoding.windows1252")->trigger();
    ASSERT_TRUE(
        test::processEventsUntil([&] { return model.shown().metadata.encoding == SheetEncodingKind::windows1252; }));
    EXPECT_EQ(model.shown().metadata.delimiter, SheetDelimiterKind::comma)
        << "the current delimiter, not detected again";
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.encodingMenu")->content().title, QStringLiteral("Win-1252"));

    menuAction("gridWorkspace.delimiterMenu", "delimiter.semicolon")->trigger();
    ASSERT_TRUE(
        test::processEventsUntil([&] { return model.shown().metadata.delimiter == SheetDelimiterKind::semicolon; }));
    EXPECT_EQ(model.shown().metadata.encoding, SheetEncodingKind::windows1252);
    EXPECT_EQ(model.shown().columns.size(), 1u) << "read with semicolons, the comma file is one column";
    // The current choice is read again too.
    const auto revision = model.shown().revision;
    menuAction("gridWorkspace.delimiterMenu", "delimiter.semicolon")->trigger();
    ASSERT_TRUE(test::processEventsUntil([&] { return model.shown().revision > revision; }));
}

TEST_F(WorkspaceFixture, SearchProjectsEveryAwaitedKeystrokeAndClears) {
    auto* field = part<QLineEdit>("gridWorkspace.search");
    EXPECT_FALSE(shown("gridWorkspace.searchClear"));
    const auto start = model.shown().revision;
    for (const char key : {'a', 'n'}) {
        QTest::keyClick(field, key);
        ASSERT_TRUE(projected());
    }
    EXPECT_EQ(model.shown().revision, start + 2);
    EXPECT_EQ(model.store().searchQuery(), "an");
    EXPECT_EQ(workspace->table().model()->rowCount(), 3) << "Istanbul, Ankara, Antalya";
    EXPECT_TRUE(shown("gridWorkspace.searchClear"));
    EXPECT_TRUE(shown("gridWorkspace.reset"));
    EXPECT_EQ(field->cursorPosition(), 2) << "the field is not set again under the cursor";

    QTest::mouseClick(part<QWidget>("gridWorkspace.searchClear"), Qt::LeftButton);
    ASSERT_TRUE(projected());
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(workspace->table().model()->rowCount(), 6);
    EXPECT_FALSE(shown("gridWorkspace.searchClear"));
    EXPECT_FALSE(shown("gridWorkspace.reset"));
}

// A projection that takes longer than the delay (held back here) shows the card over the table, below the toolbar
// and the filter builder; its Cancel puts the sort or the search back as the store has it, and the card goes once
// nothing is computed any more.
TEST_F(WorkspaceFixture, ASlowSortOrSearchShowsACardWhoseCancelPutsItBack) {
    auto* field = part<QLineEdit>("gridWorkspace.search");
    struct Case {
        const char* name;
        std::function<void()> wish;
        const char* title;
    };
    const Case cases[] = {
        {"sort", [&] { clickHeader(1); }, "Sorting the rows…"},
        {"search", [&] { QTest::keyClicks(field, QStringLiteral("an")); }, "Searching…"},
    };
    const auto rows = model.store().visibleRowIndices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::HeldProjections held;
            c.wish();
            ASSERT_TRUE(test::runnerOf(model).isBusy());
            EXPECT_FALSE(shown("gridWorkspace.busy")) << "not before the delay";
            ASSERT_TRUE(test::processEventsUntil([&] { return shown("gridWorkspace.busy"); }));
            EXPECT_EQ(part<QLabel>("gridWorkspace.busy.title")->text(), QString::fromUtf8(c.title));
            const QRect card = part<QWidget>("gridWorkspace.busy")->geometry();
            EXPECT_TRUE(workspace->table().geometry().contains(card)) << "over the table only";
            ASSERT_TRUE(shown("gridWorkspace.busy.cancel"));
            QTest::mouseClick(part<QWidget>("gridWorkspace.busy.cancel"), Qt::LeftButton);
            EXPECT_EQ(field->text(), QString()) << "the store's search, at once";
            EXPECT_FALSE(shown("gridWorkspace.busy")) << "the card goes with the Cancel";
            ASSERT_TRUE(projected()) << "the held work stops by itself";
        }
        EXPECT_FALSE(shown("gridWorkspace.busy"));
        EXPECT_EQ(model.shown().sortSpec, std::nullopt);
        EXPECT_EQ(model.store().searchQuery(), "");
        EXPECT_EQ(model.store().visibleRowIndices(), rows) << "nothing applied";
    }
    // The next wish goes through, and a quick one shows no card.
    clickHeader(1);
    ASSERT_TRUE(projected());
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), true}))
        << "section 1 shows the first column";
    EXPECT_FALSE(shown("gridWorkspace.busy"));
}

// The card comes up after the delay with the seconds since the sort began, not since its showing.
TEST_F(WorkspaceFixture, TheCardCountsFromWhenTheWorkBegan) {
    qint64 now = 0;
    part<SheetBusyCard>("gridWorkspace.busy")->setClock([&] { return now; });
    test::HeldProjections held;
    clickHeader(1);
    now = 1000;  // a second into the sort when the card comes up
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("gridWorkspace.busy"); }));
    EXPECT_EQ(part<QLabel>("gridWorkspace.busy.elapsed")->text(), QStringLiteral("1 s elapsed"));
    QTest::mouseClick(part<QWidget>("gridWorkspace.busy.cancel"), Qt::LeftButton);
    ASSERT_TRUE(projected());
}

TEST_F(WorkspaceFixture, AProjectionTheStoreNeedsShowsItsCardWithoutCancel) {
    const std::size_t count = loadLargeSortedSheet();
    {
        test::HeldProjections held;
        QTest::mouseClick(part<QWidget>("gridWorkspace.addRow"), Qt::LeftButton);
        ASSERT_TRUE(model.store().projectionIsStale());
        ASSERT_TRUE(test::processEventsUntil([&] { return shown("gridWorkspace.busy"); }));
        EXPECT_EQ(part<QLabel>("gridWorkspace.busy.title")->text(), QStringLiteral("Updating the rows…"));
        EXPECT_FALSE(shown("gridWorkspace.busy.cancel"));
    }
    ASSERT_TRUE(projected());
    EXPECT_FALSE(shown("gridWorkspace.busy"));
    EXPECT_EQ(workspace->table().sheetModel().sheetRowCount(), static_cast<int>(count + 1));
}

// A sort still computed for a sheet that is closed is no longer wanted: it stops, and its card (with a Cancel for
// a sort the next sheet never asked for) goes with the sheet.
TEST_F(WorkspaceFixture, ClosingTheSheetEndsTheSortCardAndTheSort) {
    test::HeldProjections held;
    clickHeader(1);
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("gridWorkspace.busy"); }));
    ASSERT_TRUE(shown("gridWorkspace.busy.cancel"));
    model.perform({SheetStudioCommandKind::closeSheet});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("gridWorkspace.busy")) << "the closed sheet's card over the next";
    EXPECT_TRUE(projected()) << "the closed sheet's sort still runs, holding back the next sheet's work";
}

TEST_F(WorkspaceFixture, FilterBuilderAndItsChips) {
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterColumn")->content().title, QStringLiteral("city"));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterOperator")->content().title, QStringLiteral("Contains"));
    menuAction("gridWorkspace.filterColumn", "filterColumn.1")->trigger();
    EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(1));
    menuAction("gridWorkspace.filterOperator", "filterOperator.isEmpty")->trigger();
    EXPECT_EQ(model.session().newFilterOp, SheetFilterOperator::isEmpty);
    EXPECT_FALSE(shown("gridWorkspace.filterValue")) << "is-empty takes no value";

    QTest::mouseClick(part<QWidget>("gridWorkspace.addFilter"), Qt::LeftButton);
    EXPECT_EQ(chipTexts(), std::vector<std::string>{"revenue Is Empty"});
    EXPECT_EQ(workspace->table().model()->rowCount(), 1) << "Bursa";

    addFilter(0, SheetFilterOperator::contains, "");
    EXPECT_EQ(model.toast().message(), std::optional<std::string>("Enter a value or regex pattern to filter by."));
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(chipTexts().size(), 1u);

    test::storeOf(model).setFilterRules({});
    test::syncFromStore(model);
    addFilter(2, SheetFilterOperator::greaterThan, "5");
    EXPECT_EQ(chipTexts(), std::vector<std::string>{"units > 5"});
    EXPECT_EQ(part<QLineEdit>("gridWorkspace.filterValue")->text(), QString()) << "emptied for the next rule";
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterColumn")->content().title, QStringLiteral("units"));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterOperator")->content().title, QStringLiteral(">"));

    // A column the sheet does not have: "?" on a chip; the builder refuses it and stays on its column.
    auto rules = model.shown().filterRules;
    rules.push_back({"outside", SheetColumnId::fresh(), SheetFilterOperator::notEmpty, ""});
    test::storeOf(model).setFilterRules(rules);
    test::syncFromStore(model);
    EXPECT_EQ(chipTexts(), (std::vector<std::string>{"units > 5", "? Not Empty"}));
    model.perform(studioCommand::chooseFilterColumn(SheetColumnId::fresh()));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterColumn")->content().title, QStringLiteral("units"));

    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_EQ(chipTexts(), (std::vector<std::string>{"units > 5", "? Dolu"}));
    addFilter(0, SheetFilterOperator::isEmpty, "");
    EXPECT_EQ(chipTexts().back(), "city Boş");

    // A chip's cross removes its rule.
    QTest::mouseClick(workspace->findChildren<QWidget*>(QStringLiteral("gridWorkspace.filterChipRemove")).front(),
                      Qt::LeftButton);
    EXPECT_EQ(model.shown().filterRules.size(), 2u);
    EXPECT_EQ(model.shown().filterRules.front().id, "outside");
    EXPECT_EQ(chipTexts(), (std::vector<std::string>{"? Dolu", "city Boş"}));
}

// Without a column to filter by, Add Filter is disabled, and Return in the value field adds no rule and says why.
TEST_F(WorkspaceFixture, AddFilterNeedsAColumnToFilterBy) {
    auto* add = part<QWidget>("gridWorkspace.addFilter");
    EXPECT_TRUE(add->isEnabled());
    model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_FALSE(add->isEnabled());
    auto* value = part<QLineEdit>("gridWorkspace.filterValue");
    QTest::keyClicks(value, QStringLiteral("x"));
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_TRUE(model.shown().filterRules.empty());
    EXPECT_TRUE(chipTexts().empty());
    EXPECT_EQ(model.toast().message(), std::optional<std::string>("This sheet has no column to filter by."));
    EXPECT_TRUE(model.toast().isError());

    open(test::salesFile());
    EXPECT_TRUE(add->isEnabled());
}

// A rule half built for one file is not carried into the next: the builder starts over with the document.
TEST_F(WorkspaceFixture, TheFilterBuilderStartsOverWhenAnotherFileLoads) {
    menuAction("gridWorkspace.filterColumn", "filterColumn.2")->trigger();
    menuAction("gridWorkspace.filterOperator", "filterOperator.greaterThan")->trigger();
    QTest::keyClicks(part<QLineEdit>("gridWorkspace.filterValue"), QStringLiteral("5"));
    ASSERT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterOperator")->content().title, QStringLiteral(">"));

    test::TemporaryFolder folder;
    test::writeFile(folder / "stock.csv", "item,count,shelf\nbolt,4,A\nnut,9,B\n");
    open(folder / "stock.csv");
    EXPECT_EQ(model.session().newFilterOp, SheetFilterOperator::contains);
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterColumn")->content().title, QStringLiteral("item"));
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.filterOperator")->content().title, QStringLiteral("Contains"));
    EXPECT_TRUE(shown("gridWorkspace.filterValue"));
    EXPECT_EQ(part<QLineEdit>("gridWorkspace.filterValue")->text(), QString());
}

TEST_F(WorkspaceFixture, ResetShowsWithRulesOrSearchAndClearsBoth) {
    EXPECT_FALSE(shown("gridWorkspace.reset"));
    addFilter(3, SheetFilterOperator::equals, "true");
    EXPECT_TRUE(shown("gridWorkspace.reset"));
    QTest::keyClick(part<QLineEdit>("gridWorkspace.search"), 'i');
    ASSERT_TRUE(projected());
    QTest::mouseClick(part<QWidget>("gridWorkspace.reset"), Qt::LeftButton);
    EXPECT_TRUE(model.shown().filterRules.empty());
    EXPECT_EQ(model.searchText(), "");
    EXPECT_EQ(part<QLineEdit>("gridWorkspace.search")->text(), QString());
    EXPECT_FALSE(shown("gridWorkspace.reset"));
    EXPECT_EQ(workspace->table().model()->rowCount(), 6);
}

TEST_F(WorkspaceFixture, UndoRedoFollowTheStoreAndAddRowOrColumnSync) {
    EXPECT_FALSE(part<QWidget>("gridWorkspace.undo")->isEnabled()) << "a freshly loaded file";
    EXPECT_FALSE(part<QWidget>("gridWorkspace.redo")->isEnabled());
    QTest::mouseClick(part<QWidget>("gridWorkspace.addRow"), Qt::LeftButton);
    EXPECT_EQ(workspace->table().model()->rowCount(), 7);
    EXPECT_TRUE(part<QWidget>("gridWorkspace.undo")->isEnabled());
    QTest::mouseClick(part<QWidget>("gridWorkspace.addColumn"), Qt::LeftButton);
    EXPECT_EQ(workspace->table().model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("F [TEXT]"));
    QTest::mouseClick(part<QWidget>("gridWorkspace.undo"), Qt::LeftButton);
    EXPECT_EQ(workspace->table().model()->columnCount(), 6);
    EXPECT_TRUE(part<QWidget>("gridWorkspace.redo")->isEnabled());
    QTest::mouseClick(part<QWidget>("gridWorkspace.redo"), Qt::LeftButton);
    EXPECT_EQ(workspace->table().model()->columnCount(), 7);
}

// On a large sorted sheet a new row or column is projected off the GUI thread: the studio shows itself busy, the
// grid keeps the previous order meanwhile, and the new row then appears where the sort puts it.
TEST_F(WorkspaceFixture, AddRowOrColumnOnALargeSortedSheetProjectsOffTheGUIThread) {
    const std::size_t count = loadLargeSortedSheet();
    ASSERT_EQ(workspace->table().sheetModel().sheetRowCount(), static_cast<int>(count));

    QTest::mouseClick(part<QWidget>("gridWorkspace.addRow"), Qt::LeftButton);
    EXPECT_TRUE(model.store().projectionIsStale());
    EXPECT_TRUE(model.isWorking());
    EXPECT_EQ(workspace->table().sheetModel().sheetRowCount(), static_cast<int>(count))
        << "the previous order meanwhile";
    ASSERT_TRUE(projected());
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(workspace->table().sheetModel().sheetRowCount(), static_cast<int>(count + 1));
    EXPECT_EQ(model.store().value(0, 0), "") << "the empty row sorts first";

    QTest::mouseClick(part<QWidget>("gridWorkspace.addColumn"), Qt::LeftButton);
    EXPECT_TRUE(model.store().projectionIsStale());
    ASSERT_TRUE(projected());
    EXPECT_EQ(workspace->table().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("B [TEXT]"));
    EXPECT_EQ(workspace->table().sheetModel().sheetRowCount(), static_cast<int>(count + 1));
}

TEST_F(WorkspaceFixture, TheDeleteButtonFollowsTheSelectedRow) {
    EXPECT_FALSE(shown("gridWorkspace.deleteRow"));
    VirtualizedSheetTableView& table = workspace->table();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(1, 1)).center());
    EXPECT_EQ(model.session().selectedRow.shownAt(), 1);
    EXPECT_TRUE(shown("gridWorkspace.deleteRow"));
    QTest::mouseClick(part<QWidget>("gridWorkspace.deleteRow"), Qt::LeftButton);
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt);
    EXPECT_FALSE(shown("gridWorkspace.deleteRow"));
    EXPECT_EQ(table.model()->rowCount(), 5);
    EXPECT_EQ(table.model()->index(1, 1).data().toString(), QStringLiteral("Izmir")) << "Ankara went";
}

TEST_F(WorkspaceFixture, AReloadKeepsTheSelectedRowHighlighted) {
    VirtualizedSheetTableView& table = workspace->table();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(4, 1)).center());
    QTest::mouseClick(part<QWidget>("gridWorkspace.addRow"), Qt::LeftButton);  // a new revision: a reset
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().front().row(), 4);
    QTest::mouseClick(part<QWidget>("gridWorkspace.deleteRow"), Qt::LeftButton);
    EXPECT_EQ(table.model()->index(4, 1).data().toString(), QStringLiteral("Konya")) << "Antalya, the one shown";
}

// The row picked stays the row Delete Row removes while a sort, a filter, an undo or a redo moves it, and stops being
// selected when a search leaves it out: the selection is the row, not its place in the rows shown.
TEST_F(WorkspaceFixture, DeleteRowRemovesTheRowPickedAfterASortOrASearch) {
    const auto cityRow = [this](const char* city) {
        VirtualizedSheetTableView& table = workspace->table();
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 1).data().toString() == QString::fromUtf8(city)) return row;
        return -1;
    };
    const auto click = [this](const char* button) {
        QTest::mouseClick(part<QWidget>(button), Qt::LeftButton);
        ASSERT_TRUE(projected());
    };
    // Istanbul, shown first, deleted through the grid before the row is picked.
    const auto deleteIstanbul = [this, cityRow, click] {
        VirtualizedSheetTableView& table = workspace->table();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(cityRow("Istanbul"), 1)).center());
        click("gridWorkspace.deleteRow");
        ASSERT_EQ(cityRow("Istanbul"), -1);
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // before the row is picked
        const char* picked;
        std::function<void()> change;
        const char* highlighted;  // none: nothing is selected after the change
    };
    const Case cases[] = {
        {"population sorted twice", nullptr, "Paris",
         [this] {
             clickHeader(3);
             ASSERT_TRUE(projected());
             clickHeader(3);
             ASSERT_TRUE(projected());
             ASSERT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(2), false}));
         },
         "Paris"},
        {"a search that leaves it out", nullptr, "Tokyo",
         [this] {
             QTest::keyClicks(part<QLineEdit>("gridWorkspace.search"), QStringLiteral("ia"));
             ASSERT_TRUE(projected());
             ASSERT_EQ(model.store().searchQuery(), "ia");
         },
         nullptr},
        {"a filter that keeps it and leaves out the rows before it", nullptr, "Paris",
         [this] {
             addFilter(1, SheetFilterOperator::contains, "France");
             ASSERT_TRUE(projected());
             ASSERT_EQ(model.shown().filterRules.size(), 1u);
         },
         "Paris"},
        {"an undo that brings back a row before it", deleteIstanbul, "Paris", [click] { click("gridWorkspace.undo"); },
         "Paris"},
        {"a redo that takes a row before it away again",
         [deleteIstanbul, click] {
             deleteIstanbul();
             click("gridWorkspace.undo");
         },
         "Paris", [click] { click("gridWorkspace.redo"); }, "Paris"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(citiesFile());
        VirtualizedSheetTableView& table = workspace->table();
        if (c.before) c.before();
        const QModelIndex picked = table.model()->index(cityRow(c.picked), 1);
        ASSERT_TRUE(picked.isValid());
        table.scrollTo(picked);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(picked).center());
        ASSERT_EQ(model.session().selectedRow.shownAt(), picked.row());

        c.change();
        const QModelIndexList selected = table.selectionModel()->selectedRows();
        const std::size_t rows = model.shown().totalRowCount;
        if (!c.highlighted) {
            EXPECT_TRUE(selected.isEmpty()) << "no other row is highlighted in its place";
            EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt);
            EXPECT_FALSE(shown("gridWorkspace.deleteRow"));
            ASSERT_TRUE(awaited(model.perform({SheetStudioCommandKind::deleteSelectedRow})));
            EXPECT_EQ(model.shown().totalRowCount, rows) << "nothing to delete";
            continue;
        }
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), cityRow(c.highlighted));
        EXPECT_EQ(model.session().selectedRow.shownAt(), cityRow(c.highlighted));
        const std::vector<std::vector<std::string>> rowsChanged = model.store().rows().toVectors();
        QTest::mouseClick(part<QWidget>("gridWorkspace.deleteRow"), Qt::LeftButton);
        ASSERT_TRUE(projected());
        EXPECT_EQ(model.shown().totalRowCount, rows - 1);
        // Every row but the one picked stays.
        std::vector<std::vector<std::string>> expected;
        for (const auto& row : rowsChanged)
            if (row.front() != c.picked) expected.push_back(row);
        EXPECT_EQ(model.store().rows().toVectors(), expected);
        EXPECT_EQ(cityRow(c.picked), -1) << "the row picked went";
    }
}

// Delete Row pressed while a header's sort is still computed removes the row picked, shown where it was until the
// sort lands.
TEST_F(WorkspaceFixture, DeleteRowWhileASortIsComputedRemovesTheRowPicked) {
    open(citiesFile());
    VirtualizedSheetTableView& table = workspace->table();
    const QModelIndex paris = table.model()->index(2, 1);
    ASSERT_EQ(paris.data().toString(), QStringLiteral("Paris"));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(paris).center());
    std::vector<std::vector<std::string>> expected = model.store().rows().toVectors();
    expected.erase(expected.begin() + 2);

    test::HeldProjections held;
    clickHeader(3);
    ASSERT_TRUE(model.projectionWork().busy);
    EXPECT_EQ(model.session().selectedRow.shownAt(), 2);
    QTest::mouseClick(part<QWidget>("gridWorkspace.deleteRow"), Qt::LeftButton);
    held.release();
    ASSERT_TRUE(projected());
    EXPECT_EQ(model.store().rows().toVectors(), expected);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(2), true})) << "the sort landed";
}

// A newly opened file starts at its first row, and its footer never shows the previous file's statistics, not even
// while its own are computed.
TEST_F(WorkspaceFixture, ANewDocumentStartsAtItsTopWithoutThePreviousStatistics) {
    open(citiesFile());
    VirtualizedSheetTableView& table = workspace->table();
    table.scrollToBottom();
    ASSERT_GT(table.verticalScrollBar()->value(), 0);
    model.setSelectedColumn(model.store().columnId(2));
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.session().quickStats.text().empty(); }));
    const auto footer = [this] { return part<SheetElidedLabel>("gridWorkspace.quickStats")->text(); };
    const QString previous = footer();
    ASSERT_TRUE(previous.startsWith(QStringLiteral("population"))) << previous.toStdString();
    std::vector<QString> shownWithTheDocument;
    QObject context;
    QObject::connect(&model, &SheetStudioViewModel::documentChanged, &context,
                     [&] { shownWithTheDocument.push_back(footer()); });

    open(citiesFile());
    EXPECT_EQ(table.verticalScrollBar()->value(), table.verticalScrollBar()->minimum());
    EXPECT_EQ(table.rowAt(0), 0) << "the first row shows";
    ASSERT_FALSE(shownWithTheDocument.empty());
    for (const QString& shown : shownWithTheDocument) EXPECT_NE(shown, previous);
    EXPECT_TRUE(footer().startsWith(QStringLiteral("city"))) << footer().toStdString();
}

// On a sheet longer than the table's window of rows, the row numbers and cells shown are those of the sheet rows
// scrolled to, through a sort (the rows in their new order under the same numbers) and a new document (from its
// first row); a click on a row number selects that sheet row.
TEST_F(WorkspaceFixture, RowNumbersFollowScrollingSortingAndANewDocument) {
    const std::size_t count = loadLargeSortedSheet();
    VirtualizedSheetTableView& table = workspace->table();
    const int target = static_cast<int>(count) / 2 + 1;
    table.scrollToSheetRow(target, QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const auto shownAt = [&](int y, int section) {
        return toUTF8(table.model()->index(table.rowAt(y), section).data().toString());
    };
    ASSERT_EQ(shownAt(0, 0), std::to_string(target + 1));
    const std::string before = shownAt(0, 1);
    EXPECT_EQ(before, model.store().value(target, 0));

    clickHeader(1);  // descending
    ASSERT_TRUE(projected());
    ASSERT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), false}));
    EXPECT_EQ(shownAt(0, 0), std::to_string(target + 1)) << "the scroll position stays";
    EXPECT_EQ(shownAt(0, 1), model.store().value(target, 0));
    EXPECT_NE(shownAt(0, 1), before);

    const QModelIndex third = table.model()->index(table.rowAt(0) + 2, 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(third).center());
    EXPECT_EQ(model.session().selectedRow.shownAt(), target + 2);
    EXPECT_TRUE(shown("gridWorkspace.deleteRow"));

    open(test::salesFile());
    EXPECT_EQ(table.shownSheetRows().first, 0);
    EXPECT_EQ(shownAt(0, 0), "1");
    EXPECT_EQ(shownAt(0, 1), "Istanbul");
    EXPECT_EQ(table.verticalScrollBar()->maximum(), 0) << "six rows fit";
}

TEST_F(WorkspaceFixture, ThreeHeaderClicksSortUpDownAndOffAndMoveTheStatistics) {
    const std::optional<SheetSortSpec> expected[] = {SheetSortSpec{model.store().columnId(2), true},
                                                     SheetSortSpec{model.store().columnId(2), false}, std::nullopt};
    const QString titles[] = {QStringLiteral("units [INT] \u25B2"), QStringLiteral("units [INT] \u25BC"),
                              QStringLiteral("units [INT]")};
    for (int click = 0; click < 3; ++click) {
        clickHeader(3);
        ASSERT_TRUE(projected());
        EXPECT_EQ(model.shown().sortSpec, expected[click]) << click;
        EXPECT_EQ(workspace->table().model()->headerData(3, Qt::Horizontal).toString(), titles[click]);
        EXPECT_EQ(model.session().selectedColumn, model.store().columnId(2));
    }
    EXPECT_EQ(toUTF8(part<SheetElidedLabel>("gridWorkspace.quickStats")->text()).rfind("units · ", 0), 0u);
    clickHeader(1);
    ASSERT_TRUE(projected());
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(0));
    EXPECT_EQ(toUTF8(part<SheetElidedLabel>("gridWorkspace.quickStats")->text()).rfind("city · ", 0), 0u);
}

// What the user picks is the column drawn there: a header click and the filter builder's menu hand on its identity,
// so columns that moved before the views heard of it cannot put another column in its place.
TEST_F(WorkspaceFixture, AHeaderClickAndTheFilterMenuPickTheColumnDrawnThere) {
    const SheetColumnId units = model.store().columnId(2);
    const struct {
        const char* name;
        std::function<void(int section)> pick;
        std::function<void()> check;
    } cases[] = {
        {"header click",
         [&](int section) {
             clickHeader(section);
             ASSERT_TRUE(projected());
         },
         [&] {
             EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{units, true}));
             EXPECT_EQ(model.session().selectedColumn, units);
         }},
        {"filter builder",
         [&](int section) {
             part<SheetMenuChipButton>("gridWorkspace.filterColumn")->menu()->actions().at(section - 1)->trigger();
             model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::notEmpty));
             QTest::mouseClick(part<QWidget>("gridWorkspace.addFilter"), Qt::LeftButton);
             ASSERT_TRUE(projected());
         },
         [&] {
             ASSERT_EQ(model.shown().filterRules.size(), 1u);
             EXPECT_EQ(model.shown().filterRules[0].column, units);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = positionOfColumn(workspace->table().sheetModel().columns(), units);
        ASSERT_TRUE(drawn);
        // The last column moved to the front, every column keeping its identity.
        auto moved = model.store().columns();
        std::rotate(moved.begin(), moved.end() - 1, moved.end());
        test::storeOf(model).replaceDataset(moved, model.store().rows(), false);
        ASSERT_EQ(positionOfColumn(model.store().columns(), units), *drawn + 1);
        c.pick(static_cast<int>(*drawn) + 1);
        c.check();
    }
}

// A sheet that comes in with columns named and typed as those shown has columns of its own: a header click picks
// them, not those of the sheet that went (which the controller no longer knows, and would ignore).
TEST_F(WorkspaceFixture, AHeaderClickPicksTheColumnsOfASheetLikeTheOneBefore) {
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"the same file opened again", [&] { open(test::salesFile()); }},
        {"the same file read again",
         [&] {
             const auto revision = model.shown().revision;
             menuAction("gridWorkspace.encodingMenu", "encoding.utf8")->trigger();
             ASSERT_TRUE(test::processEventsUntil([&] { return model.shown().revision > revision; }));
         }},
    };
    // The columns as the header draws them, without their identities.
    const auto looks = [&] {
        std::vector<std::string> titles;
        for (const SheetColumnSchema& column : model.shown().columns)
            titles.push_back(SheetTableSync::headerTitle(column, std::nullopt));
        return titles;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = looks();
        const SheetColumnId unitsBefore = model.store().columnId(2);
        c.replace();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(looks(), before);
        ASSERT_EQ(model.shown().sortSpec, std::nullopt);
        const SheetColumnId units = model.store().columnId(2);
        ASSERT_NE(units, unitsBefore);
        clickHeader(3);
        ASSERT_TRUE(projected());
        EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{units, true}));
        EXPECT_EQ(model.session().selectedColumn, units);
        // Back to no sort for the next case.
        clickHeader(3);
        clickHeader(3);
        ASSERT_TRUE(projected());
        ASSERT_EQ(model.shown().sortSpec, std::nullopt);
    }
}

TEST_F(WorkspaceFixture, AnEditedCellIsStoredAndStaysInAFilteredView) {
    addFilter(0, SheetFilterOperator::contains, "Ist");
    VirtualizedSheetTableView& table = workspace->table();
    table.edit(table.model()->index(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.model()->index(0, 1)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Edirne"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([&] { return model.store().canUndo(); }));
    EXPECT_EQ(model.store().value(0, 0), "Edirne");
    EXPECT_EQ(table.model()->rowCount(), 1) << "no longer matching, but shown until the next projection";
    EXPECT_TRUE(part<QWidget>("gridWorkspace.undo")->isEnabled());
}

// Text typed into a cell while a cleaning step runs, its editor still open when the step lands, is an edit like
// any other: it is stored where it was typed, and the step, made from the rows before it, is refused. So is text
// whose editor closed as the focus moved on in the turn the step lands, its edit still on its way to the store.
TEST_F(WorkspaceFixture, TextLeftInACellEditorWhileACleaningStepRunsIsKept) {
    test::TemporaryFolder folder;
    const auto file = folder / "gaps.csv";
    test::writeFile(file, "city,units\n,\nIzmir,1\nBursa,2\n");
    for (const bool closedAsItLands : {false, true}) {
        SCOPED_TRACE(closedAsItLands ? "closed as it lands" : "open");
        open(file);
        ASSERT_TRUE(test::processEventsUntil([&] { return workspace->table().model()->rowCount() == 3; }));
        const QFuture<void> step = model.perform({SheetStudioCommandKind::dropEmptyRows});
        ASSERT_TRUE(typedIntoCell(2, 1, QStringLiteral("Edirne")));
        if (closedAsItLands) {
            QThreadPool::globalInstance()->waitForDone();  // the step's result is posted
            part<QWidget>("gridWorkspace.search")->setFocus();
            ASSERT_EQ(workspace->table().indexWidget(workspace->table().model()->index(2, 1)), nullptr);
        }
        ASSERT_TRUE(awaited(step));
        QCoreApplication::processEvents();
        std::vector<std::string> cities;
        for (std::size_t row = 0; row < model.store().visibleRowCount(); ++row)
            cities.emplace_back(model.store().value(row, 0));
        EXPECT_EQ(cities, (std::vector<std::string>{"", "Izmir", "Edirne"}));
        ASSERT_TRUE(model.toast().message());
        EXPECT_EQ(*model.toast().message(),
                  "The sheet changed before the step could be applied; nothing was changed. Run it again.");
    }
}

// The same for a sort computed off the GUI thread on a large sheet: the text typed meanwhile into a cell of the
// order shown until then is stored in that cell's row.
TEST_F(WorkspaceFixture, TextLeftInACellEditorWhileASortIsComputedIsKept) {
    test::TemporaryFolder folder;
    const auto file = folder / "large.csv";
    std::string text = "city,units\n";
    for (std::size_t row = 0; row < SheetDataStore::immediateProjectionRows + 100; ++row)
        text += "c" + std::to_string(row) + "," + std::to_string(row) + "\n";
    test::writeFile(file, text);
    open(file);
    const QFuture<void> sorted = test::runnerOf(model).toggleSort(model.store().columnId(0));
    ASSERT_FALSE(sorted.isFinished());
    ASSERT_TRUE(typedIntoCell(2, 1, QStringLiteral("Edirne")));
    ASSERT_TRUE(awaited(sorted));
    ASSERT_TRUE(projected());
    EXPECT_EQ(model.store().rows().row(2)[0], "Edirne");
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), true}));
}

// A header click, a search keystroke and the search's clear are commands like any other: the text left in an open
// cell editor is stored first, before the new projection is even asked for.
TEST_F(WorkspaceFixture, ASortOrASearchStoresTheTextOfAnOpenEditorFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"header click", [this] { clickHeader(1); }},
        {"search keystroke", [this] { QTest::keyClick(part<QLineEdit>("gridWorkspace.search"), 'a'); }},
        {"search cleared", [this] { QTest::mouseClick(part<QWidget>("gridWorkspace.searchClear"), Qt::LeftButton); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        open(test::salesFile());
        if (std::string_view(name) == "search cleared") {
            ASSERT_TRUE(awaited(model.perform(studioCommand::search("an"))));
        }
        ASSERT_FALSE(model.store().canUndo());
        ASSERT_TRUE(typedIntoCell(0, 3, QStringLiteral("99")));
        act();
        EXPECT_TRUE(model.store().canUndo()) << "stored only once the projection came";
        ASSERT_TRUE(projected());
        std::size_t stored = 0;
        for (std::size_t row = 0; row < model.store().rows().rowCount(); ++row)
            stored += model.store().rows().row(row)[2] == "99" ? 1 : 0;
        EXPECT_EQ(stored, 1u);
    }
}

// Text typed into a cell is stored in the cell it was typed in when a click reloads the grid: the filters reset
// with the button beside them, which takes no focus from the open editor; or a filter removed with its chip's
// cross, a row or a column added, where the press moves the focus on and so closes the editor, the click landing
// in the same turn when the press and the release come together.
TEST_F(WorkspaceFixture, TextLeftInACellEditorWhenAClickReloadsTheGridIsKept) {
    struct Case {
        const char* button;
        bool filtered;
    };
    for (const Case& c : {Case{"gridWorkspace.reset", true}, Case{"gridWorkspace.filterChipRemove", true},
                          Case{"gridWorkspace.addRow", false}, Case{"gridWorkspace.addColumn", false}}) {
        SCOPED_TRACE(c.button);
        open(test::salesFile());
        if (c.filtered) addFilter(0, SheetFilterOperator::contains, "Ist");
        ASSERT_TRUE(projected());
        QWidget* clicked = nullptr;
        ASSERT_TRUE(test::processEventsUntil([&] {
            clicked = part<QWidget>(c.button);
            return clicked && clicked->isVisible();
        }));
        ASSERT_TRUE(typedIntoCell(0, 3, QStringLiteral("99")));
        QTest::mouseClick(clicked, Qt::LeftButton);
        ASSERT_TRUE(projected());
        EXPECT_TRUE(model.shown().filterRules.empty());
        EXPECT_EQ(model.store().rows().row(0)[2], "99");
        EXPECT_TRUE(model.shown().metadata.isDirty);
    }
}

TEST_F(WorkspaceFixture, TextsFollowTheLanguageAtOnce) {
    struct Case {
        ZuvaLanguage language;
        const char *addRow, *undo, *redo, *remove, *placeholder, *hint;
    };
    const Case cases[] = {
        {ZuvaLanguage::en, "Add Row", "Undo (\u2066Ctrl+Z\u2069)", "Redo (\u2066Ctrl+Shift+Z\u2069)",
         "Delete Selected Row", "Search all cells…", "Double-click cell to edit · Click header to sort"},
        {ZuvaLanguage::tr, "Satır Ekle", "Geri Al (\u2066Ctrl+Z\u2069)", "Yinele (\u2066Ctrl+Shift+Z\u2069)",
         "Seçili Satırı Sil", "Tüm hücrelerde ara…", "Düzenlemek için çift tıklayın · Sıralamak için başlığa tıklayın"},
    };
    for (const Case& c : cases) {
        model.setLanguage(c.language);
        EXPECT_EQ(part<QAbstractButton>("gridWorkspace.addRow")->text(), QString::fromUtf8(c.addRow));
        EXPECT_EQ(part<QWidget>("gridWorkspace.undo")->toolTip(), QString::fromUtf8(c.undo));
        EXPECT_EQ(part<QWidget>("gridWorkspace.redo")->toolTip(), QString::fromUtf8(c.redo));
        EXPECT_EQ(part<QWidget>("gridWorkspace.deleteRow")->toolTip(), QString::fromUtf8(c.remove));
        EXPECT_EQ(part<QLineEdit>("gridWorkspace.search")->placeholderText(), QString::fromUtf8(c.placeholder));
        EXPECT_EQ(part<SheetElidedLabel>("gridWorkspace.hint")->text(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(part<SheetMenuChipButton>("gridWorkspace.delimiterMenu")->content().title,
              QString::fromUtf8("Virgül (,)"));
}

// Text typed into a cell of the grid and not yet stored when a command comes (its press closed the editor, the
// release landed in the same turn) is stored first, through the grid's own editor: every command acts on the
// sheet with it, and Undo undoes it rather than the edit before.
TEST(GridWorkspaceCommands, EveryCommandStoresTheTextLeftInAnOpenEditorFirst) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string name;
        std::function<void(SheetStudioViewModel&)> before;
        std::function<QFuture<void>(SheetStudioViewModel&)> command;
        std::function<Rows(SheetStudioViewModel&)> observed;
        Rows expected;
    };
    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    const auto shown = [](SheetStudioViewModel& model) { return test::visibleRows(model); };
    const auto handedOver = [&home](SheetStudioViewModel&) {
        return TabularFileReader()
            .readFile(home.path() / "runtime" / "ZuvaTableExports" / "sales.sqlite")
            .rows.toVectors();
    };
    const auto edited = [](SheetStudioViewModel& model) {
        test::storeOf(model).updateCell(0, 0, "Ankara");
        test::syncFromStore(model);
    };
    const std::vector<Case> cases{
        {"an is-empty filter",
         [](auto& model) { model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::isEmpty)); },
         [](auto& model) { return model.perform({SheetStudioCommandKind::addFilterRule}); }, shown, Rows{}},
        // The row typed in, which the click into it selected.
        {"delete row", [](auto&) {},
         [](auto& model) { return model.perform({SheetStudioCommandKind::deleteSelectedRow}); }, shown,
         Rows{{"Izmir"}}},
        // The typed text is the last edit: Undo takes it back, and the edit before stays.
        {"undo", edited, [](auto& model) { return model.perform({SheetStudioCommandKind::undo}); }, shown,
         Rows{{"Ankara"}, {""}}},
        // The typed text is a new edit: nothing is left to redo.
        {"redo",
         [&edited](auto& model) {
             edited(model);
             test::storeOf(model).undo();
             test::syncFromStore(model);
         },
         [](auto& model) { return model.perform({SheetStudioCommandKind::redo}); }, shown, Rows{{"Izmir"}, {"Bursa"}}},
        {"search", [](auto&) {}, [](auto& model) { return model.perform(studioCommand::search("bur")); }, shown,
         Rows{{"Bursa"}}},
        {"sort", [](auto&) {},
         [](auto& model) { return model.perform(studioCommand::toggleSort(model.store().columnId(0))); }, shown,
         Rows{{"Bursa"}, {"Izmir"}}},
        // Typed into the second row shown while sorted: Izmir's.
        {"clear the sort",
         [](auto& model) {
             ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(0)))));
         },
         [](auto& model) { return model.perform({SheetStudioCommandKind::clearSort}); }, shown, Rows{{"Bursa"}, {""}}},
        {"run the query", [](auto& model) { model.setSQLText("SELECT city FROM sheet"); },
         [](auto& model) { return model.perform({SheetStudioCommandKind::runQuery}); },
         [](auto& model) {
             return model.query().result ? model.query().result->rows.toVectors() : Rows{{"no result"}};
         },
         Rows{{"Izmir"}, {"Bursa"}}},
        {"export to SQLite and hand over", [](auto&) {},
         [](auto& model) { return model.perform(studioCommand::exportView(true)); }, handedOver,
         Rows{{"Izmir"}, {"Bursa"}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        SheetStudioViewModel model{std::make_shared<test::FakeAssistant>(),
                                   std::make_shared<test::RecordingPlatform>()};
        model.setLanguage(ZuvaLanguage::en);
        test::loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}, {""}}));
        SheetGridWorkspaceView workspace(model);
        workspace.resize(900, 400);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
        each.before(model);
        ASSERT_TRUE(test::processEventsUntil([&] { return !test::runnerOf(model).isBusy(); }));
        // Typed into the grid's second row (section 0 numbers the rows), left open.
        VirtualizedSheetTableView& table = workspace.table();
        const QModelIndex cell = table.model()->index(1, 1);
        const QLineEdit* editor = typeIntoCell(table, 1, 1, QStringLiteral("Bursa"));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->text(), QStringLiteral("Bursa"));
        ASSERT_TRUE(test::finish(each.command(model)));
        EXPECT_EQ(table.indexWidget(cell), nullptr) << "the editor is still open";
        EXPECT_EQ(each.observed(model), each.expected);
    }
}

}  // namespace
}  // namespace zuva
