#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PeakMemory.h"
#include "ReferencePivot.h"
#include "SheetTransformDifferentialCases.h"
#include "core/model/SheetTextHash.h"
#include "core/transform/SheetTransformEngine.h"
#include "support/SheetTestData.h"

namespace zuva {
namespace {

using test::rowsOf;
using test::textColumns;

const auto cityColumns = textColumns({"city", "amount", "note"});

// Orders of `count` rows shown: all but every ninth row shuffled by `seed`, and every row reversed.
std::pair<std::shared_ptr<const std::vector<std::uint32_t>>, std::shared_ptr<const std::vector<std::uint32_t>>>
shuffledAndReversed(std::size_t count, unsigned seed) {
    std::vector<std::uint32_t> shuffled, reversed(count);
    for (std::uint32_t row = 0; row < count; ++row)
        if (row % 9 != 4) shuffled.push_back(row);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
    std::iota(reversed.rbegin(), reversed.rend(), 0u);
    return {std::make_shared<const std::vector<std::uint32_t>>(std::move(shuffled)),
            std::make_shared<const std::vector<std::uint32_t>>(std::move(reversed))};
}

// Groups told apart by the low `bits` of their keys' hashes while it lives, for keys to share hashes.
struct NarrowHashes {
    explicit NarrowHashes(unsigned bits) { SheetTransformEngine::narrowPivotHashesForTesting(bits); }
    ~NarrowHashes() { SheetTransformEngine::narrowPivotHashesForTesting(64); }
};

TEST(SheetPivotTests, AggregateRawValuesAreExact) {
    EXPECT_EQ(rawValue(SheetAggregateKind::average), "AVG");
    EXPECT_EQ(enumFromRaw<SheetAggregateKind>(std::string_view("MAX")), SheetAggregateKind::max);
    EXPECT_EQ(enumFromRaw<SheetAggregateKind>(std::string_view("avg")), std::nullopt);
    EXPECT_EQ(allCases<SheetAggregateKind>().size(), 5u);
}

TEST(SheetPivotTests, TheInitialiserClampsTheTopLimit) {
    for (const auto& [given, kept] :
         std::vector<std::pair<int, int>>{{-3, 5}, {4, 5}, {5, 5}, {20, 20}, {500, 500}, {501, 500}}) {
        EXPECT_EQ(SheetPivotSpec(0, 0, SheetAggregateKind::count, given).topLimit, kept) << given;
    }
    SheetPivotSpec spec(0, 0, SheetAggregateKind::count, 20);
    spec.topLimit = 2;
    EXPECT_EQ(spec.topLimit, 2);
    EXPECT_EQ(SheetPivotSpec(), SheetPivotSpec(0, 0, SheetAggregateKind::count, 20));
}

TEST(SheetPivotTests, EachAggregateOverGroupsWithAndWithoutNumbers) {
    const auto rows = rowsOf(
        {{"Izmir", "4"}, {" Ankara ", "10"}, {"Izmir", "x"}, {"Ankara", "-2"}, {"Bursa", "abc"}, {"Izmir", "1,5"}});
    struct Case {
        SheetAggregateKind aggregate;
        std::vector<std::pair<std::string, double>> expected;  // rank order
    };
    const Case cases[] = {
        {SheetAggregateKind::count, {{"Izmir", 3}, {"Ankara", 2}, {"Bursa", 1}}},
        {SheetAggregateKind::sum, {{"Ankara", 8}, {"Izmir", 5.5}, {"Bursa", 0}}},
        {SheetAggregateKind::average, {{"Ankara", 4}, {"Izmir", 2.75}, {"Bursa", 0}}},
        {SheetAggregateKind::min, {{"Izmir", 1.5}, {"Bursa", 0}, {"Ankara", -2}}},
        {SheetAggregateKind::max, {{"Ankara", 10}, {"Izmir", 4}, {"Bursa", 0}}},
    };
    for (const auto& item : cases) {
        const auto result =
            SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, item.aggregate, 20));
        EXPECT_EQ(result.aggregate, item.aggregate);
        EXPECT_EQ(result.groupColumnName, "city");
        EXPECT_EQ(result.valueColumnName, "amount");
        EXPECT_EQ(result.totalRowsProcessed, 6u);
        ASSERT_EQ(result.entries.size(), item.expected.size()) << rawValue(item.aggregate);
        double total = 0;
        for (std::size_t i = 0; i < item.expected.size(); ++i) {
            EXPECT_EQ(result.entries[i].groupKey, item.expected[i].first) << rawValue(item.aggregate);
            EXPECT_DOUBLE_EQ(result.entries[i].metricValue, item.expected[i].second) << rawValue(item.aggregate);
            total += item.expected[i].second;
        }
        EXPECT_DOUBLE_EQ(result.grandTotalValue, total);
    }
    const auto counted =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, SheetAggregateKind::count, 20));
    EXPECT_EQ(counted.entries[1].rowCount, 2u);
    EXPECT_EQ(counted.entries[1].id(), "Ankara");
}

