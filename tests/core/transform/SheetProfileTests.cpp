#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "ReferenceProfiles.h"
#include "SheetTransformDifferentialCases.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit/platform/ZuvaSanitizers.h"
#include "support/SheetTestData.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using test::columnOf;
using test::columnsOf;

SheetColumnProfile profileOf(const std::vector<std::string>& cells, SheetColumnType type = SheetColumnType::integer) {
    const auto profiles = SheetTransformEngine::profileColumns(columnsOf({{"value", type}}), columnOf(cells));
    EXPECT_EQ(profiles.size(), 1u);
    return profiles.front();
}

// The profile of a text column of `cells` in one pass, having checked that parts of each of the sizes give it.
SheetColumnProfile profilesInPartsAsInOnePass(const std::vector<std::string>& cells,
                                              std::span<const std::size_t> rowsPerPart) {
    const auto columns = columnsOf({{"value", SheetColumnType::text}});
    const SheetRows rows = columnOf(cells);
    std::vector<SheetColumnProfile> onePass;
    {
        const auto split = test::SplitWork::onePass();
        onePass = SheetTransformEngine::profileColumns(columns, rows);
    }
    EXPECT_EQ(test::described(onePass), test::described(test::referenceProfiles({columns, rows, nullptr, 0})));
    for (const std::size_t size : rowsPerPart) {
        const test::SplitWork split(size);
        EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(columns, rows)), test::described(onePass))
            << "in parts of " << size;
    }
    return onePass.front();
}

TEST(SheetProfileTests, NoRowsGiveZeroCountsAndNoStatistics) {
    const auto profile = profileOf({});
    EXPECT_EQ(profile.totalRows, 0u);
    EXPECT_EQ(profile.nonEmptyCount, 0u);
    EXPECT_EQ(profile.emptyCount, 0u);
    EXPECT_EQ(profile.uniqueCount, 0u);
    EXPECT_EQ(profile.numericCount, 0u);
    EXPECT_FALSE(profile.minNumeric || profile.maxNumeric || profile.sumNumeric || profile.meanNumeric ||
                 profile.medianNumeric);
    EXPECT_TRUE(profile.topValues.empty());
    EXPECT_EQ(profile.nullPercent(), 0);
}

TEST(SheetProfileTests, CountsBlanksAndTakesTheMiddleNumber) {
    const auto odd = profileOf({"3", "1", " ", "2", ""});
    EXPECT_EQ(odd.columnName, "value");
    EXPECT_EQ(odd.inferredType, SheetColumnType::integer);
    EXPECT_EQ(odd.totalRows, 5u);
    EXPECT_EQ(odd.nonEmptyCount, 3u);
    EXPECT_EQ(odd.emptyCount, 2u);
    EXPECT_DOUBLE_EQ(odd.nullPercent(), 40);
    EXPECT_EQ(odd.uniqueCount, 3u);
    EXPECT_EQ(odd.numericCount, 3u);
    EXPECT_EQ(odd.minNumeric, 1);
    EXPECT_EQ(odd.maxNumeric, 3);
    EXPECT_EQ(odd.sumNumeric, 6);
    EXPECT_EQ(odd.meanNumeric, 2);
    EXPECT_EQ(odd.medianNumeric, 2);

    const auto even = profileOf({"3", "1", " ", "2", "", "10"});
    EXPECT_EQ(even.medianNumeric, 2.5);
    EXPECT_EQ(even.meanNumeric, 4);
}

TEST(SheetProfileTests, NumbersAreReadInEveryColumnType) {
    const auto profile = profileOf({"Ankara", "€1.234,50", "12%", "yok", "  7 "}, SheetColumnType::text);
    EXPECT_EQ(profile.nonEmptyCount, 5u);
    EXPECT_EQ(profile.numericCount, 3u);
    EXPECT_EQ(profile.minNumeric, 7);
    EXPECT_EQ(profile.maxNumeric, 1234.5);
    EXPECT_EQ(profile.sumNumeric, 1253.5);
    EXPECT_EQ(profile.medianNumeric, 12);
}

