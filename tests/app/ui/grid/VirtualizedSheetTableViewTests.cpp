#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "app/ui/grid/SheetCellDelegate.h"
#include "app/ui/grid/SheetHeaderView.h"
#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// A table over sales.csv at revision 1, shown offscreen, recording its callbacks in order.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test::loadSales(store);
        table = std::make_unique<VirtualizedSheetTableView>(store);
        table->onSelectRow = [this](std::optional<int> row) {
            calls.push_back("row " + (row ? std::to_string(*row) : std::string("none")));
        };
        table->onSelectColumn = [this](int column) { calls.push_back("column " + std::to_string(column)); };
        table->onHeaderClickSort = [this](int column) { calls.push_back("sort " + std::to_string(column)); };
        table->onCommitCellEdit = [this](int row, int column, const std::string& text) {
            calls.push_back("commit " + std::to_string(row) + " " + std::to_string(column) + " " + text);
        };
        table->resize(900, 300);
        sync();
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    void sync(std::optional<int> selectedRow = std::nullopt) {
        table->sync(revision, store.columns(), store.sortSpec(), selectedRow);
    }

    QPoint cellCenter(int row, int section) const {
        return table->visualRect(table->model()->index(row, section)).center();
    }

    void clickHeader(int section) {
        SheetHeaderView& header = table->sheetHeader();
        const int x = header.sectionViewportPosition(section) + header.sectionSize(section) / 2;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
    }

    QLineEdit* openEditor(int row, int section) {
        table->edit(table->model()->index(row, section));
        return qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, section)));
    }

    SheetDataStore store;
    std::unique_ptr<VirtualizedSheetTableView> table;
    std::int64_t revision = 1;
    std::vector<std::string> calls;
};

TEST_F(TableFixture, RowsComeFromTheStoreWithTheGutterFirst) {
    const QAbstractItemModel& model = *table->model();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.columnCount(), 6) << "the gutter and five columns";
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(5, 0).data().toString(), QStringLiteral("6"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Istanbul"));
    EXPECT_EQ(model.index(3, 2).data().toString(), QString()) << "Bursa's revenue is empty";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("#"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("revenue [NUM]"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(table->rowHeight(0), 28);
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_FALSE(table->isSortingEnabled());
}

TEST_F(TableFixture, TypeColoursAndAlignments) {
    struct Case {
        int section;
        Qt::Alignment alignment;
        QColor color;
    };
    const QColor number = QColor::fromRgbF(0.48f, 0.94f, 1.0f, 0.96f);
    const QColor boolean = QColor::fromRgbF(0.78f, 0.62f, 1.0f, 0.96f);
    const QColor plain = QColor::fromRgbF(1, 1, 1, 0.92f);
    const Case cases[] = {
        {0, Qt::AlignRight, QColor::fromRgbF(1, 1, 1, 0.42f)},  // the gutter
        {1, Qt::AlignLeft, plain},                              // text
        {2, Qt::AlignRight, number},                            // decimal
        {3, Qt::AlignRight, number},                            // integer
        {4, Qt::AlignHCenter, boolean},                         // boolean
        {5, Qt::AlignLeft, plain},                              // date
    };
    for (const Case& c : cases) {
        const QModelIndex index = table->model()->index(0, c.section);
        EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, c.alignment)
            << c.section;
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>().rgba64(), c.color.rgba64()) << c.section;
    }
    // A column whose identifier is past the columns: left and plain, whatever its type.
    std::vector<SheetColumnSchema> columns = store.columns();
    columns[1].id = 9;
    table->sync(++revision, columns, std::nullopt, std::nullopt);
    const QModelIndex outside = table->model()->index(0, 2);
    EXPECT_EQ(outside.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(outside.data(Qt::ForegroundRole).value<QColor>().rgba64(), plain.rgba64());
    EXPECT_EQ(outside.data().toString(), QString()) << "the store has no column 9";
    // Headers: numbers to the right, the rest to the left.
    EXPECT_TRUE(table->model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);
    EXPECT_TRUE(table->model()->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignLeft);
}

TEST_F(TableFixture, ColumnWidthsFollowTheNamesAndDraggedOnesStayWithinLimits) {
    SheetHeaderView& header = table->sheetHeader();
    EXPECT_EQ(header.sectionSize(0), 58);
    EXPECT_EQ(header.sectionSize(1), 124) << "city";
    header.resizeSection(1, 2000);
    EXPECT_EQ(header.sectionSize(1), 640);
    header.resizeSection(1, 10);
    EXPECT_EQ(header.sectionSize(1), 76);
    header.resizeSection(0, 300);
    EXPECT_EQ(header.sectionSize(0), 96);
    header.resizeSection(0, 5);
    EXPECT_EQ(header.sectionSize(0), 48);
    // A rebuild (here a sort) sets every width afresh.
    store.toggleSort(store.columnId(0));
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    EXPECT_EQ(header.sectionSize(0), 58);
    EXPECT_EQ(header.sectionSize(1), 124);
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("city [TEXT] \u25B2"));
}

