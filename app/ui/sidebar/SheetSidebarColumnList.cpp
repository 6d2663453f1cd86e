/*
 * Paints the sidebar's columns from two sources. The names and types come from the model's own
 * copy, which refresh() replaces when the view model's columns differ; the selection and the sort
 * are read live from the view model through rowState() while a row is painted. A click goes
 * through activate() to the view model and changes nothing here: the new state shows once
 * refresh() is called again, so the owner must call it after each change of columns, sort or
 * selection.
 */
#include "app/ui/sidebar/SheetSidebarColumnList.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyledItemDelegate>
#include <array>
#include <cmath>
#include <memory>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetColumnTypeBadge.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {

// The columns as last shown: what a refresh compares against, and what the rows paint.
class SheetSidebarColumnModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<SheetColumnSchema>& columns() const { return columns_; }
    // The copy is swapped inside a model reset, so the view drops its old indexes and never pairs
    // an old row count with the new columns.
    void setColumns(const std::vector<SheetColumnSchema>& columns) {
        beginResetModel();
        columns_ = columns;
        endResetModel();
    }

    // The list is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        // Serves accessibility and the view's own text lookups. The delegate does not come through
        // here: it reads columns() directly.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return toQString(columns_[static_cast<std::size_t>(index.row())].name);
        return {};
    }

private:
    std::vector<SheetColumnSchema> columns_;
};

namespace {

constexpr qreal arrowSide = 10;

// Replaces the colour's alpha, not multiplies it; the caller's colour stays as it was, since it is
// passed by value.
QColor faded(QColor color, float opacity) {
    color.setAlphaF(opacity);
    return color;
}

QFont nameFont(bool selected) {
    return ZuvaKitLook::font(ZuvaTextStyle::caption, selected ? QFont::DemiBold : QFont::Normal);
}

class ColumnRowDelegate : public QStyledItemDelegate {
public:
    // The list becomes the QObject parent and deletes the delegate; the const_cast is there only
    // because a parent is taken as a non-const pointer.
    ColumnRowDelegate(const SheetSidebarColumnList& list, const SheetSidebarColumnModel& model)
        : QStyledItemDelegate(const_cast<SheetSidebarColumnList*>(&list)), list_(list), model_(model) {
        // The index is cast straight to a column type, so the types must have the values 0 to 4. A
        // sixth type needs both arrays enlarged, or its value would index past their end.
        for (std::size_t index = 0; index < badges_.size(); ++index)
            badges_[index] = std::make_unique<SheetColumnTypeBadge>(static_cast<SheetColumnType>(index));
    }

    // One height for every row, whatever its text or state, as the uniform item sizes set in the
    // list's constructor require. It measures the bolder font of a selected row, so selecting
    // never changes the height. With content 16 high: 16 + 2 * 6 = 28, plus 3 of spacing gives 31.
    // The width of 1 asks for nothing: the view stretches rows to its viewport and long names are
    // elided.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const QFontMetricsF metrics(nameFont(true));
        const qreal content = std::max<qreal>(metrics.height(), badges_[0]->sizeHint().height());
        return QSize(1, static_cast<int>(std::ceil(content + 2 * SheetSidebarColumnList::verticalPadding)) +
                            SheetSidebarColumnList::rowSpacing);
    }

    // Works out the positions as if the row ran left to right; place() mirrors each rectangle just
    // before it is drawn.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& column = model_.columns()[static_cast<std::size_t>(index.row())];
        const auto state = list_.rowState(index.row());
        const QColor& accent = SheetVisualStyle::accent();
        painter->save();
        // A painter takes the application's direction, not the row's: leading follows the list.
        painter->setLayoutDirection(option.direction);
        painter->setRenderHint(QPainter::Antialiasing);
        // The gap between rows is the unpainted bottom of each item: of 31 pixels, 28 are filled.
        // A click in the gap still belongs to the row above it.
        const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -SheetSidebarColumnList::rowSpacing);
        if (state.selected)
            ZuvaGlassShapes::fillWithInnerBorder(*painter, row, SheetSidebarColumnList::cornerRadius,
                                                 faded(accent, 0.20f), faded(accent, 0.35f),
                                                 SheetSidebarColumnList::borderWidth);
        const QRectF content =
            row.adjusted(SheetSidebarColumnList::horizontalPadding, 0, -SheetSidebarColumnList::horizontalPadding, 0);
        // Mirrors a rectangle within the row for a right-to-left list and returns it unchanged
        // otherwise. In a row from 0 to 200, an arrow 10 wide at 182 lands at 8. Both rectangles
        // are rounded to whole pixels first.
        const auto place = [&](const QRectF& logical) {
            return QStyle::visualRect(option.direction, row.toRect(), logical.toRect());
        };

        // Badge at the leading edge, at its natural size.
        const QPixmap& badge = badgeImage(column.inferredType, painter->device()->devicePixelRatioF());
        // The image is stored in device pixels; layout needs its logical size. At a ratio of 2, an
        // image of 80 by 32 counts as 40 by 16.
        const QSizeF badgeSize = badge.deviceIndependentSize();
        const QRectF badgeRect(content.left(), content.center().y() - badgeSize.height() / 2.0, badgeSize.width(),
                               badgeSize.height());
        painter->drawPixmap(place(badgeRect).topLeft(), badge);

        // The arrow at the trailing edge, on the sorted column only.
        qreal nameRight = content.right();
        // Asks whether this row is the sorted column, not which way it is sorted: a descending
        // sort holds false and still enters. The direction is read with * below.
        if (state.sortAscending) {
            const QRectF arrowRect(content.right() - arrowSide, content.center().y() - arrowSide / 2, arrowSide,
                                   arrowSide);
            ZuvaSymbols::paint(*painter, *state.sortAscending ? "arrow.up" : "arrow.down", place(arrowRect), accent);
            // The name gives up the arrow's 10 pixels and 4 more, so an elided name never touches
            // it.
            nameRight = arrowRect.left() - SheetSidebarColumnList::minimumSpacerWidth;
        }

        const qreal nameLeft = badgeRect.right() + SheetSidebarColumnList::itemSpacing;
        // In a very narrow row the badge and arrow can leave less than nothing; zero keeps the
        // width valid for the elision.
        const QRectF nameRect(nameLeft, content.top(), std::max<qreal>(0, nameRight - nameLeft), content.height());
        const QFont font = nameFont(state.selected);
        const QString shown =
            QFontMetrics(font).elidedText(toQString(column.name), Qt::ElideRight, static_cast<int>(nameRect.width()));
        painter->setFont(font);
        painter->setPen(state.selected ? QColor(Qt::white) : ZuvaGlassTokens::textSecondary);
        painter->drawText(place(nameRect), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
        painter->restore();
    }