TEST(SheetProfileTests, TopValuesByCountThenText) {
    const auto profile = profileOf({"b", "a", " a", "c", "b ", "a", "b"}, SheetColumnType::text);
    const std::vector<SheetColumnProfile::TopValueCount> expected = {
        {"a", 3, 3.0 / 7}, {"b", 3, 3.0 / 7}, {"c", 1, 1.0 / 7}};
    EXPECT_EQ(profile.topValues, expected);
    EXPECT_EQ(profile.topValues.front().id(), "a");

    std::vector<std::string> many;
    for (int i = 0; i < 9; ++i)
        for (int n = 0; n <= i; ++n) many.push_back("v" + std::to_string(i));
    const auto limited = profileOf(many, SheetColumnType::text);
    ASSERT_EQ(limited.topValues.size(), 6u);
    EXPECT_EQ(limited.topValues.front().value, "v8");
    EXPECT_EQ(limited.topValues.back().value, "v3");
}

TEST(SheetProfileTests, DistinctValuesAreCappedButKnownValuesKeepCounting) {
    std::vector<std::string> cells;
    for (int i = 0; i < 60000; ++i) cells.push_back("id-" + std::to_string(i));
    cells.push_back("id-0");
    cells.push_back("id-0");
    const auto profile = profileOf(cells, SheetColumnType::text);
    EXPECT_EQ(profile.uniqueCount, SheetColumnProfile::uniqueLimit);
    EXPECT_EQ(profile.nonEmptyCount, 60002u);
    ASSERT_FALSE(profile.topValues.empty());
    EXPECT_EQ(profile.topValues.front().value, "id-0");
    EXPECT_EQ(profile.topValues.front().count, 3u);
}

TEST(SheetProfileTests, CanonicallyEquivalentTextsAreOneValue) {
    // The mark alone, and after more than a word of plain text.
    for (const std::string lead : {"", "Ankara, Turkey "}) {
        const auto profile = profileOf({lead + "e\xCC\x81", lead + "\xC3\xA9", lead + "e"}, SheetColumnType::text);
        EXPECT_EQ(profile.uniqueCount, 2u) << lead;
        ASSERT_FALSE(profile.topValues.empty());
        EXPECT_EQ(profile.topValues.front().count, 2u) << lead;
        EXPECT_EQ(profile.topValues.front().value, lead + "e\xCC\x81");  // as first seen
    }
}