TEST(SheetPivotTests, SharesAreOfTheAbsoluteMetrics) {
    const auto rows = rowsOf({{"a", "5"}, {"b", "-5"}, {"c", "10"}});
    const auto result =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, SheetAggregateKind::sum, 20));
    const std::vector<SheetPivotEntry> expected = {{"c", 1, 10, 50}, {"a", 1, 5, 25}, {"b", 1, -5, 25}};
    EXPECT_EQ(result.entries, expected);
    EXPECT_EQ(result.grandTotalValue, 10);

    const auto zero = SheetTransformEngine::computePivot(cityColumns, rowsOf({{"a", "x"}}),
                                                         SheetPivotSpec(0, 1, SheetAggregateKind::sum, 20));
    ASSERT_EQ(zero.entries.size(), 1u);
    EXPECT_EQ(zero.entries[0].sharePercent, 0);
}

TEST(SheetPivotTests, BlankGroupCellsFormOneGroup) {
    const auto rows = rowsOf({{"", "1"}, {"  ", "2"}, {"\t\n", "3"}, {"x", "4"}});
    const auto result =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, SheetAggregateKind::sum, 20));
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].groupKey, "(Empty)");
    EXPECT_EQ(result.entries[0].rowCount, 3u);
    EXPECT_EQ(result.entries[0].metricValue, 6);
    EXPECT_EQ(result.entries[0].sharePercent, 60);
}

TEST(SheetPivotTests, TheLimitCutsEntriesButNotTheTotals) {
    std::vector<std::vector<std::string>> cells;
    double total = 0;
    for (int group = 1; group <= 30; ++group)
        for (int n = 0; n < group; ++n) {
            cells.push_back({"g" + std::to_string(group), "1"});
            total += 1;
        }
    const auto result = SheetTransformEngine::computePivot(cityColumns, rowsOf(cells),
                                                           SheetPivotSpec(0, 1, SheetAggregateKind::count, 20));
    ASSERT_EQ(result.entries.size(), 20u);
    EXPECT_EQ(result.entries.front().groupKey, "g30");
    EXPECT_EQ(result.entries.back().groupKey, "g11");
    EXPECT_EQ(result.grandTotalValue, total);
    EXPECT_DOUBLE_EQ(result.entries.front().sharePercent, 30 / total * 100);
    EXPECT_EQ(result.totalRowsProcessed, cells.size());
}

TEST(SheetPivotTests, EqualMetricsAreOrderedByKey) {
    const auto rows = rowsOf({{"Izmir", ""}, {"Ankara", ""}, {"Çorum", ""}, {"Bursa", ""}});
    const auto result =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, SheetAggregateKind::count, 20));
    std::vector<std::string> keys;
    for (const auto& entry : result.entries) keys.push_back(entry.groupKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ankara", "Bursa", "Izmir", "Çorum"}));
}

