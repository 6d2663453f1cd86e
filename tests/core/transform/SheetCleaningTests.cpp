#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/transform/SheetTransformEngine.h"
#include "core/transform/SheetTransformError.h"
#include "support/SheetTestData.h"

namespace zuva {
namespace {

using test::rowsOf;
using Table = std::vector<std::vector<std::string>>;

// A sheet of several chunks.
Table bigTable(std::size_t rows) {
    Table table;
    for (std::size_t r = 0; r < rows; ++r) table.push_back({"r" + std::to_string(r), "v" + std::to_string(r % 13)});
    return table;
}

TEST(SheetCleaningTests, TrimmingCountsTheCellsItChanges) {
    const auto rows = rowsOf({{"a", " b", "c\t"},
                              {"\xC2\xA0"
                               "d\n",
                               "   ", ""}});
    const auto result = SheetTransformEngine::trimAllWhitespace(rows);
    EXPECT_EQ(result.rows.toVectors(), (Table{{"a", "b", "c"}, {"d", "", ""}}));
    EXPECT_EQ(result.cellsChanged, 4u);
    EXPECT_EQ(rows.cell(0, 1), " b");  // the input stays as it was
}

TEST(SheetCleaningTests, UnchangedChunksAreShared) {
    const auto rows = rowsOf(bigTable(5000));
    const auto clean = SheetTransformEngine::trimAllWhitespace(rows);
    EXPECT_EQ(clean.cellsChanged, 0u);
    EXPECT_EQ(clean.rows.unsharedBytes(rows), 0u);

    auto table = bigTable(5000);
    table[3100][1] = " padded ";
    const auto dirty = rowsOf(table);
    const auto trimmed = SheetTransformEngine::trimAllWhitespace(dirty);
    EXPECT_EQ(trimmed.cellsChanged, 1u);
    table[3100][1] = "padded";
    EXPECT_EQ(trimmed.rows.toVectors(), table);
    EXPECT_GT(trimmed.rows.unsharedBytes(dirty), 0u);
    EXPECT_LT(trimmed.rows.unsharedBytes(dirty), dirty.memoryBytes() / 3);

    const auto replaced = SheetTransformEngine::regexReplace(dirty, "^r4999$", "last", 0);
    EXPECT_EQ(replaced.replacements, 1u);
    EXPECT_EQ(replaced.rows.cell(4999, 0), "last");
    EXPECT_EQ(replaced.rows.rowCount(), 5000u);
    EXPECT_LT(replaced.rows.unsharedBytes(dirty), dirty.memoryBytes() / 3);
}

// Changing one column of many holds only that column anew; the others stay shared with the input, also when
// a second change rewrites another column of the already rewritten chunks.
TEST(SheetCleaningTests, ChangedColumnsAloneAreHeldAnew) {
    Table table;
    for (std::size_t r = 0; r < 20000; ++r) {
        table.push_back({});
        for (std::size_t c = 0; c < 10; ++c)
            table.back().push_back("cell " + std::to_string(r) + " " + std::to_string(c));
        table.back()[3] = r % 3 == 0 ? "İstanbul" : "Ankara";
    }
    const auto rows = rowsOf(table);
    const auto replaced = SheetTransformEngine::regexReplace(rows, "İ", "I", std::nullopt);
    EXPECT_EQ(replaced.replacements, 6667u);
    for (auto& row : table)
        if (row[3] == "İstanbul") row[3] = "Istanbul";
    EXPECT_EQ(replaced.rows.toVectors(), table);
    // Column 3 is under a tenth of the sheet; holding every changed chunk anew would be all of it.
    EXPECT_GT(replaced.rows.unsharedBytes(rows), 0u);
    EXPECT_LT(replaced.rows.unsharedBytes(rows), rows.memoryBytes() / 10);

    const auto again = SheetTransformEngine::regexReplace(replaced.rows, "^cell (\\d+) 7$", "seven $1", 7);
    EXPECT_EQ(again.replacements, 20000u);
    for (std::size_t r = 0; r < table.size(); ++r) table[r][7] = "seven " + std::to_string(r);
    EXPECT_EQ(again.rows.toVectors(), table);
    EXPECT_LT(again.rows.unsharedBytes(replaced.rows), rows.memoryBytes() / 5);
    EXPECT_LT(again.rows.unsharedBytes(rows), rows.memoryBytes() / 4);
}

// A step that changes some cells of a column holds those cells anew, not the column (one city in eight padded);
// a second step over the same column sees the first one's cells where it changes none.
TEST(SheetCleaningTests, AStepHoldsOnlyTheCellsItChanged) {
    Table table;
    for (std::size_t r = 0; r < 16384; ++r)
        table.push_back({"id " + std::to_string(r),
                         r % 8 == 0 ? "  Lisbon, PT " : (r % 5 == 0 ? "Porto, PT" : "Lisbon, PT"),
                         "note " + std::to_string(r % 7)});
    const auto dirty = rowsOf(table);
    const auto trimmed = SheetTransformEngine::trimAllWhitespace(dirty);
    ASSERT_EQ(trimmed.cellsChanged, 2048u);
    for (std::size_t r = 0; r < table.size(); r += 8) table[r][1] = "Lisbon, PT";
    EXPECT_EQ(trimmed.rows.toVectors(), table);
    // The changed cells' text and offsets, and a little per chunk to say which rows they are; the whole column
    // held anew would be eight times the cells.
    const std::size_t chunks = dirty.chunkStarts().size();
    ASSERT_GT(chunks, 8u);
    const std::size_t changedBytes = 2048 * (std::string("Lisbon, PT").size() + sizeof(std::uint32_t));
    EXPECT_LT(trimmed.rows.unsharedBytes(dirty), changedBytes + chunks * 1024);

    const auto replaced = SheetTransformEngine::regexReplace(trimmed.rows, "^Porto, ", "Porto; ", 1);
    for (std::size_t r = 0; r < table.size(); ++r)
        if (table[r][1] == "Porto, PT") table[r][1] = "Porto; PT";
    EXPECT_EQ(replaced.rows.toVectors(), table);
    // The second step too holds its own cells, not the column with the first one's cells in it.
    EXPECT_LT(replaced.rows.unsharedBytes(trimmed.rows), 2867 * (std::string("Porto; PT").size() + 4) + chunks * 1024);
    EXPECT_EQ(trimmed.rows.cell(5, 1), "Porto, PT");  // the input stays as it was
    EXPECT_EQ(dirty.cell(8, 1), "  Lisbon, PT ");
}

// A sheet of many chunks is rewritten in ranges side by side: the counts of every range add up, the rows keep
// their order and the chunks without a change are still shared.
TEST(SheetCleaningTests, ManyChunksAreRewrittenSideBySide) {
    auto table = bigTable(100000);
    std::size_t padded = 0;
    for (std::size_t r = 0; r < table.size(); r += 997, ++padded) table[r][1] = " " + table[r][1];
    table[99999][0] = "Ã‡ay";
    const auto dirty = rowsOf(table);

    const auto trimmed = SheetTransformEngine::trimAllWhitespace(dirty);
    EXPECT_EQ(trimmed.cellsChanged, padded);
    auto expected = table;
    for (std::size_t r = 0; r < expected.size(); r += 997) expected[r][1].erase(0, 1);
    EXPECT_EQ(trimmed.rows.toVectors(), expected);

    const auto replaced = SheetTransformEngine::regexReplace(dirty, "^ v(\\d+)$", "w$1", 1);
    EXPECT_EQ(replaced.replacements, padded);
    EXPECT_EQ(replaced.rows.rowCount(), dirty.rowCount());
    EXPECT_EQ(replaced.rows.cell(997, 1), "w" + std::to_string(997 % 13));
    EXPECT_EQ(replaced.rows.cell(998, 1), table[998][1]);

    const auto repaired = SheetTransformEngine::repairTurkishMojibake(test::textColumns({"a", "b"}), dirty);
    EXPECT_EQ(repaired.cellsChanged, 1u);
    EXPECT_EQ(repaired.rows.cell(99999, 0), "Çay");
    EXPECT_LT(repaired.rows.unsharedBytes(dirty), dirty.memoryBytes() / 20);
}

TEST(SheetCleaningTests, MojibakeIsRepairedInNamesAndCells) {
    const std::vector<SheetColumnSchema> columns = {{0, "Ä°l", SheetColumnType::text},
                                                    {1, "note", SheetColumnType::integer}};
    const auto rows = rowsOf({{"Ä°stanbul", "ÅŸehir"}, {"donâ€™t", "Ã‡ay â€œiyiâ€\xC2\x9D"}, {"plain", ""}});
    const auto result = SheetTransformEngine::repairTurkishMojibake(columns, rows);
    const std::vector<SheetColumnSchema> expectedColumns = {{0, "İl", SheetColumnType::text},
                                                            {1, "note", SheetColumnType::integer}};
    EXPECT_EQ(result.columns, expectedColumns);
    EXPECT_EQ(result.rows.toVectors(), (Table{{"İstanbul", "şehir"}, {"donâ€™t", "Çay “iyi”"}, {"plain", ""}}));
    EXPECT_EQ(result.cellsChanged, 4u);
}

TEST(SheetCleaningTests, DeduplicationKeepsTheFirstOfEachKey) {
    const auto rows = rowsOf({{"1", "a"}, {"1", "b"}, {"1", "a"}});
    struct Case {
        std::optional<int> column;
        Table kept;
    };
    const Case cases[] = {
        {std::nullopt, {{"1", "a"}, {"1", "b"}}},
        {-1, {{"1", "a"}, {"1", "b"}}},
        {0, {{"1", "a"}}},
        {1, {{"1", "a"}, {"1", "b"}}},
        {7, {{"1", "a"}, {"1", "b"}}},  // no row has the cell: whole rows compared
    };
    for (const auto& item : cases) {
        const auto result = SheetTransformEngine::deduplicate(rows, item.column);
        EXPECT_EQ(result.rows.toVectors(), item.kept) << item.column.value_or(-99);
        EXPECT_EQ(result.removedRows.size(), 3 - item.kept.size());
    }
}

TEST(SheetCleaningTests, DeduplicationComparesTextsAsStored) {
    const auto rows = rowsOf({{"Ankara"},
                              {"ankara"},
                              {" Ankara"},
                              {"Ankara"},
                              {"\xC3\xA9"},
                              {"e\xCC\x81"},
                              {"a\x1F"
                               "b"}});
    const auto result = SheetTransformEngine::deduplicate(rows, 0);
    EXPECT_EQ(result.rows.toVectors(), (Table{{"Ankara"},
                                              {"ankara"},
                                              {" Ankara"},
                                              {"\xC3\xA9"},
                                              {"a\x1F"
                                               "b"}}));
    EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{3, 5}));