// Each profile reads the cell at its column's id, and names its column by identity.
TEST(SheetProfileTests, EachColumnReadsTheCellAtItsId) {
    std::vector<SheetColumnSchema> columns = {{2, "third", SheetColumnType::text, SheetColumnId(31)},
                                              {0, "first", SheetColumnType::integer, SheetColumnId(32)},
                                              {7, "missing", SheetColumnType::text, SheetColumnId(33)}};
    const auto rows = test::rowsOf({{"1", "x", "a"}, {"2", "y", ""}});
    const auto profiles = SheetTransformEngine::profileColumns(columns, rows);
    ASSERT_EQ(profiles.size(), 3u);
    for (std::size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(profiles[c].column, columns[c].identity);
    EXPECT_EQ(profiles[0].nonEmptyCount, 1u);
    EXPECT_EQ(profiles[1].columnName, "first");
    EXPECT_EQ(profiles[1].sumNumeric, 3);
    EXPECT_EQ(profiles[2].totalRows, 2u);
    EXPECT_EQ(profiles[2].emptyCount, 2u);
}

// Columns read in parts of rows side by side give the profiles of one pass over the rows in order, bit for bit, over
// every row and over sorted and filtered views; each column is reported as it is done, once.
TEST(SheetProfileTests, ProfilesInPartsAnswerAsOnePass) {
    const auto sheet = test::differentialSheet(3000);
    std::vector<SheetStoreSnapshot> views = {{sheet.columns, sheet.rows, nullptr, 0}};
    for (const auto& order : sheet.orders) views.push_back(test::snapshotOf(sheet, order));
    for (const auto& view : views) {
        std::string onePass;
        {
            const auto split = test::SplitWork::onePass();
            onePass = test::described(SheetTransformEngine::profileColumns(view));
        }
        EXPECT_EQ(onePass, test::described(test::referenceProfiles(view)));
        for (const std::size_t rowsPerPart : {40, 250, 1024}) {
            const test::SplitWork split(rowsPerPart);
            std::mutex lock;
            std::vector<SheetColumnProfile> reported(view.columns.size());
            std::vector<int> reports(view.columns.size());
            const auto profiles =
                SheetTransformEngine::profileColumns(view, [&](std::size_t index, const auto& profile) {
                    const std::lock_guard guard(lock);
                    reported[index] = profile;
                    ++reports[index];
                });
            EXPECT_EQ(test::described(profiles), onePass)
                << view.visibleRowCount() << " rows in parts of " << rowsPerPart;
            EXPECT_EQ(reported, profiles);
            EXPECT_EQ(reports, std::vector<int>(view.columns.size(), 1));
        }
    }
}

// A part whose values outgrow the table of distinct values cannot count a value it first meets past the limit,
// though one pass knows it from an earlier part: such parts are counted again against the values one pass keeps.
TEST(SheetProfileTests, PartsOutOfRoomForValuesAnswerAsOnePass) {
    std::vector<std::string> cells;
    for (int i = 0; i < 60000; ++i) cells.push_back("id-" + std::to_string(i));
    for (int i = 0; i < 59990; ++i) cells.push_back("x-" + std::to_string(i));
    for (const char* late : {"id-0", "id-0", "id-0", "id-49999", "id-50000", "x-59999", " id-0", "", "new", "id-0"})
        cells.push_back(late);
    const std::size_t rowsPerPart[] = {60000, 50001, 40000, 30001};
    const auto onePass = profilesInPartsAsInOnePass(cells, rowsPerPart);
    ASSERT_EQ(onePass.uniqueCount, SheetColumnProfile::uniqueLimit);
    ASSERT_EQ(onePass.topValues[0].value, "id-0");
    EXPECT_EQ(onePass.topValues[0].count, 6u);
    EXPECT_EQ(onePass.topValues[1].value, "id-49999");
    EXPECT_EQ(onePass.topValues[1].count, 2u);
}

// A part out of room counts the values it holds over all its rows, and those of one pass it does not hold only from
// where it first left a value out: values held or not, met before and after that point, in parts cut anywhere
// (within a block of rows too), give one pass's counts.
TEST(SheetProfileTests, PartsCountAgainOnlyTheValuesTheyDidNotHold) {
    std::vector<std::string> cells;
    for (int i = 0; i < 50000; ++i) cells.push_back("k-" + std::to_string(i));
    for (const char* late : {"k-1", "k-1", "k-50000", "k-1", "k-1", "k-3"}) cells.push_back(late);
    for (int i = 0; i < 50000; ++i) cells.push_back("m-" + std::to_string(i));
    for (const char* late : {"k-1", "k-2", "k-2", "k-2", "k-3", "m-5", "k-50001", "k-2", "k-3", "m-5"})
        cells.push_back(late);
    const std::size_t rowsPerPart[] = {50001, 50004, 50500, 60000, 99999, 40000, 25000};
    const auto onePass = profilesInPartsAsInOnePass(cells, rowsPerPart);
    ASSERT_EQ(onePass.topValues.size(), SheetColumnProfile::topValueLimit);
    EXPECT_EQ(onePass.topValues[0].value, "k-1");
    EXPECT_EQ(onePass.topValues[0].count, 6u);
    EXPECT_EQ(onePass.topValues[1].value, "k-2");
    EXPECT_EQ(onePass.topValues[1].count, 5u);
    EXPECT_EQ(onePass.topValues[2].value, "k-3");
    EXPECT_EQ(onePass.topValues[2].count, 4u);
}

// A first part that meets more distinct values than are kept gives the column's values, which the later parts only
// count: over rows in storage and in scattered order, with values met again after the first part, texts equal once
// composed, empty cells and -0 and 0, parts of several sizes give one pass's profiles.
TEST(SheetProfileTests, AFirstPartOutOfRoomAnswersAsOnePassInAnyOrder) {
    constexpr std::size_t count = 200000;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < count; ++i) {
        std::string value;
        switch (i % 40) {
            case 0: value = ""; break;
            case 1: value = i % 80 == 1 ? "-0" : "0"; break;
            case 2: value = "e\xCC\x81" + std::to_string(i % 300); break;
            case 3: value = "\xC3\xA9" + std::to_string(i % 300); break;
            case 4: value = " r" + std::to_string(i % 97); break;
            default: value = std::to_string(i * 7919 % 150001) + (i % 3 == 0 ? ".5" : "");
        }
        cells.push_back({value, std::to_string(i % 40)});
    }
    const auto columns = columnsOf({{"value", SheetColumnType::text}, {"few", SheetColumnType::integer}});
    const SheetRows rows = test::rowsOf(cells);
    std::vector<std::uint32_t> scattered;
    for (std::uint32_t row = 0; row < count; ++row)
        if (row % 3 != 1) scattered.push_back(static_cast<std::uint32_t>(row * 7919ull % count));
    const std::vector<SheetStoreSnapshot> views = {{columns, rows, nullptr, 0},
                                                   test::snapshotOf({columns, rows, {}}, scattered)};
    for (const auto& view : views) {
        std::string onePass;
        {
            const auto split = test::SplitWork::onePass();
            onePass = test::described(SheetTransformEngine::profileColumns(view));
        }
        EXPECT_EQ(onePass, test::described(test::referenceProfiles(view)));
        EXPECT_NE(onePass.find("unique 50000"), std::string::npos) << onePass;
        for (const std::size_t rowsPerPart : {30000, 50000, 70000, 100000}) {
            const test::SplitWork split(rowsPerPart);
            EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(view)), onePass)
                << view.visibleRowCount() << " rows in parts of " << rowsPerPart;
        }
    }
}

