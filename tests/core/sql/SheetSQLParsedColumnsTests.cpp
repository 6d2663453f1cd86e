// A grouped query read at once keeps the values it parsed from a column's cells for the next query; whatever way
// the sheet then changes, the next answer is SQLite's over the copied table of the changed sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/model/SheetRowChunk.h"
#include "core/sql/SheetSQLEngine.h"
#include "core/sql/SheetSQLGroupKeys.h"
#include "core/sql/SheetSQLParsedColumns.h"
#include "core/store/SheetDataStore.h"
#include "core/transform/SheetTransformEngine.h"
#include "support/TestSupport.h"
#include "support/allocations/FailingAllocations.h"
#include "tests/core/sql/SheetSQLDifferentialCases.h"

namespace zuva {
namespace {

using Strategy = SheetSQLEngine::Strategy;
using test::Answer;

Answer answer(Strategy strategy, const std::string& query, const std::vector<SheetColumnSchema>& columns,
              const SheetRows& rows, const std::vector<std::uint32_t>& order) {
    return test::answerOf([&] { return SheetSQLEngine(strategy).execute(query, columns, rows, order, 1000); });
}

std::vector<std::uint32_t> everyRow(const SheetRows& rows) {
    std::vector<std::uint32_t> order(rows.rowCount());
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Keys that compare equal but differ in kind or bytes, NULL, numbers that read back only from all their bits, text
// in a numeric column, the integers at the ends of their range. The reals summed are small, so that a kept real
// that read back as another number would change the sums; the large ones have a column of their own.
TEST(SheetSQLParsedColumns, KeptValuesAnswerAsTheCopiedTable) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text},    {1, "k", SheetColumnType::decimal}, {2, "d", SheetColumnType::decimal},
        {3, "i", SheetColumnType::integer}, {4, "n", SheetColumnType::integer}, {5, "w", SheetColumnType::decimal},
        {6, "note", SheetColumnType::text}};
    const std::vector<std::string> g = {"Porto", "porto", "", "Évora", "Evora", "a\nb", " Porto"};
    const std::vector<std::string> k = {"1", "1.0", " 1 ", "2", "x", "", "-0", "0", "1e3", "-9223372036854775808"};
    const std::vector<std::string> d = {"0.1", "2.5", "-3.25", "", "12.345", "7", "-0.004", "0.3333333333", "1e-7"};
    const std::vector<std::string> i = {"1", "-9223372036854775808", "", "7", " 8 ", "120", "-40000", "3000000000"};
    const std::vector<std::string> w = {"1e16", "-1e16", "0.5", "", "3000000000.25"};
    std::mt19937 random(17);
    std::vector<std::vector<std::string>> cells;
    for (std::size_t r = 0; r < 5000; ++r) {
        // The first chunks hold few of the values, so that some keep each kind of column's compact form (a chunk
        // of reals of one, two and three places); the note makes the sheet's text large enough for every chunk's
        // values to be kept.
        const std::size_t spread = r < 2048 ? 2 : 100;
        const std::size_t chunk = r / SheetRowsBuilder::chunkRows;
        const std::string& real = chunk == 0 ? d[1] : d[random() % (chunk == 1 ? 3 : chunk == 2 ? 7 : d.size())];
        cells.push_back({g[random() % std::min(spread, g.size())], k[random() % std::min(spread, k.size())], real,
                         i[random() % std::min(spread + 1, i.size())], r % 3 ? "5" : "", w[random() % w.size()],
                         std::string(60, 'n')});
    }
    const SheetRows rows = SheetRows::fromVectors(cells, columns.size());
    std::vector<std::uint32_t> shuffled = everyRow(rows);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<std::string> queries = {
        "SELECT g, count(*), sum(d), avg(d), total(i), count(k), sum(n), total(w) FROM sheet GROUP BY g",
        "SELECT k, count(*), sum(d), sum(i), avg(n) FROM sheet GROUP BY k",
        "SELECT g, k, count(*), total(d) FROM sheet GROUP BY g, k ORDER BY 4 DESC",
        "SELECT i, round(sum(d), 2) AS t FROM sheet GROUP BY i ORDER BY t",
        "SELECT count(*), sum(d), sum(n) FROM sheet",
    };
    SheetSQLParsedColumns::shared().clear();
    for (const auto& order : {everyRow(rows), shuffled})
        for (const auto& query : queries) {
            const Answer copied = answer(Strategy::copying, query, columns, rows, order);
            // Parsed on the first run, read from what it kept on the second.
            EXPECT_EQ(answer(Strategy::automatic, query, columns, rows, order), copied) << query;
            EXPECT_EQ(answer(Strategy::automatic, query, columns, rows, order), copied) << query;
        }
    EXPECT_GT(SheetSQLParsedColumns::shared().entryCount(), 0u);
}

