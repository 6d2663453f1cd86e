/*
 * Draws one text centred on a capsule in a widget fixed to the size that text needs. Construction
 * and later changes both go through setTextAndLook(), and painting uses the same font and padding
 * as the measuring.
 */
#include "app/ui/look/SheetCapsuleTag.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"

namespace zuva {

SheetCapsuleTag::SheetCapsuleTag(QString text, Look look, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTextAndLook(std::move(text), std::move(look));
}

void SheetCapsuleTag::setTextAndLook(QString text, Look look) {
    text_ = std::move(text);
    look_ = std::move(look);
    // sizeHint() reads text_ and look_, so both must be stored before this.
    setFixedSize(sizeHint());
    update();
}

QSize SheetCapsuleTag::sizeHint() const {
    const QFontMetricsF metrics(look_.font);
    const qreal width = metrics.horizontalAdvance(text_) + look_.padding.left() + look_.padding.right();
    const qreal height = metrics.height() + look_.padding.top() + look_.padding.bottom();
    // Rounded up so that no fraction of a pixel is lost: 23.4 of text with 5 of padding on either
    // side is 33.4, so 34 pixels.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void SheetCapsuleTag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, bounds.height() / 2, look_.fill, look_.border,
                                         look_.borderWidth);
    painter.setFont(look_.font);
    painter.setPen(look_.textColor);
    // The tags are Latin capitals: they read left to right in every layout.
    painter.drawText(bounds.marginsRemoved(look_.padding), Qt::AlignCenter, text_);
}

}  // namespace zuva
