#pragma once

namespace zuva {

// A translation in pixels, x to the right and y upwards.
struct ZuvaImageOffset {
    double dx = 0;
    double dy = 0;
    bool operator==(const ZuvaImageOffset&) const = default;
};

}  // namespace zuva
