/*
 * Renders app emblems to square bitmaps, either as shared cached images or as PNG bytes. A cached
 * request turns point size and scale into a pixel count, builds a key and looks it up; on a miss
 * it draws a new bitmap and stores it. Drawing sets up the design transform, then offers the
 * identity to three artwork families until one accepts it. The PNG path uses the same bitmap code
 * but skips the cache. The cache is the only shared state, and drawing happens outside its lock.
 */
#include "kit-ui/brand/ZuvaEmblemRenderer.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

#include "kit-ui/brand/ZuvaEmblemArtworkMedia.h"
#include "kit-ui/brand/ZuvaEmblemArtworkProductivity.h"
#include "kit-ui/brand/ZuvaEmblemArtworkSystemNet.h"
#include "kit-ui/brand/ZuvaFlatDraw.h"
#include "kit-ui/brand/ZuvaFlatShapes.h"

namespace zuva::ZuvaEmblemRenderer {
namespace {

// Counts images, not bytes: one at the largest size takes 4096 x 4096 x 4 bytes, or 64 MiB.
constexpr std::size_t cacheLimit = 256;
// No emblem needs more; it keeps a wild point size from asking for a bitmap of gigabytes.
constexpr double largestPixelCount = 4096;

void drawZuvaAtelier(QPainter& painter, const ZuvaEmblemTone& tone) {
    using namespace ZuvaFlatShapes;
    // The frame is laid down first, as the triangle and dot are painted inside it.
    ZuvaFlatDraw::displayFrame(painter, tone);
    fill(painter, polygon({{44, 36.5}, {60, 44.5}, {44, 52.5}}), tone.primary());
    fill(painter, ellipse(27.8, 30.3, 6.4, 6.4), tone.accent());
}

// Same contract as the other families: false means nothing was painted, so the next family can be
// tried.
bool drawMedia(ZuvaAppIdentity app, QPainter& p, const ZuvaEmblemTone& t) {
    using A = ZuvaAppIdentity;
    namespace M = ZuvaEmblemArtworkMedia;
    switch (app) {
        case A::zuvaGaze: M::drawZuvaGaze(p, t); return true;
        case A::zuvaPinhole: M::drawZuvaPinhole(p, t); return true;
        case A::zuvaEyepiece: M::drawZuvaEyepiece(p, t); return true;
        case A::zuvaAtelier: drawZuvaAtelier(p, t); return true;
        case A::zuvaTrimmer: M::drawZuvaTrimmer(p, t); return true;
        case A::zuvaScreening: M::drawZuvaScreening(p, t); return true;
        case A::zuvaMorph: M::drawZuvaMorph(p, t); return true;
        case A::zuvaManuscript: M::drawZuvaManuscript(p, t); return true;
        case A::zuvaLectern: M::drawZuvaLectern(p, t); return true;
        case A::zuvaFader: M::drawZuvaFader(p, t); return true;
        case A::zuvaRefrain: M::drawZuvaRefrain(p, t); return true;
        case A::zuvaLarynx: M::drawZuvaLarynx(p, t); return true;
        case A::zuvaSwell: M::drawZuvaSwell(p, t); return true;
        case A::zuvaSketchpad: M::drawZuvaSketchpad(p, t); return true;
        case A::zuvaGridline: M::drawZuvaGridline(p, t); return true;
        case A::zuvaEmulsion: M::drawZuvaEmulsion(p, t); return true;
        case A::zuvaArcadeForge: M::drawZuvaArcadeForge(p, t); return true;
        case A::zuvaBroadcast: M::drawZuvaBroadcast(p, t); return true;
        default: return false;
    }
}

// Least recently used entries leave first once the cache holds `cacheLimit` images.
class ImageCache {
public:
    std::shared_ptr<const ZuvaEmblemImage> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(key);
        if (found == entries_.end()) return nullptr;
        // Moves the node to the front without copying it. List iterators survive a splice, so the
        // stored position stays valid.
        order_.splice(order_.begin(), order_, found->second.position);
        return found->second.image;
    }

