#include "kit-ui/toolkit/ZuvaGroundBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {

ZuvaGroundBackground::ZuvaGroundBackground(ZuvaProductPalette palette, QWidget* parent)
    : QWidget(parent), productPalette_(palette) {
    setObjectName(QStringLiteral("groundBackground"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZuvaGroundBackground::setProductPalette(ZuvaProductPalette palette) {
    if (palette == productPalette_) return;
    productPalette_ = palette;
    update();
}

void ZuvaGroundBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QPointF topLeading = rightToLeft ? bounds.topRight() : bounds.topLeft();
    const QPointF bottomTrailing = rightToLeft ? bounds.bottomLeft() : bounds.bottomRight();

    const ZuvaGroundStops stops = groundStops(productPalette_);
    QLinearGradient ground(topLeading, bottomTrailing);
    ground.setColorAt(0, stops.topLeft);
    ground.setColorAt(0.5, stops.middle);
    ground.setColorAt(1, stops.bottomRight);
    painter.fillRect(bounds, ground);

    // Two circles around one centre: the gradient starts at the inner radius and ends at the outer one.
    QRadialGradient glow(topLeading, glowOuterRadius, topLeading, glowInnerRadius);
    glow.setColorAt(0, zuvaWhite(glowOpacity));
    glow.setColorAt(1, zuvaWhite(0));
    painter.fillRect(bounds, glow);
}

}  // namespace zuva