// Columns of many values are read after their first parts in groups of a few: in parts and in scattered order, eight
// columns of some 32,000 values per part give one pass's profiles.
TEST(SheetProfileTests, ColumnsOfManyValuesReadInGroupsAnswerAsOnePass) {
    constexpr std::size_t count = 64000, columnCount = 8;
    std::vector<std::vector<std::string>> cells(count);
    std::vector<SheetColumnSchema> columns;
    for (std::size_t c = 0; c < columnCount; ++c) {
        columns.push_back({c, "c" + std::to_string(c), SheetColumnType::text});
        for (std::size_t i = 0; i < count; ++i) cells[i].push_back(std::to_string((i * 7919 + c) % 40000));
    }
    const SheetRows rows = test::rowsOf(cells);
    std::vector<std::uint32_t> scattered;
    for (std::uint32_t position = 0; position < count; ++position)
        scattered.push_back(static_cast<std::uint32_t>(position * 7919ull % count));
    for (const auto& view :
         {SheetStoreSnapshot{columns, rows, nullptr, 0}, test::snapshotOf({columns, rows, {}}, scattered)}) {
        std::string onePass;
        {
            const auto split = test::SplitWork::onePass();
            onePass = test::described(SheetTransformEngine::profileColumns(view));
        }
        EXPECT_EQ(onePass, test::described(test::referenceProfiles(view)));
        const test::SplitWork split(count / 2);
        EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(view)), onePass);
    }
}

// Over rows in an order, the parts after the first are read in storage order, each value keeping the text met at
// its least position in order, and one pass's values are those met first in order; a column one of whose parts
// leaves a value out is read again in order. Few values first, then many: texts equal once composed, met in either
// form first after the first part, and values met often but first only after one pass has no room for them, over a
// scattered order in parts of several sizes, the later parts holding every value they meet or not.
TEST(SheetProfileTests, PartsReadInStorageOrderAnswerAsOnePass) {
    constexpr std::size_t count = 300000;
    std::vector<std::uint32_t> order(count);
    std::vector<std::vector<std::string>> cells(count);
    for (std::size_t position = 0; position < count; ++position) {
        const auto row = static_cast<std::uint32_t>(position * 7919 % count);
        order[position] = row;
        const std::size_t digit = position % 10, tens = position / 10;
        std::string value = "d" + std::to_string(position);
        if (position < 30000) value = "r" + std::to_string(position % 100);
        if (position >= 70000 && digit == 0) value = "e\xCC\x81" + std::to_string(tens % 50);
        if (position >= 70000 && digit == 1) value = "\xC3\xA9" + std::to_string(tens % 50);
        if (position >= 80000 && position < 120000 && digit == 2) value = "h" + std::to_string(tens % 10);
        if (position >= 120000 && (digit == 2 || digit == 3)) value = "g" + std::to_string(tens % 5);
        cells[row] = {value, std::to_string(position % 7)};
    }
    const auto columns = columnsOf({{"value", SheetColumnType::text}, {"few", SheetColumnType::integer}});
    const SheetRows rows = test::rowsOf(cells);
    const SheetStoreSnapshot view = test::snapshotOf({columns, rows, {}}, order);
    std::string onePass;
    {
        const auto split = test::SplitWork::onePass();
        onePass = test::described(SheetTransformEngine::profileColumns(view));
    }
    EXPECT_EQ(onePass, test::described(test::referenceProfiles(view)));
    EXPECT_NE(onePass.find("unique 50000"), std::string::npos) << onePass;
    EXPECT_EQ(onePass.find("g0"), std::string::npos) << onePass;
    EXPECT_NE(onePass.find("[e\u03011]"), std::string::npos) << onePass;  // as first met, decomposed
    for (const std::size_t rowsPerPart : {40000, 70000, 150000}) {
        const test::SplitWork split(rowsPerPart);
        EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(view)), onePass)
            << "in parts of " << rowsPerPart;
    }
}