TEST(SheetPivotTests, ColumnIndicesOutsideTheSheet) {
    const auto rows = rowsOf({{"a", "1", "7"}, {"b", "2", "8"}});
    for (const int group : {-1, 3}) {
        const auto empty = SheetTransformEngine::computePivot(cityColumns, rows,
                                                              SheetPivotSpec(group, 1, SheetAggregateKind::max, 20));
        SheetPivotResult expected;
        expected.aggregate = SheetAggregateKind::max;
        EXPECT_EQ(empty, expected) << group;
    }
    const auto last =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 99, SheetAggregateKind::sum, 20));
    EXPECT_EQ(last.valueColumnName, "note");
    EXPECT_EQ(last.grandTotalValue, 15);
    const auto first =
        SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(1, -4, SheetAggregateKind::sum, 20));
    EXPECT_EQ(first.valueColumnName, "city");
    EXPECT_EQ(first.grandTotalValue, 0);
}

// A large sheet is grouped in ranges side by side: the result is the one of a single pass, with each group
// shown as first written (here in decomposed form) and a group seen only in the last range counted.
TEST(SheetPivotTests, LargeSheetsGiveTheResultOfOnePass) {
    const std::string decomposed = "C\u0327orum", composed = "Çorum";
    const std::string cities[] = {"Ankara", "Izmir", composed};
    std::vector<std::vector<std::string>> cells;
    std::map<std::string, std::vector<int>> numbers;  // by group shown, the numeric cells
    std::map<std::string, std::size_t> counts;
    for (int i = 0; i < 300000; ++i) {
        const std::string city = i == 0 ? decomposed : cities[i % 3];
        const std::string shown = city == composed ? decomposed : city;
        const bool number = i % 11 != 0;
        cells.push_back({city, number ? std::to_string(i % 7 - 2) : "x"});
        ++counts[shown];
        if (number) numbers[shown].push_back(i % 7 - 2);
    }
    cells.push_back({"Late", "1000"});
    counts["Late"] = 1;
    numbers["Late"] = {1000};
    const SheetRows rows = rowsOf(cells);
    for (const auto aggregate :
         {SheetAggregateKind::count, SheetAggregateKind::sum, SheetAggregateKind::min, SheetAggregateKind::max}) {
        const auto result = SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, aggregate, 20));
        ASSERT_EQ(result.entries.size(), 4u) << rawValue(aggregate);
        for (const auto& entry : result.entries) {
            ASSERT_TRUE(counts.count(entry.groupKey)) << entry.groupKey;
            const auto& values = numbers[entry.groupKey];
            double expected = static_cast<double>(counts[entry.groupKey]);
            if (aggregate == SheetAggregateKind::sum) expected = std::accumulate(values.begin(), values.end(), 0.0);
            if (aggregate == SheetAggregateKind::min) expected = *std::min_element(values.begin(), values.end());
            if (aggregate == SheetAggregateKind::max) expected = *std::max_element(values.begin(), values.end());
            EXPECT_EQ(entry.rowCount, counts[entry.groupKey]) << entry.groupKey;
            EXPECT_EQ(entry.metricValue, expected) << rawValue(aggregate) << " " << entry.groupKey;
        }
    }
}