    // Keeps `image` unless another thread stored one under the key first; returns the one kept.
    std::shared_ptr<const ZuvaEmblemImage> insert(const std::string& key,
                                                  std::shared_ptr<const ZuvaEmblemImage> image) {
        std::lock_guard lock(mutex_);
        // Two threads can miss on the same key and both render; the later one gets the first image
        // and its own is dropped. The entry keeps its place in the order.
        if (const auto found = entries_.find(key); found != entries_.end()) return found->second.image;
        if (entries_.size() >= cacheLimit) {
            // Erase from the map first, since the key is read from the list node that the next
            // line destroys. Callers still holding the evicted image keep it alive.
            entries_.erase(order_.back());
            order_.pop_back();
        }
        // The list node must exist before the map entry, which stores an iterator to it.
        order_.push_front(key);
        entries_.emplace(key, Entry{image, order_.begin()});
        return image;
    }

private:
    struct Entry {
        std::shared_ptr<const ZuvaEmblemImage> image;
        std::list<std::string>::iterator position;
    };
    // Guards the list and the map together; every key is in both or in neither.
    std::mutex mutex_;
    std::list<std::string> order_;  // most recently used first
    std::unordered_map<std::string, Entry> entries_;
};

ImageCache& cache() {
    // Built on first use, and C++ makes that initialisation thread-safe.
    static ImageCache instance;
    return instance;
}

double pointSizeOf(double pointSize) {
    // The finite test comes first because std::max would pass a NaN through. Zero and negative
    // sizes also end up as 10.
    return std::isfinite(pointSize) ? std::max(pointSize, 10.0) : 10.0;
}

}  // namespace

bool drawFlatEmblem(ZuvaAppIdentity app, QPainter& painter, const ZuvaEmblemTone& tone) {
    if (ZuvaEmblemArtworkProductivity::draw(app, painter, tone)) return true;
    if (drawMedia(app, painter, tone)) return true;
    return ZuvaEmblemArtworkSystemNet::draw(app, painter, tone);
}

void applyDesignTransform(QPainter& painter, double pixelSize) {
    // The design space is y-down like the image, so no flip.
    const double k = pixelSize * 0.88 / 60.0;
    // Painter transforms act on points in reverse order: shift (50, 50) to the origin, scale, then
    // move to the centre. At 100 pixels k is 88 / 60, so x = 20 lands at 6 and x = 80 at 94.
    painter.translate(pixelSize * 0.5, pixelSize * 0.5);
    painter.scale(k, k);
    painter.translate(-50, -50);
}

QImage bitmap(ZuvaAppIdentity app, int pixelSize, const ZuvaEmblemTone& tone) {
    if (pixelSize < 1) return {};
    QImage result(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // Qt returns a null image when it can't allocate the pixels.
    if (result.isNull()) return result;
    // A new QImage holds uninitialised memory, so without this the undrawn area would show
    // garbage.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    applyDesignTransform(painter, pixelSize);
    drawFlatEmblem(app, painter, tone);
    return result;
}

int pixelCount(double pointSize, double scale) {
    const double points = pointSizeOf(pointSize);
    const double factor = std::isfinite(scale) ? std::clamp(scale, 1.0, 3.0) : 1.0;
    // Capped while still a double, because converting an out-of-range value to int is undefined.
    // For example, 10.5 points at scale 3 give 31.5, rounded to 32.
    const double pixels = std::min(std::round(points * factor), largestPixelCount);  // halves away from zero
    return std::max(static_cast<int>(pixels), 16);
}

std::string cacheKey(ZuvaAppIdentity app, int pixelCount, bool asTemplate) {
    return std::string(rawValue(app)) + "_" + std::to_string(pixelCount) + (asTemplate ? "_tpl" : "_glass");
}

std::shared_ptr<const ZuvaEmblemImage> image(ZuvaAppIdentity app, double pointSize, double scale, bool asTemplate) {
    const int pixels = pixelCount(pointSize, scale);
    const std::string key = cacheKey(app, pixels, asTemplate);
    if (auto cached = cache().find(key)) return cached;
    auto made = std::make_shared<ZuvaEmblemImage>();
    made->image = bitmap(app, pixels);
    // Divides by the same corrected point size that pixelCount used. At 10 points and scale 1 the
    // 16 pixel minimum gives a ratio of 1.6. Since 16 points at scale 2 and 32 at scale 1 share a
    // key, the first request sets the ratio for both.
    made->image.setDevicePixelRatio(pixels / pointSizeOf(pointSize));
    made->isTemplate = asTemplate;
    // Return what the cache kept, not the local image. From here on the object is shared and
    // const, so it must be complete by now.
    return cache().insert(key, std::move(made));
}

QByteArray pngData(ZuvaAppIdentity app, int pixelSize) {
    const QImage made = bitmap(app, pixelSize);
    if (made.isNull()) return {};
    QByteArray bytes;
    // The buffer writes into the array by pointer, so the array has to be declared first and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Straight (not premultiplied) RGBA, as PNG stores it.
    if (!made.convertToFormat(QImage::Format_RGBA8888).save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace zuva::ZuvaEmblemRenderer