// Numbers sort -0 before 0, so the least, the greatest and the middle number keep their sign whatever order the
// rows come in and however they are cut into parts.
TEST(SheetProfileTests, MinusZeroSortsBeforeZeroInAnyOrder) {
    const std::vector<std::vector<std::string>> orders = {{"0", "-0", "0"}, {"-0", "0", "0"}, {"0", "0", "-0"}};
    for (const auto& cells : orders) {
        for (const std::size_t rowsPerPart : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
            const test::SplitWork split(rowsPerPart == 0 ? SIZE_MAX : rowsPerPart);
            const auto profile = profileOf(cells, SheetColumnType::decimal);
            ASSERT_TRUE(profile.minNumeric && profile.maxNumeric && profile.medianNumeric);
            EXPECT_EQ(test::exactly(profile.minNumeric), "-0x0p+0") << cells[0] << cells[1] << cells[2];
            EXPECT_EQ(test::exactly(profile.maxNumeric), "0x0p+0");
            EXPECT_EQ(test::exactly(profile.medianNumeric), "0x0p+0");
            EXPECT_EQ(test::exactly(profileOf({"-0", "1", "0", "-0", "-0"}, SheetColumnType::decimal).medianNumeric),
                      "-0x0p+0");
        }
    }
}

// Numbers of values held with their counts and of values left out one by one (a column of more distinct values than
// are tracked, repeats among them) give one pass's sum, mean and median in parts of any size.
TEST(SheetProfileTests, NumbersOfValuesLeftOutAnswerAsOnePass) {
    std::vector<std::string> cells;
    for (int i = 0; i < 70000; ++i) cells.push_back(std::to_string((i * 7919) % 65536) + "." + std::to_string(i % 7));
    for (int i = 0; i < 3000; ++i) cells.push_back(i % 3 == 0 ? "0.1" : i % 3 == 1 ? " 2,5" : "-0");
    const auto columns = columnsOf({{"value", SheetColumnType::decimal}});
    const SheetRows rows = columnOf(cells);
    std::string onePass;
    {
        const auto split = test::SplitWork::onePass();
        onePass = test::described(SheetTransformEngine::profileColumns(columns, rows));
    }
    EXPECT_EQ(onePass, test::described(test::referenceProfiles({columns, rows, nullptr, 0})));
    EXPECT_NE(onePass.find("numbers 73000"), std::string::npos) << onePass;
    for (const std::size_t rowsPerPart : {73000, 36501, 20000, 999}) {
        const test::SplitWork split(rowsPerPart);
        EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(columns, rows)), onePass)
            << "in parts of " << rowsPerPart;
    }
}

// The kinds of cells a column may hold by row, for sheets whose rows repeat a block of defaults first or last.
std::string cellOf(std::size_t row, std::size_t column, bool isDefault) {
    if (isDefault) {
        static const char* const defaults[] = {"", "0", "-", " n/a ", "-0", "\xC3\xA9"};
        return defaults[(column + row / 1000) % std::size(defaults)];
    }
    const std::size_t scattered = row * 7919 % 1000003;
    switch (column % 6) {
        case 0: return "id-" + std::to_string(scattered) + "-" + std::to_string(column);   // distinct texts
        case 1: return std::to_string(scattered % 90001) + "." + std::to_string(row % 7);  // many numbers, repeats
        case 2: {  // few texts, padded, composed and decomposed
            static const char* const cities[] = {"Ankara", " ankara", "\xC3\x87orum", "C\xCC\xA7orum", "", "  "};
            return cities[scattered % std::size(cities)];
        }
        case 3: {  // mixed kinds
            static const char* const mixed[] = {"1",
                                                "one",
                                                "1,5",
                                                "",
                                                "\xE2\x82\xAC"
                                                "3",
                                                "e\xCC\x81",
                                                "-0",
                                                "x",
                                                "0x1A",
                                                "1E3",
                                                "Costa, Ana B. ",
                                                "Ankara, Turkey e\xCC\x81"};
            const std::string kind = mixed[scattered % std::size(mixed)];
            return scattered % 3 == 0 ? kind : kind + std::to_string(scattered % 60000);
        }
        case 4: return scattered % 3 == 0 ? "" : "v" + std::to_string(scattered % 70000);  // empty cells
        default: return std::to_string(static_cast<long>(scattered % 2001) - 1000);        // integers, 0 and -0
    }
}

