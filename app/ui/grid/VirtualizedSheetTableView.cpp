#include "app/ui/grid/VirtualizedSheetTableView.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "app/ui/grid/SheetCellDelegate.h"
#include "app/ui/grid/SheetHeaderView.h"
#include "app/ui/grid/SheetTableModel.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"

namespace zuva {
namespace {

// The table keeps its dark look whatever the system theme.
QPalette darkPalette(QPalette palette) {
    const QColor background = QColor::fromRgbF(0.03f, 0.11f, 0.15f, 0.55f);
    const QColor chrome = QColor::fromRgbF(0.03f, 0.14f, 0.19f);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::AlternateBase, background);
        palette.setColor(group, QPalette::Window, chrome);
        palette.setColor(group, QPalette::Button, chrome);
        palette.setColor(group, QPalette::Text, zuvaWhite(0.92));
        palette.setColor(group, QPalette::WindowText, zuvaWhite(0.92));
        palette.setColor(group, QPalette::ButtonText, zuvaWhite(0.92));
        // The delegate draws the selection; the style's own row highlight would double it.
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Light, zuvaWhite(0.20));
        palette.setColor(group, QPalette::Mid, zuvaWhite(0.12));
        palette.setColor(group, QPalette::Dark, zuvaBlack(0.5));
        palette.setColor(group, QPalette::Shadow, zuvaBlack(0.6));
    }
    return palette;
}

// Draws `text` once in `font` off screen: the glyphs it needs are rasterized and kept in the font's glyph cache,
// shared by every raster paint at that scale.
void drawOnce(const QFont& font, const QString& text, qreal ratio) {
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(0, 0), size), text, QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
}

QString characters(char16_t first, char16_t last) {
    QString text;
    for (char16_t c = first; c <= last; ++c) text += QChar(c);
    return text;
}

// The first document's first paint would otherwise rasterize every glyph it shows, in the turn that takes the
// document in: the glyphs the grid draws most are drawn once beforehand, a font per turn, from `next` on.
void warmGlyphCaches(QObject* context, qreal ratio, std::size_t next) {
    const QString ascii = characters(u' ', u'~');
    const std::vector<std::pair<QFont, QString>> fonts = {
        {SheetCellDelegate::cellFont(), ascii + characters(u'\u00C0', u'\u00FF')},
        {SheetCellDelegate::gutterFont(), characters(u'0', u'9')},
        {SheetHeaderView::titleFont(), ascii + QStringLiteral("\u25B2\u25BC")},
    };
    if (next >= fonts.size()) return;
    QTimer::singleShot(0, context, [context, ratio, next, font = fonts[next]] {
        drawOnce(font.first, font.second, ratio);
        warmGlyphCaches(context, ratio, next + 1);
    });
}

}  // namespace

VirtualizedSheetTableView::VirtualizedSheetTableView(const SheetDataStore& store, QWidget* parent)
    : VirtualizedSheetTableView(new SheetTableModel(store), parent) {}

VirtualizedSheetTableView::VirtualizedSheetTableView(SheetTableModel* model, QWidget* parent)
    : QTableView(parent), model_(model), header_(new SheetHeaderView(this)) {
    model_->setParent(this);
    setObjectName(QStringLiteral("sheetTable"));
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(new SheetCellDelegate(this));

    setFrameShape(QFrame::NoFrame);
    setPalette(darkPalette(palette()));
    setShowGrid(false);  // the delegate draws the grid lines in the design's colour
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setAlternatingRowColors(false);  // the delegate stripes the rows
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ZuvaOverlayScrollBars::attach(*this);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(SheetCellDelegate::rowHeight);
    rows->setDefaultSectionSize(SheetCellDelegate::rowHeight);

    header_->setMinimumSectionSize(SheetTableSync::gutterMinimumWidth);
    connect(header_, &QHeaderView::sectionClicked, this, &VirtualizedSheetTableView::headerClicked);
    connect(header_, &QHeaderView::sectionResized, this,
            [this](int section, int, int newWidth) { sectionResized(section, newWidth); });
    // A row a step, whatever the sheet's size (Qt would divide the viewport by the window's rows).
    verticalScrollBar()->setSingleStep(SheetCellDelegate::rowHeight);
    model_->onCellEditLost = [this] {
        if (onCellEditLost) onCellEditLost();
    };
    model_->onCommitCellEdit = [this](int row, int column, const std::string& text) {
        if (takenEdit_) {
            *takenEdit_ = std::make_tuple(row, column, text);
            return;
        }
        // Handed on once the editor has closed, so the reload the edit causes does not pull the rows from under
        // the closing editor, or sooner by commitOpenEditor(); rows reloaded meanwhile are followed by identity.
        pendingEdits_.push_back({row, column, text, model_->reloadGeneration(), model_->rowIdentity(row)});
        QMetaObject::invokeMethod(
            this, [this] { handOnPendingEdits(); }, Qt::QueuedConnection);
    };
    rebuildColumnWidths();
    static bool glyphsWarmed = false;
    if (!std::exchange(glyphsWarmed, true)) warmGlyphCaches(this, devicePixelRatioF(), 0);
}

