#include "app/ui/look/SheetGlassPainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>
#include <utility>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"

namespace zuva::SheetGlassPainter {
namespace {

constexpr std::size_t keptPatches = 8;

struct PatchKey {
    qreal radius;
    QRgba64 fill, border;
    bool hasFill, hasBorder;
    qreal borderWidth;
    int pixelRatio;
    bool operator==(const PatchKey& other) const {
        return std::tie(radius, hasFill, hasBorder, borderWidth, pixelRatio) ==
                   std::tie(other.radius, other.hasFill, other.hasBorder, other.borderWidth, other.pixelRatio) &&
               fill == other.fill && border == other.border;
    }
};

// The patch's middle row and column, in pixels: past the corners' curves and their antialiasing on both sides.
int patchMiddle(qreal radius, qreal borderWidth) {
    return static_cast<int>(std::ceil(std::max<qreal>(radius, 0) + borderWidth)) + 1;
}

// The shape at the smallest size with a straight stretch between its corners: a square of 2 × middle + 1.
const QImage& patch(const PatchKey& key, const QColor& fill, const QColor& border) {
    static std::deque<std::pair<PatchKey, QImage>> kept;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != kept.end()) return found->second;
    const int side = 2 * patchMiddle(key.radius, key.borderWidth) + 1;
    QImage image(side * key.pixelRatio, side * key.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        ZuvaGlassShapes::fillWithInnerBorder(painter, QRectF(0, 0, side, side), key.radius, fill, border,
                                             key.borderWidth);
    }
    if (kept.size() == keptPatches) kept.pop_back();
    kept.emplace_front(key, std::move(image));
    return kept.front().second;
}

// Index `i` of `length` pixels shows the patch's index of `patchLength` returned: the first `middle` from the start,
// the last ones from the end, the middle one in between.
int sourceIndex(int i, int length, int patchLength, int middle) {
    const int tail = patchLength - middle - 1;
    return i < middle ? i : i >= length - tail ? i - (length - patchLength) : middle;
}

// The patch's row stretched to `width` pixels.
void stretchRow(const QRgb* from, int patchWidth, int middle, QRgb* to, int width) {
    const int tail = patchWidth - middle - 1;
    std::memcpy(to, from, static_cast<std::size_t>(middle) * sizeof(QRgb));
    std::fill(to + middle, to + width - tail, from[middle]);
    std::memcpy(to + width - tail, from + middle + 1, static_cast<std::size_t>(tail) * sizeof(QRgb));
}

bool isWhole(qreal value) {
    return std::abs(value - std::round(value)) < 1e-9;
}

}  // namespace

QImage shapeImage(QSize size, qreal radius, const QColor& fill, const QColor& border, qreal borderWidth,
                  int pixelRatio) {
    const int patchCentre = patchMiddle(radius, borderWidth);
    const int side = 2 * patchCentre + 1;
    if (pixelRatio < 1 || size.width() < side || size.height() < side) return {};
    const PatchKey key{radius,         fill.rgba64(), border.rgba64(), fill.isValid(), border.isValid(),
                       borderWidth, pixelRatio};
    const QImage& source = patch(key, fill, border);
    const int width = size.width() * pixelRatio, height = size.height() * pixelRatio;
    const int middle = patchCentre * pixelRatio;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    for (int y = 0; y < height; ++y) {
        const int row = sourceIndex(y, height, source.height(), middle);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The rows between the corners are one row repeated.
        if (row == middle && y > middle)
            std::memcpy(to, image.constScanLine(middle), static_cast<std::size_t>(width) * sizeof(QRgb));
        else
            stretchRow(reinterpret_cast<const QRgb*>(source.constScanLine(row)), source.width(), middle, to, width);
    }
    return image;
}

void fillWithInnerBorder(QPainter& painter, const QRect& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth) {
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    // Blending the image equals painting the fill and then the border only at full opacity and in source-over.
    const bool plain = transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) &&
                       isWhole(transform.dy()) && painter.opacity() == 1 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver && isWhole(ratio);
    if (plain) {
        const QImage image = shapeImage(rect.size(), radius, fill, border, borderWidth, qRound(ratio));
        if (!image.isNull()) {
            painter.drawImage(rect.topLeft(), image);
            return;
        }
    }
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect, radius, fill, border, borderWidth);
}

}  // namespace zuva::SheetGlassPainter