TEST_F(TableFixture, UpdatesWithTheSameRevisionNeverReset) {
    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(table->model(), &QAbstractItemModel::columnsInserted);
    table->selectRow(2);
    for (int i = 0; i < 100; ++i) sync(2);
    EXPECT_EQ(resets.count(), 0);
    // A sort direction or a new column without a new revision changes the columns, not the rows.
    table->sync(revision, store.columns(), SheetSortSpec{store.columnId(1), false}, 2);
    store.appendColumn("note");
    table->sync(revision, store.columns(), SheetSortSpec{store.columnId(1), false}, 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(table->model()->columnCount(), 7);
    EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("revenue [NUM] \u25BC"));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1) << "the selection stays";
    table->sync(++revision, store.columns(), SheetSortSpec{store.columnId(1), false}, 2);
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(TableFixture, HeaderClicksSelectTheColumnThenSortAndTheGutterDoesNothing) {
    clickHeader(0);
    EXPECT_TRUE(calls.empty());
    clickHeader(3);
    clickHeader(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"column 2", "sort 2", "column 0", "sort 0"}));
    EXPECT_TRUE(table->selectionModel()->selectedIndexes().isEmpty()) << "a header click selects nothing";
}

TEST_F(TableFixture, UserSelectionIsReportedAndEmptyingItReportsNone) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCenter(4, 1));
    table->clearSelection();
    EXPECT_EQ(calls, (std::vector<std::string>{"row 4", "row none"}));
}

TEST_F(TableFixture, AReloadSelectsTheControllersRowAgainOrReportsItGone) {
    table->selectRow(3);
    calls.clear();
    ++revision;
    sync(3);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1) << "Qt's reset emptied it; it is back";
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 3);
    EXPECT_TRUE(calls.empty()) << "selected again silently";

    store.setSearchQuery("Istanbul");
    ++revision;
    sync(3);
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(calls, std::vector<std::string>{"row none"});
}

TEST_F(TableFixture, EditsCommitOnlyChangedTextAndStartingOneSelectsTheColumn) {
    struct Case {
        int row, section;
        const char* typed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 1, "Istanbul", {"column 0"}},
        {1, 3, "9", {"column 2", "commit 1 2 9"}},
        {3, 2, "", {"column 1"}},
        {5, 1, "Konya ", {"column 0", "commit 5 0 Konya "}},
    };
    for (const Case& c : cases) {
        calls.clear();
        QLineEdit* editor = openEditor(c.row, c.section);
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes in a later turn of the event loop.
        EXPECT_TRUE(test::processEventsUntil(
            [&] { return table->indexWidget(table->model()->index(c.row, c.section)) == nullptr; }));
        EXPECT_EQ(calls, c.expected) << c.row << " " << c.section;
    }
    EXPECT_EQ(openEditor(0, 0), nullptr) << "the gutter is not editable";
    EXPECT_EQ(store.value(1, 2), "8") << "the table never writes the store";
}

// The open editor wears a ring in the accent along its edges, its text still where the cell drew it.
TEST_F(TableFixture, TheOpenEditorIsRingedInTheAccent) {
    QLineEdit* editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    const QImage image = editor->grab().toImage();
    const int middle = image.height() / 2;
    for (const QPoint edge : {QPoint(0, middle), QPoint(image.width() - 1, middle), QPoint(image.width() / 2, 0),
                              QPoint(image.width() / 2, image.height() - 1)}) {
        const QColor seen = image.pixelColor(edge);
        EXPECT_EQ(seen.rgb(), SheetVisualStyle::accent().rgb()) << edge.x() << "," << edge.y();
    }
    const QRect cell = table->visualRect(table->model()->index(1, 1));
    const int textLeft = editor->geometry().left() + editor->textMargins().left() + 2;
    EXPECT_EQ(textLeft - cell.left(), static_cast<int>(SheetCellDelegate::cellInset));
}

