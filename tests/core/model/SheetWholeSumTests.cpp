/*
 * Checks when a set of doubles can be summed in any order without rounding. One test feeds numbers
 * to SheetWholeSum, whole and as two merged halves, then tries real additions in every order; the
 * other asks exactFor about one number and a count, without accumulating.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/model/SheetWholeSum.h"

namespace zuva {
namespace {

// Numbers found exact add up alike in every order; just past the bound, some orders round.
TEST(SheetWholeSumTests, NumbersFoundExactAddUpAlikeInAnyOrder) {
    // Up to 2^53 a double holds every whole number; 2^53 + 1 has no double of its own.
    constexpr double big = 0x1p53;
    struct Case {
        std::vector<double> numbers;
        bool exact;
    };
    // Magnitudes count, not the net sum: 2^52 and -2^52 just reach the bound. For big, 1, 1,
    // adding left to right rounds back to big twice, while 1 + 1 + big gives big + 2.
    const Case cases[] = {
        {{}, true},
        {{3, -7, 12, 0, -0.0}, true},
        {{0x1p52, -0x1p52}, true},
        {{big}, true},
        {{big - 1, -1}, true},
        {{big, 1, 1}, false},
        {{big - 2, 1, 1, 1}, false},
        {{-big, -1, -1}, false},
        {{0.5, 0.5}, false},
        {{1, std::numeric_limits<double>::quiet_NaN()}, false},
        {{1, std::numeric_limits<double>::infinity()}, false},
    };
    for (const Case& c : cases) {
        SheetWholeSum whole;
        for (double number : c.numbers) whole.add(number);
        EXPECT_EQ(whole.exact(), c.exact) << ::testing::PrintToString(c.numbers);
        // The same numbers noted in two parts, merged.
        SheetWholeSum first, second;
        // Half rounds down, so a single number merges into an empty sum. With big, 1, 1 each part
        // is exact alone and only the merge passes the bound.
        const std::size_t half = c.numbers.size() / 2;
        for (std::size_t i = 0; i < c.numbers.size(); ++i) (i < half ? first : second).add(c.numbers[i]);
        first.add(second);
        EXPECT_EQ(first.exact(), c.exact) << ::testing::PrintToString(c.numbers);
        if (!c.exact || c.numbers.empty()) continue;
        std::vector<double> numbers = c.numbers;
        // next_permutation returns false on wrapping to the sorted order, so only a sorted start
        // visits every order.
        std::sort(numbers.begin(), numbers.end());
        const double reference = std::accumulate(numbers.begin(), numbers.end(), 0.0);
        do {
            EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0.0), reference);
        } while (std::next_permutation(numbers.begin(), numbers.end()));
    }
}

// A bound per number: as many numbers as `count`, each no larger, stay within the bound.
TEST(SheetWholeSumTests, NumbersWithinTheirShareOfTheBoundAreExactForTheirCount) {
    struct Case {
        double number;
        std::size_t count;
        bool exact;
    };
    // Three times 3002399751580330 is 9007199254740990, within 2^53 = 9007199254740992; one larger
    // gives 9007199254740993, just past it.
    const Case cases[] = {
        {0x1p53, 1, true},
        {0x1p53 + 2, 1, false},
        {0x1p52, 2, true},
        {0x1p52 + 1, 2, false},
        {-0x1p52, 2, true},
        {3002399751580330, 3, true},
        {3002399751580331, 3, false},
        {1.5, 1, false},
        {0, 0, true},
        {std::numeric_limits<double>::quiet_NaN(), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetWholeSum::exactFor(c.number, c.count), c.exact) << c.number << " × " << c.count;
}

}  // namespace
}  // namespace zuva
