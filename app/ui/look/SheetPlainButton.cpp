/*
 * Sizes and paints a button that shows either one symbol or one centred text, depending on which
 * constructor made it. Whether symbol_ holds a value decides both sizeHint() and paintEvent(), so
 * the two always agree.
 */
#include "app/ui/look/SheetPlainButton.h"

#include <QPainter>
#include <cmath>

#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {
namespace {

constexpr qreal pressedOpacity = 0.6;

}  // namespace

SheetPlainButton::SheetPlainButton(std::string symbol, QColor color, int symbolSide, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), color_(color), symbolSide_(symbolSide) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The Tab key reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

SheetPlainButton::SheetPlainButton(const QString& text, const QFont& font, QColor color, QWidget* parent)
    : QAbstractButton(parent), color_(color) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize SheetPlainButton::sizeHint() const {
    if (symbol_) return QSize(symbolSide_, symbolSide_);
    const QFontMetricsF metrics(font());
    // Rounded up, because a width of 41.2 cut to 41 could clip the last letter.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))),
                 static_cast<int>(std::ceil(metrics.height())));
}

void SheetPlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown()) painter.setOpacity(pressedOpacity);
    if (symbol_) {
        ZuvaSymbols::paint(painter, *symbol_, rect(), color_);
        // A symbol wins: a text set on a symbol button is not drawn.
        return;
    }
    painter.setPen(color_);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace zuva
