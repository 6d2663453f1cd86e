// The sorts on several threads against one thread's answer, byte for byte, over ties, runs and pieces smaller
// than the items and more of them than there are items.
#include "kit/platform/ZuvaParallelSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

using namespace zuva;

namespace {

struct Item {
    std::uint32_t key;
    std::uint32_t tag;  // where the item came from
    bool operator==(const Item&) const = default;
};

// Keys from [0, distinct): few distinct keys make many ties.
std::vector<Item> itemsWithKeys(std::size_t count, std::uint32_t distinct, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Item> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = {static_cast<std::uint32_t>(random() % distinct), 0};
    return items;
}

const std::size_t sizes[] = {0, 1, 2, 7, 100, 1000, 10007};

}  // namespace

TEST(ZuvaParallelSort, AnyCountOfRunsGivesTheOneThreadOrder) {
    const auto before = [](const Item& a, const Item& b) { return a.key < b.key || (a.key == b.key && a.tag < b.tag); };
    for (const std::size_t count : sizes) {
        for (const std::uint32_t distinct : {1u, 3u, 1000u}) {
            std::vector<Item> items = itemsWithKeys(count, distinct, static_cast<std::uint32_t>(count));
            for (std::size_t i = 0; i < count; ++i) items[i].tag = static_cast<std::uint32_t>(i);
            std::shuffle(items.begin(), items.end(), std::mt19937(7));
            std::vector<Item> expected = items;
            std::sort(expected.begin(), expected.end(), before);
            for (const std::size_t runs : {1u, 2u, 3u, 5u, 8u, 13u, 64u}) {
                std::vector<Item> sorted = items;
                ZuvaParallelSort::sortInRuns(sorted, before, runs);
                EXPECT_EQ(sorted, expected) << count << " items, " << distinct << " keys, " << runs << " runs";
            }
        }
    }
}

// The pieces of a merge meet where std::merge would be: on equal keys the first range's items go first.
TEST(ZuvaParallelSort, AMergeInPiecesIsTheStableMerge) {
    const auto before = [](const Item& a, const Item& b) { return a.key < b.key; };
    for (const std::size_t count : sizes) {
        for (const std::uint32_t distinct : {1u, 4u, 100000u}) {
            for (const std::size_t firstSize : {std::size_t{0}, count / 3, count}) {
                std::vector<Item> items = itemsWithKeys(count, distinct, static_cast<std::uint32_t>(count + 1));
                for (std::size_t i = 0; i < count; ++i) items[i].tag = i < firstSize ? 1 : 2;
                const auto middle = items.begin() + static_cast<std::ptrdiff_t>(firstSize);
                std::sort(items.begin(), middle, before);
                std::sort(middle, items.end(), before);
                std::vector<Item> expected(count);
                std::merge(items.begin(), middle, middle, items.end(), expected.begin(), before);
                for (const std::size_t pieces : {1u, 2u, 3u, 8u, 20000u}) {
                    std::vector<Item> merged(count);
                    ZuvaParallelSort::mergeInPieces(items.begin(), firstSize, middle, count - firstSize, merged.begin(),
                                                    before, pieces);
                    EXPECT_EQ(merged, expected) << count << " items, " << firstSize << " first, " << distinct
                                                << " keys, " << pieces << " pieces";
                }
            }
        }
    }
}

// A stable sort of the positions by their group, whatever the ranges, with few groups and with so many that the
// counts per range would cost too much (one range then).
TEST(ZuvaParallelSort, PlacingInGroupsIsTheStableSortByGroup) {
    for (const std::size_t count : sizes) {
        for (const std::uint32_t groups : {1u, 5u, 1000u, 70000u}) {
            std::vector<std::uint32_t> groupOf(count);
            std::mt19937 random(groups);
            for (auto& group : groupOf) group = static_cast<std::uint32_t>(random() % groups);
            std::vector<std::size_t> starts(groups, 0);
            for (const auto group : groupOf) ++starts[group];
            std::size_t start = 0;
            for (auto& at : starts) start += std::exchange(at, start);
            std::vector<std::uint32_t> expected(count);
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return groupOf[a] < groupOf[b]; });
            for (const std::size_t parts : {1u, 2u, 3u, 8u, 64u}) {
                const auto placed = ZuvaParallelSort::placeInGroups(groupOf, starts, parts);
                EXPECT_EQ(std::vector<std::uint32_t>(placed.get(), placed.get() + count), expected)
                    << count << " positions, " << groups << " groups, " << parts << " parts";
            }
        }
    }
}

// A cancelled sort merges nothing: the runs are sorted, and left as they are.
TEST(ZuvaParallelSort, ACancelledSortStopsBeforeItsMerges) {
    const auto before = [](const Item& a, const Item& b) { return a.key < b.key; };
    const auto cancelled = ZuvaCancellationToken::make();
    cancelled->cancel();
    const std::size_t count = 10007, runs = 8;
    std::vector<Item> items = itemsWithKeys(count, 1000, 7);
    std::vector<Item> expected = items;
    for (std::size_t run = 0; run < runs; ++run)
        std::sort(expected.begin() + static_cast<long>(ZuvaParallelSort::partStart(count, run, runs)),
                  expected.begin() + static_cast<long>(ZuvaParallelSort::partStart(count, run + 1, runs)), before);
    ZuvaParallelSort::sortInRuns(items, before, runs, cancelled.get());
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(std::is_sorted(items.begin(), items.end(), before));
}
