/*
 * Shows one line of text, cut to the current width at each paint instead of being stored cut.
 * Whatever changes the cut (text, elide mode or width) also updates the tooltip, which compares
 * shownText() with the full text.
 */
#include "app/ui/look/SheetElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {

SheetElidedLabel::SheetElidedLabel(const QFont& font, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SheetElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    toolTip_.update(*this, text_, shownText() != text_);
    updateGeometry();
    update();
}

void SheetElidedLabel::setAlignment(Qt::Alignment alignment) {
    // Vertical flags are dropped; only the horizontal place can be chosen.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

// The natural size does not depend on the mode, so the layout is not asked to measure again.
void SheetElidedLabel::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    toolTip_.update(*this, text_, shownText() != text_);
    update();
}

QString SheetElidedLabel::shownText() const {
    return fontMetrics().elidedText(text_, elideMode_, width());
}

QSize SheetElidedLabel::sizeFor(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    // Rounded up, since a width even a fraction too small would cut a text that should show whole.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize SheetElidedLabel::sizeHint() const {
    return sizeFor(font(), text_);
}

QSize SheetElidedLabel::minimumSizeHint() const {
    // Zero width lets a layout squeeze the label below its text, which is when the cut appears;
    // the height stays that of a full line.
    return QSize(0, sizeHint().height());
}

void SheetElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toolTip_.update(*this, text_, shownText() != text_);
}

void SheetElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    // The text keeps its own reading direction; its place follows the layout's.
    painter.setFont(font());
    ZuvaTextLine::paint(painter, QRectF(rect()), shownText(), QStyle::visualAlignment(layoutDirection(), alignment_));
}

}  // namespace zuva
