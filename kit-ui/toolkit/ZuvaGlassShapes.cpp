#include "kit-ui/toolkit/ZuvaGlassShapes.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

namespace zuva::ZuvaGlassShapes {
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
        fillPathsWithInnerBorder(painter, QRectF(0, 0, side, side), key.radius, fill, border, key.borderWidth);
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

// The patch of the shape, and the row and column of its straight stretch in device pixels; null when `size` has no
// straight stretch.
std::pair<const QImage*, int> patchFor(QSize size, qreal radius, const QColor& fill, const QColor& border,
                                       qreal borderWidth, int pixelRatio) {
    const int middle = patchMiddle(radius, borderWidth);
    const int side = 2 * middle + 1;
    if (pixelRatio < 1 || size.width() < side || size.height() < side) return {nullptr, 0};
    const PatchKey key{radius,           fill.rgba64(), border.rgba64(), fill.isValid(),
                       border.isValid(), borderWidth,   pixelRatio};
    return {&patch(key, fill, border), middle * pixelRatio};
}

// Fills `image` with the rows from `first` on of the patch stretched to the image's width and `height` rows.
void stretchPatch(const QImage& source, int middle, QImage& image, int first, int height) {
    const int width = image.width();
    const auto rowAt = [&](int y) { return sourceIndex(first + y, height, source.height(), middle); };
    for (int y = 0; y < image.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The rows between the corners are one row repeated.
        if (y > 0 && rowAt(y) == middle && rowAt(y - 1) == middle)
            std::memcpy(to, image.constScanLine(y - 1), static_cast<std::size_t>(width) * sizeof(QRgb));
        else
            stretchRow(reinterpret_cast<const QRgb*>(source.constScanLine(rowAt(y))), source.width(), middle, to,
                       width);
    }
}

// A shape is drawn in bands of this many rows (times the pixel ratio), each blended before the next is made: the
// pixels of a whole card, megabytes the first time a large one is painted, took longer to fault in than to draw.
constexpr int bandRows = 32;

// The pixels of the bands drawn, reused: a fresh image for every band painted would be mapped, faulted in and
// unmapped each time, each step waiting for the address space's lock while the workers map and unmap theirs. As
// large as the largest band drawn.
QImage scratchImage(QSize pixels, int pixelRatio) {
    static std::vector<QRgb> pixelsKept;
    const auto needed = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height());
    if (pixelsKept.size() < needed) pixelsKept.assign(needed, 0);
    QImage image(reinterpret_cast<uchar*>(pixelsKept.data()), pixels.width(), pixels.height(),
                 pixels.width() * static_cast<qsizetype>(sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

bool onGUIThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void fillPathsWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                              const QColor& border, qreal borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) painter.fillPath(roundedRect(rect, radius), fill);
    if (border.isValid()) {
        const qreal half = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    }
    painter.restore();
}

QImage shapeImage(QSize size, qreal radius, const QColor& fill, const QColor& border, qreal borderWidth,
                  int pixelRatio) {
    const auto [source, middle] = patchFor(size, radius, fill, border, borderWidth, pixelRatio);
    if (!source) return {};
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    stretchPatch(*source, middle, image, 0, image.height());
    return image;
}

void fillWithInnerBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border,
                         qreal borderWidth) {
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const QRect whole = rect.toRect();
    // Blending the image equals painting the fill and then the border only at full opacity and in source-over.
    // Only the raster engine blends the image at once, before the next shape reuses its pixels.
    const bool plain = onGUIThread() && QRectF(whole) == rect && painter.paintEngine() &&
                       painter.paintEngine()->type() == QPaintEngine::Raster &&
                       transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) &&
                       isWhole(transform.dy()) && painter.opacity() == 1 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver && isWhole(ratio);
    if (plain) {
        const int pixelRatio = qRound(ratio);
        if (const auto [source, middle] = patchFor(whole.size(), radius, fill, border, borderWidth, pixelRatio);
            source) {
            const int width = whole.width() * pixelRatio, height = whole.height() * pixelRatio;
            const int band = bandRows * pixelRatio;
            for (int first = 0; first < height; first += band) {
                QImage image = scratchImage({width, std::min(band, height - first)}, pixelRatio);
                stretchPatch(*source, middle, image, first, height);
                painter.drawImage(whole.topLeft() + QPoint(0, first / pixelRatio), image);
            }
            return;
        }
    }
    fillPathsWithInnerBorder(painter, rect, radius, fill, border, borderWidth);
}

}  // namespace zuva::ZuvaGlassShapes