void VirtualizedSheetTableView::sync(std::int64_t revision, const std::vector<SheetColumnSchema>& columns,
                                     const std::optional<SheetSortSpec>& sortSpec, std::optional<int> selectedRow) {
    const SheetTableSync::Decision decision = sync_.update(revision, columns, sortSpec);
    // Qt would destroy an open editor with the reset, its text unread: it is closed first, and its edit goes the way
    // of any closed editor's, to the row it was typed into.
    if (decision.rebuildColumns || decision.reloadRows) closeOpenEditor();
    if (decision.rebuildColumns) {
        model_->setColumns(columns, sortSpec, decision.reloadRows);
        rebuildColumnWidths();
    } else if (decision.reloadRows) {
        model_->reload();
        growGutterToRowNumbers();
    }
    if (decision.reloadRows) {
        // Qt forgot the current cell with the reset; the scroll position stays, and the window is placed at it.
        cursorRow_ = -1;
        placeRows();
    }
    // After a reload, and across a new set of columns, the controller's row is selected again.
    showSelectedRow(selectedRow);
}

void VirtualizedSheetTableView::rebuildColumnWidths() {
    // A rebuild sets every width afresh: widths the user dragged are lost when the columns or the sort change.
    clampingWidth_ = true;
    header_->resizeSection(0, gutterWidthFor(model_->sheetRowCount()));
    const auto& columns = model_->columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        header_->resizeSection(static_cast<int>(i) + 1, SheetTableSync::columnWidth(columns[i].name));
    clampingWidth_ = false;
}

int VirtualizedSheetTableView::gutterWidthFor(int rows) {
    const QFontMetricsF metrics(SheetCellDelegate::gutterFont());
    const auto digits = QString::number(std::max(rows, 1)).size();
    const int fitting =
        static_cast<int>(std::ceil(digits * metrics.horizontalAdvance(u'0') + 2 * SheetCellDelegate::gutterInset));
    return std::clamp(fitting, SheetTableSync::gutterWidth, SheetTableSync::gutterMaximumWidth);
}

void VirtualizedSheetTableView::growGutterToRowNumbers() {
    // The last row's number is the widest; a gutter already wide enough (dragged, or for more rows) stays.
    const int fitting = gutterWidthFor(model_->sheetRowCount());
    if (header_->sectionSize(0) >= fitting) return;
    clampingWidth_ = true;
    header_->resizeSection(0, fitting);
    clampingWidth_ = false;
}

void VirtualizedSheetTableView::sectionResized(int section, int newWidth) {
    if (clampingWidth_) return;
    const int clamped = SheetTableSync::clampedWidth(section == 0, newWidth);
    if (clamped == newWidth) return;
    clampingWidth_ = true;
    header_->resizeSection(section, clamped);
    clampingWidth_ = false;
}

void VirtualizedSheetTableView::headerClicked(int section) {
    const SheetColumnId column = model_->columnIdentity(section);
    if (!column) return;  // the "#" header does nothing
    if (onSelectColumn) onSelectColumn(column);
    if (onHeaderClickSort) onHeaderClickSort(column);
}