// A column of very many distinct values is grouped by the keys' hashes instead of by ranges of rows: the same
// counts and sums as one pass, each group shown as first written, and over a snapshot its visible rows in order.
TEST(SheetPivotTests, VeryManyGroupsGiveTheResultOfOnePass) {
    const std::string decomposed = "C\u0327orum", composed = "Çorum";
    std::vector<std::vector<std::string>> cells;
    std::map<std::string, std::pair<std::size_t, double>> expected;  // by group shown: count and sum
    for (int i = 0; i < 200000; ++i) {
        const std::string group = "g" + std::to_string(i % 100000);
        cells.push_back({group, std::to_string(i % 7)});
        ++expected[group].first;
        expected[group].second += i % 7;
    }
    for (int i = 0; i < 5; ++i) cells.push_back({"top", "1000"});
    expected["top"] = {5, 5000};
    for (const auto& city : {decomposed, composed, composed, composed}) cells.push_back({city, "100"});
    expected[decomposed] = {4, 400};
    const SheetRows rows = rowsOf(cells);
    for (const auto aggregate : {SheetAggregateKind::count, SheetAggregateKind::sum}) {
        const auto result = SheetTransformEngine::computePivot(cityColumns, rows, SheetPivotSpec(0, 1, aggregate, 20));
        ASSERT_EQ(result.entries.size(), 20u);
        EXPECT_EQ(result.entries[0].groupKey, "top");
        EXPECT_EQ(result.entries[1].groupKey, decomposed) << "the text first seen";
        for (const auto& entry : result.entries) {
            ASSERT_TRUE(expected.count(entry.groupKey)) << entry.groupKey;
            const auto [count, sum] = expected[entry.groupKey];
            EXPECT_EQ(entry.rowCount, count) << entry.groupKey;
            EXPECT_EQ(entry.metricValue, aggregate == SheetAggregateKind::sum ? sum : static_cast<double>(count));
        }
        EXPECT_EQ(result.grandTotalValue, aggregate == SheetAggregateKind::sum ? 605394.0 : 200009.0);
    }
    std::vector<std::uint32_t> order(cells.size() - 1);  // all but the first row, backwards
    std::iota(order.rbegin(), order.rend(), 1u);
    const SheetStoreSnapshot snapshot{cityColumns, rows, std::make_shared<const std::vector<std::uint32_t>>(order), 0};
    const auto backwards =
        SheetTransformEngine::computePivot(snapshot, SheetPivotSpec(0, 1, SheetAggregateKind::sum, 20));
    EXPECT_EQ(backwards, SheetTransformEngine::computePivot(cityColumns, rows.selecting(order),
                                                            SheetPivotSpec(0, 1, SheetAggregateKind::sum, 20)));
    EXPECT_EQ(backwards.entries[1].groupKey, composed);
}

// Over a snapshot the visible rows are read where they are stored, in the visible order, without a copy: the
// same pivot and profiles as over those rows gathered into a sheet of their own.
TEST(SheetPivotTests, ASnapshotsVisibleRowsInTheirOrder) {
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 3000; ++i)
        cells.push_back({i % 3 == 0 ? "Izmir" : (i % 3 == 1 ? " izmir" : "Bursa"), std::to_string(i % 17), "n"});
    const SheetRows rows = rowsOf(cells);
    std::vector<std::uint32_t> order;
    for (int i = 2999; i > 0; i -= 2) order.push_back(static_cast<std::uint32_t>(i));  // every other row, backwards
    const SheetStoreSnapshot snapshot{cityColumns, rows, std::make_shared<const std::vector<std::uint32_t>>(order), 0};
    const SheetRows gathered = rows.selecting(order);
    for (const auto aggregate : allCases<SheetAggregateKind>()) {
        const SheetPivotSpec spec(0, 1, aggregate, 20);
        EXPECT_EQ(SheetTransformEngine::computePivot(snapshot, spec),
                  SheetTransformEngine::computePivot(cityColumns, gathered, spec));
    }
    EXPECT_EQ(SheetTransformEngine::computePivot(snapshot, SheetPivotSpec(0, 1, SheetAggregateKind::count, 20))
                  .totalRowsProcessed,
              1500u);
    EXPECT_EQ(SheetTransformEngine::profileColumns(snapshot),
              SheetTransformEngine::profileColumns(cityColumns, gathered));
}

// Ranges of rows grouped side by side give the pivot of one pass over the rows in order, bit for bit, and that is
// the plain pass's: sums of decimals that round differently when added in another order, every aggregate, over
// every row and through views.
TEST(SheetPivotTests, PivotsInPartsAnswerAsOnePass) {
    const auto sheet = test::differentialSheet(3000);
    std::vector<SheetStoreSnapshot> views = {{sheet.columns, sheet.rows, nullptr, 0}};
    for (const auto& order : sheet.orders) views.push_back(test::snapshotOf(sheet, order));
    for (const auto& view : views)
        for (const int group : {0, 3, 4})
            for (const int value : {1, 2})
                for (const auto aggregate : allCases<SheetAggregateKind>()) {
                    const SheetPivotSpec spec(group, value, aggregate, 8);
                    std::string onePass;
                    {
                        const auto split = test::SplitWork::onePass();
                        onePass = test::described(SheetTransformEngine::computePivot(view, spec));
                    }
                    EXPECT_EQ(onePass, test::described(test::referencePivot(view, spec)));
                    for (const std::size_t rowsPerPart : {40, 1024}) {
                        const test::SplitWork split(rowsPerPart);
                        EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), onePass)
                            << view.visibleRowCount() << " rows in parts of " << rowsPerPart;
                    }
                }
}

