// The rows read in place answer every query exactly as the copied table does: the differential test over the
// engine, and the cases where the engine must copy after all.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/model/SheetRowChunk.h"
#include "core/sql/SheetSQLEngine.h"
#include "core/sql/SheetSQLReadAhead.h"
#include "core/sql/SheetSQLTable.h"
#include "core/sqlite/SheetSQLError.h"
#include "core/transform/SheetTransformEngine.h"
#include "tests/core/sql/SheetSQLDifferentialCases.h"

namespace zuva {
namespace {

using Strategy = SheetSQLEngine::Strategy;

using test::Answer;

Answer answer(Strategy strategy, const std::string& sql, const test::DifferentialSheet& sheet,
              const std::vector<std::uint32_t>* order, std::int64_t cap = 50000) {
    return test::answerOf([&] {
        const SheetSQLEngine engine(strategy);
        SheetSQLResult result = order ? engine.execute(sql, sheet.columns, sheet.rows, *order, cap)
                                      : engine.execute(sql, sheet.columns, sheet.rows, cap);
        EXPECT_EQ(result.engineName, "SQLite 3 (:memory:)");
        return result;
    });
}

std::vector<std::string> allQueries(const std::vector<SheetColumnSchema>& columns) {
    auto queries = test::projectTestQueries();
    const auto generated = test::generatedQueries(columns);
    queries.insert(queries.end(), generated.begin(), generated.end());
    return queries;
}

TEST(SheetSQLInPlace, EveryQueryAnswersAsOverTheCopiedTable) {
    const auto sheet = test::differentialSheet();
    // The studio's case: a filtered, reordered view of the sheet.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < sheet.rows.rowCount(); i += 3) order.push_back(i);
    std::reverse(order.begin(), order.end());

    std::size_t inPlace = 0;
    const auto queries = allQueries(sheet.columns);
    for (const auto& query : queries) {
        EXPECT_EQ(answer(Strategy::automatic, query, sheet, nullptr), answer(Strategy::copying, query, sheet, nullptr))
            << query;
        EXPECT_EQ(answer(Strategy::automatic, query, sheet, &order), answer(Strategy::copying, query, sheet, &order))
            << query;
        if (SheetSQLEngine().readsInPlace(query, sheet.columns)) ++inPlace;
    }
    // Most of them read in place, or the comparison proves little.
    EXPECT_GT(inPlace * 10, queries.size() * 7) << inPlace << " of " << queries.size();
}

// The order of a GROUP BY is built in parts side by side. However the rows are split, and whatever order the
// studio shows them in (sorted, filtered, searched), every group's rows reach SQLite as they did in one part,
// so sums add in the same order: the answers match the copied table's, byte for byte.
TEST(SheetSQLInPlace, GroupingInPartsAnswersAsOverTheCopiedTable) {
    const auto sheet = test::differentialSheet(200);
    std::vector<std::string> grouping;
    for (const auto& query : allQueries(sheet.columns))
        if (query.find("GROUP BY") != std::string::npos && SheetSQLEngine().readsInPlace(query, sheet.columns))
            grouping.push_back(query);
    ASSERT_GT(grouping.size(), 20u);

    std::vector<std::uint32_t> all(sheet.cells.size());
    std::iota(all.begin(), all.end(), 0);
    const auto visible = [&](const std::function<bool(const std::vector<std::string>&)>& kept,
                             const std::function<bool(std::uint32_t, std::uint32_t)>& before) {
        std::vector<std::uint32_t> order;
        std::copy_if(all.begin(), all.end(), std::back_inserter(order),
                     [&](auto row) { return kept(sheet.cells[row]); });
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    };
    const auto byText = [&](std::size_t column, bool descending) {
        return [&sheet, column, descending](std::uint32_t a, std::uint32_t b) {
            return descending ? sheet.cells[b][column] < sheet.cells[a][column]
                              : sheet.cells[a][column] < sheet.cells[b][column];
        };
    };
    const auto everyRow = [](const auto&) { return true; };
    const auto storage = [](std::uint32_t, std::uint32_t) { return false; };
    const std::vector<std::pair<const char*, std::vector<std::uint32_t>>> orders = {
        {"sorted by name", visible(everyRow, byText(4, false))},
        {"sorted by amount, descending, and filtered to a flag",
         visible([](const auto& row) { return !row[2].empty(); }, byText(1, true))},
        {"searched for 'a'", visible([](const auto& row) { return row[4].find('a') != std::string::npos; }, storage)},
        {"filtered to nothing", visible([](const auto&) { return false; }, storage)},
        {"one row", {7}},
    };

    // Two cleaning steps, the second over the first's cells of a column: keys read from overlays, the integer and
    // the real -2^63 among them.
    constexpr int name = 4;
    const test::DifferentialSheet cleaned{
        sheet.columns,
        SheetTransformEngine::regexReplace(SheetTransformEngine::trimAllWhitespace(sheet.rows).rows, "r", "R", name)
            .rows,
        {}};
    // The cells SQLite reads are made in storage order a window of `rowsPerPart` rows at a time, or read ahead in
    // windows of that many rows.
    using Cells = SheetSQLTable::GroupedCells;
    for (const auto& [cells, cellsName] :
         {std::pair(Cells::inStorageOrder, "made in storage order"), std::pair(Cells::ahead, "read ahead")}) {
        SheetSQLTable::readGroupedCellsForTesting(cells);
        for (const std::size_t rowsPerPart : {4, 50, 300}) {
            SheetSQLTable::splitWorkForTesting(rowsPerPart);
            for (const auto& query : grouping) {
                for (const auto& [rows, label] : {std::pair(&sheet, ""), std::pair(&cleaned, ", cleaned")}) {
                    EXPECT_EQ(answer(Strategy::inPlace, query, *rows, nullptr),
                              answer(Strategy::copying, query, *rows, nullptr))
                        << query << " in parts of " << rowsPerPart << ", cells " << cellsName << label;
                    for (const auto& [orderName, order] : orders)
                        EXPECT_EQ(answer(Strategy::inPlace, query, *rows, &order),
                                  answer(Strategy::copying, query, *rows, &order))
                            << query << " in parts of " << rowsPerPart << ", cells " << cellsName << ", " << orderName
                            << label;
                }
            }
        }
    }
    SheetSQLTable::splitWorkForTesting(0);
    SheetSQLTable::readGroupedCellsForTesting(Cells::bySize);
}

// A sheet large enough to be grouped on several threads as it is, in chunks, some of them rewritten by a trim:
// the studio's query over every row and over a sorted, filtered view.
TEST(SheetSQLInPlace, ALargeSheetGroupedOnEveryCoreAnswersAsItsCopy) {
    const std::vector<SheetColumnSchema> columns = {{0, "city", SheetColumnType::text},
                                                    {1, "amount", SheetColumnType::decimal},
                                                    {2, "quantity", SheetColumnType::integer}};
    const char* const cities[] = {" Lisbon", "Porto", "Braga ", "Faro", "", "Évora"};
    std::vector<std::vector<std::string>> cells;
    SheetRows plain(columns.size());
    for (std::size_t chunk = 0; chunk < 8; ++chunk) {
        std::vector<std::vector<std::string>> part;
        for (std::size_t i = 0; i < 25000; ++i) {
            const std::size_t r = chunk * 25000 + i;
            part.push_back({cities[(r * 7919) % 6],
                            std::to_string(static_cast<double>((r * 104729) % 100003) / 7.0 - 5000),
                            r % 10 == 0 ? "" : std::to_string(r % 37)});
        }
        plain.append(SheetRows::fromVectors(part, columns.size()));
    }
    const test::DifferentialSheet sheet{columns, SheetTransformEngine::trimAllWhitespace(plain).rows, {}};
    std::vector<std::uint32_t> order;
    for (std::uint32_t r = 0; r < sheet.rows.rowCount(); ++r)
        if (r % 20 != 3) order.push_back(static_cast<std::uint32_t>((r * 7919ULL) % sheet.rows.rowCount()));
    std::sort(order.begin(), order.end(),
              [](auto a, auto b) { return a % 1000 != b % 1000 ? a % 1000 < b % 1000 : a < b; });

    using Cells = SheetSQLTable::GroupedCells;
    for (const Cells cells : {Cells::bySize, Cells::inStorageOrder, Cells::ahead}) {
        SheetSQLTable::readGroupedCellsForTesting(cells);
        for (const std::string query :
             {"SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, AVG(quantity) AS q FROM sheet GROUP BY "
              "city ORDER BY total DESC",
              "SELECT quantity, city, sum(amount), group_concat(rowid) FROM sheet GROUP BY quantity, city",
              "SELECT city, count(*), min(amount) FROM sheet GROUP BY city"}) {
            ASSERT_TRUE(SheetSQLEngine().readsInPlace(query, columns)) << query;
            EXPECT_EQ(answer(Strategy::inPlace, query, sheet, nullptr),
                      answer(Strategy::copying, query, sheet, nullptr))
                << query << ", cells " << static_cast<int>(cells);
            EXPECT_EQ(answer(Strategy::inPlace, query, sheet, &order), answer(Strategy::copying, query, sheet, &order))
                << query << ", cells " << static_cast<int>(cells);
        }
    }
    SheetSQLTable::readGroupedCellsForTesting(Cells::bySize);
}

// Rows past a sheet's first megabyte are packed, each cell's end kept in one, two or four bytes as the chunk's
// longest row allows. Read in place, packed rows (and cells trimmed over them) answer as the same cells held
// unpacked do when copied, at every edge of those widths.
TEST(SheetSQLInPlace, PackedRowsAnswerAsUnpackedOnesCopied) {
    auto sheet = test::differentialSheet(20000);
    const std::size_t wide = 6;  // the column `say "hi"`, text
    const auto makeRowHold = [&](std::size_t row, std::size_t total) {
        std::size_t others = 0;
        for (std::size_t c = 0; c < sheet.columns.size(); ++c)
            if (c != wide) others += sheet.cells[row][c].size();
        sheet.cells[row][wide] = std::string(total - others - 1, ' ') + "x";  // `total` bytes in the row
    };
    for (std::size_t row = 0; row < 600; ++row) makeRowHold(row, 2000);  // a megabyte and more of two-byte chunks
    const std::size_t edges[][2] = {{5000, 255}, {7000, 256}, {9000, 65535}, {12000, 65536}, {15000, 70000}};
    for (const auto& [row, bytes] : edges) makeRowHold(row, bytes);
    sheet.rows = SheetRows::fromVectors(sheet.cells, sheet.columns.size());
    test::DifferentialSheet unpacked{sheet.columns, SheetRows(sheet.columns.size()), {}};
    for (const auto& row : sheet.cells) unpacked.rows.appendRow(row);  // grown in place: never packed
    ASSERT_LT(sheet.rows.memoryBytes() + 100000, unpacked.rows.memoryBytes());

    std::vector<std::string> queries = {"SELECT * FROM sheet",
                                        "SELECT rowid, length(name), length(\"say \"\"hi\"\"\") FROM sheet"};
    for (const auto& query : allQueries(sheet.columns))
        if (query.find("GROUP BY") != std::string::npos && SheetSQLEngine().readsInPlace(query, sheet.columns))
            queries.push_back(query);
    std::vector<std::uint32_t> order;
    for (std::uint32_t r = 0; r < sheet.cells.size(); ++r) order.push_back((r * 7919U) % 20000U);
    const test::DifferentialSheet trimmed{sheet.columns, SheetTransformEngine::trimAllWhitespace(sheet.rows).rows, {}};
    const test::DifferentialSheet trimmedUnpacked{
        sheet.columns, SheetTransformEngine::trimAllWhitespace(unpacked.rows).rows, {}};
    for (const auto& query : queries) {
        ASSERT_TRUE(SheetSQLEngine().readsInPlace(query, sheet.columns)) << query;
        EXPECT_EQ(answer(Strategy::inPlace, query, sheet, nullptr), answer(Strategy::copying, query, unpacked, nullptr))
            << query;
        EXPECT_EQ(answer(Strategy::inPlace, query, sheet, &order), answer(Strategy::copying, query, unpacked, &order))
            << query;
        EXPECT_EQ(answer(Strategy::inPlace, query, trimmed, nullptr),
                  answer(Strategy::copying, query, trimmedUnpacked, nullptr))
            << query << ", trimmed";
    }
}

// The rows of a group come one after the other, each lying elsewhere: a text equal to the one in the row above
// reaches SQLite from where that one lies, within each part a thread reads. Every value stays its row's own.
TEST(SheetSQLInPlace, RepeatedTextIsReadAheadFromOnePlace) {
    std::vector<std::string> texts;  // each in a buffer of its own
    for (const auto& [text, repeats] : std::vector<std::pair<std::string, int>>{
             {"Lisbon", 10}, {"Porto", 7}, {"Lisbon", 1}, {"", 3}, {"1", 2}, {"Faro", 50}, {"Braga", 1}})
        for (int i = 0; i < repeats; ++i) texts.push_back(text);
    constexpr std::size_t windowRows = 16, partRows = windowRows / 2;
    SheetSQLReadAhead::setWindowRowsForTesting(windowRows);
    {
        SheetSQLReadAhead ahead(texts.size(), {1, 2}, 3,
                                [&](SheetSQLStoredValue&, std::size_t first, std::span<const int>,
                                    std::span<SheetSQLReadAhead::Cell> cells, std::span<char> read) {
                                    for (std::size_t row = 0; row < read.size(); ++row) {
                                        const std::size_t step = first + row;
                                        SQLiteTypedCell text, number;
                                        text.kind = SQLiteTypedCell::Kind::text;
                                        text.text = texts[step];
                                        number.kind = SQLiteTypedCell::Kind::integer;
                                        number.integer = static_cast<std::int64_t>(step);
                                        read[row] = cells[2 * row].hold(text) && cells[2 * row + 1].hold(number);
                                    }
                                });
        const char* above = nullptr;
        std::size_t shared = 0;
        for (std::size_t step = 0; step < texts.size(); ++step) {
            ASSERT_TRUE(ahead.has(step)) << step;
            ASSERT_EQ(ahead.value(step, 0), nullptr);
            const SQLiteTypedCell cell = ahead.value(step, 1)->typed();
            ASSERT_EQ(cell.kind, SQLiteTypedCell::Kind::text);
            EXPECT_EQ(cell.text, texts[step]) << step;
            EXPECT_EQ(ahead.value(step, 2)->typed().integer, static_cast<std::int64_t>(step));
            const bool repeated = step % partRows != 0 && texts[step] == texts[step - 1];
            EXPECT_EQ(cell.text.data(), repeated ? above : texts[step].data()) << step;
            shared += repeated ? 1 : 0;
            above = cell.text.data();
        }
        EXPECT_GT(shared, texts.size() / 2);
    }
    SheetSQLReadAhead::setWindowRowsForTesting(0);
}

// A cleaning step rewrites the cells of a few columns into overlays that lie apart from the rest of their
// rows (packed into mapped slabs, or still in buffers of their own). Such a sheet is still read where it lies,
// for every query that reads a plain sheet in place, and answers as its copy does.
struct Rewrite {
    const char* name;
    std::vector<std::size_t> changedColumns;  // the columns the step must change
    std::function<SheetRows(const test::DifferentialSheet&)> apply;
};

constexpr std::size_t lastColumn = 6;

void PrintTo(const Rewrite& rewrite, std::ostream* out) {
    *out << rewrite.name;
}

// The differential sheet in three chunks, the middle one with text to clean at the start of the first column
// and at the end of the last: the steps overlay some chunks and share the others.
test::DifferentialSheet sheetToClean() {
    auto sheet = test::differentialSheet();
    for (std::size_t r = 40; r < 80; r += 2) {
        sheet.cells[r][0] = "\xC3\x84\xC2\xB0 " + sheet.cells[r][0];  // "Ä°": "İ" read as Windows-1252
        sheet.cells[r + 1][lastColumn] += " ";
    }
    sheet.rows = SheetRows(sheet.columns.size());
    for (std::size_t first = 0; first < sheet.cells.size(); first += 40)
        sheet.rows.append(SheetRows::fromVectors(
            {sheet.cells.begin() + first, sheet.cells.begin() + std::min(first + 40, sheet.cells.size())},
            sheet.columns.size()));
    return sheet;
}

// The rows with the first and the last column of every chunk replaced by upper-case text left unpacked.
SheetRows withUnpackedOverlays(const SheetRows& rows) {
    const std::size_t columns = rows.columnCount();
    SheetRows result(columns);
    for (std::size_t chunk = 0; chunk < rows.chunkStarts().size(); ++chunk) {
        const std::size_t begin = rows.chunkStarts()[chunk];
        const std::size_t end = chunk + 1 < rows.chunkStarts().size() ? rows.chunkStarts()[chunk + 1] : rows.rowCount();
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(columns);
        for (const std::size_t column : {std::size_t{0}, lastColumn}) {
            auto cells = std::make_shared<SheetColumnCells>();
            for (std::size_t r = begin; r < end; ++r) {
                std::string text(rows.cell(r, column));
                std::transform(text.begin(), text.end(), text.begin(),
                               [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
                cells->append(text);
            }
            replaced[column] = std::move(cells);
        }
        result.appendChunkReplacingColumns(rows, chunk, std::move(replaced));
    }
    return result;
}

class SheetSQLRewrittenRows : public testing::TestWithParam<Rewrite> {};

TEST_P(SheetSQLRewrittenRows, AreReadInPlaceAndAnswerAsTheirCopy) {
    const auto plain = sheetToClean();
    ASSERT_EQ(plain.columns.size(), lastColumn + 1);
    test::DifferentialSheet sheet{plain.columns, GetParam().apply(plain), {}};
    sheet.cells = sheet.rows.toVectors();
    for (const std::size_t column : GetParam().changedColumns) {
        std::size_t changed = 0;
        for (std::size_t r = 0; r < plain.cells.size(); ++r)
            changed += sheet.cells[r][column] != plain.cells[r][column];
        EXPECT_GT(changed, 0u) << "the step left column " << column << " as it was";
    }

    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < sheet.rows.rowCount(); i += 3) order.push_back(i);
    std::reverse(order.begin(), order.end());
    const auto queries = allQueries(sheet.columns);
    std::size_t inPlace = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // A query that reads no row tells nothing here (and one of them builds 300 MB of text).
        if (queries[i].find("sheet") == std::string::npos) continue;
        if (!SheetSQLEngine().readsInPlace(queries[i], sheet.columns)) continue;
        ++inPlace;
        // Every row and the studio's filtered, reordered view, by turns.
        const auto* rowOrder = i % 2 == 0 ? nullptr : &order;
        EXPECT_EQ(answer(Strategy::inPlace, queries[i], sheet, rowOrder),
                  answer(Strategy::copying, queries[i], sheet, rowOrder))
            << queries[i];
    }
    EXPECT_GT(inPlace * 10, queries.size() * 7) << inPlace << " of " << queries.size();
}

INSTANTIATE_TEST_SUITE_P(
    CleaningSteps, SheetSQLRewrittenRows,
    testing::Values(
        Rewrite{"trim",
                {0, lastColumn},
                [](const auto& sheet) { return SheetTransformEngine::trimAllWhitespace(sheet.rows).rows; }},
        Rewrite{"mojibakeRepair",
                {0},
                [](const auto& sheet) {
                    return SheetTransformEngine::repairTurkishMojibake(sheet.columns, sheet.rows).rows;
                }},
        Rewrite{
            "regexReplaceInTheFirstColumn",
            {0},
            [](const auto& sheet) { return SheetTransformEngine::regexReplace(sheet.rows, "[0-9]", "<$0>", 0).rows; }},
        Rewrite{"regexReplaceInTheLastColumn",
                {lastColumn},
                [](const auto& sheet) {
                    return SheetTransformEngine::regexReplace(sheet.rows, "a|A", "", static_cast<int>(lastColumn)).rows;
                }},
        Rewrite{
            "unpackedOverlays", {0, lastColumn}, [](const auto& sheet) { return withUnpackedOverlays(sheet.rows); }}),
    [](const testing::TestParamInfo<Rewrite>& info) { return std::string(info.param.name); });

// Text that may or may not read as a number, in every column type: the stored type and the exact value
// (quote() writes a real with all its digits when 15 are not enough) match the copied table's.
TEST(SheetSQLInPlace, NumberLikeTextIsStoredAsTheCopiedTableStoresIt) {
    const char* const spaces[] = {"", " ", "\t", "\n", "\xC2\xA0"};
    const char* const signs[] = {"", "-", "+", "--"};
    const char* const bodies[] = {"0",
                                  "00",
                                  "7",
                                  "1.0",
                                  "1.5",
                                  ".5",
                                  "5.",
                                  "1e3",
                                  "1E-3",
                                  "2.5e+2",
                                  "1e400",
                                  "1e-400",
                                  "9223372036854775807",
                                  "9223372036854775808",
                                  "18446744073709551616",
                                  "4503599627370497",
                                  "9007199254740993",
                                  "0.1",
                                  "123456789012345678901234567890",
                                  "1.7976931348623157e308",
                                  "0x10",
                                  "1_000",
                                  "1,5",
                                  "abc",
                                  "e5",
                                  ".",
                                  "1e",
                                  "1.2.3"};
    std::vector<std::vector<std::string>> cells;
    for (const char* space : spaces)
        for (const char* sign : signs)
            for (const char* body : bodies) {
                const std::string cell = std::string(space) + sign + body + space;
                cells.push_back({cell, cell, cell, cell});
            }
    const std::vector<SheetColumnSchema> columns = {{0, "i", SheetColumnType::integer},
                                                    {1, "d", SheetColumnType::decimal},
                                                    {2, "b", SheetColumnType::boolean},
                                                    {3, "t", SheetColumnType::text}};
    const SheetRows rows = SheetRows::fromVectors(cells, columns.size());
    // atan2 tells -0.0 from 0.0, which print alike.
    const std::string query = "SELECT typeof(i), quote(i), typeof(d), quote(d), typeof(b), quote(b), typeof(t), "
                              "quote(t), i = d, d > b, atan2(i, -1), atan2(d, -1) FROM sheet";
    ASSERT_TRUE(SheetSQLEngine().readsInPlace(query, columns));
    const auto inPlace = SheetSQLEngine().execute(query, columns, rows, 50000);
    const auto copied = SheetSQLEngine(Strategy::copying).execute(query, columns, rows, 50000);
    ASSERT_EQ(inPlace.rows.rowCount(), cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r)
        EXPECT_EQ(inPlace.rows.row(r).strings(), copied.rows.row(r).strings()) << testing::PrintToString(cells[r][0]);
}

// The scan a test watches: cancel_scan(x), known to every connection opened while a ScanWatch lives, counts the
// rows it is called for and cancels the call at the first, from inside the running statement.
struct ScanWatch {
    ScanWatch() {
        current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&addFunction));
    }
    ~ScanWatch() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&addFunction));
        current = nullptr;
    }
    ScanWatch(const ScanWatch&) = delete;
    ScanWatch& operator=(const ScanWatch&) = delete;

    const std::shared_ptr<ZuvaCancellationToken> token = ZuvaCancellationToken::make();
    std::int64_t rowsSeen = 0;