void VirtualizedSheetTableView::showSelectedRow(std::optional<int> selectedRow) {
    const bool exists = selectedRow && *selectedRow >= 0 && *selectedRow < model_->sheetRowCount();
    selectedRow_ = exists ? selectedRow : std::nullopt;
    showSelectionInWindow();
    // The row is gone: the selection is empty now, as the user will see it.
    if (selectedRow && !exists && onSelectRow) onSelectRow(std::nullopt);
}

void VirtualizedSheetTableView::showSelectionInWindow() {
    const int start = model_->windowStart();
    std::optional<int> wanted;
    if (selectedRow_ && *selectedRow_ >= start && *selectedRow_ < start + model_->rowCount())
        wanted = *selectedRow_ - start;
    const QModelIndexList rows = selectionModel()->selectedRows();
    const std::optional<int> shown = rows.isEmpty() ? std::nullopt : std::optional<int>(rows.front().row());
    if (shown == wanted) return;
    // Without becoming current, so the view does not scroll to it; and without a callback.
    changingSelection_ = true;
    if (wanted)
        selectionModel()->select(model_->index(*wanted, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    changingSelection_ = false;
}

void VirtualizedSheetTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (changingSelection_) return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    selectedRow_ = rows.isEmpty() ? std::nullopt : std::optional<int>(model_->sheetRow(rows.front().row()));
    if (onSelectRow) onSelectRow(selectedRow_);
}

void VirtualizedSheetTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    cursorRow_ = model_->sheetRow(current.row());
    cursorSection_ = current.column();
}

void VirtualizedSheetTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // A row is striped (and selected) across the whole width, past its last column too.
    const int columns = model_->columnCount();
    if (columns == 0 || model_->rowCount() == 0) return;
    const int last = columns - 1;
    const int lastStart = columnViewportPosition(last);
    const int lastEnd = lastStart + columnWidth(last);
    const int width = viewport()->width();
    const bool rightToLeft = isRightToLeft();
    const QRect rest = rightToLeft ? QRect(0, 0, lastStart, viewport()->height())
                                   : QRect(lastEnd, 0, width - lastEnd, viewport()->height());
    if (rest.width() <= 0 || !event->rect().intersects(rest)) return;
    const int top = std::max(0, rowAt(event->rect().top()));
    int bottom = rowAt(event->rect().bottom());
    if (bottom < 0) bottom = model_->rowCount() - 1;
    QPainter painter(viewport());
    painter.setClipRect(rest);
    for (int row = top; row <= bottom; ++row) {
        const QRect slice(rest.left(), rowViewportPosition(row), rest.width(), rowHeight(row));
        painter.fillRect(slice, SheetCellDelegate::stripe(model_->sheetRow(row)));
        if (selectionModel()->isRowSelected(row, {})) painter.fillRect(slice, SheetCellDelegate::selectionColor());
        painter.fillRect(QRect(slice.left(), slice.bottom(), slice.width(), 1), SheetCellDelegate::gridColor);
    }
}

void VirtualizedSheetTableView::handOnPendingEdits() {
    const std::uint64_t generation = model_->reloadGeneration();
    for (auto& edit : std::exchange(pendingEdits_, {})) {
        std::optional<int> row = edit.row;
        if (edit.generation != generation) row = edit.identity ? model_->sheetRowOf(*edit.identity) : std::nullopt;
        if (!row) {
            if (onCellEditLost) onCellEditLost();
        } else if (onCommitCellEdit) {
            onCommitCellEdit(*row, edit.column, edit.text);
        }
    }
}

void VirtualizedSheetTableView::commitOpenEditor() {
    // An editor closed in this turn (the focus moved on) has its edit still on its way: it goes first.
    handOnPendingEdits();
    QWidget* editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor) return;
    std::optional<std::tuple<int, int, std::string>> taken;
    takenEdit_ = &taken;
    commitData(editor);
    takenEdit_ = nullptr;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (taken && onCommitCellEdit) std::apply(onCommitCellEdit, *taken);
}

bool VirtualizedSheetTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool wasOpen = indexWidget(index) != nullptr;
    const bool handled = QTableView::edit(index, trigger, event);
    if (handled && !wasOpen && indexWidget(index)) {
        const SheetColumnId column = model_->columnIdentity(index.column());
        if (column && onSelectColumn) onSelectColumn(column);
    }
    return handled;
}