    const auto joined = SheetTransformEngine::deduplicate(rowsOf({{"a", "b"},
                                                                  {"a\x1F"
                                                                   "b",
                                                                   ""},
                                                                  {"a", "b"}}),
                                                          std::nullopt);
    EXPECT_EQ(joined.removedRows, std::vector<std::size_t>{2});

    // Rows that differ only in where a unit separator stands, or in ill-formed bytes before an accent, stay; the
    // same rows again, or canonically equal, go.
    const auto apart = SheetTransformEngine::deduplicate(rowsOf({{"x\x1F", "y"},
                                                                 {"x", "\x1Fy"},
                                                                 {"x\x1F\x1F", ""},
                                                                 {"x\x1F", "\x1Ey"},
                                                                 {"\xFF"
                                                                  "e\u0301",
                                                                  ""},
                                                                 {"\xFE"
                                                                  "e\u0301",
                                                                  ""},
                                                                 {"\xFF\u00E9", ""},
                                                                 {"x", "\x1Fy"}}),
                                                         std::nullopt);
    EXPECT_EQ(apart.removedRows, (std::vector<std::size_t>{6, 7}));
    // The same where a step laid its cells over the rows
    const auto once = SheetTransformEngine::regexReplace(rowsOf({{"x\x1F", "b"}, {"x", "a"}}), "^a$", "\x1Fy", 1);
    const auto twice = SheetTransformEngine::regexReplace(once.rows, "^b$", "y", 1);
    EXPECT_EQ(SheetTransformEngine::deduplicate(twice.rows, std::nullopt).removedRows, std::vector<std::size_t>{});
    EXPECT_EQ(SheetTransformEngine::deduplicate(rowsOf({{"\xFF"
                                                         "e\u0301"},
                                                        {"\xFE"
                                                         "e\u0301"}}),
                                                0)
                  .removedRows,
              std::vector<std::size_t>{});
}