// Whatever the rows hold first, profiles in parts of any size, over every row and over a scattered order, are
// those of the plain pass: the first rows a block of defaults then mostly distinct values, or the distinct values
// first and the defaults last, in 24 columns of distinct texts, many numbers, few texts, mixed kinds and empty
// cells. A short block of defaults first fills most of a small first part, which some columns then read on until
// they meet more values than are kept, and others cannot within half the rows.
TEST(SheetProfileTests, ProfilesAnswerAsThePlainPassWhateverTheRowsHoldFirst) {
    constexpr std::size_t count = 130000, columnCount = 24;
    std::vector<SheetColumnSchema> columns;
    for (std::size_t c = 0; c < columnCount; ++c)
        columns.push_back({c, "c" + std::to_string(c), c % 6 == 1 ? SheetColumnType::decimal : SheetColumnType::text});
    std::vector<std::uint32_t> scattered;
    for (std::uint32_t position = 0; position < count; ++position)
        if (position % 5 != 2) scattered.push_back(static_cast<std::uint32_t>(position * 7919ull % count));
    const struct {
        bool first;
        std::size_t defaults;
        std::vector<std::size_t> rowsPerPart;
    } blocks[] = {{true, 52000, {0, 20000, 45000}}, {false, 52000, {0, 20000, 45000}}, {true, 9000, {10000}}};
    for (const auto& block : blocks) {
        std::vector<std::vector<std::string>> cells(count);
        for (std::size_t row = 0; row < count; ++row) {
            const bool isDefault = block.first ? row < block.defaults : row >= count - block.defaults;
            for (std::size_t c = 0; c < columnCount; ++c) cells[row].push_back(cellOf(row, c, isDefault));
        }
        const SheetRows rows = test::rowsOf(cells);
        for (const auto& view :
             {SheetStoreSnapshot{columns, rows, nullptr, 0}, test::snapshotOf({columns, rows, {}}, scattered)}) {
            const std::string plain = test::described(test::referenceProfiles(view));
            ASSERT_NE(plain.find("unique 50000"), std::string::npos) << plain;
            for (const std::size_t rowsPerPart : block.rowsPerPart) {
                const test::SplitWork split(rowsPerPart);
                EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(view)), plain)
                    << block.defaults << " defaults " << (block.first ? "first" : "last") << ", "
                    << view.visibleRowCount() << " rows in parts of " << rowsPerPart;
            }
        }
    }
}

// Passes over the rows after the first parts that profiles of `columnCount` text columns of `count` rows, cell(row,
// column), take in eight parts, having checked that they are those of the plain pass and that the tables alive at
// once took a small share of what a table per column and part would. Over the rows in storage order, or sorted by
// the first column's text when `sorted`.
template <typename Cell>
std::size_t passesOverLaterRows(std::size_t count, std::size_t columnCount, Cell&& cell, bool sorted = false) {
    std::vector<SheetColumnSchema> columns;
    SheetRowsBuilder builder(columnCount);
    for (std::size_t c = 0; c < columnCount; ++c)
        columns.push_back({c, "c" + std::to_string(c), SheetColumnType::text});
    for (std::size_t row = 0; row < count; ++row) {
        for (std::size_t c = 0; c < columnCount; ++c) builder.appendCell(cell(row, c));
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rows.cell(a, 0) < rows.cell(b, 0); });
    const SheetStoreSnapshot view =
        sorted ? test::snapshotOf({columns, rows, {}}, order) : SheetStoreSnapshot{columns, rows, nullptr, 0};
    const std::string plain = test::described(test::referenceProfiles(view));
    EXPECT_NE(plain.find("unique 50000"), std::string::npos) << plain;
    const test::SplitWork split(count / 8);
    const test::PeakMemory memory;
    const std::size_t passes = SheetTransformEngine::profilePassesForTesting();
    const std::string profiles = test::described(SheetTransformEngine::profileColumns(view));
    EXPECT_EQ(profiles, plain);
    EXPECT_LT(memory.peakMB(), 150u);
    return SheetTransformEngine::profilePassesForTesting() - passes;
}

