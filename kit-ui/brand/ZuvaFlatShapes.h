#pragma once
// The vocabulary of the emblem drawings, in the 100 x 100 design space (origin top left, y down): shape paths
// and the one way every shape is painted (state saved and restored, non-zero fill or a stroke with round caps
// and joins, a cutout erasing with destination-out).
#include <QPainterPath>
#include <QPointF>
#include <initializer_list>

#include "kit-ui/brand/ZuvaEmblemTone.h"
#include "kit-ui/brand/ZuvaFlatPaint.h"

class QPainter;

namespace zuva::ZuvaFlatShapes {

QPainterPath roundedRect(double x, double y, double width, double height, double radius);
QPainterPath ellipse(double x, double y, double width, double height);
QPainterPath circle(double centerX, double centerY, double radius);
QPainterPath polygon(std::initializer_list<QPointF> points);   // closed
QPainterPath polyline(std::initializer_list<QPointF> points);  // open
QPainterPath line(QPointF from, QPointF to);
// The design's arc: angles in degrees, 0 pointing right and 90 down, running from `startDegrees` through
// increasing angles to `endDegrees`.
QPainterPath arc(double centerX, double centerY, double radius, double startDegrees, double endDegrees);
// The point at `degrees` on the circle (design angles, as for arc).
QPointF onCircle(double centerX, double centerY, double radius, double degrees);
// A triangular arrow head at the end of arc(...): its base straddles the arc, its tip points along the
// direction of travel.
QPainterPath arcArrowHead(double centerX, double centerY, double radius, double endDegrees, double length,
                          double halfWidth);

void fill(QPainter& painter, const QPainterPath& path, const ZuvaFlatPaint& paint);
void stroke(QPainter& painter, const QPainterPath& path, const ZuvaFlatPaint& paint, double width,
            Qt::PenCapStyle cap = Qt::RoundCap);
// White glass only: a clean hole in the outline of `path` grown by `grow` on every side, so the shape drawn
// next stands apart from what lies beneath. Nothing in a flat tone.
void halo(QPainter& painter, const ZuvaEmblemTone& tone, const QPainterPath& path, double grow = 2.0);

}  // namespace zuva::ZuvaFlatShapes