private:
    // The badge widget drawn once per type into an image, then reused for every row.
    const QPixmap& badgeImage(SheetColumnType type, qreal ratio) const {
        auto& image = badgeImages_[static_cast<std::size_t>(type)];
        if (image.isNull() || !qFuzzyCompare(image.devicePixelRatio(), ratio)) {
            auto& badge = *badges_[static_cast<std::size_t>(type)];
            image = QPixmap(badge.size() * ratio);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            // DrawChildren alone leaves out the window background, so what the badge does not
            // cover stays transparent and a selected row's fill shows through.
            badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return image;
    }

    const SheetSidebarColumnList& list_;
    const SheetSidebarColumnModel& model_;
    std::array<std::unique_ptr<SheetColumnTypeBadge>, 5> badges_;
    // Mutable because paint() is const and fills this cache on first use.
    mutable std::array<QPixmap, 5> badgeImages_;
};

}  // namespace

SheetSidebarColumnList::SheetSidebarColumnList(SheetStudioViewModel& viewModel, QWidget* parent)
    : QListView(parent), viewModel_(viewModel), model_(new SheetSidebarColumnModel(this)) {
    setObjectName("sidebar.columnList");
    setModel(model_);
    setItemDelegate(new ColumnRowDelegate(*this, *model_));
    // Lets the view measure a single row in place of thousands; valid only while the delegate's
    // sizeHint() ignores the index.
    setUniformItemSizes(true);
    // The selection belongs to the view model and is painted from rowState(). Qt's own selection
    // would be a second one that could disagree with it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, &SheetSidebarColumnList::activate);
    refresh();
}

bool SheetSidebarColumnList::refresh() {
    // Decided before the copy is replaced, since afterwards the two would always be equal.
    const bool rebuild = model_->columns() != viewModel_.shown().columns;
    if (rebuild) model_->setColumns(viewModel_.shown().columns);
    if (rebuild || shownSort_ != viewModel_.shown().sortSpec ||
        shownSelection_ != viewModel_.session().selectedColumn) {
        // Kept only to notice the next change; the painter never reads these two.
        shownSort_ = viewModel_.shown().sortSpec;
        shownSelection_ = viewModel_.session().selectedColumn;
        // The whole viewport, because a change touches at least two places: the row that loses the
        // mark and the row that gains it.
        viewport()->update();
    }
    return rebuild;
}

// A row out of range gets the default state: not selected, not sorted.
SheetSidebarColumnList::RowState SheetSidebarColumnList::rowState(int row) const {
    RowState state;
    if (row < 0 || row >= model_->rowCount({})) return state;
    const SheetColumnSchema& column = model_->columns()[static_cast<std::size_t>(row)];
    state.selected = column.identity == viewModel_.session().selectedColumn;
    // A sort that names no column marks no row, hence the test of the column before the
    // comparison.
    if (const auto& sort = viewModel_.shown().sortSpec; sort && sort->column && sort->column == column.identity)
        state.sortAscending = sort->ascending;
    return state;
}

// Includes the spacing below the row. It lies outside the viewport for a row scrolled away, and is
// empty for a row that does not exist.
QRect SheetSidebarColumnList::rowRect(int row) const {
    return visualRect(model_->index(row));
}

void SheetSidebarColumnList::activate(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The same column again brings its statistics up to date.
    viewModel_.setSelectedColumn(model_->columns()[static_cast<std::size_t>(index.row())].identity);
}

}  // namespace zuva
