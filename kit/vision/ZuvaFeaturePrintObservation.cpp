/*
 * Compares two prints as points by their straight-line distance.
 */
#include "kit/vision/ZuvaFeaturePrintObservation.h"

#include <cmath>
#include <limits>

namespace zuva {

float ZuvaFeaturePrintObservation::distance(const ZuvaFeaturePrintObservation& other) const {
    // Sizes must match before the loop, which indexes both by `i`; two empty prints give 0.
    if (data.size() != other.data.size()) return std::numeric_limits<float>::infinity();
    double sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double d = double(data[i]) - double(other.data[i]);
        sum += d * d;
    }
    return static_cast<float>(std::sqrt(sum));
}

}  // namespace zuva