// Few groups over rows shown shuffled or reversed, read where they are stored: each group shown by its text first
// seen in the order shown (not in storage), its rows counted and its numbers added up in that order, bit for bit,
// with sums that round otherwise in another order, zeros of either sign (also as a group's least or greatest
// number: the one first met in the order shown), empty cells and keys equal once trimmed or composed.
TEST(SheetPivotTests, FewGroupsOverAShuffledViewAnswerAsOnePass) {
    const char* const amounts[] = {"0.1", "0.2", "0.30000000000000004", "12345678.91", "1e-9", "-7.25", "x", "-0", "0"};
    const std::string groups[] = {"Ankara", " Ankara", "Izmir", "", "Bursa", "C\u0327orum", "Çorum", "Van"};
    const char* const zeros[] = {"-0", "0", "0", "-0", "x"};
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 60000; ++i) cells.push_back({groups[(i * 7 + i / 13) % 8], amounts[(i * 5 + i / 11) % 9]});
    for (int i = 0; i < 6000; ++i)
        cells.push_back(
            {i % 2 == 0 ? "Kars" : "Sivas", i % 20 < 2 ? zeros[(i / 20 + i % 2) % 5] : (i % 2 == 0 ? "2.5" : "-2.5")});
    cells.push_back({"Late", "1"});
    const SheetRows rows = rowsOf(cells);
    const auto viewOf = [&](std::shared_ptr<const std::vector<std::uint32_t>> order) {
        return SheetStoreSnapshot{cityColumns, rows, std::move(order), 0};
    };
    const auto [shuffled, reversed] = shuffledAndReversed(cells.size(), 80);
    for (const auto& view : {viewOf(shuffled), viewOf(reversed)})
        for (const auto aggregate : allCases<SheetAggregateKind>()) {
            const SheetPivotSpec spec(0, 1, aggregate, 20);
            const std::string plain = test::described(test::referencePivot(view, spec));
            {
                const auto split = test::SplitWork::onePass();
                EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                    << rawValue(aggregate) << " in one pass";
            }
            for (const std::size_t rowsPerPart : {1000, 7001}) {
                const test::SplitWork split(rowsPerPart);
                EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                    << rawValue(aggregate) << " in parts of " << rowsPerPart;
            }
        }
}

// Sums over rows shown shuffled or reversed, read where they are stored, as one pass adds them in the order shown:
// of whole numbers (added up in any order alike), of whole numbers that then give way to decimals (the rows read
// before are read again for their numbers), and of whole numbers so large that a sum of them rounds.
TEST(SheetPivotTests, SumsOverAShuffledViewOfWholeNumbersAnswerAsOnePass) {
    const auto columns = textColumns({"city", "whole", "mixed", "large"});
    const std::string cities[] = {"Ankara", "Izmir", " Izmir", "Bursa", "Van"};
    const char* const decimals[] = {"0.1", "0.2", "12345678.91", "-7.25", "x", "-0"};
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 30000; ++i) {
        const std::string whole = std::to_string((i * 37) % 1001 - 300);
        cells.push_back({cities[(i * 3 + i / 7) % 5], i % 13 == 0 ? "" : whole,
                         i < 20000 ? whole : decimals[(i * 7 + i / 5) % 6],
                         i % 5 == 0 ? (i % 10 == 0 ? "9007199254740992" : "-9007199254740992") : "1"});
    }
    const SheetRows rows = rowsOf(cells);
    const auto [shuffled, reversed] = shuffledAndReversed(cells.size(), 79);
    for (const auto& order : {shuffled, reversed}) {
        const SheetStoreSnapshot view{columns, rows, order, 0};
        for (const int value : {1, 2, 3})
            for (const auto aggregate : {SheetAggregateKind::sum, SheetAggregateKind::average}) {
                const SheetPivotSpec spec(0, value, aggregate, 20);
                const std::string plain = test::described(test::referencePivot(view, spec));
                for (const std::size_t rowsPerPart : {std::size_t{0}, std::size_t{1000}, std::size_t{7001}}) {
                    const test::SplitWork split =
                        rowsPerPart == 0 ? test::SplitWork::onePass() : test::SplitWork(rowsPerPart);
                    EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                        << "column " << value << " " << rawValue(aggregate) << " in parts of " << rowsPerPart;
                }
            }
    }
}

