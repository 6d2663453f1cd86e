#include "kit-ui/toolkit/ZuvaGlassShapes.h"

#include <QPainter>
#include <algorithm>

namespace zuva::ZuvaGlassShapes {

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void fillWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) painter.fillPath(roundedRect(rect, radius), fill);
    if (border.isValid()) {
        const qreal half = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    }
    painter.restore();
}

}  // namespace zuva::ZuvaGlassShapes
