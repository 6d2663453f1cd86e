/*
 * Draws up to three lines of text in a rounded tile and makes each fit the width inside the
 * insets. The strings and tint are fixed at construction, so what changes the look is the widget's
 * size and layout direction. Painting and the shownValue() and shownDetail() accessors share the
 * same fitting code, so the accessors report what is on screen. sizeHint() measures the unshrunk
 * texts, while minimumSizeHint() lets a layout squeeze the tile until they must be cut.
 */
#include "kit-ui/suite/ZuvaStatTile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

constexpr qreal horizontalInset = 9;
constexpr qreal verticalInset = 7;
constexpr qreal lineSpacing = 2;
constexpr qreal cornerRadius = 8;

// Works on the pixel size, so the font must have one. It rounds down so that the text does not
// come out wider than asked: 10 px at 0.85 gives 8 px. The floor of 1 is there because Qt rejects
// a pixel size of zero.
QFont scaled(QFont font, qreal scale) {
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
    return font;
}

void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              bool rightToLeft) {
    painter.setFont(font);
    painter.setPen(color);
    ZuvaTextLine::paint(painter, rect, text, rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

}  // namespace

ZuvaStatTile::ZuvaStatTile(const QString& label, const QString& value, const QString& detail, QColor tint,
                           QWidget* parent)
    : QWidget(parent), label_(label), value_(value), detail_(detail), tint_(tint), labelFont_(ZuvaKitLook::font(9.5)),
      valueFont_(ZuvaKitLook::monospacedFont(10.5, QFont::Bold)), detailFont_(ZuvaKitLook::monospacedFont(9)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ZuvaStatTile::FittedText ZuvaStatTile::fitValue(const QString& value, const QFont& font, qreal width) {
    const qreal natural = QFontMetricsF(font).horizontalAdvance(value);
    if (natural <= width) return {1, value};
    // For a text 100 wide, a width of 90 gives 0.9, while a width of 50 would give 0.5 and is held
    // at 0.8, so the elision below cuts the rest.
    const qreal scale = std::max(minimumValueScale, width / natural);
    const QFont smaller = scaled(font, scale);
    return {scale, QFontMetricsF(smaller).elidedText(value, Qt::ElideRight, width)};
}

QRectF ZuvaStatTile::content() const {
    return QRectF(rect()).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
}

ZuvaStatTile::FittedText ZuvaStatTile::shownValue() const {
    return fitValue(value_, valueFont_, content().width());
}

QString ZuvaStatTile::shownDetail() const {
    return QFontMetricsF(detailFont_).elidedText(detail_, Qt::ElideMiddle, content().width());
}

QSize ZuvaStatTile::sizeHint() const {
    const QFontMetricsF label(labelFont_), value(valueFont_), detail(detailFont_);
    qreal height = label.height() + lineSpacing + value.height();
    qreal width = std::max(label.horizontalAdvance(label_), value.horizontalAdvance(value_));
    if (!detail_.isEmpty()) {
        height += lineSpacing + detail.height();
        width = std::max(width, detail.horizontalAdvance(detail_));
    }
    return QSize(static_cast<int>(std::ceil(width + 2 * horizontalInset)),
                 static_cast<int>(std::ceil(height + 2 * verticalInset)));
}

QSize ZuvaStatTile::minimumSizeHint() const {
    // Just the two side insets, 18 in all, so a crowded row can narrow the tile; the height does
    // not give way.
    return QSize(static_cast<int>(2 * horizontalInset), sizeHint().height());
}

void ZuvaStatTile::paintEvent(QPaintEvent*) {
    namespace T = ZuvaGlassTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), cornerRadius, T::surface1, QColor());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF area = content();
    qreal y = area.top();
    const auto line = [&](const QString& text, const QFont& font, qreal height, const QColor& color) {
        drawLine(painter, QRectF(area.left(), y, area.width(), height), text, font, color, rightToLeft);
        y += height + lineSpacing;
    };
    line(QFontMetricsF(labelFont_).elidedText(label_, Qt::ElideRight, area.width()), labelFont_,
         QFontMetricsF(labelFont_).height(), T::textMuted);
    const FittedText value = shownValue();
    // The row keeps the height of the full-size font, so a shrunk value does not move the detail
    // below it.
    line(value.text, scaled(valueFont_, value.scale), QFontMetricsF(valueFont_).height(), tint_);
    if (!detail_.isEmpty()) line(shownDetail(), detailFont_, QFontMetricsF(detailFont_).height(), T::textSecondary);
}

}  // namespace zuva
