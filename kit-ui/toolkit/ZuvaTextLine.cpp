/*
 * Draws a single laid-out line so that its baseline falls where the painter's own font puts it,
 * whichever fonts supply the glyphs.
 */
#include "kit-ui/toolkit/ZuvaTextLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace zuva::ZuvaTextLine {

// With ascent 12 and descent 4 in a box from 0 to 30, the baseline is 15 + 4 = 19, leaving 7 free
// on both sides.
qreal centredBaseline(const QPainter& painter, const QRectF& box) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    return box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
}

void paint(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment horizontal) {
    if (text.isEmpty()) return;
    QTextLayout layout(text, painter.font(), painter.device());
    // Without AlignAbsolute, Qt would swap left and right for right-to-left text.
    QTextOption option((horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.width());
    layout.endLayout();
    // draw() takes the top of the line, hence the line's own ascent is subtracted from the
    // baseline.
    layout.draw(&painter, QPointF(box.left(), centredBaseline(painter, box) - line.ascent()));
}

}  // namespace zuva::ZuvaTextLine
