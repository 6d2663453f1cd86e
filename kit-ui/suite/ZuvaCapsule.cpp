/*
 * Paints a tinted capsule, and a badge widget that draws one line of text centred on such a
 * capsule. The badge sizes itself from the font metrics of its look plus insets, and paints with
 * that same font.
 */
#include "kit-ui/suite/ZuvaCapsule.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"

namespace zuva {

void ZuvaCapsule::paint(QPainter& painter, const QRectF& rect, const QColor& tint, qreal fillOpacity,
                        qreal borderOpacity) {
    // The caller's painter gets its render hints back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius makes the ends round. An invalid QColor stands for no border.
    ZuvaGlassShapes::fillWithInnerBorder(
        painter, rect, rect.height() / 2, ZuvaSuiteColors::withOpacity(tint, fillOpacity),
        borderOpacity > 0 ? ZuvaSuiteColors::withOpacity(tint, borderOpacity) : QColor());
    painter.restore();
}

ZuvaCapsuleBadge::ZuvaCapsuleBadge(const QString& text, Look look, QWidget* parent)
    : QWidget(parent), text_(text), look_(std::move(look)) {
    setFont(look_.font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZuvaCapsuleBadge::sizeHint() const {
    const QFontMetricsF metrics(look_.font);
    // Rounded up, since a widget a fraction narrower than its text would clip it.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * look_.horizontalInset)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * look_.verticalInset)));
}

void ZuvaCapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ZuvaCapsule::paint(painter, rect(), look_.fill, 1.0);
    painter.setFont(look_.font);
    painter.setPen(look_.textColor);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace zuva
