#pragma once
// A number kept in four bytes as a whole number over a power of ten (cents over 100), where that reads back to the
// very same bits: the compact form both the profiles' numbers and the grouped query's kept values use.
#include <bit>
#include <cmath>
#include <cstdint>

namespace zuva {

// Whether `number` times `scale` rounds to a whole number within ±2^31 that, divided by `scale`, gives back
// `number` bit for bit (never -0, NaN or an infinity); that whole number is then in `scaled`.
inline bool scaledExactly(double number, double scale, std::int32_t& scaled) {
    const double times = number * scale;
    // Rounded half away from zero by a cast (nearbyint is a library call here); within the bound, the rounded
    // magnitude is at most 2^31 - 1.
    if (!(std::fabs(times) < 0x1p31 - 0.5)) return false;
    scaled = static_cast<std::int32_t>(times + (times < 0 ? -0.5 : 0.5));
    return std::bit_cast<std::uint64_t>(static_cast<double>(scaled) / scale) == std::bit_cast<std::uint64_t>(number);
}

}  // namespace zuva
