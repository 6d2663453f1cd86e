#pragma once
// The limits the live-status initialisers (and the lenient decoders) put on numbers. NaN is handled
// explicitly: std::min and std::max answer by argument order when one side is NaN.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zuva::liveStatusClamps {

// lower…upper; NaN becomes `whenNaN`.
inline double clamped(double value, double lower, double upper, double whenNaN) {
    if (std::isnan(value)) return whenNaN;
    return value < lower ? lower : value > upper ? upper : value;
}

// The value when it is 0 or more; negative values and NaN become 0.
inline double nonNegative(double value) {
    return value >= 0 ? value : 0;
}

// a + b, held at the 64-bit bounds instead of overflowing (byte counts read from files any process can write).
inline std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return a < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

inline std::int64_t atLeast(std::int64_t value, std::int64_t lower) {
    return std::max(value, lower);
}

}  // namespace zuva::liveStatusClamps
