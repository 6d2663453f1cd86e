#pragma once
// The glass look's rounded shapes (ZuvaGlassShapes::fillWithInnerBorder) painted without an antialiased fill over
// their whole area. Qt's raster engine hands such a fill of more than about a hundred lines to the global thread
// pool and waits for it; while the studio's work holds every core, a card's background then keeps the GUI thread
// waiting for milliseconds, once per card and per shape. A shape on whole pixels, under a translation only, is
// instead made of the rows of a small rendered patch of its corners (the rows and columns between the corners
// repeat the patch's middle ones) and drawn as one image, which the engine blends on the calling thread. Any other
// shape is painted by ZuvaGlassShapes as before. GUI thread only (the patches are kept, the last few).
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace zuva::SheetGlassPainter {

// The shape as ZuvaGlassShapes::fillWithInnerBorder paints it into a transparent image of the rect's size, at
// `pixelRatio` device pixels per pixel; null when the shape is too small for its corners, so that it has no
// straight stretch to repeat.
QImage shapeImage(QSize size, qreal radius, const QColor& fill, const QColor& border, qreal borderWidth,
                  int pixelRatio);
// Paints like ZuvaGlassShapes::fillWithInnerBorder, through shapeImage() where the painter allows it.
void fillWithInnerBorder(QPainter& painter, const QRect& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth = 1);

}  // namespace zuva::SheetGlassPainter
