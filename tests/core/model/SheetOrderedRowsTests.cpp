#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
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
    const auto positions = ordered.storagePositions();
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

// Where each stored row stands, found by one plain pass: none for an order naming a row twice or past the end.
std::optional<std::vector<std::uint32_t>> plainPositions(std::span<const std::uint32_t> order, std::size_t rowCount) {
    std::vector<std::uint32_t> positions(rowCount, SheetOrderedRows::notInOrder);
    for (std::size_t position = 0; position < order.size(); ++position) {
        if (order[position] >= rowCount || positions[order[position]] != SheetOrderedRows::notInOrder)
            return std::nullopt;
        positions[order[position]] = static_cast<std::uint32_t>(position);
    }
    return positions;
}

// However the order is cut into parts (one to many, parts of one row, parts ending at or across the bounds of the
// ranges of storage indices the rows are sorted into), the positions are those of one plain pass, over shuffled
// orders of every row and over filtered ones; a row named twice, in one part or two, or a row past the end is
// refused as a plain pass would refuse it.
TEST(SheetOrderedRowsTests, StoragePositionsAreThoseOfOnePlainPass) {
    std::mt19937 random(11);
    for (const std::size_t rowCount : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{65535},
                                       std::size_t{65536}, std::size_t{65537}, std::size_t{3 * 65536 + 5}}) {
        std::vector<std::uint32_t> every(rowCount);
        std::iota(every.begin(), every.end(), 0);
        std::shuffle(every.begin(), every.end(), random);
        std::vector<std::uint32_t> filtered;
        for (const std::uint32_t index : every)
            if (random() % 3 != 0) filtered.push_back(index);
        for (const std::vector<std::uint32_t>& order : {every, filtered}) {
            const auto expected = plainPositions(order, rowCount);
            ASSERT_TRUE(expected);
            for (const std::size_t parts : {1, 2, 3, 5, 8, 13}) {
                const std::size_t perPart = std::max<std::size_t>(1, (order.size() + parts - 1) / parts);
                const auto positions = SheetOrderedRows::storagePositions(order, rowCount, perPart);
                EXPECT_TRUE(std::equal(positions.begin(), positions.end(), expected->begin(), expected->end()))
                    << rowCount << " rows, " << order.size() << " ordered, " << parts << " parts";
            }
            if (order.size() < 2) continue;
            std::vector<std::vector<std::uint32_t>> wrongs(4, order);
            wrongs[0][1] = wrongs[0][0];                                         // twice, side by side
            wrongs[1].back() = wrongs[1].front();                                // twice, far apart
            wrongs[2][order.size() / 2] = static_cast<std::uint32_t>(rowCount);  // just past the end
            wrongs[3].push_back(UINT32_MAX - 1);
            for (const std::vector<std::uint32_t>& wrong : wrongs) {
                ASSERT_FALSE(plainPositions(wrong, rowCount));
                for (const std::size_t perPart : {std::size_t{0}, std::size_t{1}, wrong.size() / 4 + 1, wrong.size()})
                    EXPECT_THROW(SheetOrderedRows::storagePositions(wrong, rowCount, perPart), std::out_of_range)
                        << rowCount << " rows, " << perPart << " a part";
            }
        }
    }
    // Parts of one row each, and the order through a sheet's rows.
    const SheetRows rows = numberedRows(300);
    std::vector<std::uint32_t> order(300);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const auto positions = SheetOrderedRows(rows, order).storagePositions();
    const auto single = SheetOrderedRows::storagePositions(order, rows.rowCount(), 1);
    EXPECT_TRUE(std::equal(positions.begin(), positions.end(), single.begin(), single.end()));
    EXPECT_TRUE(std::equal(positions.begin(), positions.end(), plainPositions(order, 300)->begin()));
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
