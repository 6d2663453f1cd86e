#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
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

// Rows read a block at a time, or visited one by one, are the rows read one by one, at the same positions, over storage
// order and over a shuffled, filtered order reaching rows of chunks of every kind (rows written whole, a row edited
// since).
TEST(SheetOrderedRowsTests, BlocksHoldTheRowsOfTheirPositions) {
    SheetRows rows = numberedRows(5000);
    rows.setCell(4321, 0, "edited");
    std::vector<std::uint32_t> shuffled;
    for (std::uint32_t r = 0; r < 5000; ++r)
        if (r % 7 != 3) shuffled.push_back(r * 2654435761u % 5000);
    std::sort(shuffled.begin(), shuffled.end());
    shuffled.erase(std::unique(shuffled.begin(), shuffled.end()), shuffled.end());
    std::reverse(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(shuffled.size() / 2));
    std::rotate(shuffled.begin(), shuffled.begin() + 1234, shuffled.end());
    ASSERT_GT(shuffled.size(), 2 * SheetOrderedRows::blockRows);
    for (const SheetOrderedRows& ordered : {SheetOrderedRows(rows), SheetOrderedRows(rows, shuffled)}) {
        for (const auto& [begin, end] : {std::pair<std::size_t, std::size_t>{0, ordered.rowCount()},
                                         {3, 2 * SheetOrderedRows::blockRows + 5},
                                         {ordered.rowCount() - 1, ordered.rowCount() + 9},
                                         {10, 10}}) {
            std::vector<std::pair<std::size_t, std::string>> expected, seen, visited;
            for (std::size_t position = begin; position < std::min(end, ordered.rowCount()); ++position)
                expected.emplace_back(position, std::string(ordered.row(position)[0]));
            ordered.forEachRow(begin, end, [&](std::size_t position, const SheetRowView& row) {
                visited.emplace_back(position, std::string(row[0]));
                return true;
            });
            EXPECT_EQ(visited, expected) << begin << ".." << end;
            ordered.forEachBlock(begin, end, [&](std::size_t first, std::span<const SheetRowView> block) {
                EXPECT_LE(block.size(), SheetOrderedRows::blockRows);
                for (std::size_t i = 0; i < block.size(); ++i) seen.emplace_back(first + i, std::string(block[i][0]));
                return true;
            });
            EXPECT_EQ(seen, expected) << begin << ".." << end;
        }
    }
    std::size_t visited = 0;
    SheetOrderedRows(rows, shuffled).forEachBlock(0, shuffled.size(), [&](std::size_t, auto block) {
        visited += block.size();
        return false;
    });
    EXPECT_EQ(visited, SheetOrderedRows::blockRows);
    std::size_t lastVisited = 0;
    SheetOrderedRows(rows, shuffled).forEachRow(0, shuffled.size(), [&](std::size_t position, const SheetRowView&) {
        lastVisited = position;
        return position < 1500;
    });
    EXPECT_EQ(lastVisited, 1500u);
    EXPECT_EQ(
        SheetOrderedRows(rows, shuffled).row(std::find(shuffled.begin(), shuffled.end(), 4321u) - shuffled.begin())[0],
        "edited");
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
