#pragma once
// One line of text centred vertically in a box on the baseline of the painter's font, whatever script the text
// is in. Qt's own vertical centring centres the laid-out line, whose height comes from the fonts that draw it: a
// line of Devanagari alone takes the taller ascent of its fallback font and sits higher than a Latin line in the
// same box. Centred on the UI font's ascent and descent instead, every script in a row of labels shares one baseline.
#include <QRectF>
#include <QString>

class QPainter;

namespace zuva::ZuvaTextLine {

// Where the baseline of a line in the painter's font lies when the line is centred in `box`.
qreal centredBaseline(const QPainter& painter, const QRectF& box);

// Draws `text` on one line (no wrapping) in `box` with the painter's font and pen, on centredBaseline. The text
// reads in its own direction; `horizontal` (Qt::AlignLeft, AlignRight or AlignHCenter) places it in the box as seen,
// whatever the text's or the painter's direction.
void paint(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment horizontal = Qt::AlignLeft);

}  // namespace zuva::ZuvaTextLine
