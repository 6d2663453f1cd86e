#pragma once
// Drawing into and reading from small emblem bitmaps in the tests of the brand library.
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <cmath>
#include <functional>

#include "kit-ui/brand/ZuvaEmblemRenderer.h"

namespace zuva::test {

// A transparent bitmap of `pixels` pixels with `draw` run under the design transform.
inline QImage drawDesign(int pixels, const std::function<void(QPainter&)>& draw) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaEmblemRenderer::applyDesignTransform(painter, pixels);
    draw(painter);
    return image;
}

// The pixel under a design point of a bitmap of `pixels` pixels.
inline QPoint pixelAt(QPointF design, int pixels) {
    const double k = pixels * 0.88 / 60.0;
    return {static_cast<int>(std::floor(pixels * 0.5 + (design.x() - 50) * k)),
            static_cast<int>(std::floor(pixels * 0.5 + (design.y() - 50) * k))};
}

inline int alphaAt(const QImage& image, QPointF design) {
    return qAlpha(image.pixel(pixelAt(design, image.width())));
}

// Straight (not premultiplied) colour of a pixel.
inline QColor colorAt(const QImage& image, QPointF design) {
    return image.pixelColor(pixelAt(design, image.width())).toRgb();
}

}  // namespace zuva::test