// A chunk's numbers are kept in the fewest bytes that read back every value bit for bit: reals over the smallest
// divisor that keeps each exactly, whichever row first needs a larger one.
TEST(SheetSQLParsedColumns, NumbersAreKeptInTheirMostCompactExactForm) {
    using Kind = SQLiteTypedCell::Kind;
    struct Case {
        std::vector<std::string> values;  // "" for NULL, "t" for text, a number with a point for a real
        double divisor;
        std::size_t bytesPerRow;
    };
    const std::vector<Case> cases = {
        {{"5", "", "-7", "t"}, 0, 1},
        {{"5", "40000"}, 0, 4},
        {{"5", "-300"}, 0, 2},
        {{"3000000000", "1"}, 0, 8},
        {{"2.0", "7.0"}, 1, 1},
        {{"2.5", "1.25", "0.125"}, 1000, 2},
        {{"0.125", "2.5", "1.25"}, 1000, 2},
        {{"7.0", "7.0", "0.5", "", "1.75"}, 100, 2},
        {{"214748.3647", "0.5"}, 10000, 4},
        {{"0.3333333333", "2.5"}, 0, 8},
        {{"2.5", "3000000.5"}, 10, 4},
        {{"2.5", "300000000.5"}, 0, 8},
        {{"2.5", "-0.0"}, 0, 8},
        {{"2.5", "3"}, 0, 8},
    };
    for (const Case& c : cases) {
        std::vector<Kind> kinds;
        std::vector<std::int64_t> bits;
        for (const std::string& value : c.values) {
            kinds.push_back(value.empty()                          ? Kind::null
                            : value == "t"                         ? Kind::text
                            : value.find('.') != std::string::npos ? Kind::real
                                                                   : Kind::integer);
            bits.push_back(kinds.back() == Kind::real      ? std::bit_cast<std::int64_t>(std::stod(value))
                           : kinds.back() == Kind::integer ? std::stoll(value)
                                                           : 0);
        }
        const auto numbers = SheetSQLParsedColumns::Numbers::of(kinds, bits);
        const std::string name = testing::PrintToString(c.values);
        EXPECT_EQ(numbers.divisor, c.divisor) << name;
        const std::size_t kindBytes =
            numbers.kinds.size() * sizeof(Kind) + numbers.nulls.size() * sizeof(std::uint64_t);
        EXPECT_EQ(numbers.bytes() - kindBytes, c.bytesPerRow * c.values.size()) << name;
        for (std::size_t row = 0; row < kinds.size(); ++row) {
            const SQLiteTypedCell value = numbers.at(row);
            ASSERT_EQ(value.kind, kinds[row]) << name << " row " << row;
            const std::int64_t read = value.kind == Kind::real      ? std::bit_cast<std::int64_t>(value.real)
                                      : value.kind == Kind::integer ? value.integer
                                                                    : 0;
            EXPECT_EQ(read, bits[row]) << name << " row " << row;
        }
    }
}

