#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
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
        table->onSelectColumn = [this](SheetColumnId column) { calls.push_back("column " + positionOf(column)); };
        table->onHeaderClickSort = [this](SheetColumnId column) { calls.push_back("sort " + positionOf(column)); };
        table->onCommitCellEdit = [this](int row, int column, const std::string& text) {
            calls.push_back("commit " + std::to_string(row) + " " + std::to_string(column) + " " + text);
        };
        table->resize(900, 300);
        sync();
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    // Where the column a callback named stands in the store, "?" for none of its columns.
    std::string positionOf(SheetColumnId column) const {
        const auto position = positionOfColumn(store.columns(), column);
        return position ? std::to_string(*position) : "?";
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

// An edit whose rows were reloaded under it (a sort landed) goes to the row it was typed into, wherever the rows
// shown put it now; when that row is gone from them, or the sheet changed meanwhile, it is said to be lost.
TEST_F(TableFixture, AnEditWhoseRowsWereReloadedUnderItGoesToItsRowOrIsSaidLost) {
    int lost = 0;
    table->onCellEditLost = [&] { ++lost; };
    auto* delegate = qobject_cast<SheetCellDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex index = table->model()->index(2, 1);
    const std::uint32_t typedInto = store.visibleRowIndices()[2];
    const auto placeOfTypedRow = [&] {
        const auto& shown = store.visibleRowIndices();
        return static_cast<int>(std::find(shown.begin(), shown.end(), typedInto) - shown.begin());
    };
    // The editor as it was when a reload landed: its text is handed to the delegate after the reset.
    std::unique_ptr<QWidget> editor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    auto* field = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Eskisehir"));
    store.toggleSort(store.columnId(0));
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    ASSERT_NE(placeOfTypedRow(), 2) << "the sort moved the row";
    delegate->setModelData(editor.get(), table->model(), table->model()->index(2, 1));
    EXPECT_TRUE(test::processEventsUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"commit " + std::to_string(placeOfTypedRow()) + " 0 Eskisehir"});

    // Committed, but a reload lands before the edit is handed on (the editor closes first): the same.
    calls.clear();
    std::unique_ptr<QWidget> late(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    qobject_cast<QLineEdit*>(late.get())->setText(QStringLiteral("Sivas"));
    const std::uint32_t lateRow = store.visibleRowIndices()[2];
    delegate->setModelData(late.get(), table->model(), table->model()->index(2, 1));
    store.toggleSort(store.columnId(0));  // descending
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    QCoreApplication::processEvents();
    const auto& shown = store.visibleRowIndices();
    const auto lateAt = static_cast<int>(std::find(shown.begin(), shown.end(), lateRow) - shown.begin());
    EXPECT_EQ(calls, std::vector<std::string>{"commit " + std::to_string(lateAt) + " 0 Sivas"});
    EXPECT_EQ(lost, 0);

    // Its row searched away, or the sheet changed, before the edit is handed on: nothing is stored, and it is said.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"searched away", [&] { store.setSearchQuery("no row has this"); }},
        {"the sheet changed", [&] { store.appendEmptyRow(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        store.setSearchQuery({});
        table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
        calls.clear();
        lost = 0;
        std::unique_ptr<QWidget> gone(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
        qobject_cast<QLineEdit*>(gone.get())->setText(QStringLiteral("Konya"));
        change();
        table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
        delegate->setModelData(gone.get(), table->model(), table->model()->index(0, 1));
        QCoreApplication::processEvents();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(lost, 1);
    }

    // An editor opened and left as it was: a change landing under it loses nothing, and nothing is said.
    calls.clear();
    lost = 0;
    std::unique_ptr<QWidget> untouched(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
    delegate->setEditorData(untouched.get(), index);
    store.appendEmptyRow();
    table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
    delegate->setModelData(untouched.get(), table->model(), table->model()->index(0, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lost, 0);
}

// An editor still open when the rows are reloaded under it (Qt would destroy it with the reset, its text unread):
// what was typed goes to the row it was typed into, wherever the reload put it, or is said to be lost.
TEST_F(TableFixture, AnEditorOpenAsTheRowsReloadKeepsItsTextOrSaysItWasLost) {
    const struct {
        const char* name;
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"sorted", [&] { store.toggleSort(store.columnId(0)); }, true},
        {"searched away", [&] { store.setSearchQuery("no row has this"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setSearchQuery({});
        table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
        int lost = 0;
        table->onCellEditLost = [&] { ++lost; };
        // Opened as a double click opens it, on the current cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(2, 1)));
        ASSERT_NE(editor, nullptr);
        const std::uint32_t typedInto = store.visibleRowIndices()[2];
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Eskisehir"));
        calls.clear();
        c.change();
        table->sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
        const auto handedOn = [&] {
            return lost > 0 ||
                   std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.starts_with("commit"); });
        };
        EXPECT_TRUE(test::processEventsUntil(handedOn));
        std::erase_if(calls, [](const std::string& call) { return !call.starts_with("commit"); });
        const auto& shown = store.visibleRowIndices();
        const auto at = std::find(shown.begin(), shown.end(), typedInto);
        if (c.kept) {
            ASSERT_NE(at, shown.end());
            ASSERT_NE(at - shown.begin(), 2) << "the sort moved the row";
            EXPECT_EQ(calls, std::vector<std::string>{"commit " + std::to_string(at - shown.begin()) + " 0 Eskisehir"});
            EXPECT_EQ(lost, 0);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(lost, 1);
        }
    }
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

// A data cell painted by the delegate over black: the text white and aligned to the left.
QImage paintedCell(const QString& text) {
    QStandardItemModel model(1, 2);
    const QModelIndex index = model.index(0, 1);
    model.setData(index, text);
    model.setData(index, QColor(Qt::white), Qt::ForegroundRole);
    model.setData(index, QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)), Qt::TextAlignmentRole);
    QImage image(200, SheetCellDelegate::rowHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    SheetCellDelegate().paint(&painter, option, index);
    return image;
}

TEST(SheetCellDelegateTests, ALineBreakShowsAsTheSpaceTheEditorShows) {
    const QImage spaced = paintedCell("multi line");
    for (const char* broken : {"multi\nline", "multi\r\nline", "multi\rline"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(paintedCell(broken), spaced);
    }
    EXPECT_NE(paintedCell("multiline"), spaced);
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

// A store of `count` rows of one text column: "r0", "r1", …
void loadNumberedRows(SheetDataStore& store, int count) {
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) cells[static_cast<std::size_t>(row)] = {"r" + std::to_string(row)};
    LoadedSheetPayload payload;
    payload.columns = {{0, "x", SheetColumnType::text}};
    payload.rows = SheetRows::fromVectors(cells, 1);
    store.load(std::move(payload));
}

// Counts the cells a paint reads.
class CountingModel : public SheetTableModel {
public:
    using SheetTableModel::SheetTableModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) ++reads;
        return SheetTableModel::data(index, role);
    }
    mutable long reads = 0;
};

// A table over `count` numbered rows, shown offscreen at 400 × 300, synced at revision 1; with `countReads` its
// model counts the cells read.
struct NumberedTable {
    explicit NumberedTable(int count, bool countReads = false) {
        loadNumberedRows(store, count);
        if (countReads) counting = new CountingModel(store);
        table = counting ? std::make_unique<VirtualizedSheetTableView>(counting)
                         : std::make_unique<VirtualizedSheetTableView>(store);
        table->resize(400, 300);
        table->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        table->sync(1, store.columns(), store.sortSpec(), std::nullopt);
        QCoreApplication::processEvents();
    }
    // The text shown in `section` at the viewport's height `y`.
    QString shownAt(int y, int section) const {
        return table->model()->index(table->rowAt(y), section).data().toString();
    }
    void scrollToRow(int row) {
        table->scrollToSheetRow(row, QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
    }
    SheetDataStore store;
    CountingModel* counting = nullptr;  // owned by the table
    std::unique_ptr<VirtualizedSheetTableView> table;
};

// The row header (Qt keeps state per section of it) and a paint touch as much for a million rows as for a
// thousand: the model shows a window of rows, the scroll bar spans the sheet.
TEST(SheetTableModelTests, TheTablesWorkFollowsTheScreenNotTheSheet) {
    struct Seen {
        int headerSections;
        long cellsRead;
    };
    const auto seen = [](int count) {
        NumberedTable shown(count, true);
        VirtualizedSheetTableView& table = *shown.table;
        EXPECT_EQ(table.verticalScrollBar()->maximum(), count * 28 - table.viewport()->height()) << count;
        shown.scrollToRow(count / 2);
        EXPECT_EQ(shown.shownAt(0, 0), QString::number(count / 2 + 1)) << count;
        shown.counting->reads = 0;
        table.viewport()->repaint();
        return Seen{table.verticalHeader()->count(), shown.counting->reads};
    };
    const Seen thousand = seen(1000);
    const Seen million = seen(1'000'000);
    EXPECT_EQ(thousand.headerSections, SheetTableModel::minimumWindowRows);
    EXPECT_EQ(million.headerSections, thousand.headerSections);
    EXPECT_GT(thousand.cellsRead, 0);
    EXPECT_EQ(million.cellsRead, thousand.cellsRead);
}

// The scroll bar counts pixels while the sheet's fit in its value, rows past that (about 76.7 million rows).
TEST(SheetTableModelTests, TheScrollBarCountsRowsOnlyPastWhatItCanCountInPixels) {
    struct Case {
        int rows, unit;
    };
    const Case cases[] = {{0, 1},          {1'000'000, 1},   {20'000'000, 1},
                          {76'695'844, 1}, {76'695'845, 28}, {2'000'000'000, 28}};
    for (const Case& c : cases) EXPECT_EQ(VirtualizedSheetTableView::scrollUnit(c.rows), c.unit) << c.rows;
}

// The row-number column widens for the last row's number (past 99,999 rows it would be cut), also when a reload
// brings more rows, and never narrower than its 58 px.
TEST(SheetTableModelTests, TheLastRowNumberFitsTheGutter) {
    const auto fits = [](const VirtualizedSheetTableView& table, int rows) {
        const QFontMetricsF metrics(SheetCellDelegate::gutterFont());
        const qreal needed = metrics.horizontalAdvance(QString::number(rows)) + 2 * SheetCellDelegate::gutterInset;
        return table.sheetHeader().sectionSize(0) >= needed;
    };
    NumberedTable shown(1'000);
    EXPECT_EQ(shown.table->sheetHeader().sectionSize(0), 58);
    loadNumberedRows(shown.store, 2'000'000);
    shown.table->sync(2, shown.store.columns(), shown.store.sortSpec(), std::nullopt);
    EXPECT_TRUE(fits(*shown.table, 2'000'000)) << shown.table->sheetHeader().sectionSize(0);
    EXPECT_LE(VirtualizedSheetTableView::gutterWidthFor(2'000'000'000), 96);
    EXPECT_EQ(VirtualizedSheetTableView::gutterWidthFor(0), 58);
}

// Wherever the user scrolls, the row numbers and cells shown are those of the sheet rows under the viewport, striped
// by their sheet row; the window moves only when the screen leaves it.
TEST(SheetTableModelTests, RowNumbersAndStripesFollowTheScroll) {
    constexpr int count = 100'000;
    NumberedTable shown(count);
    VirtualizedSheetTableView& table = *shown.table;
    const int height = table.viewport()->height();
    const auto stripeAt = [&](int y) {
        return test::renderWidget(*table.viewport(), Qt::black).pixelColor(table.columnViewportPosition(1) + 3, y);
    };
    const QColor even = stripeAt(3), odd = stripeAt(28 + 3);
    ASSERT_NE(even, odd);
    bool oddStart = false;
    for (const int row : {1, 50'000, 50'001, 50'005, 777, count - 3}) {
        shown.scrollToRow(row);
        const auto [top, bottom] = table.shownSheetRows();
        EXPECT_EQ(top, std::min(row, count - height / 28 - 1)) << row;
        EXPECT_EQ(bottom, top + height / 28) << row;
        EXPECT_EQ(shown.shownAt(0, 0), QString::number(top + 1)) << row;
        EXPECT_EQ(shown.shownAt(0, 1), QString::fromStdString("r" + std::to_string(top))) << row;
        EXPECT_EQ(shown.shownAt(height - 1, 0), QString::number(bottom + 1)) << row;
        // The second row shown: the first may be cut at the top.
        EXPECT_EQ(stripeAt(table.rowViewportPosition(table.rowAt(0) + 1) + 3), top % 2 == 0 ? odd : even) << row;
        oddStart = oddStart || table.sheetModel().windowStart() % 2 == 1;
    }
    EXPECT_TRUE(oddStart) << "a window starting at an odd row was seen";
    // A row's worth of scrolling within the window leaves it where it is.
    shown.scrollToRow(50'000);
    const int start = table.sheetModel().windowStart();
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->value() + 28);
    EXPECT_EQ(table.sheetModel().windowStart(), start);
    EXPECT_EQ(shown.shownAt(0, 0), QStringLiteral("50002"));
    table.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.shownAt(height - 1, 0), QString::number(count));
}

// The user's selection is a sheet row: reported as one, highlighted wherever the window stands, kept while the
// window lets it go; the controller's row is shown selected once it scrolls into view.
TEST(SheetTableModelTests, TheSelectedRowIsASheetRow) {
    constexpr int count = 20'000;
    NumberedTable shown(count);
    VirtualizedSheetTableView& table = *shown.table;
    std::vector<std::optional<int>> reported;
    table.onSelectRow = [&](std::optional<int> row) { reported.push_back(row); };
    shown.scrollToRow(12'000);
    // A click on a row number.
    const QModelIndex third = table.model()->index(table.rowAt(0) + 2, 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(third).center());
    EXPECT_EQ(reported, std::vector<std::optional<int>>{12'002});
    shown.scrollToRow(100);
    EXPECT_TRUE(table.selectionModel()->selectedRows().isEmpty()) << "not in the window";
    shown.scrollToRow(11'990);
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.sheetModel().sheetRow(table.selectionModel()->selectedRows().front().row()), 12'002);
    EXPECT_EQ(reported.size(), 1u) << "scrolling reports nothing";

    table.sync(1, shown.store.columns(), shown.store.sortSpec(), 300);
    EXPECT_TRUE(table.selectionModel()->selectedRows().isEmpty());
    shown.scrollToRow(290);
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.sheetModel().sheetRow(table.selectionModel()->selectedRows().front().row()), 300);
    EXPECT_EQ(reported.size(), 1u) << "the controller's own row is not reported back";
}

// Keys move the current cell over the whole sheet, the window following: down past the window, a page, the ends.
TEST(SheetTableModelTests, KeysMoveOverTheWholeSheet) {
    constexpr int count = 20'000;
    NumberedTable shown(count);
    VirtualizedSheetTableView& table = *shown.table;
    std::optional<int> selected;
    table.onSelectRow = [&](std::optional<int> row) { selected = row; };
    table.setFocus();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(0, 1)).center());
    ASSERT_EQ(selected, 0);
    const int page = table.viewport()->height() / 28;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int repeat, expected, section;
    };
    constexpr int pastTheWindow = SheetTableModel::minimumWindowRows + 10;
    const Case cases[] = {
        {Qt::Key_Down, {}, pastTheWindow, pastTheWindow, 1},
        {Qt::Key_PageDown, {}, 1, pastTheWindow + page, 1},
        {Qt::Key_End, Qt::ControlModifier, 1, count - 1, 1},  // the last row and column: one column here
        {Qt::Key_Down, {}, 1, count - 1, 1},
        {Qt::Key_Up, {}, 2, count - 3, 1},
        {Qt::Key_Home, Qt::ControlModifier, 1, 0, 0},  // the first row and column: the row numbers
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.repeat; ++i) QTest::keyClick(&table, c.key, c.modifiers);
        EXPECT_EQ(selected, c.expected) << c.key;
        const auto [top, bottom] = table.shownSheetRows();
        EXPECT_TRUE(top <= c.expected && c.expected <= bottom) << c.key << ": " << top << "…" << bottom;
        EXPECT_EQ(table.sheetModel().sheetRow(table.currentIndex().row()), c.expected) << c.key;
        EXPECT_EQ(table.currentIndex().column(), c.section) << c.key;
    }
    // Scrolled far from the current cell, a key moves on from it.
    shown.scrollToRow(15'000);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(table.shownSheetRows().first, 1);
}

// An open editor moves with its row while the window holds it; scrolled out of the window it is committed, its edit
// handed on with its sheet row.
TEST(SheetTableModelTests, AnEditorScrolledOutOfTheWindowIsCommitted) {
    constexpr int count = 20'000;
    NumberedTable shown(count);
    VirtualizedSheetTableView& table = *shown.table;
    std::vector<std::string> commits;
    table.onCommitCellEdit = [&](int row, int column, const std::string& text) {
        commits.push_back(std::to_string(row) + " " + std::to_string(column) + " " + text);
    };
    shown.scrollToRow(5000);
    const QModelIndex cell = table.model()->index(table.rowAt(0) + 1, 1);
    table.setCurrentIndex(cell);
    table.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    const QPointer<QLineEdit> closing(editor);
    // Within the window: the editor stays on its row.
    shown.scrollToRow(4990);
    ASSERT_EQ(table.indexWidget(table.sheetIndex(5001, 1)), editor);
    EXPECT_EQ(editor->geometry().center().y(), table.visualRect(table.sheetIndex(5001, 1)).center().y());
    EXPECT_TRUE(commits.empty());
    shown.scrollToRow(15'000);
    ASSERT_TRUE(test::processEventsUntil([&] { return !commits.empty(); }));
    EXPECT_EQ(commits, std::vector<std::string>{"5001 0 typed"});
    EXPECT_TRUE(!closing || closing->isHidden()) << "the editor closed";
}

// A viewport tall enough to change how many rows the window holds keeps the text of an open editor: rows taken off
// the window's end commit it, rows added where the sheet ends leave it on its row.
TEST(SheetTableModelTests, AnEditorKeepsItsTextWhenTheWindowChangesSize) {
    struct Case {
        const char* name;
        int count, firstHeight, secondHeight, scrolledTo, editedRow;
        bool stillOpen;
    };
    // 4000 pixels hold more screens than the window's least rows; 300 fewer.
    const Case cases[] = {
        {"shrinks", 20'000, 4000, 300, 140, 270, false},
        {"grows at the sheet's end", 1000, 300, 4000, 999, 999, true},
    };
    for (const Case& c : cases) {
        NumberedTable shown(c.count);
        VirtualizedSheetTableView& table = *shown.table;
        std::vector<std::string> commits;
        table.onCommitCellEdit = [&](int row, int column, const std::string& text) {
            commits.push_back(std::to_string(row) + " " + std::to_string(column) + " " + text);
        };
        table.resize(400, c.firstHeight);
        QCoreApplication::processEvents();
        shown.scrollToRow(c.scrolledTo);
        const QModelIndex cell = table.sheetIndex(c.editedRow, 1);
        ASSERT_TRUE(cell.isValid()) << c.name;
        table.setCurrentIndex(cell);
        table.edit(cell);
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(table.indexWidget(cell));
        ASSERT_NE(editor, nullptr) << c.name;
        editor->setText(QStringLiteral("typed"));
        const int rowsBefore = table.sheetModel().rowCount();
        table.resize(400, c.secondHeight);
        QCoreApplication::processEvents();
        EXPECT_GT(std::max(rowsBefore, table.sheetModel().rowCount()), SheetTableModel::minimumWindowRows) << c.name;
        if (c.stillOpen) {
            EXPECT_EQ(table.indexWidget(table.sheetIndex(c.editedRow, 1)), editor.data()) << c.name;
            EXPECT_EQ(editor ? editor->text() : QString(), QStringLiteral("typed")) << c.name;
            EXPECT_TRUE(commits.empty()) << c.name;
        } else {
            (void)test::processEventsUntil([&] { return !commits.empty(); }, 2000);
            EXPECT_EQ(commits, std::vector<std::string>{std::to_string(c.editedRow) + " 0 typed"}) << c.name;
        }
    }
}

// A viewport that shrinks so far that the window holds fewer rows leaves the selected row and the scroll where they
// were, even when the window lets the selected row go.
TEST(SheetTableModelTests, AShrinkingViewportKeepsTheSelectedRowAndTheScroll) {
    NumberedTable shown(20'000);
    VirtualizedSheetTableView& table = *shown.table;
    std::vector<std::optional<int>> reported;
    table.onSelectRow = [&](std::optional<int> row) { reported.push_back(row); };
    table.resize(400, 4000);
    QCoreApplication::processEvents();
    shown.scrollToRow(140);
    const int tall = table.sheetModel().rowCount();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.sheetIndex(270, 1)).center());
    ASSERT_EQ(reported, std::vector<std::optional<int>>{270});
    table.resize(400, 300);
    QCoreApplication::processEvents();
    ASSERT_LT(table.sheetModel().rowCount(), tall) << "the window holds fewer rows";
    EXPECT_EQ(reported, std::vector<std::optional<int>>{270});
    EXPECT_EQ(table.shownSheetRows().first, 140);
    shown.scrollToRow(265);
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.sheetModel().sheetRow(table.selectionModel()->selectedRows().front().row()), 270);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(reported.back(), 271) << "keys move on from the current cell";
}

// Right to left, the row numbers stand at the right edge, the first column beside them.
TEST_F(TableFixture, RightToLeftTheRowNumbersStandAtTheRight) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        table->setLayoutDirection(direction);
        QCoreApplication::processEvents();
        const QRect gutter = table->visualRect(table->model()->index(0, 0));
        const QRect first = table->visualRect(table->model()->index(0, 1));
        if (direction == Qt::RightToLeft) {
            EXPECT_EQ(gutter.right(), table->viewport()->width() - 1);
            EXPECT_EQ(first.right() + 1, gutter.left());
        } else {
            EXPECT_EQ(gutter.left(), 0);
            EXPECT_EQ(gutter.right() + 1, first.left());
        }
        // The number's ink is inside its cell.
        const QImage image = test::renderWidget(*table->viewport(), Qt::black);
        int ink = 0;
        for (int x = gutter.left(); x <= gutter.right(); ++x)
            for (int y = gutter.top(); y <= gutter.bottom() - 1; ++y)
                if (image.pixelColor(x, y).red() > 80) ++ink;
        EXPECT_GT(ink, 0) << direction;
    }
}

}  // namespace
}  // namespace zuva

namespace zuva {
namespace {

// Devanagari and Arabic alone on a line are laid out with their fallback fonts' taller ascents; a cell's text and a
// column's title sit on the baseline of their fonts whatever the script.
TEST(SheetGridTextTests, CellsAndTitlesInEveryScriptShareOneBaseline) {
    QStandardItemModel model(1, 2);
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
    for (const Drawn& drawn : {Drawn{"cell", paintedCell, SheetCellDelegate::cellFont()},
                               Drawn{"title", title, SheetHeaderView::titleFont()}}) {
        EXPECT_EQ(test::textsOffTheBaseline(drawn.draw, drawn.font), "") << drawn.name;
    }
}

}  // namespace
}  // namespace zuva
