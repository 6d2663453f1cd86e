#pragma once
// The shapes of the glass look: rounded rectangles with circular corners and capsules, filled, with a 1-pixel
// border drawn inside the edge so it never grows the shape.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace zuva::ZuvaGlassShapes {

// The corner radius is clamped to half the shorter side.
QPainterPath roundedRect(const QRectF& rect, qreal radius);
QPainterPath capsule(const QRectF& rect);
// Fills the rounded rectangle, then strokes its border inside the edge (the shape inset by half the border width).
// An invalid colour skips that part.
//
// Qt's raster engine hands an antialiased fill of more than about a hundred lines to the global thread pool and
// waits for it; while the studio's work holds every core, a card's background would keep the GUI thread waiting
// for milliseconds. So on the GUI thread a shape on whole pixels, under a translation only, at full opacity, is
// drawn as images of bands of its rows, made of the rows of a small rendered patch of its corners (shapeImage's
// pixels), which the engine blends on the calling thread; any other shape is painted as paths
// (fillPathsWithInnerBorder).
void fillWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth = 1);
// The same, always painted as paths.
void fillPathsWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                              const QColor& border, qreal borderWidth = 1);
// The shape as fillPathsWithInnerBorder paints it into a transparent image of `size`, at `pixelRatio` device pixels
// per pixel, built from its corners' patch; null when the shape is too small to have a straight stretch between its
// corners. GUI thread only (the last few patches are kept).
QImage shapeImage(QSize size, qreal radius, const QColor& fill, const QColor& border, qreal borderWidth,
                  int pixelRatio);

}  // namespace zuva::ZuvaGlassShapes