// A chunk's keys code each different value once, in the order first met: values equal but of another kind, or
// the same bytes in other places, are told apart as a group's keys are; each value keeps its texts itself, and a
// chunk of more than 256 different values keeps none.
TEST(SheetSQLParsedColumns, KeysCodeEachDifferentValueOnce) {
    using Kind = SQLiteTypedCell::Kind;
    using Keys = SheetSQLParsedColumns::Keys;
    const std::string same = "same", sameElsewhere = "same", other = "other";
    const auto cell = [](Kind kind, std::int64_t integer = 0, double real = 0, std::string_view text = {}) {
        SQLiteTypedCell value;
        value.kind = kind;
        value.integer = integer;
        value.real = real;
        value.text = text;
        return value;
    };
    const std::vector<SQLiteTypedCell> values = {cell(Kind::integer, 1),
                                                 cell(Kind::real, 0, 1.0),
                                                 cell(Kind::text, 0, 0, "1"),
                                                 cell(Kind::null),
                                                 cell(Kind::text, 0, 0, same),
                                                 cell(Kind::integer, 1),
                                                 cell(Kind::text, 0, 0, sameElsewhere),
                                                 cell(Kind::real, 0, 1.0),
                                                 cell(Kind::null),
                                                 cell(Kind::text, 0, 0, other),
                                                 cell(Kind::text, 0, 0, same)};
    const std::vector<std::uint8_t> codes = {0, 1, 2, 3, 4, 0, 4, 1, 3, 5, 4};
    const auto keys = Keys::of(values);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->codes, codes);
    ASSERT_EQ(keys->values.size(), 6u);
    ASSERT_EQ(keys->hashes.size(), 6u);
    for (std::size_t row = 0; row < values.size(); ++row) {
        const std::uint8_t code = keys->codes[row];
        EXPECT_TRUE(SQLiteTypedCell::identical(keys->values[code], values[row])) << "row " << row;
        EXPECT_EQ(keys->hashes[code], SheetSQLGroupKeys::valueHash(values[row])) << "row " << row;
    }
    for (const SQLiteTypedCell& value : keys->values) {
        if (value.kind != Kind::text) continue;
        EXPECT_TRUE(value.text.data() >= keys->texts.data() &&
                    value.text.data() + value.text.size() <= keys->texts.data() + keys->texts.size());
    }

    // Rows numbered by their values: each number's value and hash asked for once, in the order first met.
    const std::vector<std::uint32_t> numbers = {7, 3, 7, 700, 3, 9};
    std::vector<std::uint32_t> asked;
    const auto numbered = Keys::ofNumbered(numbers, [&](std::uint32_t number) {
        asked.push_back(number);
        return std::pair(cell(Kind::text, 0, 0, number == 700 ? std::string_view(other) : std::string_view(same)),
                         std::size_t{number});
    });
    ASSERT_TRUE(numbered);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{7, 3, 700, 9}));
    EXPECT_EQ(numbered->codes, (std::vector<std::uint8_t>{0, 1, 0, 2, 1, 3}));
    EXPECT_EQ(numbered->hashes, (std::vector<std::size_t>{7, 3, 700, 9}));
    EXPECT_EQ(numbered->values[2].text, other);
    EXPECT_EQ(numbered->texts, "samesameothersame");

    for (const std::size_t count : {256u, 257u}) {
        std::vector<SQLiteTypedCell> many;
        std::vector<std::uint32_t> manyNumbers;
        for (std::size_t v = 0; v < count; ++v) {
            many.push_back(cell(Kind::integer, static_cast<std::int64_t>(v)));
            manyNumbers.push_back(static_cast<std::uint32_t>(v * 512));  // all in one slot of the table first
        }
        const auto valueOf = [&](std::uint32_t number) {
            return std::pair(cell(Kind::integer, number), std::size_t{number});
        };
        EXPECT_EQ(Keys::of(many) != nullptr, count == 256) << count;
        EXPECT_EQ(Keys::ofNumbered(manyNumbers, valueOf) != nullptr, count == 256) << count;
    }
}