// Rows and the scroll bar.

int VirtualizedSheetTableView::scrollUnit(int sheetRows) {
    constexpr std::int64_t countable = std::numeric_limits<int>::max();
    return std::int64_t{sheetRows} * SheetCellDelegate::rowHeight > countable ? SheetCellDelegate::rowHeight : 1;
}

std::int64_t VirtualizedSheetTableView::scrollPixel() const {
    return std::int64_t{verticalScrollBar()->value()} * scrollUnit(model_->sheetRowCount());
}

void VirtualizedSheetTableView::setScrollPixel(std::int64_t pixel) {
    const int unit = scrollUnit(model_->sheetRowCount());
    verticalScrollBar()->setValue(static_cast<int>(std::max<std::int64_t>(0, (pixel + unit - 1) / unit)));
}

void VirtualizedSheetTableView::placeRows() {
    if (std::exchange(placingRows_, true)) return;
    constexpr int rowHeight = SheetCellDelegate::rowHeight;
    const int height = viewport()->height();
    const int onScreen = height / rowHeight + 2;
    // Qt would move the current cell and the selection off rows taken away to the row before them, and scroll there.
    if (const int kept = model_->windowRowsWith(2 * onScreen); kept < model_->rowCount()) letGoOfRowsPast(kept);
    model_->setWindowCapacity(2 * onScreen);

    const int total = model_->sheetRowCount();
    const int unit = scrollUnit(total);
    const std::int64_t lastPixel = std::max<std::int64_t>(0, std::int64_t{total} * rowHeight - height);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>((lastPixel + unit - 1) / unit));
    bar->setPageStep(std::max(1, height / unit));
    bar->setSingleStep(std::max(1, rowHeight / unit));

    const std::int64_t pixel = std::min(scrollPixel(), lastPixel);
    const int top = static_cast<int>(pixel / rowHeight);
    const int bottom = static_cast<int>(std::min<std::int64_t>(total, (pixel + height) / rowHeight + 1));
    const int rows = model_->rowCount();
    int start = model_->windowStart();
    // The window moves only once the screen leaves it, and then puts the screen in its middle.
    if (top < start || bottom > start + rows) start = top - (rows - (bottom - top)) / 2;
    start = std::clamp(start, 0, total - rows);
    if (start != model_->windowStart()) {
        closeEditorOutside(start, rows);
        model_->moveWindow(start);
        showSelectionInWindow();
    }
    verticalHeader()->setOffset(static_cast<int>(pixel - std::int64_t{model_->windowStart()} * rowHeight));
    placingRows_ = false;
}

void VirtualizedSheetTableView::closeOpenEditor() {
    if (state() != EditingState) return;
    QWidget* editor = currentIndex().isValid() ? indexWidget(currentIndex()) : nullptr;
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void VirtualizedSheetTableView::closeEditorOutside(int start, int rows) {
    if (state() != EditingState || !currentIndex().isValid()) return;
    const int row = model_->sheetRow(currentIndex().row());
    if (row >= start && row < start + rows) return;
    closeOpenEditor();
}

void VirtualizedSheetTableView::letGoOfRowsPast(int rows) {
    closeEditorOutside(model_->windowStart(), rows);
    if (currentIndex().isValid() && currentIndex().row() >= rows)
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.front().row() < rows) return;
    changingSelection_ = true;
    selectionModel()->clearSelection();
    changingSelection_ = false;
}

void VirtualizedSheetTableView::scrollContentsBy(int dx, int dy) {
    if (dx) QTableView::scrollContentsBy(dx, 0);
    if (!dy) return;
    placeRows();
    updateEditorGeometries();
    viewport()->update();
}

void VirtualizedSheetTableView::updateGeometries() {
    // Qt sets the vertical scroll bar over the window's rows: it is set back over the sheet's, unseen, and then
    // placed again (only a real change reaches the bar's followers).
    QScrollBar* bar = verticalScrollBar();
    const int minimum = bar->minimum(), maximum = bar->maximum(), value = bar->value();
    const int page = bar->pageStep(), step = bar->singleStep();
    {
        const QSignalBlocker quiet(bar);
        QTableView::updateGeometries();
        bar->setRange(minimum, maximum);
        bar->setPageStep(page);
        bar->setSingleStep(step);
        bar->setValue(value);
    }
    placeRows();
}

