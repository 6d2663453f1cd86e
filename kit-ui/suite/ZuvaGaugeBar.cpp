/*
 * Draws a track capsule over the full widget and a gradient capsule over the part that the
 * fraction fills, starting from the right in a right-to-left layout. The fraction is stored as
 * given; fillWidth() does the clamping.
 */
#include "kit-ui/suite/ZuvaGaugeBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"

namespace zuva {

ZuvaGaugeBar::ZuvaGaugeBar(double fraction, Look look, QWidget* parent)
    : QWidget(parent), fraction_(fraction), look_(look) {
    setFixedHeight(qRound(look_.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZuvaGaugeBar::setFraction(double fraction) {
    fraction_ = fraction;
    update();
}

qreal ZuvaGaugeBar::fillWidth(double fraction, qreal width, qreal minimumFill) {
    if (!(fraction > 0) || width <= 0) return 0;  // NaN fails the comparison
    const double clamped = std::min(fraction, 1.0);
    // On a bar 200 wide with a minimum of 4, 0.01 gives 2, raised to 4, and 0.5 gives 100. The
    // outer min keeps the fill inside a bar narrower than the minimum.
    return std::min<qreal>(width, std::max<qreal>(minimumFill, clamped * width));
}

QSize ZuvaGaugeBar::sizeHint() const {
    return QSize(100, qRound(look_.height));
}

void ZuvaGaugeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, width(), height());
    painter.fillPath(ZuvaGlassShapes::capsule(track), zuvaWhite(look_.trackOpacity));
    const qreal fill = fillWidth();
    if (fill <= 0) return;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF filled(rightToLeft ? track.right() - fill : 0, 0, fill, height());
    // The gradient spans the fill, not the track, so the end colour sits at the fill's tip
    // whatever the fraction.
    QLinearGradient gradient(rightToLeft ? filled.topRight() : filled.topLeft(),
                             rightToLeft ? filled.topLeft() : filled.topRight());
    gradient.setColorAt(0, look_.startColor);
    gradient.setColorAt(1, look_.endColor);
    painter.fillPath(ZuvaGlassShapes::capsule(filled), gradient);
}

}  // namespace zuva