// Keeps the values of a one-cell sheet, which lives on, and exits; a handler registered before the table was made
// then tells whether the table still holds them.
[[noreturn]] void keepOneValueAndExit() {
    // A table destroyed under the handler can leave it waiting on the table's lock: fail then, not hang.
    ::alarm(60);
    // Registered before the table is made, so it runs after the table's end, were it to have one.
    std::atexit([] {
        SheetSQLParsedColumns::shared().dropGone();
        std::_Exit(SheetSQLParsedColumns::shared().entryCount() == 1 ? 0 : 3);
    });
    SheetRowsBuilder builder(1);
    builder.appendCell("7");
    builder.endRow();
    static const auto* rows = new SheetRows(builder.finish());  // its chunk lives on too
    const std::vector<SQLiteTypedCell::Kind> kinds = {SQLiteTypedCell::Kind::integer};
    const SheetSQLParsedColumns::Made made{
        rows->chunks()[0], 0, SheetColumnType::integer,
        std::make_shared<const SheetSQLParsedColumns::Numbers>(SheetSQLParsedColumns::Numbers::of(kinds, {7})),
        nullptr};
    SheetSQLParsedColumns::shared().keep(std::span(&made, 1), std::size_t{1} << 20);
    std::exit(1);
}

// Work that still runs as the program ends (the trim after a document is let go runs on a pool thread nobody waits
// for) finds the table of kept values whole.
TEST(SheetSQLParsedColumnsDeathTest, TheTableOutlivesTheProgramsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(keepOneValueAndExit(), testing::ExitedWithCode(0), "");
}

// Every road by which a sheet's cells, columns or types change: a query before it keeps values, and the query
// after it answers as the copied table of the sheet as it now is.
TEST(SheetSQLParsedColumns, EveryChangeOfTheSheetIsSeenByTheNextQuery) {
    // Notes long enough that the values of every chunk are kept.
    std::string csv = "note,city,amount,qty\n";
    const std::vector<std::string> cities = {"Porto", "Lisbon", "Faro", "Braga"};
    std::mt19937 random(5);
    for (std::size_t r = 0; r < 3000; ++r)
        csv += "a note of some length as notes are number " + std::to_string(r % 7) + "," +
               cities[random() % cities.size()] + "," + std::to_string(random() % 1000) + "." +
               std::to_string(10 + random() % 90) + "," + std::to_string(1 + random() % 9) + "\n";
    const std::vector<std::string> queries = {
        "SELECT city, count(*), sum(amount), avg(amount), sum(qty) FROM sheet GROUP BY city",
        "SELECT qty, count(*), total(amount) FROM sheet GROUP BY qty"};
    using Change = std::function<void(SheetDataStore&)>;
    const auto withColumns = [](SheetDataStore& store,
                                const std::function<void(std::vector<SheetColumnSchema>&)>& change) {
        auto columns = store.columns();
        change(columns);
        store.replaceDataset(columns, store.rows(), true);
    };
    const std::vector<std::pair<const char*, Change>> changes = {
        {"an edit of a number", [](SheetDataStore& s) { s.updateCell(5, 2, "1000.75"); }},
        {"an edit of a key", [](SheetDataStore& s) { s.updateCell(7, 1, "Coimbra"); }},
        {"a step rewriting the keys",
         [](SheetDataStore& s) {
             s.replaceDataset(s.columns(), SheetTransformEngine::regexReplace(s.rows(), "o", "0", 1).rows, true);
         }},
        {"a step rewriting the numbers",
         [](SheetDataStore& s) {
             s.replaceDataset(s.columns(), SheetTransformEngine::regexReplace(s.rows(), "5", "7", 2).rows, true);
         }},
        {"an undo",
         [](SheetDataStore& s) {
             s.updateCell(9, 2, "5000.5");
             s.undo();
         }},
        {"a redo",
         [](SheetDataStore& s) {
             s.updateCell(9, 2, "5000.5");
             s.undo();
             s.redo();
         }},
        {"a row added", [](SheetDataStore& s) { s.appendEmptyRow(); }},
        {"a row deleted", [](SheetDataStore& s) { s.deleteVisibleRow(3); }},
        {"a column added", [](SheetDataStore& s) { s.appendColumn(); }},
        {"a column removed",
         [](SheetDataStore& s) {
             auto columns = s.columns();
             columns.erase(columns.begin());
             SheetRows rows = s.rows();
             rows.removeColumn(0);
             s.replaceDataset(columns, rows, true);
         }},
        {"columns renamed",
         [&](SheetDataStore& s) {
             withColumns(s, [](auto& columns) { std::swap(columns[2].name, columns[3].name); });
         }},
        {"a type changed",
         [&](SheetDataStore& s) {
             withColumns(s, [](auto& columns) { columns[3].inferredType = SheetColumnType::decimal; });
         }},
        {"new rows of the same shape",
         [](SheetDataStore& s) {
             SheetRows rows = s.rows();
             for (std::size_t r = 0; r < rows.rowCount(); r += 2) rows.setCell(r, 3, "42");
             s.replaceDataset(s.columns(), rows, true);
         }},
    };
    // Where the answer stays, values read from the wrong column or chunk would change it.
    const std::vector<std::string> sameAnswer = {"an undo", "a column added", "a column removed"};
    for (const auto& [name, change] : changes) {
        SheetDataStore store;
        ASSERT_TRUE(store.loadDelimitedText(csv, "orders"));
        ASSERT_EQ(store.columns()[2].inferredType, SheetColumnType::decimal);
        ASSERT_EQ(store.columns()[3].inferredType, SheetColumnType::integer);
        const auto run = [&](Strategy strategy) {
            std::vector<Answer> answers;
            for (const auto& query : queries)
                answers.push_back(answer(strategy, query, store.columns(), store.rows(), store.visibleRowIndices()));
            return answers;
        };
        SheetSQLParsedColumns::shared().clear();
        EXPECT_EQ(run(Strategy::automatic), run(Strategy::copying)) << name;
        EXPECT_EQ(SheetSQLParsedColumns::shared().entryCount(), 4 * store.rows().chunks().size()) << name;
        const auto before = run(Strategy::copying);
        change(store);
        const auto after = run(Strategy::copying);
        EXPECT_EQ(run(Strategy::automatic), after) << name;
        if (std::ranges::find(sameAnswer, name) == sameAnswer.end())
            EXPECT_NE(after, before) << name << " changes no answer";
        else
            EXPECT_EQ(after, before) << name;
    }
}

