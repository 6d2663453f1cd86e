/*
 * Paints header sections by hand, without QHeaderView's own drawing. The constructor fixes
 * behaviour and height; after that Qt calls paintSection(), which pulls title and alignment from
 * the attached model and its text geometry from SheetCellDelegate. The sort arrow arrives inside
 * the title text, so Qt's indicator stays off.
 */
#include "app/ui/grid/SheetHeaderView.h"

#include <QPainter>
#include <algorithm>

#include "app/ui/grid/SheetCellDelegate.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

constexpr int separatorInset = 4;

}  // namespace

QFont SheetHeaderView::titleFont() {
    return ZuvaKitLook::font(11.5, QFont::DemiBold);
}

// Built on the first call and then shared, since paintSection() asks for it with every section it
// paints.
QColor SheetHeaderView::fillColor() {
    static const QColor color = QColor::fromRgbF(0.03f, 0.14f, 0.19f, 0.96f);
    return color;
}

SheetHeaderView::SheetHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("sheetTable.header"));
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setSectionsMovable(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(headerHeight);
}

QSize SheetHeaderView::sizeHint() const {
    return QSize(QHeaderView::sizeHint().width(), headerHeight);
}

void SheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    painter->fillRect(rect, fillColor());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // A 28 pixel section gets a separator of 28 - 2 * 4 = 20. The lower bound keeps a section
    // under 8 pixels from asking for a negative height.
    const int separatorHeight = std::max(0, rect.height() - 2 * separatorInset);
    painter->fillRect(QRect(rightToLeft ? rect.left() : rect.right(), rect.top() + separatorInset, 1, separatorHeight),
                      separatorColor);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), separatorColor);

    const QAbstractItemModel* source = model();
    const QString title =
        source ? source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    // Without a model the title is empty, so the block below can use source without another null
    // check.
    if (!title.isEmpty()) {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        const qreal inset = logicalIndex == 0 ? SheetCellDelegate::gutterInset : SheetCellDelegate::cellInset;
        const QRectF area = SheetCellDelegate::textRect(rect, inset, metrics.height());
        const QString shown = metrics.elidedText(title, Qt::ElideRight, area.width());
        // The model answers in logical left and right; visualAlignment() swaps them when the
        // layout runs right to left.
        const auto alignment =
            source->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).value<Qt::Alignment>();
        painter->setFont(font);
        painter->setPen(titleColor);
        ZuvaTextLine::paint(*painter, area, shown, QStyle::visualAlignment(layoutDirection(), alignment));
    }
    painter->restore();
}

}  // namespace zuva