// A group's least or greatest number met as zeros of either sign in ranges of the storage read side by side: the
// zero first met in the order shown, whichever range first shows the group.
TEST(SheetPivotTests, ZerosOfEitherSignAsLeastOrGreatestAsFirstShown) {
    // The greatest amount and the least note are zeros; the second range of two rows shows the group first and its
    // zero last.
    const SheetRows rows = rowsOf({{"Kars", "-1", "1"}, {"Kars", "0", "0"}, {"Kars", "-1", "1"}, {"Kars", "-0", "-0"}});
    const SheetStoreSnapshot view{
        cityColumns, rows, std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{2, 1, 3, 0}),
        0};
    const test::SplitWork split(2);
    for (const auto& spec :
         {SheetPivotSpec(0, 1, SheetAggregateKind::max, 5), SheetPivotSpec(0, 2, SheetAggregateKind::min, 5)}) {
        const auto pivot = SheetTransformEngine::computePivot(view, spec);
        ASSERT_EQ(pivot.entries.size(), 1u);
        EXPECT_FALSE(std::signbit(pivot.entries[0].metricValue)) << rawValue(spec.aggregate);
        EXPECT_EQ(test::described(pivot), test::described(test::referencePivot(view, spec)));
    }
}

// Very many groups split among tables by their keys' hashes: the totals are added in the order the groups first
// appear, as one pass and the plain pass add them, over every row and over shuffled visible rows (a bucket's rows
// then lie scattered in storage), with empty cells, the text shown for them, keys equal once trimmed or composed,
// and metrics that tie. Grouped by the hashes alone, keys that share a hash are found and grouped by their texts.
TEST(SheetPivotTests, VeryManyGroupsSplitByHashAnswerAsOnePass) {
    const char* const amounts[] = {"0.1", "0.2", "0.30000000000000004", "12345678.91", "1e-9", "-7.25", "x"};
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 140000; ++i) {
        std::string group = (i % 5 == 0 ? " g" : "g") + std::to_string(i % 70001);
        if (i % 997 == 0) group = i % 2 == 0 ? "" : "(Empty)";
        if (i % 1009 == 0) group = i % 2 == 0 ? "C\u0327orum" : "Çorum";
        cells.push_back({group, amounts[i % 7]});
    }
    const SheetRows rows = rowsOf(cells);
    std::vector<std::uint32_t> shuffled;
    for (std::uint32_t row = 0; row < cells.size(); ++row)
        if (row % 9 != 4) shuffled.push_back(row);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(79));
    const SheetStoreSnapshot views[] = {
        {cityColumns, rows, nullptr, 0},
        {cityColumns, rows, std::make_shared<const std::vector<std::uint32_t>>(std::move(shuffled)), 0}};
    for (const auto& view : views)
        for (const auto aggregate : {SheetAggregateKind::sum, SheetAggregateKind::average, SheetAggregateKind::max,
                                     SheetAggregateKind::count}) {
            const SheetPivotSpec spec(0, 1, aggregate, 5);
            const std::string plain = test::described(test::referencePivot(view, spec));
            for (const unsigned hashBits : {64u, 12u}) {
                const NarrowHashes narrow(hashBits);
                {
                    const auto split = test::SplitWork::onePass();
                    EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                        << rawValue(aggregate) << " in one pass, hashes of " << hashBits << " bits";
                }
                for (const std::size_t rowsPerPart : {35000, 70001}) {
                    const test::SplitWork split(rowsPerPart);
                    EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                        << rawValue(aggregate) << " in parts of " << rowsPerPart << " over " << view.visibleRowCount()
                        << " rows, hashes of " << hashBits << " bits";
                }
            }
        }
}

