/*
 * Paints a widget's background from a replaceable look: a capsule, a rounded shape or a plain
 * rectangle.
 */
#include "app/ui/look/SheetPanel.h"

#include <QPainter>
#include <algorithm>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"

namespace zuva {

SheetPanel::SheetPanel(Look look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {}

void SheetPanel::setLook(Look look) {
    look_ = std::move(look);
    update();
}

void SheetPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    // A capsule takes half the shorter side, so 200 by 30 gets radius 15 and cornerRadius is
    // ignored.
    const qreal radius = look_.capsule ? std::min(bounds.width(), bounds.height()) / 2 : look_.cornerRadius;
    // Square corners without a border need only a plain fill.
    if (radius <= 0 && !look_.border.isValid()) {
        painter.fillRect(bounds, look_.fill);
        return;
    }
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, radius, look_.fill, look_.border, look_.borderWidth);
}

}  // namespace zuva