// Rows added to a sheet's last chunk in place, and a new sheet in the memory of one let go, are not read from the
// values kept for the chunk before.
TEST(SheetSQLParsedColumns, ValuesOfAChunkGrownOrGoneAreNotRead) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text}, {1, "x", SheetColumnType::decimal}, {2, "note", SheetColumnType::text}};
    const std::string query = "SELECT g, count(*), sum(x) FROM sheet GROUP BY g";
    // Notes long enough that the values of every chunk are kept.
    const auto sheet = [](std::size_t rows, const std::string& x) {
        SheetRows made(3);
        for (std::size_t r = 0; r < rows; ++r)
            made.appendRow(std::vector<std::string>{r % 2 ? "a" : "b", x, std::string(60, 'n')});
        return made;
    };
    const auto same = [&](const SheetRows& rows) {
        return answer(Strategy::automatic, query, columns, rows, everyRow(rows)) ==
               answer(Strategy::copying, query, columns, rows, everyRow(rows));
    };
    SheetSQLParsedColumns::shared().clear();
    SheetRows grown = sheet(1500, "1.5");
    EXPECT_TRUE(same(grown));
    EXPECT_EQ(SheetSQLParsedColumns::shared().entryCount(), 2 * grown.chunks().size());
    const SheetRowChunk* last = grown.chunks().back().get();
    grown.appendRow(std::vector<std::string>{"a", "100.25", ""});
    ASSERT_EQ(grown.chunks().back().get(), last);
    EXPECT_TRUE(same(grown));

    for (const char* x : {"1.5", "2.75", "3.125", "4.5", "5.25"}) {
        const SheetRows rows = sheet(3072, x);
        EXPECT_TRUE(same(rows)) << x;
    }
}