std::pair<int, int> VirtualizedSheetTableView::shownSheetRows() const {
    const int total = model_->sheetRowCount();
    if (total == 0) return {0, -1};
    constexpr int rowHeight = SheetCellDelegate::rowHeight;
    const std::int64_t pixel = scrollPixel();
    const int top = static_cast<int>(std::min<std::int64_t>(total - 1, pixel / rowHeight));
    const int bottom =
        static_cast<int>(std::min<std::int64_t>(total - 1, (pixel + viewport()->height() - 1) / rowHeight));
    return {top, std::max(top, bottom)};
}

QModelIndex VirtualizedSheetTableView::sheetIndex(int row, int section) const {
    return model_->index(row - model_->windowStart(), section);
}

void VirtualizedSheetTableView::scrollToSheetRow(int row, ScrollHint hint) {
    if (row < 0 || row >= model_->sheetRowCount()) return;
    constexpr int rowHeight = SheetCellDelegate::rowHeight;
    const std::int64_t top = std::int64_t{row} * rowHeight;
    const int height = viewport()->height();
    std::int64_t pixel = scrollPixel();
    switch (hint) {
        case EnsureVisible:
            if (top < pixel)
                pixel = top;
            else if (top + rowHeight > pixel + height)
                pixel = top + rowHeight - height;
            break;
        case PositionAtTop: pixel = top; break;
        case PositionAtBottom: pixel = top + rowHeight - height; break;
        case PositionAtCenter: pixel = top - (height - rowHeight) / 2; break;
    }
    setScrollPixel(pixel);
}

void VirtualizedSheetTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    const int row = model_->sheetRow(index.row());
    scrollToSheetRow(row, hint);
    // Across: Qt's own, the row now on screen (a viewport lower than a row would have Qt scroll it down the window).
    const QModelIndex moved = sheetIndex(row, index.column());
    if (moved.isValid() && viewport()->height() >= SheetCellDelegate::rowHeight)
        QTableView::scrollTo(moved, EnsureVisible);
}

QModelIndex VirtualizedSheetTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int total = model_->sheetRowCount();
    const int sections = model_->columnCount();
    if (total == 0 || sections == 0) return {};
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? model_->sheetRow(current.row()) : cursorRow_;
    int section = current.isValid() ? current.column() : cursorSection_;
    // With no current cell, any move lands on the first one on screen.
    if (row < 0) return sheetIndex(shownSheetRows().first, 0);
    const int page = std::max(1, viewport()->height() / SheetCellDelegate::rowHeight);
    const bool toEnds = modifiers & Qt::ControlModifier;
    if (isRightToLeft() && (action == MoveLeft || action == MoveRight))
        action = action == MoveLeft ? MoveRight : MoveLeft;
    switch (action) {
        case MoveUp: --row; break;
        case MoveDown: ++row; break;
        case MovePageUp: row -= page; break;
        case MovePageDown: row += page; break;
        case MoveLeft: --section; break;
        case MoveRight: ++section; break;
        case MoveHome:
            section = 0;
            if (toEnds) row = 0;
            break;
        case MoveEnd:
            section = sections - 1;
            if (toEnds) row = total - 1;
            break;
        case MoveNext:
            if (++section == sections) {
                section = 0;
                row = row + 1 == total ? 0 : row + 1;
            }
            break;
        case MovePrevious:
            if (--section < 0) {
                section = sections - 1;
                row = row == 0 ? total - 1 : row - 1;
            }
            break;
    }
    row = std::clamp(row, 0, total - 1);
    section = std::clamp(section, 0, sections - 1);
    // Qt scrolls to the cell it is given, unless it only asks where a move would land (auto-scroll off): then a
    // row outside the window is no answer.
    if (!sheetIndex(row, section).isValid()) {
        if (!hasAutoScroll()) return {};
        scrollToSheetRow(row);
    }
    return sheetIndex(row, section);
}

}  // namespace zuva
