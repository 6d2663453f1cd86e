/*
 * Hands the title, font and metrics to ZuvaPaintedButton and reads the same metrics back when
 * painting the surface under the label. The active flag only selects colours, so changing it needs
 * a repaint and no new layout.
 */
#include "kit-ui/toolkit/ZuvaGlassButton.h"

#include <QPainter>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva {

ZuvaGlassButton::ZuvaGlassButton(const QString& title, QWidget* parent)
    : ZuvaPaintedButton(title, ZuvaKitLook::font(fontSize, QFont::Medium),
                        {.horizontalPadding = 11, .verticalPadding = 6, .cornerRadius = 8}, parent) {
    setObjectName(QStringLiteral("glassButton"));
}

void ZuvaGlassButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    update();
}

void ZuvaGlassButton::paintEvent(QPaintEvent*) {
    namespace T = ZuvaGlassTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to surface and label alike; below 1 it also makes fillWithInnerBorder draw paths
    // instead of blending its kept patch.
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), metrics().cornerRadius, active_ ? T::surface3 : T::surface2,
                                         active_ ? T::borderStrong : T::borderSubtle);
    paintLabel(painter, rect(), T::textPrimary);
}

}  // namespace zuva