private:
    static int addFunction(sqlite3* db, char**, const sqlite3_api_routines*) {
        const auto seen = [](sqlite3_context* context, int, sqlite3_value**) {
            if (++current->rowsSeen == 1) current->token->cancel();
            sqlite3_result_int(context, 1);
        };
        return sqlite3_create_function(db, "cancel_scan", 1, SQLITE_UTF8, nullptr, seen, nullptr, nullptr);
    }
    static inline ScanWatch* current = nullptr;
};

// A long scan over the rows in place stops as soon as the call is cancelled: cancelled at its first row, it
// stops long before its last.
TEST(SheetSQLInPlace, ACancelledScanStops) {
    const auto sheet = test::differentialSheet(400);
    ScanWatch scan;
    const std::string query = "SELECT sum(cancel_scan(b.name)) FROM sheet a, sheet b";
    ASSERT_TRUE(SheetSQLEngine().readsInPlace(query, sheet.columns));
    try {
        SheetSQLEngine().execute(query, sheet.columns, sheet.rows, 10, scan.token);
        ADD_FAILURE() << "the query ended";
    } catch (const SheetSQLError& error) {
        EXPECT_EQ(error.code(), SheetSQLErrorCode::cancelled);
    }
    EXPECT_GE(scan.rowsSeen, 1);
    EXPECT_LT(scan.rowsSeen, 400 * 400 / 10);
}

