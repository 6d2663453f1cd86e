/*
 * Paints a button whose fill opacity and size both follow one progress value, 0 when up and 1 when
 * down. The press and release signals lead to followDownState(), which aims a single animation at
 * the new end; its ticks store the value and ask for a repaint, and paintEvent() turns the value
 * into scale and opacity. The paint also compares the down state with the last one followed, so a
 * change without a signal is picked up there.
 */
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"

#include <QEasingCurve>
#include <QPainter>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva {
namespace {

// The standard ease-out curve, cubic Bézier (0, 0) (0.58, 1) (1, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

ZuvaPrimaryButton::ZuvaPrimaryButton(const QString& title, QWidget* parent)
    : ZuvaPaintedButton(title, ZuvaKitLook::font(fontSize, QFont::DemiBold),
                        {.horizontalPadding = 14, .verticalPadding = 7, .cornerRadius = 9}, parent) {
    setObjectName(QStringLiteral("primaryButton"));
    animation_.setDuration(pressDurationMs);
    animation_.setEasingCurve(easeOut());
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        update();
    });
    // Pressing and releasing repaint the button; the paint starts the animation towards the new state.
    connect(this, &QAbstractButton::pressed, this, &ZuvaPrimaryButton::followDownState);
    connect(this, &QAbstractButton::released, this, &ZuvaPrimaryButton::followDownState);
}

// Starts from the present progress, not from an end: a release at progress 0.4 runs from 0.4 to 0
// without a jump, over the full duration.
void ZuvaPrimaryButton::followDownState() {
    const bool down = isDown();
    const qreal target = down ? 1 : 0;
    if (!ZuvaKitLook::animationsEnabled()) {
        animation_.stop();
        animatingTowardsDown_ = down;
        progress_ = target;
        update();
        return;
    }
    // Both the signals and the paint come here, so a repeated call for a state already reached or
    // under way must not restart the animation.
    if (down == animatingTowardsDown_ && (animation_.state() == QAbstractAnimation::Running || progress_ == target))
        return;
    animatingTowardsDown_ = down;
    animation_.stop();
    animation_.setStartValue(progress_);
    animation_.setEndValue(target);
    animation_.start();
}

void ZuvaPrimaryButton::paintEvent(QPaintEvent*) {
    // A programmatic setDown() sends no signal; catch up here.
    if (isDown() != animatingTowardsDown_) followDownState();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Halfway, at progress 0.5, the scale is 0.99 and the fill opacity 0.89.
    const qreal scale = 1 + (pressedScale - 1) * progress_;
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    const qreal opacity = fillOpacity + (pressedFillOpacity - fillOpacity) * progress_;
    painter.fillPath(ZuvaGlassShapes::roundedRect(bounds, metrics().cornerRadius), zuvaWhite(opacity));
    paintLabel(painter, bounds, zuvaBlack(0.9));
}

}  // namespace zuva
