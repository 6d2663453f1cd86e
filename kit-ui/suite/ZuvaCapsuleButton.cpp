/*
 * Sizes, draws and hit-tests a capsule-shaped button from a look of colours, font, symbol and
 * insets. sizeHint() and paintEvent() go through the same row of dot, symbol and title, so a
 * change to one needs the same change in the other. Clicks and the pressed state come from
 * QAbstractButton, which asks hitButton() whether a point counts.
 */
#include "kit-ui/suite/ZuvaCapsuleButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/suite/ZuvaCapsule.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

constexpr qreal pressedOpacity = 0.78;

}  // namespace

ZuvaCapsuleButton::ZuvaCapsuleButton(const QString& title, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setText(title);
    setFont(look_.titleFont);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuvaCapsuleButton::setLook(Look look) {
    look_ = std::move(look);
    setFont(look_.titleFont);
    // A new font, symbol or inset can change the hint, so the parent layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QSize ZuvaCapsuleButton::sizeHint() const {
    const QFontMetricsF metrics(look_.titleFont);
    qreal width = metrics.horizontalAdvance(text());
    qreal height = metrics.height();
    // Each mark adds its own width and one spacing: a title 40 wide with a dot needs 40 + 6 + 5 =
    // 51, and with 2 × 10 of default insets 71.
    if (look_.dot) width += dotSize + look_.spacing;
    if (!look_.symbol.empty()) {
        width += look_.symbolSize + look_.spacing;
        height = std::max(height, look_.symbolSize);
    }
    return QSize(static_cast<int>(std::ceil(width + 2 * look_.horizontalInset)),
                 static_cast<int>(std::ceil(height + 2 * look_.verticalInset)));
}

void ZuvaCapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    ZuvaCapsule::paint(painter, rect(), look_.tint, look_.fillOpacity, look_.borderOpacity);

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF area = QRectF(rect()).adjusted(look_.horizontalInset, 0, -look_.horizontalInset, 0);
    const qreal midY = area.center().y();
    qreal leading = 0;  // distance from the leading edge
    // Hands out the next x in the row and moves `leading` on, so it must be called once per
    // element, in drawing order.
    const auto place = [&](qreal width) {
        const qreal x = rightToLeft ? area.right() - leading - width : area.left() + leading;
        leading += width + look_.spacing;
        return x;
    };
    if (look_.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.content);
        painter.drawEllipse(QRectF(place(dotSize), midY - dotSize / 2, dotSize, dotSize));
    }
    if (!look_.symbol.empty()) {
        const qreal side = look_.symbolSize;
        ZuvaSymbols::paint(painter, look_.symbol, QRectF(place(side), midY - side / 2, side, side), look_.content);
    }
    const QFontMetricsF metrics(look_.titleFont);
    const qreal room = std::max<qreal>(0, area.width() - leading);
    // When the button is narrower than its hint, the title is shortened, not the marks.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
    const qreal width = std::min(room, metrics.horizontalAdvance(shown) + 1);
    painter.setFont(look_.titleFont);
    painter.setPen(look_.content);
    ZuvaTextLine::paint(painter, QRectF(place(width), area.top(), width, area.height()), shown);
}

bool ZuvaCapsuleButton::hitButton(const QPoint& position) const {
    // The corners outside the rounded ends do not react to clicks.
    return ZuvaGlassShapes::capsule(rect()).contains(position);
}

}  // namespace zuva
