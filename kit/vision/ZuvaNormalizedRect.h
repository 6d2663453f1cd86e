#pragma once

namespace zuva {

// A rectangle in normalised image coordinates: 0 to 1 on both axes, origin at the lower-left corner, y upwards.
struct ZuvaNormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const ZuvaNormalizedRect&) const = default;
};

}  // namespace zuva