TEST(SheetCleaningTests, EmptyRowsAreDropped) {
    const auto rows = rowsOf({{"", " "}, {"x", ""}, {"\t", "\n"}, {"", "y"}});
    const auto result = SheetTransformEngine::dropEmptyRows(rows);
    EXPECT_EQ(result.rows.toVectors(), (Table{{"x", ""}, {"", "y"}}));
    EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(SheetTransformEngine::dropEmptyRows(SheetRows::fromVectors({{}, {}}, 0)).removedRows.size(), 2u);
}

TEST(SheetCleaningTests, RegularExpressionReplaceCountsMatches) {
    const auto rows = rowsOf({{"a  b c", "x y"}, {"none", "2024-01-15"}});
    const auto all = SheetTransformEngine::regexReplace(rows, "\\s+", "_", std::nullopt);
    EXPECT_EQ(all.rows.toVectors(), (Table{{"a_b_c", "x_y"}, {"none", "2024-01-15"}}));
    EXPECT_EQ(all.replacements, 3u);
    const auto second = SheetTransformEngine::regexReplace(rows, "\\s+", "_", 1);  // the first column's spaces stay
    EXPECT_EQ(second.rows.toVectors(), (Table{{"a  b c", "x_y"}, {"none", "2024-01-15"}}));
    EXPECT_EQ(second.replacements, 1u);

    const auto dates = SheetTransformEngine::regexReplace(rows, "(\\d+)-(\\d+)-(\\d+)", "$3.$2.$1 \\$0 $0", 1);
    EXPECT_EQ(dates.rows.cell(1, 1), "15.01.2024 $0 2024-01-15");
    EXPECT_EQ(dates.replacements, 1u);

    const auto anchored = SheetTransformEngine::regexReplace(rowsOf({{"ab\nab"}}), "^ab$", "X", std::nullopt);
    EXPECT_EQ(anchored.replacements, 0u);
    const auto dot = SheetTransformEngine::regexReplace(rowsOf({{"a\nb"}}), "a.b", "X", std::nullopt);
    EXPECT_EQ(dot.replacements, 0u);

    for (const int column : {5, -1}) {
        const auto outside = SheetTransformEngine::regexReplace(rows, "a", "b", column);
        EXPECT_EQ(outside.replacements, 0u);
        EXPECT_EQ(outside.rows, rows);
    }
}

