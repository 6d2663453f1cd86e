/*
 * Builds a screen rectangle with a corrected size and moves it to and from a JSON object with four
 * number keys.
 */
#include "kit/suite/status/ZuvaScreenRect.h"

#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

ZuvaScreenRect::ZuvaScreenRect(double x, double y, double width, double height)
    : x(x), y(y), width(liveStatusClamps::nonNegative(width)), height(liveStatusClamps::nonNegative(height)) {}

ZuvaSuiteJSON::Object ZuvaScreenRect::json() const {
    ZuvaSuiteJSON::Object json;
    json["x"] = x;
    json["y"] = y;
    json["width"] = width;
    json["height"] = height;
    return json;
}

ZuvaScreenRect ZuvaScreenRect::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // The size starts at 0 and is assigned below, past the constructor's correction, so a stored
    // width of -50 is still -50 after decoding.
    ZuvaScreenRect rect(Decoding::requiredDouble(json, "x"), Decoding::requiredDouble(json, "y"), 0, 0);
    rect.width = Decoding::requiredDouble(json, "width");
    rect.height = Decoding::requiredDouble(json, "height");
    return rect;
}

}  // namespace zuva