// Values of a sheet let go while something else still read its rows (a document closed while work on it ran) are
// not kept beside those of the next sheet queried, though the two would fit within its share.
TEST(SheetSQLParsedColumns, ValuesOfASheetLetGoGoBeforeTheNextQuery) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text}, {1, "x", SheetColumnType::decimal}, {2, "note", SheetColumnType::text}};
    const std::string query = "SELECT g, count(*), sum(x) FROM sheet GROUP BY g";
    const auto sheet = [](std::size_t rows, std::size_t noteBytes) {
        SheetRows made(3);
        for (std::size_t r = 0; r < rows; ++r)
            made.appendRow(std::vector<std::string>{r % 2 ? "a" : "b", "2.5", std::string(noteBytes, 'n')});
        return made;
    };
    SheetSQLParsedColumns::shared().clear();
    {
        const SheetRows closed = sheet(1500, 60);
        auto stillRead = std::make_optional(closed);
        (void)answer(Strategy::automatic, query, columns, closed, everyRow(closed));
        ASSERT_EQ(SheetSQLParsedColumns::shared().entryCount(), 2 * closed.chunks().size());
        // Let go where work still reads it: nothing is dropped yet.
        SheetSQLParsedColumns::shared().dropGone();
        stillRead.reset();
    }
    const SheetRows next = sheet(3072, 600);
    EXPECT_EQ(answer(Strategy::automatic, query, columns, next, everyRow(next)),
              answer(Strategy::copying, query, columns, next, everyRow(next)));
    EXPECT_EQ(SheetSQLParsedColumns::shared().entryCount(), 2 * next.chunks().size());
}

// A sheet read in parts is their rows joined, each part's last chunk short of the others, so that the chunks begin
// anywhere. Shown sorted by a column of texts nearly all distinct and filtered, as in a session: the grouped query
// keeps the values of every chunk, whatever rows the threads read together, and the next one reads them.
TEST(SheetSQLParsedColumns, ValuesOfEveryChunkOfASheetReadInPartsAreKept) {
    const std::vector<SheetColumnSchema> columns = {{0, "customer", SheetColumnType::text},
                                                    {1, "city", SheetColumnType::text},
                                                    {2, "amount", SheetColumnType::decimal},
                                                    {3, "quantity", SheetColumnType::integer},
                                                    {4, "note", SheetColumnType::text}};
    const std::vector<std::string> cities = {"Porto", "Lisbon", "Faro", "Braga"};
    std::mt19937 random(11);
    SheetRows rows(columns.size());
    for (std::size_t part = 0; part < 70; ++part) {
        SheetRows partRows(columns.size());
        for (std::size_t r = 0; r < 2000; ++r)
            partRows.appendRow(std::vector<std::string>{
                "Customer " + std::to_string(random() % 1000000), cities[random() % cities.size()],
                std::to_string(random() % 1000) + "." + std::to_string(10 + random() % 90),
                random() % 20 ? std::to_string(1 + random() % 9) : "", std::string(60, 'n')});
        rows.append(partRows);
    }
    ASSERT_NE(rows.chunks()[1]->rowCount(), SheetRowsBuilder::chunkRows);
    std::vector<std::uint32_t> order;
    for (const std::uint32_t row : everyRow(rows))
        if (!rows.cell(row, 3).empty()) order.push_back(row);
    std::ranges::stable_sort(order, {}, [&](std::uint32_t row) { return rows.cell(row, 0); });
    const std::string query = "SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, AVG(quantity) AS q "
                              "FROM sheet GROUP BY city ORDER BY total DESC;";
    const Answer copied = answer(Strategy::copying, query, columns, rows, order);
    SheetSQLParsedColumns::shared().clear();
    EXPECT_EQ(answer(Strategy::automatic, query, columns, rows, order), copied);
    // The city's keys, the amounts and the quantities of each chunk.
    EXPECT_EQ(SheetSQLParsedColumns::shared().entryCount(), 3 * rows.chunks().size());
    EXPECT_EQ(answer(Strategy::automatic, query, columns, rows, order), copied);
}

