/*
 * Turns design-space numbers into painter paths and paints them. The path builders touch no
 * painter and lean on one another: circle goes through ellipse, polygon and line through polyline,
 * the arrow head through polygon. Painting runs through fill and stroke, which let applyPaint
 * choose colour and composition mode between a save and a restore; halo combines the two to erase.
 */
#include "kit-ui/brand/ZuvaFlatShapes.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace zuva::ZuvaFlatShapes {
namespace {

constexpr double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Hands the colour back through `color` and, for a cutout, leaves the painter in destination-out
// mode, so callers must wrap it in save and restore. Destination-out looks at alpha alone, hence
// plain black: strength 0.55 leaves 45 percent of what was there.
void applyPaint(QPainter& painter, const ZuvaFlatPaint& paint, QColor& color) {
    if (paint.kind == ZuvaFlatPaint::Kind::cutout) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        color = ZuvaEmblemTone::withAlpha(Qt::black, paint.strength);
    } else {
        color = paint.color;
    }
}

}  // namespace

QPainterPath roundedRect(double x, double y, double width, double height, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return path;
}

QPainterPath ellipse(double x, double y, double width, double height) {
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return path;
}

QPainterPath circle(double centerX, double centerY, double radius) {
    return ellipse(centerX - radius, centerY - radius, 2 * radius, 2 * radius);
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    // The first point starts the path; a lineTo there would draw from the origin instead.
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath line(QPointF from, QPointF to) {
    return polyline({from, to});
}

QPointF onCircle(double centerX, double centerY, double radius, double degrees) {
    return {centerX + radius * std::cos(radians(degrees)), centerY + radius * std::sin(radians(degrees))};
}

QPainterPath arc(double centerX, double centerY, double radius, double startDegrees, double endDegrees) {
    // Qt's angles grow counter-clockwise on a y-down screen, the design's clockwise: both negate.
    double sweep = std::fmod(endDegrees - startDegrees, 360.0);
    // fmod keeps the sign: 350 to 10 gives -340, and adding 360 makes it the 20-degree arc through
    // 0. Ends a whole turn apart give a sweep of 0.
    if (sweep < 0) sweep += 360.0;
    const QRectF box(centerX - radius, centerY - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // arcTo joins the current point to the arc with a line, so the path must already stand at the
    // arc's start.
    path.moveTo(onCircle(centerX, centerY, radius, startDegrees));
    path.arcTo(box, -startDegrees, -sweep);
    return path;
}

QPainterPath arcArrowHead(double centerX, double centerY, double radius, double endDegrees, double length,
                          double halfWidth) {
    const QPointF end = onCircle(centerX, centerY, radius, endDegrees);
    const QPointF outward(std::cos(radians(endDegrees)), std::sin(radians(endDegrees)));
    const QPointF along(-outward.y(), outward.x());  // increasing angle, clockwise on screen
    // With centre (50, 50), radius 10, angle 0, length 6 and half width 4, the base runs from (64,
    // 50) to (56, 50) and the tip is (60, 56).
    return polygon({end + outward * halfWidth, end + along * length, end - outward * halfWidth});
}

void fill(QPainter& painter, const QPainterPath& path, const ZuvaFlatPaint& paint) {
    painter.save();
    QColor color;
    applyPaint(painter, paint, color);
    // The caller's path is const, so the fill rule is set on a copy. Qt's default odd-even rule
    // could leave holes where subpaths overlap.
    QPainterPath winding = path;
    winding.setFillRule(Qt::WindingFill);
    painter.fillPath(winding, color);
    painter.restore();
}

void stroke(QPainter& painter, const QPainterPath& path, const ZuvaFlatPaint& paint, double width,
            Qt::PenCapStyle cap) {
    painter.save();
    QColor color;
    applyPaint(painter, paint, color);
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.restore();
}

void halo(QPainter& painter, const ZuvaEmblemTone& tone, const QPainterPath& path, double grow) {
    if (!tone.isWhiteGlass) return;
    // The outline stroked at twice the growth, with round joins, grows the shape by `grow` all round and
    // its corner radii by about as much.
    const ZuvaFlatPaint hole = ZuvaFlatPaint::cutout(1.0);
    // Fill and stroke overlap along the inner rim, which shows no seam because full strength has
    // already erased everything there.
    fill(painter, path, hole);
    stroke(painter, path, hole, 2 * grow);
}

}  // namespace zuva::ZuvaFlatShapes
