#include "app/ui/look/SheetPanel.h"

#include <QPainter>
#include <algorithm>

#include "app/ui/look/SheetGlassPainter.h"

namespace zuva {

SheetPanel::SheetPanel(Look look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {}

void SheetPanel::setLook(Look look) {
    look_ = std::move(look);
    update();
}

void SheetPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bounds = rect();
    const qreal radius = look_.capsule ? std::min(bounds.width(), bounds.height()) / 2.0 : look_.cornerRadius;
    if (radius <= 0 && !look_.border.isValid()) {
        painter.fillRect(bounds, look_.fill);
        return;
    }
    SheetGlassPainter::fillWithInnerBorder(painter, bounds, radius, look_.fill, look_.border, look_.borderWidth);
}

}  // namespace zuva