// The values kept stay within the share of the sheet's text they are given, and go with the sheet.
TEST(SheetSQLParsedColumns, KeptValuesStayWithinTheirShareOfTheSheet) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text}, {1, "x", SheetColumnType::decimal}, {2, "note", SheetColumnType::text}};
    SheetSQLParsedColumns::shared().clear();
    std::size_t textBytes = 0;
    {
        SheetRows rows(3);
        for (std::size_t r = 0; r < 20000; ++r) {
            const std::vector<std::string> cells = {std::to_string(r % 9), std::to_string(r) + ".5",
                                                    "some words of a note"};
            for (const auto& cell : cells) textBytes += cell.size();
            rows.appendRow(cells);
        }
        EXPECT_EQ(answer(Strategy::automatic, "SELECT g, sum(x) FROM sheet GROUP BY g", columns, rows, everyRow(rows)),
                  answer(Strategy::copying, "SELECT g, sum(x) FROM sheet GROUP BY g", columns, rows, everyRow(rows)));
        EXPECT_GT(SheetSQLParsedColumns::shared().bytes(), 0u);
        EXPECT_LE(SheetSQLParsedColumns::shared().bytes(), textBytes / 6);
    }
    // A later sheet's values take the place of those of the sheet gone.
    const SheetRows other = SheetRows::fromVectors({{"a", "1", ""}, {"b", "2", ""}}, 3);
    EXPECT_EQ(answer(Strategy::automatic, "SELECT g, sum(x) FROM sheet GROUP BY g", columns, other, everyRow(other)),
              answer(Strategy::copying, "SELECT g, sum(x) FROM sheet GROUP BY g", columns, other, everyRow(other)));
    EXPECT_LE(SheetSQLParsedColumns::shared().bytes(), 64u);
}

// Whichever allocation fails as values are kept, the table stays whole: what it went on to keep, and to let go to stay
// within its budget, is what it would have without the failure.
TEST(SheetSQLParsedColumns, AKeepThatRunsOutOfMemoryLeavesTheTableWhole) {
    if (!test::allocationsFailOnRequest()) GTEST_SKIP() << "a sanitizer's allocator is in place";
    SheetRows rows(1);
    for (std::size_t r = 0; r < 8 * SheetRowsBuilder::chunkRows; ++r) rows.appendRow(std::vector<std::string>{"1.5"});
    ASSERT_EQ(rows.chunks().size(), 8u);
    const std::vector<SQLiteTypedCell::Kind> kinds(SheetRowsBuilder::chunkRows, SQLiteTypedCell::Kind::real);
    const auto numbers = std::make_shared<const SheetSQLParsedColumns::Numbers>(SheetSQLParsedColumns::Numbers::of(
        kinds, std::vector<std::int64_t>(SheetRowsBuilder::chunkRows, std::bit_cast<std::int64_t>(1.5))));
    std::vector<SheetSQLParsedColumns::Made> made;
    for (const auto& chunk : rows.chunks()) made.push_back({chunk, 0, SheetColumnType::decimal, numbers, nullptr});
    const std::span<const SheetSQLParsedColumns::Made> all(made);
    // Three chunks' values fit.
    const std::size_t budget = 3 * numbers->bytes();

    const int status = test::exitStatusInAChild([&] {
        bool failedOnce = false;
        for (long n = 0; n < 1000; ++n) {
            SheetSQLParsedColumns table;
            table.keep(all.subspan(0, 3), budget);
            test::allocationFailedOnRequest = false;
            test::allocationsBeforeFailure = n;
            try {
                table.keep(all.subspan(3, 1), budget);
            } catch (const std::bad_alloc&) {}
            test::allocationsBeforeFailure = -1;
            // Each of the rest in turn, the oldest let go for each.
            for (std::size_t i = 4; i < made.size(); ++i) table.keep(all.subspan(i, 1), budget);
            const auto kept = table.numbers(rows.chunks(), 0, SheetColumnType::decimal);
            for (std::size_t i = 0; i < kept.size(); ++i)
                if ((kept[i] != nullptr) != (i >= 5)) return 1;
            if (table.entryCount() != 3 || table.bytes() != budget) return 1;
            if (!test::allocationFailedOnRequest) return failedOnce ? 0 : 2;
            failedOnce = true;
        }
        return 3;
    });
    EXPECT_EQ(status, 0) << "1: other values kept than the last three chunks'; 2: no allocation failed; 3: every "
                            "allocation failed in turn, and still more were made";
}

}  // namespace
}  // namespace zuva