// The tables of distinct values alive at once stay within a bound whatever the first rows hold: 24 columns whose
// first quarter repeats one row of defaults, then holds distinct values, read in eight parts, take a small share of
// what a table per column and part would (some 420 MB here), the profiles those of the plain pass. The rows after
// the first parts are read once for each batch of eight columns: no column is read again on its own.
TEST(SheetProfileTests, RepeatedFirstRowsKeepFewTablesAtOnce) {
    constexpr std::size_t count = 260000, columnCount = 24;
    EXPECT_EQ(passesOverLaterRows(count, columnCount,
                                  [](std::size_t row, std::size_t c) {
                                      return row < count / 4 ? std::string("-") : "v" + std::to_string(row * (c + 1));
                                  }),
              columnCount / 8);
}

// The profiles of the column kinds below under ZUVA_THREADS=`threads`, in a process of its own (the count is read
// once), in parts of `rowsPerPart` rows (0: as the rows and the threads say).
std::string profilesOnThreads(const char* threads, std::size_t rowsPerPart, const SheetStoreSnapshot& view) {
    const std::string file = testing::TempDir() + "profiles-" + threads + "-" + std::to_string(rowsPerPart);
    EXPECT_EXIT(
        {
            setenv("ZUVA_THREADS", threads, 1);
            const test::SplitWork split(rowsPerPart);
            test::writeFile(file, test::described(SheetTransformEngine::profileColumns(view)));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    // A child process running this test up to its own run passes the earlier ones, whose files are gone.
    if (!std::filesystem::exists(file)) return {};
    std::string described = test::readFile(file);
    std::filesystem::remove(file);
    return described;
}

// On one thread, on two and on every core, in parts as the threads say and in small ones, the profiles are the same
// to the last bit, those of the plain pass: whole numbers, cents, other reals, mixed kinds, empty cells and few texts,
// the first rows a repeated block, over every row and over a scattered order. The numbers' sums are added in order
// over many windows of the sorted numbers, merged side by side.
TEST(SheetProfileDeathTest, ProfilesOnOneTwoAndEveryThreadAreTheSame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t count = 70000;
    const auto columns = columnsOf({{"whole", SheetColumnType::integer},
                                    {"cents", SheetColumnType::decimal},
                                    {"real", SheetColumnType::decimal},
                                    {"mixed", SheetColumnType::text},
                                    {"sparse", SheetColumnType::decimal},
                                    {"few", SheetColumnType::text}});
    SheetRowsBuilder builder(columns.size());
    for (std::size_t row = 0; row < count; ++row) {
        const long scattered = static_cast<long>(row * 7919 % 100003) - 50000;
        char cents[32], real[32];
        std::snprintf(cents, sizeof cents, "%s%ld.%02ld", scattered < 0 ? "-" : "", std::labs(scattered) / 100,
                      std::labs(scattered) % 100);
        std::snprintf(real, sizeof real, "%.17g", static_cast<double>(scattered) / 3 + 1e-3 * (row % 5));
        const bool repeated = row < 3000;
        builder.appendCell(repeated ? "7" : std::to_string(scattered * 1000));
        builder.appendCell(repeated ? "0.10" : cents);
        builder.appendCell(repeated ? "-0" : real);
        builder.appendCell(row % 3 == 0 ? std::string("n/a") : row % 3 == 1 ? std::to_string(scattered % 700) : real);
        builder.appendCell(row % 4 == 0 ? std::string(" ") : cents);
        builder.appendCell(row % 7 == 0 ? "\xC3\x87orum" : row % 7 == 1 ? "C\xCC\xA7orum" : "Ankara");
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    std::vector<std::uint32_t> scattered;
    for (std::uint32_t position = 0; position < count; ++position)
        if (position % 9 != 4) scattered.push_back(static_cast<std::uint32_t>(position * 7919ull % count));
    const SheetStoreSnapshot views[] = {{columns, rows, nullptr, 0}, test::snapshotOf({columns, rows, {}}, scattered)};
    const std::size_t partSizes[] = {0, 1000};
    // Every run on fewer threads first: a child process runs this test up to its own, and must not have read the
    // thread count before it sets it.
    std::vector<std::string> one, two;
    for (const auto& view : views) {
        for (const std::size_t rowsPerPart : partSizes) {
            one.push_back(profilesOnThreads("1", rowsPerPart, view));
            two.push_back(profilesOnThreads("2", rowsPerPart, view));
        }
    }
    for (std::size_t v = 0, run = 0; v < std::size(views); ++v) {
        const std::string plain = test::described(test::referenceProfiles(views[v]));
        ASSERT_NE(plain.find("unique 50000"), std::string::npos) << plain;
        for (const std::size_t rowsPerPart : partSizes) {
            const test::SplitWork split(rowsPerPart);
            EXPECT_EQ(one[run], plain) << "one thread, view " << v << " in parts of " << rowsPerPart;
            EXPECT_EQ(two[run], plain) << "two threads, view " << v << " in parts of " << rowsPerPart;
            EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(views[v])), plain)
                << "every thread, view " << v << " in parts of " << rowsPerPart;
            ++run;
        }
    }
}

// Columns of few values join the batch of columns of many while the tables alive at once stay within the bound:
// twelve columns, two of them of distinct values (full tables once read on) and ten of a few values, take one pass
// over the rows after their first parts rather than one for each eight columns, the profiles those of the plain pass.
TEST(SheetProfileTests, ColumnsOfFewValuesShareTheRowsReadForColumnsOfMany) {
    EXPECT_EQ(passesOverLaterRows(130000, 12,
                                  [](std::size_t row, std::size_t c) {
                                      return c % 5 == 0 ? "v" + std::to_string(row * (c + 1))
                                                        : std::to_string(row % (c + 3));
                                  }),
              1u);
}

// Over rows sorted by a column of a few thousand values, its first part meets few of them and each later part, read in
// storage order, nearly all: the later parts take the room they need from what the batch's budget leaves, and the
// column is not read again on its own. Nine thousand values over 130000 rows beside a column of distinct values.
TEST(SheetProfileTests, ASortedColumnOfThousandsOfValuesIsReadOnce) {
    EXPECT_EQ(passesOverLaterRows(
                  130000, 2,
                  [](std::size_t row, std::size_t c) {
                      return c == 0 ? "k" + std::to_string(row * 7919 % 9000) : "v" + std::to_string(row);
                  },
                  true),
              1u);
}

// Numbers left out of the tables are kept once per cell until their column's statistics are summed up: two columns
// of two million distinct whole numbers and amounts in cents (every thousandth with three decimals) take four bytes
// a cell for them rather than eight, the profiles those of the plain pass.
TEST(SheetProfileTests, DistinctWholeNumbersAndCentsTakeHalfTheRoom) {
    constexpr std::size_t count = 2'000'000;
    const auto columns = columnsOf({{"whole", SheetColumnType::integer}, {"amount", SheetColumnType::decimal}});
    SheetRowsBuilder builder(columns.size());
    for (std::size_t row = 0; row < count; ++row) {
        const long scattered = static_cast<long>(row * 7919 % 2000003) - 1000000;
        builder.appendCell(std::to_string(scattered));
        char amount[32];
        std::snprintf(amount, sizeof amount, "%s%ld.%02ld%s", scattered < 0 ? "-" : "", std::labs(scattered) / 100,
                      std::labs(scattered) % 100, row % 1000 == 9 ? "5" : "");
        builder.appendCell(amount);
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    const SheetStoreSnapshot view{columns, rows, nullptr, 0};
    const std::string plain = test::described(test::referenceProfiles(view));
    const test::PeakMemory memory;
    EXPECT_EQ(test::described(SheetTransformEngine::profileColumns(view)), plain);
    // At eight bytes a cell, the numbers alone took 31 MB, and the profiling 47–60 MB in all. A sanitizer's
    // allocator pads every block and keeps freed ones aside, so the bound holds for glibc's alone.
    if (!builtWithSanitizerAllocator) {
        EXPECT_LT(memory.peakMB(), 44u);
    }
}

}  // namespace
}  // namespace zuva