TEST(SheetSQLInPlace, ReadingQueriesReadInPlace) {
    const auto sheet = test::differentialSheet(10);
    for (const std::string query : {
             "SELECT * FROM sheet",
             "SELECT count(*) FROM sheet",
             "SELECT rowid, typeof(id), quote(amount) FROM sheet ORDER BY rowid",
             "SELECT name, count(*), sum(amount), avg(amount) FROM sheet GROUP BY name ORDER BY 2 DESC",
             "SELECT * FROM sheet WHERE amount > 1 ORDER BY amount DESC LIMIT 10 OFFSET 2",
             "SELECT DISTINCT flag FROM sheet",
             "SELECT rowid, sum(amount) OVER (PARTITION BY flag ORDER BY rowid) FROM sheet",
             "WITH t AS (SELECT id FROM sheet) SELECT * FROM t",
             "SELECT rowid FROM sheet WHERE amount > (SELECT avg(amount) FROM sheet)",
             "SELECT name FROM sheet UNION SELECT day FROM sheet",
             "SELECT sqlite_version(), upper(name) FROM sheet",
         })
        EXPECT_TRUE(SheetSQLEngine().readsInPlace(query, sheet.columns)) << query;
}

TEST(SheetSQLInPlace, StatementsThatWriteOrInspectTheDatabaseCopy) {
    const auto sheet = test::differentialSheet(10);
    for (const std::string query : {
             "DELETE FROM sheet",
             "UPDATE sheet SET id = 1",
             "INSERT INTO sheet (id) VALUES (1)",
             "CREATE TABLE t (a)",
             "PRAGMA table_info(sheet)",
             "PRAGMA cache_size",
             "SELECT * FROM pragma_table_info('sheet')",
             "SELECT * FROM sqlite_schema",
             "SELECT changes()",
             "SELECT total_changes()",
             "SELECT last_insert_rowid()",
             "SELECT sqlite_offset(id) FROM sheet",
             "EXPLAIN SELECT * FROM sheet",
             "EXPLAIN QUERY PLAN SELECT * FROM sheet",
             "BEGIN",
             "VACUUM",
             "SELEC 1",
         })
        EXPECT_FALSE(SheetSQLEngine().readsInPlace(query, sheet.columns)) << query;
    EXPECT_FALSE(SheetSQLEngine(Strategy::copying).readsInPlace("SELECT * FROM sheet", sheet.columns));
}

