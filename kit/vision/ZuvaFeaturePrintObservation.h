#pragma once
// A compact description of an image's appearance; images that look alike have prints at a small distance.
#include <vector>

namespace zuva {

struct ZuvaFeaturePrintObservation {
    std::vector<float> data;

    // Euclidean distance between two prints (0 for equal prints); infinite for prints of different shape.
    float distance(const ZuvaFeaturePrintObservation& other) const;
    bool operator==(const ZuvaFeaturePrintObservation&) const = default;
};

}  // namespace zuva