TEST_F(TableFixture, AnEditWhoseRowsWereReloadedUnderItIsDropped) {
    auto* delegate = qobject_cast<SheetCellDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex index = table->model()->index(2, 1);
    // The editor as it was when a reload landed: its text is handed to the delegate after the reset.
    std::unique_ptr<QWidget> editor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    auto* field = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Eskisehir"));
    store.toggleSort(store.columnId(0));
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    delegate->setModelData(editor.get(), table->model(), table->model()->index(2, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());

    // An editor opened on the current rows writes.
    std::unique_ptr<QWidget> fresh(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    qobject_cast<QLineEdit*>(fresh.get())->setText(QStringLiteral("Eskisehir"));
    delegate->setModelData(fresh.get(), table->model(), table->model()->index(2, 1));
    EXPECT_TRUE(test::processEventsUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"commit 2 0 Eskisehir"});

    // Committed, but a reload lands before the edit is handed on (the editor closes first): dropped too.
    calls.clear();
    std::unique_ptr<QWidget> late(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    qobject_cast<QLineEdit*>(late.get())->setText(QStringLiteral("Sivas"));
    delegate->setModelData(late.get(), table->model(), table->model()->index(2, 1));
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());
}

// The editor's text stands where the cell drew it, in both directions: a number at the cell's trailing edge, a
// text at its leading edge, whatever the text's own direction.
TEST_F(TableFixture, TheEditorsTextStandsWhereTheCellDrewIt) {
    // The columns of bright pixels (text, not stripes or the editor's ground) inside the cell; with an editor open,
    // inside its accent ring.
    const auto ink = [&](int row, int section, const QWidget* editor = nullptr) {
        const QImage image = test::renderWidget(*table, Qt::black);
        const QPoint viewport = table->viewport()->mapTo(table.get(), QPoint());
        QRect cell = table->visualRect(table->model()->index(row, section)).translated(viewport);
        constexpr int ring = SheetCellDelegate::editorRingWidth + 1;
        if (editor) cell &= editor->geometry().translated(viewport).adjusted(ring, ring, -ring, -ring);
        int first = -1, last = -1;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (std::max({image.pixelColor(x, y).red(), image.pixelColor(x, y).green(),
                              image.pixelColor(x, y).blue()}) > 150) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair{first, last};
    };
    struct Case {
        Qt::LayoutDirection direction;
        int section;
    };
    const Case cases[] = {
        {Qt::RightToLeft, 2},  // a decimal: at the left edge in right-to-left
        {Qt::RightToLeft, 1},  // a text: at the right edge
        {Qt::LeftToRight, 2},
        {Qt::LeftToRight, 1},
    };
    for (const Case& c : cases) {
        table->setLayoutDirection(c.direction);
        QCoreApplication::processEvents();
        const auto drawn = ink(0, c.section);
        ASSERT_GE(drawn.first, 0) << c.section;
        QLineEdit* editor = openEditor(0, c.section);
        ASSERT_NE(editor, nullptr);
        const auto edited = ink(0, c.section, editor);
        EXPECT_LE(std::abs(edited.first - drawn.first), 3) << c.direction << " " << c.section;
        EXPECT_LE(std::abs(edited.second - drawn.second), 3) << c.direction << " " << c.section;
        QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_TRUE(test::processEventsUntil(
            [&] { return table->indexWidget(table->model()->index(0, c.section)) == nullptr; }));
    }
}

TEST_F(TableFixture, StripesSelectionAndGridLinesOverBlack) {
    table->selectRow(2);
    table->resize(900, 200);
    const QImage image = test::renderWidget(*table, Qt::black);
    const QColor base = QColor::fromRgbF(0.03f, 0.11f, 0.15f, 0.55f);
    const auto over = [](QColor under, QColor layer) {
        const double a = layer.alphaF();
        return QColor::fromRgbF(static_cast<float>(layer.redF() * a + under.redF() * (1 - a)),
                                static_cast<float>(layer.greenF() * a + under.greenF() * (1 - a)),
                                static_cast<float>(layer.blueF() * a + under.blueF() * (1 - a)));
    };
    const QColor ground = over(Qt::black, base);
    const int x = table->columnViewportPosition(1) + 4;  // inside the cell, left of its text
    const int top = table->horizontalHeader()->height();
    const auto at = [&](int row) { return image.pixelColor(x, top + table->rowViewportPosition(row) + 3); };
    EXPECT_TRUE(test::nearColor(at(0), over(ground, SheetCellDelegate::evenStripe), 2)) << at(0).name().toStdString();
    EXPECT_TRUE(test::nearColor(at(1), over(ground, SheetCellDelegate::oddStripe), 2)) << at(1).name().toStdString();
    EXPECT_TRUE(test::nearColor(
        at(2), over(over(ground, SheetCellDelegate::evenStripe), SheetCellDelegate::selectionColor()), 2))
        << at(2).name().toStdString();
    // The bottom grid line of row 0.
    const QColor line = image.pixelColor(x, top + table->rowViewportPosition(0) + 27);
    EXPECT_TRUE(
        test::nearColor(line, over(over(ground, SheetCellDelegate::evenStripe), SheetCellDelegate::gridColor), 2))
        << line.name().toStdString();
    // Past the last column the rows are striped and selected all the same.
    const int past = table->columnViewportPosition(5) + table->columnWidth(5) + 10;
    ASSERT_LT(past, table->viewport()->width());
    EXPECT_EQ(image.pixelColor(past, top + table->rowViewportPosition(0) + 3), at(0));
    EXPECT_EQ(image.pixelColor(past, top + table->rowViewportPosition(1) + 3), at(1));
    EXPECT_EQ(image.pixelColor(past, top + table->rowViewportPosition(2) + 3), at(2));
    // The header's fill.
    EXPECT_TRUE(test::nearColor(image.pixelColor(x, 10), over(Qt::black, SheetHeaderView::fillColor()), 2));
}

TEST(SheetCellDelegateTests, TextIsCentredVerticallyInsideTheInsets) {
    struct Case {
        QRectF cell;
        qreal inset, textHeight;
        QRectF expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 28}, 8, 15, {8, 6, 84, 15}},
        {{10, 28, 58, 28}, 10, 14, {20, 35, 38, 14}},
        {{0, 0, 100, 10}, 8, 15, {8, 0, 84, 10}},  // too tall: from the top, cut to the cell
    };
    for (const Case& c : cases) EXPECT_EQ(SheetCellDelegate::textRect(c.cell, c.inset, c.textHeight), c.expected);
}

