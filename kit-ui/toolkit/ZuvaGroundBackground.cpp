/*
 * Paints a window's ground from the colour stops of the current product palette and gives the
 * widget a matching dark QPalette, which child widgets inherit. The constructor sets the full
 * QPalette. A later product change swaps just its accent roles and schedules a repaint, and
 * paintEvent then looks the stops up again from the stored product palette.
 */
#include "kit-ui/toolkit/ZuvaGroundBackground.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {

ZuvaGroundBackground::ZuvaGroundBackground(ZuvaProductPalette palette, QWidget* parent)
    : QWidget(parent), productPalette_(palette) {
    setObjectName(QStringLiteral("groundBackground"));
    // Qt no longer erases the widget before a paint, so paintEvent has to fill the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(widgetPalette(palette));
}

QPalette ZuvaGroundBackground::widgetPalette(ZuvaProductPalette palette) {
    const ZuvaGroundStops stops = groundStops(palette);
    QPalette result;
    const QColor text = ZuvaGlassTokens::textPrimary;
    const QColor disabledText = zuvaWhite(0.38);
    result.setColor(QPalette::Window, stops.middle);
    result.setColor(QPalette::Base, zuvaHexColor(0x1B1E23));
    result.setColor(QPalette::AlternateBase, zuvaHexColor(0x23272D));
    result.setColor(QPalette::Button, zuvaHexColor(0x2A2E35));
    result.setColor(QPalette::ToolTipBase, zuvaHexColor(0x1B1E23));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        result.setColor(role, text);
    // setColor without a group writes all colour groups, so the disabled colours must come after
    // the loop above or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, disabledText);
    result.setColor(QPalette::PlaceholderText, ZuvaGlassTokens::textMuted);
    result.setColor(QPalette::BrightText, Qt::white);
    result.setColor(QPalette::Highlight, accentColor(palette));
    result.setColor(QPalette::HighlightedText, Qt::black);
    result.setColor(QPalette::Link, accentColor(palette));
    return result;
}

void ZuvaGroundBackground::setProductPalette(ZuvaProductPalette palette) {
    if (palette == productPalette_) return;
    productPalette_ = palette;
    // Starting from the widget's current palette keeps other colours a caller has set. The
    // `this->` is needed because the parameter hides QWidget::palette().
    QPalette widgetColors = this->palette();
    widgetColors.setColor(QPalette::Highlight, accentColor(palette));
    widgetColors.setColor(QPalette::Link, accentColor(palette));
    setPalette(widgetColors);
    update();
}

void ZuvaGroundBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF bounds = rect();
    // Only what is exposed is filled: children that are not opaque repaint the ground under them often.
    const QRectF exposed = QRectF(event->rect()).intersected(bounds);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The leading corner follows the layout direction: right to left, the gradient runs from top
    // right to bottom left.
    const QPointF topLeading = rightToLeft ? bounds.topRight() : bounds.topLeft();
    const QPointF bottomTrailing = rightToLeft ? bounds.bottomLeft() : bounds.bottomRight();

    const ZuvaGroundStops stops = groundStops(productPalette_);
    QLinearGradient ground(topLeading, bottomTrailing);
    ground.setColorAt(0, stops.topLeft);
    ground.setColorAt(0.5, stops.middle);
    ground.setColorAt(1, stops.bottomRight);
    painter.fillRect(exposed, ground);

    // Two circles around one centre: the gradient starts at the inner radius and ends at the outer one. Past the
    // outer radius the glow is clear, so only the square around that circle is filled.
    QRadialGradient glow(topLeading, glowOuterRadius, topLeading, glowInnerRadius);
    // Position 0 lies at the inner radius and 1 at the outer, so halfway, 270 pixels from the
    // corner, the white is at 0.045.
    glow.setColorAt(0, zuvaWhite(glowOpacity));
    glow.setColorAt(1, zuvaWhite(0));
    const QRectF glowSquare(topLeading - QPointF(glowOuterRadius, glowOuterRadius),
                            QSizeF(2 * glowOuterRadius, 2 * glowOuterRadius));
    // An exposed strip starting 600 pixels down misses the square, which reaches 520, and skips
    // the glow.
    const QRectF glowed = exposed.intersected(glowSquare);
    if (!glowed.isEmpty()) painter.fillRect(glowed, glow);
}

}  // namespace zuva
