#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/SheetOrderedRows.h"

namespace zuva {
namespace {

SheetRows numberedRows(std::size_t count) {
    SheetRowsBuilder builder(1);
    for (std::size_t r = 0; r < count; ++r) {
        builder.appendCell(std::to_string(r));
        builder.endRow();
    }
    return builder.finish();
}

// The storage visited in ranges, as threads split it, meets every row of the order once, with its position.
TEST(SheetOrderedRowsTests, StorageRangesVisitTheOrderedRowsWithTheirPositions) {
    const SheetRows rows = numberedRows(10);
    const std::vector<std::uint32_t> order = {7, 2, 9, 0};
    const SheetOrderedRows ordered(rows, order);
    const std::vector<std::uint32_t> positions = ordered.storagePositions();
    ASSERT_EQ(positions.size(), 10u);
    std::vector<std::pair<std::size_t, std::string>> seen;
    for (const auto& [begin, end] : {std::pair{0, 3}, std::pair{3, 8}, std::pair{8, 10}})
        ordered.forEachRowInStorageRange(positions, begin, end, [&](std::size_t position, const SheetRowView& row) {
            seen.emplace_back(position, std::string(row[0]));
            return true;
        });
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{{3, "0"}, {1, "2"}, {0, "7"}, {2, "9"}}));
    EXPECT_TRUE(SheetOrderedRows(rows).storagePositions().empty());
}

// An order too long for one thread that names a row twice, far apart, or a row past the end, is refused
// however the threads split it.
TEST(SheetOrderedRowsTests, AnOrderNamingARowTwiceOrPastTheEndIsRefused) {
    const std::size_t count = 400000;
    const SheetRows rows = numberedRows(count);
    std::vector<std::uint32_t> order(count);
    std::iota(order.rbegin(), order.rend(), 0);
    EXPECT_EQ(SheetOrderedRows(rows, order).storagePositions()[0], count - 1);
    for (const auto& [at, index] : {std::pair<std::size_t, std::uint32_t>{count - 1, 5},
                                    {0, 5},
                                    {count / 2, static_cast<std::uint32_t>(count)}}) {
        std::vector<std::uint32_t> wrong = order;
        wrong[at] = index;
        EXPECT_THROW(SheetOrderedRows(rows, wrong).storagePositions(), std::out_of_range) << at;
    }
}

}  // namespace
}  // namespace zuva