TEST(SheetTableModelTests, WithNoColumnsOnlyTheGutterShowsAndRowsStillCount) {
    SheetDataStore store;
    store.createBlankSheet(1, 3, "blank");
    VirtualizedSheetTableView table(store);
    table.sync(1, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(table.model()->columnCount(), 1);
    EXPECT_EQ(table.model()->rowCount(), 3);
    EXPECT_EQ(table.horizontalHeader()->sectionSize(0), 58);
}

// Rows past those shown before a reload come in steps: a screenful and more with the reset, the rest appended in
// later turns (no second reset); the same count again is shown at once; the view stays where the user looks while
// rows are appended, and repaints once the row header has followed; a selected row past the first step is shown
// and selected with the reset.
// Text typed into an open editor shows as it is typed while rows are revealed: an append then holds no repaint.
TEST(SheetTableModelTests, AnOpenEditorKeepsRepaintingWhileRowsAreRevealed) {
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(SheetTableModel::revealStep * 2),
                                                std::vector<std::string>{"x"});
    LoadedSheetPayload payload;
    payload.columns = {{0, "x", SheetColumnType::text}};
    payload.rows = SheetRows::fromVectors(cells, 1);
    SheetDataStore store;
    store.load(std::move(payload));
    VirtualizedSheetTableView table(store);
    table.resize(400, 300);
    table.show();
    table.sync(1, store.columns(), store.sortSpec(), std::nullopt);
    const QModelIndex cell = table.model()->index(0, 1);
    table.setCurrentIndex(cell);
    table.edit(cell);
    ASSERT_NE(table.indexWidget(cell), nullptr);
    table.sheetModel().revealAtLeast(2 * SheetTableModel::resetStep);
    EXPECT_TRUE(table.viewport()->updatesEnabled());
}

