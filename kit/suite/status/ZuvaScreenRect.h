#pragma once
// A window frame in screen coordinates as the task app's live status stores it. The initialiser keeps x and
// y and turns a negative or NaN width or height into 0; decoding keeps the values as written (all four keys
// required).
#include "kit/platform/ZuvaRect.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaScreenRect {
    ZuvaScreenRect(double x, double y, double width, double height);
    // The rectangle's values as stored, not standardised.
    explicit ZuvaScreenRect(const ZuvaRect& rect) : ZuvaScreenRect(rect.x, rect.y, rect.width, rect.height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    ZuvaRect nsRect() const { return {x, y, width, height}; }

    bool operator==(const ZuvaScreenRect&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaScreenRect fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