// A plan that differs over the virtual table (an automatic index the copied table would get) could bring the
// rows in another order: such a query copies.
TEST(SheetSQLInPlace, AJoinPlannedDifferentlyCopies) {
    const auto sheet = test::differentialSheet(10);
    EXPECT_FALSE(SheetSQLEngine().readsInPlace("SELECT a.rowid, b.name FROM sheet a JOIN sheet b ON a.id = b.id",
                                               sheet.columns));
}

// Past what SQLite lets a copied row or value be, the copy decides: the same query answers the same.
TEST(SheetSQLInPlace, ARowTooLargeToReadInPlaceIsCopied) {
    const std::vector<SheetColumnSchema> columns = {{0, "a", SheetColumnType::text},
                                                    {1, "b", SheetColumnType::integer}};
    const std::string large((std::size_t{16} << 20) + 1, 'x');
    const SheetRows rows = SheetRows::fromVectors({{"small", "1"}, {large, "2"}, {"after", "3"}}, 2);
    // Grouped in parts, one of which meets the large row.
    SheetSQLTable::splitWorkForTesting(1);
    for (const std::string query : {"SELECT length(a), b, rowid FROM sheet",
                                    "SELECT length(a), b, rowid FROM sheet GROUP BY b, a ORDER BY rowid"}) {
        ASSERT_TRUE(SheetSQLEngine().readsInPlace(query, columns));
        const auto copied = SheetSQLEngine(Strategy::copying).execute(query, columns, rows, 10);
        const auto automatic = SheetSQLEngine().execute(query, columns, rows, 10);
        EXPECT_EQ(automatic.rows, copied.rows);
        EXPECT_EQ(automatic.rows.toVectors(),
                  (std::vector<std::vector<std::string>>{
                      {"5", "1", "1"}, {std::to_string(large.size()), "2", "2"}, {"5", "3", "3"}}))
            << query;
    }
    SheetSQLTable::splitWorkForTesting(0);
}