TEST(SheetTableModelTests, ALargeReloadShowsItsRowsInSteps) {
    const int count = SheetTableModel::revealStep * 2 + 5;
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(count), std::vector<std::string>{"x"});
    LoadedSheetPayload payload;
    payload.columns = {{0, "x", SheetColumnType::text}};
    payload.rows = SheetRows::fromVectors(cells, 1);
    SheetDataStore store;
    store.load(std::move(payload));

    VirtualizedSheetTableView table(store);
    QSignalSpy resets(table.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(table.model(), &QAbstractItemModel::rowsInserted);
    table.sync(1, store.columns(), store.sortSpec(), std::nullopt);
    EXPECT_EQ(table.model()->rowCount(), SheetTableModel::resetStep);
    EXPECT_EQ(table.sheetModel().targetRowCount(), count);
    ASSERT_TRUE(test::processEventsUntil([&] { return table.model()->rowCount() == count; }));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 2);
    table.sync(2, store.columns(), store.sortSpec(), std::nullopt);
    EXPECT_EQ(table.model()->rowCount(), count);

    // Rows appended while the user looks at the first ones leave the view where it was; the last is reachable.
    VirtualizedSheetTableView scrolled(store);
    scrolled.resize(400, 300);
    scrolled.show();
    scrolled.sync(1, store.columns(), store.sortSpec(), std::nullopt);
    // After an append that outgrows the row header's list of items, the viewport repaints only once they were
    // touched, in later turns; a smaller one repaints at once.
    scrolled.sheetModel().revealAtLeast(SheetTableModel::resetStep + 1);
    EXPECT_TRUE(scrolled.viewport()->updatesEnabled());
    scrolled.sheetModel().revealAtLeast(2 * SheetTableModel::resetStep);
    EXPECT_FALSE(scrolled.viewport()->updatesEnabled());
    const int seen = SheetTableModel::resetStep / 2;
    scrolled.scrollTo(scrolled.model()->index(seen, 1), QAbstractItemView::PositionAtTop);
    const int offset = scrolled.verticalScrollBar()->value();
    EXPECT_EQ(scrolled.rowAt(0), seen);
    // A scroll meanwhile is shown at once.
    EXPECT_TRUE(scrolled.viewport()->updatesEnabled());
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return scrolled.model()->rowCount() == count && scrolled.viewport()->updatesEnabled(); }));
    EXPECT_EQ(scrolled.verticalScrollBar()->value(), offset);
    EXPECT_EQ(scrolled.rowAt(0), seen);
    scrolled.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(scrolled.rowAt(scrolled.viewport()->height() - 1), count - 1);

    VirtualizedSheetTableView selecting(store);
    std::vector<std::optional<int>> reported;
    selecting.onSelectRow = [&](std::optional<int> row) { reported.push_back(row); };
    selecting.sync(1, store.columns(), store.sortSpec(), count - 1);
    EXPECT_EQ(selecting.model()->rowCount(), count);
    ASSERT_EQ(selecting.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(selecting.selectionModel()->selectedRows().front().row(), count - 1);
    EXPECT_TRUE(reported.empty()) << "the row is there: nothing to report";
}

// A store of `count` rows of one text column.
void loadRows(SheetDataStore& store, int count) {
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(count), std::vector<std::string>{"x"});
    cells.front().front() = "first";
    LoadedSheetPayload payload;
    payload.columns = {{0, "x", SheetColumnType::text}};
    payload.rows = SheetRows::fromVectors(cells, 1);
    store.load(std::move(payload));
}

