/*
 * Places child items in equal columns and rows, and measures how tall that comes out at a given
 * width. heightForWidth(), sizeHint() and setGeometry() share one const routine, arrange(), so
 * measured heights and placed rows come from the same arithmetic; a flag decides whether
 * geometries are written. The column count follows from the width and the constructor's settings,
 * not from the children. The layout owns the items in its list until takeAt() hands one out.
 */
#include "kit-ui/suite/ZuvaAdaptiveGridLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zuva {

ZuvaAdaptiveGridLayout::ZuvaAdaptiveGridLayout(qreal minimumColumnWidth, qreal columnSpacing, qreal rowSpacing,
                                               QWidget* parent)
    : QLayout(parent), minimumColumnWidth_(minimumColumnWidth), columnSpacing_(columnSpacing), rowSpacing_(rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// A QLayout subclass must delete its own items; the widgets they wrap are left to their parent.
ZuvaAdaptiveGridLayout::~ZuvaAdaptiveGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

int ZuvaAdaptiveGridLayout::columnCount(qreal width, qreal minimumColumnWidth, qreal columnSpacing) {
    // Keeps a zero or negative divisor out of the next line.
    if (minimumColumnWidth + columnSpacing <= 0) return 1;
    // n columns take n × minimum + (n − 1) × spacing, so adding one spacing to the width makes the
    // division exact: width 300, minimum 135 and spacing 6 give 306 ÷ 141 = 2.17, so 2 columns.
    return std::max(1, static_cast<int>(std::floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing))));
}

void ZuvaAdaptiveGridLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* ZuvaAdaptiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ZuvaAdaptiveGridLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int ZuvaAdaptiveGridLayout::arrange(const QRect& rect, bool apply) const {
    QList<QLayoutItem*> shown;
    // Hidden widgets report empty and get no cell, so the later ones close up.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.append(item);
    if (shown.isEmpty()) return 0;
    const int columns = columnCount(rect.width());
    const qreal cellWidth = std::max<qreal>(0, (rect.width() - columnSpacing_ * (columns - 1)) / columns);
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    qreal y = rect.top();
    for (qsizetype start = 0; start < shown.size(); start += columns) {
        const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
        int rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = shown.at(i);
            const int height =
                item->hasHeightForWidth() ? item->heightForWidth(qRound(cellWidth)) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const qsizetype column = i - start;
                const qreal x = rightToLeft ? rect.right() + 1 - (column + 1) * cellWidth - column * columnSpacing_
                                            : rect.left() + column * (cellWidth + columnSpacing_);
                // Both edges rounded, not the width: the last cell ends on the rect's edge, never a pixel past it.
                const int left = qRound(x);
                shown.at(i)->setGeometry(QRect(left, qRound(y), qRound(x + cellWidth) - left, rowHeight));
            }
        }
        // No spacing follows the last row, and y stays fractional so that rounding errors do not
        // add up over the rows.
        y += rowHeight + (end < shown.size() ? rowSpacing_ : 0);
    }
    return qRound(y - rect.top());
}

int ZuvaAdaptiveGridLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // arrange() does not read the rect's height, so 0 does for measuring.
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() + margins.bottom();
}

QSize ZuvaAdaptiveGridLayout::sizeHint() const {
    // One column at the minimum width, or wider when a child asks for it.
    int width = qRound(minimumColumnWidth_);
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) width = std::max(width, item->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize ZuvaAdaptiveGridLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) width = std::max(width, item->minimumSize().width());
    return QSize(width, 0);
}

void ZuvaAdaptiveGridLayout::setGeometry(const QRect& rect) {
    // contentsRect() is derived from the geometry the base class stores, so this call comes first.
    QLayout::setGeometry(rect);
    arrange(contentsRect(), true);
}

}  // namespace zuva