// The totals of very many groups, their first rows read in ranges side by side: as one pass adds them, whether the
// groups' metrics are whole and small, whole but adding up past 2^53 (a group of 2^53 first, then groups of 1, which
// one pass adds without a change), or fractions.
TEST(SheetPivotTests, VeryManyGroupsTotalsAddUpAsOnePass) {
    struct Case {
        const char* name;
        std::string first, early, late;  // the first row's amount, then the other rows' up to 70001 and from there on
    };
    const Case cases[] = {
        {"small whole numbers", "-5", "3", "-2"},
        {"whole numbers past 2^53", "9007199254740992", "1", "0"},
        {"fractions", "0.1", "0.2", "0.30000000000000004"},
    };
    for (const Case& amounts : cases) {
        std::vector<std::vector<std::string>> cells;
        for (int i = 0; i < 140002; ++i)
            cells.push_back(
                {"g" + std::to_string(i % 70001), i == 0 ? amounts.first : (i < 70001 ? amounts.early : amounts.late)});
        const SheetRows rows = rowsOf(cells);
        const auto shuffled = shuffledAndReversed(cells.size(), 79).first;
        for (const auto& view :
             {SheetStoreSnapshot{cityColumns, rows, nullptr, 0}, SheetStoreSnapshot{cityColumns, rows, shuffled, 0}}) {
            const SheetPivotSpec spec(0, 1, SheetAggregateKind::sum, 5);
            const std::string plain = test::described(test::referencePivot(view, spec));
            for (const std::size_t rowsPerPart : {std::size_t{0}, std::size_t{35000}, std::size_t{70001}}) {
                const test::SplitWork split =
                    rowsPerPart == 0 ? test::SplitWork::onePass() : test::SplitWork(rowsPerPart);
                EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                    << amounts.name << " in parts of " << rowsPerPart << " over " << view.visibleRowCount() << " rows";
            }
        }
    }
}

// Few groups in ranges of rows that find more groups between them than one table holds, over every row and over rows
// shown scattered (read where they are stored): hashing the rows also tells whether two keys share a hash, from a copy
// of each key per thread and the keys the ranges' tables hold. Keys that share a hash (narrowed) within the rows a
// thread reads, or only between the first half of the rows and the second, are grouped by their texts; with whole
// hashes the answer is the plain pass's too.
TEST(SheetPivotTests, FewGroupsFindKeysThatShareAHashAsTheyAreHashed) {
    constexpr unsigned narrowBits = 12;
    const auto narrowHash = [](const std::string& key) { return sheetTextHash(key) & ((1u << narrowBits) - 1); };
    // A thousand keys for each half whose narrow hashes differ within the half; some are the other half's.
    const auto keysOf = [&](const std::string& prefix) {
        std::vector<std::string> keys;
        std::set<std::uint64_t> hashes;
        for (int n = 0; keys.size() < 1000; ++n)
            if (std::string key = prefix + std::to_string(n); hashes.insert(narrowHash(key)).second)
                keys.push_back(std::move(key));
        return std::pair(keys, hashes);
    };
    const auto [east, eastHashes] = keysOf("east ");
    const auto [west, westHashes] = keysOf("west ");
    ASSERT_TRUE(std::ranges::any_of(westHashes, [&](std::uint64_t hash) { return eastHashes.contains(hash); }));
    constexpr std::size_t count = 120000;
    const auto rowsOfKeys = [&](std::size_t eastRows) {
        std::vector<std::vector<std::string>> cells;
        for (std::size_t i = 0; i < count; ++i)
            cells.push_back({(i < eastRows ? east : west)[i % 1000], std::to_string(i % 97) + ".5"});
        return rowsOf(cells);
    };
    // Ranges of a thousand rows each find a thousand groups: 120 thousand between them. In order, the first third's
    // keys stay in the ranges' tables (the ranges past 65 thousand groups are hashed); read where stored, the first
    // half lies in the first half of the threads' ranges (of eight threads).
    const test::SplitWork split(1000);
    const SheetRows inOrder = rowsOfKeys(count / 3), scattered = rowsOfKeys(count / 2);
    for (const auto& view : {SheetStoreSnapshot{cityColumns, inOrder, nullptr, 0},
                             SheetStoreSnapshot{cityColumns, scattered, shuffledAndReversed(count, 79).first, 0}})
        for (const auto aggregate : {SheetAggregateKind::sum, SheetAggregateKind::count}) {
            const SheetPivotSpec spec(0, 1, aggregate, 20);
            const std::string plain = test::described(test::referencePivot(view, spec));
            for (const unsigned hashBits : {64u, narrowBits}) {
                const NarrowHashes narrow(hashBits);
                EXPECT_EQ(test::described(SheetTransformEngine::computePivot(view, spec)), plain)
                    << rawValue(aggregate) << (view.visible ? " shown scattered" : " in order") << ", hashes of "
                    << hashBits << " bits";
            }
        }
}