// Once the viewport has shown a reset, it repaints only when the last step has come: each repaint after an append
// would lay out every row again. The first paint after a reset or a scroll is never held, and what the user does
// or a viewport made larger shows at once; a viewport made smaller (a toast's lane opening) keeps the hold.
TEST(SheetTableModelTests, ARevealRepaintsOnceItsLastStepHasCome) {
    const int count = SheetTableModel::revealStep * 2 + 5;
    SheetDataStore store;
    loadRows(store, count);
    VirtualizedSheetTableView table(store);
    table.resize(400, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Within a capacity of the row header's list: no item moves.
    const int withinList = SheetTableModel::resetStep + 10;

    table.sync(1, store.columns(), store.sortSpec(), std::nullopt);
    table.sheetModel().revealAtLeast(withinList);
    EXPECT_TRUE(table.viewport()->updatesEnabled()) << "the reset is not painted yet";

    table.sync(2, store.columns(), store.sortSpec(), std::nullopt);
    ASSERT_EQ(table.model()->rowCount(), withinList) << "the rows shown before stay";
    table.viewport()->repaint();
    table.sheetModel().revealAtLeast(withinList + 5);
    EXPECT_FALSE(table.viewport()->updatesEnabled());
    table.resize(400, 250);
    EXPECT_FALSE(table.viewport()->updatesEnabled()) << "a smaller viewport shows nothing new";
    table.resize(400, 300);
    EXPECT_TRUE(table.viewport()->updatesEnabled()) << "a larger one shows more rows";
    table.sheetModel().revealAtLeast(withinList + 10);
    EXPECT_TRUE(table.viewport()->updatesEnabled()) << "held only once the larger viewport was painted";
    table.viewport()->repaint();
    table.sheetModel().revealAtLeast(withinList + 20);
    EXPECT_FALSE(table.viewport()->updatesEnabled());
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->value() + 28);
    EXPECT_TRUE(table.viewport()->updatesEnabled()) << "a scroll is shown at once";

    table.viewport()->repaint();
    table.sheetModel().revealAtLeast(withinList + 30);
    ASSERT_FALSE(table.viewport()->updatesEnabled());
    ASSERT_TRUE(test::processEventsUntil([&] { return table.viewport()->updatesEnabled(); }));
    EXPECT_EQ(table.model()->rowCount(), count) << "held until the last step";
}

// A reset that keeps less than half of the rows shown lets the row header drop them all at once (an empty reset
// first) instead of walking each one, then shows its rows in steps; one that keeps more shows them at once.
TEST(SheetTableModelTests, AReloadKeepingFewRowsDropsTheShownOnesAtOnce) {
    const int count = SheetTableModel::revealStep * 2 + 5;
    SheetDataStore store;
    loadRows(store, count);
    VirtualizedSheetTableView table(store);
    std::vector<int> resetRows;
    QObject::connect(table.model(), &QAbstractItemModel::modelReset,
                     [&] { resetRows.push_back(table.verticalHeader()->count()); });
    table.sync(1, store.columns(), store.sortSpec(), std::nullopt);
    table.sheetModel().revealAtLeast(count);
    ASSERT_EQ(table.verticalHeader()->count(), count);

    resetRows.clear();
    store.setSearchQuery("first");
    table.sync(2, store.columns(), store.sortSpec(), std::nullopt);
    EXPECT_EQ(resetRows, (std::vector<int>{0, 1}));
    EXPECT_EQ(table.model()->index(0, 1).data().toString(), QStringLiteral("first"));

    resetRows.clear();
    store.setSearchQuery("");
    table.sync(3, store.columns(), store.sortSpec(), std::nullopt);
    table.sheetModel().revealAtLeast(count);
    store.deleteVisibleRow(0);
    table.sync(4, store.columns(), store.sortSpec(), std::nullopt);
    EXPECT_EQ(resetRows, (std::vector<int>{SheetTableModel::resetStep, count - 1}));
}

}  // namespace
}  // namespace zuva

namespace zuva {
namespace {

// Devanagari and Arabic alone on a line are laid out with their fallback fonts' taller ascents; a cell's text and a
// column's title sit on the baseline of their fonts whatever the script.
TEST(SheetGridTextTests, CellsAndTitlesInEveryScriptShareOneBaseline) {
    QStandardItemModel model(1, 2);
    SheetCellDelegate delegate;
    const auto cell = [&](const QString& text) {
        const QModelIndex index = model.index(0, 1);
        model.setData(index, text);
        model.setData(index, QColor(Qt::white), Qt::ForegroundRole);
        model.setData(index, QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)),
                      Qt::TextAlignmentRole);
        QImage image(200, SheetCellDelegate::rowHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, index);
        return image;
    };
    SheetHeaderView header;
    header.setModel(&model);
    header.resize(400, SheetHeaderView::headerHeight);
    header.resizeSection(1, 200);
    const auto title = [&](const QString& text) {
        model.setHeaderData(1, Qt::Horizontal, text);
        return test::renderWidget(header, Qt::black);
    };
    struct Drawn {
        const char* name;
        std::function<QImage(const QString&)> draw;
        QFont font;
    };
    for (const Drawn& drawn :
         {Drawn{"cell", cell, SheetCellDelegate::cellFont()}, Drawn{"title", title, SheetHeaderView::titleFont()}}) {
        EXPECT_EQ(test::textsOffTheBaseline(drawn.draw, drawn.font), "") << drawn.name;
    }
}

}  // namespace
}  // namespace zuva
