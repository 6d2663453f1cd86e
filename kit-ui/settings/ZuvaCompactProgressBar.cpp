/*
 * Paints a capsule track and a tinted fill over it. The ratio is stored as given and limited only
 * in paintEvent(), by way of fillWidth(), so ratio() can return more than 1.
 */
#include "kit-ui/settings/ZuvaCompactProgressBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {

ZuvaCompactProgressBar::ZuvaCompactProgressBar(double ratio, QColor tint, QWidget* parent)
    : QWidget(parent), ratio_(ratio), tint_(tint) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
}

void ZuvaCompactProgressBar::setValue(double ratio, QColor tint) {
    ratio_ = ratio;
    tint_ = tint;
    update();
}

double ZuvaCompactProgressBar::clampedRatio(double ratio) {
    // Written as a negation so that NaN, which fails each comparison, also ends up here.
    if (!(ratio > 0)) return 0;
    return std::min(ratio, 1.0);
}

// On a 100 px track a ratio of 0.01 would give 1 px and is raised to 4; on a 3 px track the outer
// minimum holds it to 3.
double ZuvaCompactProgressBar::fillWidth(double ratio, double width) {
    const double clamped = clampedRatio(ratio);
    if (clamped <= 0 || width <= 0) return 0;
    // A tiny spend stays visible.
    return std::min(width, std::max(clamped * width, minimumFill));
}

void ZuvaCompactProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    painter.fillPath(ZuvaGlassShapes::capsule(track), ZuvaGlassTokens::surface2);
    const double fill = fillWidth(ratio_, track.width());
    if (fill <= 0) return;
    // In a right-to-left layout the fill grows from the right edge.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF filled(rightToLeft ? track.right() - fill : track.left(), track.top(), fill, barHeight);
    painter.fillPath(ZuvaGlassShapes::capsule(filled), tint_);
}

}  // namespace zuva
