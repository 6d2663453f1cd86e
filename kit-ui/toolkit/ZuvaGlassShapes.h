#pragma once
// The shapes of the glass look: rounded rectangles with circular corners and capsules, filled, with a 1-pixel
// border drawn inside the edge so it never grows the shape.
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace zuva::ZuvaGlassShapes {

// The corner radius is clamped to half the shorter side.
QPainterPath roundedRect(const QRectF& rect, qreal radius);
QPainterPath capsule(const QRectF& rect);
// Fills the rounded rectangle, then strokes its border inside the edge (the shape inset by half the border width).
// An invalid colour skips that part.
void fillWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth = 1);

}  // namespace zuva::ZuvaGlassShapes
