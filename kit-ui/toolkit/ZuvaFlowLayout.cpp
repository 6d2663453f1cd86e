/*
 * Fits wrapping lines into Qt's layout protocol: the arithmetic is left to ZuvaFlowGeometry, while
 * this class keeps the items, the margins and the step to whole pixels. The size queries and the
 * final placement start from the same list of visible size hints, so they agree on what is laid
 * out. Changes to items or spacing invalidate the layout, which makes Qt ask for the sizes again.
 */
#include "kit-ui/toolkit/ZuvaFlowLayout.h"

#include <QStyle>
#include <QWidget>
#include <cmath>

#include "kit-ui/toolkit/ZuvaFlowGeometry.h"

namespace zuva {
namespace {

// Rounds up, so a fractional spacing that makes a total of 90.5 asks for 91 pixels and not 90.
QSize ceiled(const QSizeF& size) {
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

}  // namespace

ZuvaFlowLayout::ZuvaFlowLayout(qreal spacing, qreal lineSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and QLayout does not delete them for a subclass. Taking from the front
// ends when takeAt returns null.
ZuvaFlowLayout::~ZuvaFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ZuvaFlowLayout::setItemSpacing(qreal spacing) {
    spacing_ = spacing;
    invalidate();
}

void ZuvaFlowLayout::setLineSpacing(qreal lineSpacing) {
    lineSpacing_ = lineSpacing;
    invalidate();
}

void ZuvaFlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* ZuvaFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

// Ownership passes to the caller. Null for an index out of range is what Qt's own walks over a
// layout rely on to stop.
QLayoutItem* ZuvaFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

// Hidden children take no place.
std::vector<QSizeF> ZuvaFlowLayout::visibleSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(items_.size());
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.emplace_back(item->sizeHint());
    return sizes;
}

int ZuvaFlowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // The margins come off before measuring and are added back to the height, since the geometry
    // knows only the inner area.
    const qreal inner = width - margins.left() - margins.right();
    const QSizeF needed = ZuvaFlowGeometry::measure(visibleSizes(), spacing_, lineSpacing_, inner);
    return static_cast<int>(std::ceil(needed.height())) + margins.top() + margins.bottom();
}

QSize ZuvaFlowLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Without a proposed width nothing wraps, so the preferred size is that of a single line.
    return ceiled(ZuvaFlowGeometry::measure(visibleSizes(), spacing_, lineSpacing_, std::nullopt)) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// As narrow as the widest child allows.
QSize ZuvaFlowLayout::minimumSize() const {
    QSize widest;
    // The height is that of the tallest child alone; the height of wrapped lines comes from
    // heightForWidth.
    for (const QSizeF& size : visibleSizes()) widest = widest.expandedTo(ceiled(size));
    const QMargins margins = contentsMargins();
    return widest + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void ZuvaFlowLayout::setGeometry(const QRect& rect) {
    // Has to come first, because contentsRect is derived from the rectangle stored here.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const std::vector<QSizeF> sizes = visibleSizes();
    const std::vector<QPointF> origins = ZuvaFlowGeometry::place(sizes, area, spacing_, lineSpacing_);
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    std::size_t index = 0;
    for (QLayoutItem* item : items_) {
        // Skips the same items as visibleSizes does, so the index, which counts visible items
        // only, keeps each one paired with its own size and origin.
        if (item->isEmpty()) continue;
        const QRect placed(QPoint(qRound(origins[index].x()), qRound(origins[index].y())), ceiled(sizes[index]));
        // Right to left, lines start at the right edge: the placement mirrored within the area.
        item->setGeometry(QStyle::visualRect(direction, area, placed));
        ++index;
    }
}

}  // namespace zuva