// Very many groups whose copies of the keys give up (more keys than they hold) before two keys that share a hash
// meet: one lies in the first rows, grouped in the ranges' tables, the other in the last, hashed past them. Nothing
// told while hashing, the rows of each group are checked against its first, and the two are grouped by their texts.
TEST(SheetPivotTests, VeryManyGroupsFindASharedHashTheKeyCopiesMissed) {
    constexpr unsigned narrowBits = 24;
    constexpr std::size_t count = std::size_t{1} << 17, rowsPerPart = 1024;
    const auto narrowHash = [](const std::string& key) { return sheetTextHash(key) & ((1u << narrowBits) - 1); };
    // 128 parts make 128 buckets of rows, told by a hash's seven highest bits: the two keys share those too.
    const auto bucketAndHash = [&](const std::string& key) {
        return (sheetTextHash(key) >> 57) << 32 | narrowHash(key);
    };
    std::map<std::uint64_t, std::string> met;
    std::string first, last;
    for (int n = 0; last.empty(); ++n)
        if (std::string key = "pair " + std::to_string(n); !met.emplace(bucketAndHash(key), key).second)
            std::tie(first, last) = std::pair(met[bucketAndHash(key)], key);
    // Keys of a row each, no two of them or of the pair's under one hash.
    std::set<std::uint64_t> hashes{narrowHash(first)};
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 3; ++i) cells.push_back({first, "1000"});
    for (int n = 0; cells.size() < count - 3; ++n)
        if (std::string key = "k" + std::to_string(n); hashes.insert(narrowHash(key)).second)
            cells.push_back({std::move(key), "1"});
    for (int i = 0; i < 3; ++i) cells.push_back({last, "1000"});
    const SheetRows rows = rowsOf(cells);
    const test::SplitWork split(rowsPerPart);
    for (const auto aggregate : {SheetAggregateKind::sum, SheetAggregateKind::count}) {
        const SheetPivotSpec spec(0, 1, aggregate, 5);
        const std::string plain = test::described(test::referencePivot({cityColumns, rows, nullptr, 0}, spec));
        ASSERT_NE(plain.find(first), std::string::npos);
        ASSERT_NE(plain.find(last), std::string::npos);
        const NarrowHashes narrow(narrowBits);
        EXPECT_EQ(test::described(SheetTransformEngine::computePivot(cityColumns, rows, spec)), plain)
            << rawValue(aggregate);
    }
}

// A column of a distinct value per row holds only a bucket of its groups per thread at once, not a table of them all
// (some 60 MB here), the result that of the plain pass.
TEST(SheetPivotTests, VeryManyGroupsKeepFewGroupsAtOnce) {
    constexpr std::size_t count = 600000;
    std::vector<std::vector<std::string>> cells;
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        cells.push_back({"customer " + std::to_string(i * 7919 % count), std::to_string(i % 1000) + ".25"});
    const SheetRows rows = rowsOf(cells);
    cells = {};
    const SheetPivotSpec spec(0, 1, SheetAggregateKind::sum, 20);
    const std::string plain = test::described(test::referencePivot({cityColumns, rows, nullptr, 0}, spec));
    const test::PeakMemory memory;
    const std::string pivot = test::described(SheetTransformEngine::computePivot(cityColumns, rows, spec));
    EXPECT_EQ(pivot, plain);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed blocks in quarantine: no bound on the memory the work keeps survives it.
    EXPECT_LT(memory.peakMB(), 30u);
#endif
}

}  // namespace
}  // namespace zuva
