#pragma once
// Whole numbers add up to the same double in any order while their magnitudes add up to at most 2^53: every partial
// sum is then a whole number within ±2^53, which a double holds exactly. Sums of parts taken side by side then stand
// for the sum taken in order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zuva {

// The magnitudes of the numbers of a sum, added up while the sum is sure to be exact in any order.
class SheetWholeSum {
public:
    static constexpr std::uint64_t bound = std::uint64_t{1} << 53;

    // Adds the magnitude of a whole number; false, and from then on, once the sum may not be exact.
    bool addMagnitude(std::uint64_t magnitude) {
        if (magnitude > bound || magnitude_ > bound) {
            magnitude_ = bound + 1;
            return false;
        }
        magnitude_ += magnitude;
        return exact();
    }
    bool add(double number) {
        return addMagnitude(isWhole(number) ? static_cast<std::uint64_t>(std::fabs(number)) : bound + 1);
    }
    bool add(const SheetWholeSum& part) { return addMagnitude(part.magnitude_); }
    bool exact() const { return magnitude_ <= bound; }

    // Whether as many as `count` numbers, each whole and no larger than `number`, add up exactly in any order.
    static bool exactFor(double number, std::size_t count) {
        return isWhole(number) && std::fabs(number) <= static_cast<double>(bound / std::max<std::size_t>(count, 1));
    }

private:
    static bool isWhole(double number) { return std::fabs(number) <= 0x1p53 && number == std::trunc(number); }

    std::uint64_t magnitude_ = 0;
};

}  // namespace zuva
