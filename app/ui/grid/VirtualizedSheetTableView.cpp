#include "app/ui/grid/VirtualizedSheetTableView.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "app/ui/grid/SheetCellDelegate.h"
#include "app/ui/grid/SheetHeaderView.h"
#include "app/ui/grid/SheetTableModel.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"

namespace zuva {
namespace {

// Touching one row's header item in 256 touches every page of the items (8 bytes each in Qt 6.4, 16 at most).
constexpr int rowsPerTouch = 256;

// Whether the row header's items may have moved as `before` rows became `after`: their list's capacity doubles,
// past 2^k - 2 items (a 16-byte header before the 8-byte items, Qt 6.4).
bool rowHeaderMayHaveMoved(int before, int after) {
    return std::bit_width(static_cast<unsigned>(before) + 2) < std::bit_width(static_cast<unsigned>(after) + 2);
}
constexpr int rowsPerBudgetCheck = 65536;
constexpr qint64 touchBudgetNs = 4'000'000;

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
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsAppended(first, last); });
    // What the user does or sees change is shown at once, at the cost of one slow paint.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { endRepaintHold(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { endRepaintHold(); });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { endRepaintHold(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { endRepaintHold(); });
    model_->onCommitCellEdit = [this](int row, int column, const std::string& text) {
        if (takenEdit_) {
            *takenEdit_ = std::make_tuple(row, column, text);
            return;
        }
        // Handed on once the editor has closed, so the reload the edit causes does not pull the rows from under
        // the closing editor, or sooner by commitOpenEditor(); an edit whose rows were reloaded meanwhile is dropped.
        pendingEdits_.push_back({row, column, text, model_->reloadGeneration()});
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
    if (decision.rebuildColumns) {
        model_->setColumns(columns, sortSpec, decision.reloadRows);
        rebuildColumnWidths();
    } else if (decision.reloadRows) {
        model_->reload();
    }
    // After a reload, and across a new set of columns, the controller's row is selected again.
    showSelectedRow(selectedRow);
}

void VirtualizedSheetTableView::rebuildColumnWidths() {
    // A rebuild sets every width afresh: widths the user dragged are lost when the columns or the sort change.
    clampingWidth_ = true;
    header_->resizeSection(0, SheetTableSync::gutterWidth);
    const auto& columns = model_->columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        header_->resizeSection(static_cast<int>(i) + 1, SheetTableSync::columnWidth(columns[i].name));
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
    const auto identifier = model_->columnIdentifier(section);
    if (!identifier) return;  // the "#" header does nothing
    if (onSelectColumn) onSelectColumn(*identifier);
    if (onHeaderClickSort) onHeaderClickSort(*identifier);
}

void VirtualizedSheetTableView::showSelectedRow(std::optional<int> selectedRow) {
    const QModelIndexList rows = selectionModel()->selectedRows();
    const std::optional<int> shown = rows.isEmpty() ? std::nullopt : std::optional<int>(rows.front().row());
    if (shown == selectedRow) return;
    if (selectedRow && *selectedRow >= 0 && *selectedRow < model_->targetRowCount()) {
        model_->revealAtLeast(*selectedRow + 1);
        selectSilently(*selectedRow);
        return;
    }
    changingSelection_ = true;
    selectionModel()->clearSelection();
    changingSelection_ = false;
    // The row is gone: the selection is empty now, as the user will see it.
    if (selectedRow && onSelectRow) onSelectRow(std::nullopt);
}

void VirtualizedSheetTableView::selectSilently(int row) {
    // Without becoming current, so the view does not scroll to it; and without a callback.
    changingSelection_ = true;
    selectionModel()->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    changingSelection_ = false;
}

void VirtualizedSheetTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    endRepaintHold();
    if (changingSelection_ || !onSelectRow) return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        onSelectRow(std::nullopt);
    else
        onSelectRow(rows.front().row());
}

void VirtualizedSheetTableView::paintEvent(QPaintEvent* event) {
    painted_ = true;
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
        painter.fillRect(slice, row % 2 == 0 ? SheetCellDelegate::evenStripe : SheetCellDelegate::oddStripe);
        if (selectionModel()->isRowSelected(row, {})) painter.fillRect(slice, SheetCellDelegate::selectionColor());
        painter.fillRect(QRect(slice.left(), slice.bottom(), slice.width(), 1), SheetCellDelegate::gridColor);
    }
}

void VirtualizedSheetTableView::rowsAppended(int first, int last) {
    if (rowHeaderMayHaveMoved(first, last + 1)) {
        rowHeaderMoved();
        return;
    }
    // The first paint after a reset or a scroll is never held: it shows what changed.
    if (painted_ && model_->rowCount() < model_->targetRowCount()) holdRepaints();
    releaseRepaintsWhenRevealed();
}

void VirtualizedSheetTableView::holdRepaints() {
    // Text typed into an open editor is shown as it is typed.
    if (state() != QAbstractItemView::EditingState) viewport()->setUpdatesEnabled(false);
}

void VirtualizedSheetTableView::releaseRepaintsWhenRevealed() {
    if (touchingRowHeader_ || (painted_ && model_->rowCount() < model_->targetRowCount())) return;
    if (!viewport()->updatesEnabled()) viewport()->setUpdatesEnabled(true);
}

void VirtualizedSheetTableView::rowHeaderMoved() {
    // A list moved again is touched again from its start.
    touchedRows_ = 0;
    if (std::exchange(touchingRowHeader_, true)) return;
    holdRepaints();
    QTimer::singleShot(0, this, [this] { touchRowHeader(); });
}

void VirtualizedSheetTableView::touchRowHeader() {
    QElapsedTimer spent;
    spent.start();
    const QHeaderView* rows = verticalHeader();
    const int count = model_->rowCount();
    while (touchedRows_ < count && spent.nsecsElapsed() < touchBudgetNs) {
        const int end = std::min(count, touchedRows_ + rowsPerBudgetCheck);
        for (int row = touchedRows_; row < end; row += rowsPerTouch) (void)rows->sectionSize(row);
        touchedRows_ = end;
    }
    if (touchedRows_ < count) {
        QTimer::singleShot(0, this, [this] { touchRowHeader(); });
        return;
    }
    touchingRowHeader_ = false;
    releaseRepaintsWhenRevealed();
}

void VirtualizedSheetTableView::endRepaintHold() {
    // What changed is painted before a later step may hold again.
    painted_ = false;
    if (!viewport()->updatesEnabled()) viewport()->setUpdatesEnabled(true);
}

bool VirtualizedSheetTableView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() > resize->oldSize().width() ||
                resize->size().height() > resize->oldSize().height())
                endRepaintHold();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::Wheel: endRepaintHold(); break;
        default: break;
    }
    return QTableView::viewportEvent(event);
}

void VirtualizedSheetTableView::handOnPendingEdits() {
    const std::uint64_t generation = model_->reloadGeneration();
    for (auto& edit : std::exchange(pendingEdits_, {}))
        if (edit.generation == generation && onCommitCellEdit) onCommitCellEdit(edit.row, edit.column, edit.text);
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
    if (handled) endRepaintHold();
    if (handled && !wasOpen && indexWidget(index)) {
        const auto identifier = model_->columnIdentifier(index.column());
        if (identifier && onSelectColumn) onSelectColumn(*identifier);
    }
    return handled;
}

}  // namespace zuva