// A pattern whose matches must hold a text passes over the cells without it, and a pattern that is a text alone is
// found as bytes; each answers as the regex engine does with the same pattern in a group, which hides the text
// from both shortcuts: the same cells byte for byte and the same count, over repeats that overlap, matches at
// either end, non-ASCII and ill-formed text, empty cells and quantifiers or anchors beside the text.
TEST(SheetCleaningTests, PatternsReadAsTextAnswerAsTheRegexEngine) {
    const Table table = {{"aaaa", "a, b,  c", "\xC4\xB0zmir \xC4\xB0\xC4\xB0", ""},
                         {"xaax", ",", "Ankara", "e\xCC\x81 \xC3\xA9"},
                         {"caf\xC3\xA9", "ab abb a", "\xFF\xC4\xB0 \xE2\x82", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80x"},
                         {"  ", "no match", "\xEF\xBF\xBD\xC4", "a.b a-b"}};
    const SheetRows rows = rowsOf(table);
    struct Case {
        const char* pattern;
        const char* replacement;
    };
    const Case cases[] = {{"aa", "<$0>"},        {"a", "$1\\$0"},
                          {",\\s*", "; "},       {"\xC4\xB0", "I"},
                          {"\xC3\xA9", "e"},     {"\xF0\x9F\x98\x80", "[$0]"},
                          {"\xEF\xBF\xBD", "?"}, {"ab?", "_"},
                          {"ab*", "_"},          {"ab+", "_"},
                          {"ab{2}", "_"},        {"^a", "A"},
                          {"a$", "A"},           {"a|b", "_"},
                          {"a.b", "_"},          {" ", ""},
                          {"x", "$0$0"}};
    for (const Case& c : cases) {
        const std::string grouped = std::string("(?:") + c.pattern + ")";
        for (const std::optional<int> column : {std::optional<int>(), std::optional<int>(2)}) {
            const auto shortcut = SheetTransformEngine::regexReplace(rows, c.pattern, c.replacement, column);
            const auto engine = SheetTransformEngine::regexReplace(rows, grouped, c.replacement, column);
            EXPECT_EQ(shortcut.rows.toVectors(), engine.rows.toVectors()) << c.pattern;
            EXPECT_EQ(shortcut.replacements, engine.replacements) << c.pattern;
        }
    }
    EXPECT_EQ(SheetTransformEngine::regexReplace(rows, "aa", "<$0>", 0).rows.cell(0, 0), "<aa><aa>");
    EXPECT_EQ(SheetTransformEngine::regexReplace(rows, "\xEF\xBF\xBD", "?", 2).rows.cell(2, 2), "?\xC4\xB0 ?");
}

TEST(SheetCleaningTests, AnInvalidPatternThrowsBeforeAnyRow) {
    for (const auto& rows : {SheetRows(), rowsOf({{"a"}})}) {
        try {
            SheetTransformEngine::regexReplace(rows, "(", "x", std::nullopt);
            FAIL() << "no error";
        } catch (const SheetTransformError& error) {
            EXPECT_EQ(error.code(), SheetTransformErrorCode::invalidPattern);
            EXPECT_NE(std::string(error.what()).find("“(”"), std::string::npos);
        }
    }
    EXPECT_EQ(SheetTransformEngine::regexReplace(SheetRows(), "a", "b", std::nullopt).replacements, 0u);
}

}  // namespace
}  // namespace zuva
