#pragma once
// Turns an app's emblem into a bitmap: the drawing picked by identity, a cache of finished images, PNG bytes.
// Images are QImage (premultiplied ARGB, transparent where nothing is drawn), so rendering also works off the
// GUI thread; the cache is safe to use from several threads.
#include <QByteArray>
#include <QImage>
#include <memory>
#include <string>

#include "kit-ui/brand/ZuvaEmblemTone.h"
#include "kit-ui/toolkit/ZuvaAppIdentity.h"

class QPainter;

namespace zuva {

// An emblem image of `pointSize` logical pixels backed by more pixels (its device pixel ratio says how many);
// a template image is meant to be shown through its alpha only.
struct ZuvaEmblemImage {
    QImage image;
    bool isTemplate = false;
};

namespace ZuvaEmblemRenderer {

// Draws the emblem into `painter`, whose transform already maps the 100 x 100 design space onto the target;
// the painter's state is the same afterwards. True when something was drawn (every identity has artwork).
bool drawFlatEmblem(ZuvaAppIdentity app, QPainter& painter, const ZuvaEmblemTone& tone);

// Maps the design space onto a square of `pixelSize` pixels from the painter's origin: the design point
// (50, 50) at the centre, 60 design units across 88 % of the width, y down.
void applyDesignTransform(QPainter& painter, double pixelSize);

// A square bitmap of `pixelSize` pixels with the emblem drawn through applyDesignTransform, transparent
// elsewhere. A null image when `pixelSize` is below 1.
QImage bitmap(ZuvaAppIdentity app, int pixelSize, const ZuvaEmblemTone& tone = ZuvaEmblemTone::whiteGlass());

// The pixel count of image(): the point size at least 10 (not a finite number counts as 10), the scale held to
// 1...3, their product rounded half away from zero, at least 16.
int pixelCount(double pointSize, double scale);
// "<raw value>_<pixel count>_glass" or "..._tpl".
std::string cacheKey(ZuvaAppIdentity app, int pixelCount, bool asTemplate);

// The emblem in white glass from the cache of 256 images, keyed by identity, pixel count and template flag: a
// hit returns the very same object, whatever point size it was first made for.
std::shared_ptr<const ZuvaEmblemImage> image(ZuvaAppIdentity app, double pointSize, double scale, bool asTemplate);

// The emblem in white glass as RGBA PNG bytes of `pixelSize` x `pixelSize` pixels, not cached; empty when
// `pixelSize` is below 1 or encoding fails.
QByteArray pngData(ZuvaAppIdentity app, int pixelSize);

}  // namespace ZuvaEmblemRenderer
}  // namespace zuva