// What the table's callbacks throw never crosses SQLite's frames: the query fails with its message. (A row
// order that names a row the sheet does not have, as a stale one would, throws where the row is read.)
TEST(SheetSQLInPlace, AFailureInsideTheTableFailsTheQueryWithItsMessage) {
    const std::vector<SheetColumnSchema> columns = {{0, "n", SheetColumnType::integer}};
    const SheetRows rows = SheetRows::fromVectors({{"10"}, {"20"}}, 1);
    for (const std::vector<std::uint32_t>& order : {std::vector<std::uint32_t>{7}, {1, 0, 2}})
        for (const Strategy strategy : {Strategy::automatic, Strategy::inPlace}) {
            try {
                SheetSQLEngine(strategy).execute("SELECT n FROM sheet", columns, rows, order, 10);
                ADD_FAILURE() << "the query ended";
            } catch (const SheetSQLError& error) {
                EXPECT_EQ(error.code(), SheetSQLErrorCode::queryFailed);
                EXPECT_EQ(error.errorDescription(), "Sheet row index out of range.");
            }
        }
}

TEST(SheetSQLInPlace, AnOrderPicksAndArrangesTheRows) {
    const std::vector<SheetColumnSchema> columns = {{0, "n", SheetColumnType::integer}};
    const SheetRows rows = SheetRows::fromVectors({{"10"}, {"20"}, {"30"}, {"40"}}, 1);
    const std::vector<std::uint32_t> order = {3, 0, 2};
    for (const Strategy strategy : {Strategy::automatic, Strategy::copying}) {
        const auto result = SheetSQLEngine(strategy).execute("SELECT rowid, n FROM sheet", columns, rows, order, 10);
        EXPECT_EQ(result.rows.toVectors(),
                  (std::vector<std::vector<std::string>>{{"1", "40"}, {"2", "10"}, {"3", "30"}}));
        const auto none = SheetSQLEngine(strategy).execute("SELECT count(*) FROM sheet", columns, rows,
                                                           std::span<const std::uint32_t>(), 10);
        EXPECT_EQ(none.rows.cell(0, 0), "0");
    }
}

}  // namespace
}  // namespace zuva
