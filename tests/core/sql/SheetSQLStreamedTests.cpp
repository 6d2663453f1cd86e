// A grouped aggregate answered from rows handed over part by part (SheetSQLStreamedAggregate) gives exactly what
// SQLite gives over the copied table, and what the rows read in place give: the differential test over parts of
// every size, handed over from several threads with the later parts first; and from JSON files read part by part,
// against SQLite over the table copied from the whole read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/model/SheetRowChunk.h"
#include "core/read/TabularFileReader.h"

#include "core/sql/SheetSQLEngine.h"
#include "core/sql/SheetSQLParsedColumns.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaParallel.h"
#include "tests/core/sql/SheetSQLDifferentialCases.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using Strategy = SheetSQLEngine::Strategy;

using test::Answer;

Answer held(Strategy strategy, const std::string& sql, const test::DifferentialSheet& sheet, std::int64_t cap) {
    return test::answerOf([&] { return SheetSQLEngine(strategy).execute(sql, sheet.columns, sheet.rows, cap); });
}

// The answer from the sheet's rows in parts of `partRows` rows, the later parts handed over first, on every thread.
Answer streamed(const SheetSQLEngine& engine, const std::string& sql, const test::DifferentialSheet& sheet,
                std::size_t partRows, std::int64_t cap) {
    const auto aggregate = engine.streamedAggregate(sql, sheet.columns);
    if (!aggregate) return {true, SheetSQLErrorCode::queryFailed, "not streamed", {}, {}};
    std::vector<SheetRows> parts;
    for (std::size_t first = 0; first < sheet.cells.size() || parts.empty(); first += partRows) {
        const std::size_t last = std::min(sheet.cells.size(), first + partRows);
        parts.push_back(SheetRows::fromVectors({sheet.cells.begin() + static_cast<std::ptrdiff_t>(first),
                                                sheet.cells.begin() + static_cast<std::ptrdiff_t>(last)},
                                               sheet.columns.size()));
    }
    return test::answerOf([&] {
        ZuvaParallel::forRanges(parts.size(), 1, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = end; i-- > begin;) aggregate->take(parts.size() - 1 - i, parts[parts.size() - 1 - i]);
        });
        return engine.answer(sql, sheet.columns, *aggregate, cap, 0);
    });
}

// The queries go in slices, each a test of its own, so that no one test outlives its time under the sanitizers.
constexpr std::size_t aggregateSlices = 8;

class EveryAggregate : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryAggregate, AnswersAsOverTheCopiedTableInPartsOfEverySize) {
    // Ties, NULL and empty cells, mixed kinds, -2^63 as an integer and as a real, text that reads as a number.
    const auto sheet = test::differentialSheet(700);
    const SheetSQLEngine engine;
    const auto queries = test::streamedQueries(sheet.columns);
    ASSERT_GT(queries.size(), aggregateSlices);
    for (std::size_t q = GetParam(); q < queries.size(); q += aggregateSlices) {
        const std::string& query = queries[q];
        ASSERT_NE(engine.streamedAggregate(query, sheet.columns), nullptr) << query;
        const Answer copied = held(Strategy::copying, query, sheet, 50000);
        EXPECT_EQ(held(Strategy::inPlace, query, sheet, 50000), copied) << query;
        for (const std::size_t partRows : {1, 7, 64, 100000})
            EXPECT_EQ(streamed(engine, query, sheet, partRows, 50000), copied) << query << ", parts of " << partRows;
        EXPECT_EQ(streamed(engine, query, sheet, 13, 2), held(Strategy::copying, query, sheet, 2)) << query;
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(SheetSQLStreamed, EveryAggregate, ::testing::Range<std::size_t>(0, aggregateSlices));

TEST(SheetSQLStreamed, QueriesThatNeedTheRowsAreNotStreamed) {
    const auto sheet = test::differentialSheet(50);
    for (const auto& query : test::heldQueries())
        EXPECT_EQ(SheetSQLEngine().streamedAggregate(query, sheet.columns), nullptr) << query;
    // Only the engine that reads whatever way answers best streams.
    const std::string query = test::streamedQueries(sheet.columns).front();
    EXPECT_EQ(SheetSQLEngine(Strategy::copying).streamedAggregate(query, sheet.columns), nullptr);
    EXPECT_EQ(SheetSQLEngine(Strategy::inPlace).streamedAggregate(query, sheet.columns), nullptr);
}

// A query over the rows an order names (the rows a sorted, filtered or searched view shows) is answered from
// them handed over in parts on every thread, exactly as over the table copied in that order, however many the
// parts; so is every query of that form, and every one outside it, over no row, one row, and a shuffled share of
// the rows.
TEST(SheetSQLStreamed, QueriesOverTheRowsAnOrderNamesAnswerAsTheCopiedTableInAnyNumberOfParts) {
    const auto sheet = test::differentialSheet(700);
    std::vector<std::uint32_t> shown;
    for (std::uint32_t r = 0; r < sheet.cells.size(); ++r)
        if (r % 5 != 2) shown.push_back(r);
    std::shuffle(shown.begin(), shown.end(), std::mt19937(11));
    const std::vector<std::pair<const char*, std::vector<std::uint32_t>>> orders = {
        {"shuffled", shown}, {"one row", {shown[3]}}, {"no row", {}}};
    std::vector<std::string> queries = test::finishedQueries();
    const auto first = test::streamedQueries(sheet.columns);
    queries.insert(queries.end(), first.begin(), first.begin() + 12);
    for (const auto& query : test::heldQueries())
        if (query.find("DELETE") == std::string::npos) queries.push_back(query);
    const SheetSQLEngine engine;
    for (const auto& query : queries) {
        for (const auto& [name, order] : orders) {
            for (const std::int64_t cap : {std::int64_t{50000}, std::int64_t{2}}) {
                const Answer copied = test::answerOf([&] {
                    return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, order, cap);
                });
                for (const std::size_t parts : {1, 2, 3, 8}) {
                    SheetSQLEngine::splitStreamedPartsForTesting(
                        std::max<std::size_t>(1, (order.size() + parts - 1) / parts));
                    EXPECT_EQ(
                        test::answerOf([&] { return engine.execute(query, sheet.columns, sheet.rows, order, cap); }),
                        copied)
                        << query << ", " << name << ", at most " << cap << ", in " << parts << " parts";
                }
            }
        }
        if (HasFailure()) break;
    }
    SheetSQLEngine::splitStreamedPartsForTesting(0);
}

// Values that tie in the ORDER BY keep the order SQLite's GROUP BY gives the groups, which takes the ORDER BY's
// direction when it has as many terms; keys that compare equal but differ in bytes or kinds show the first row's.
TEST(SheetSQLStreamed, TiesInTheOrderKeepTheOrderOfSQLitesGroups) {
    test::DifferentialSheet sheet;
    sheet.columns = {SheetColumnSchema{0, "city", SheetColumnType::text},
                     SheetColumnSchema{1, "amount", SheetColumnType::decimal},
                     SheetColumnSchema{2, "code", SheetColumnType::decimal}};
    const std::vector<std::string> cities = {"Porto", "porto", "Lisbon", "Faro", "", "Braga", "Évora", "Evora"};
    const std::vector<std::string> codes = {"1", "1.0", " 1 ", "2", "2.00", "x", "", "-0", "0"};
    std::mt19937 random(3);
    for (std::size_t r = 0; r < 2000; ++r)
        sheet.cells.push_back(
            {cities[random() % cities.size()], std::to_string(random() % 3) + ".25", codes[random() % codes.size()]});
    sheet.rows = SheetRows::fromVectors(sheet.cells, 3);
    const SheetSQLEngine engine;
    const struct {
        const char* query;
        bool streamed;
    } cases[] = {
        {"SELECT city, COUNT(*) > 0 AS seen, ROUND(SUM(amount), 0) AS total FROM sheet GROUP BY city", false},
        {"SELECT city, ROUND(MAX(amount)) AS top, COUNT(*) AS n FROM sheet GROUP BY city ORDER BY top DESC", true},
        {"SELECT city, ROUND(MAX(amount)) AS top FROM sheet GROUP BY city ORDER BY top", true},
        {"SELECT code, city, ROUND(MIN(amount)) AS low FROM sheet GROUP BY code, city ORDER BY low DESC", true},
        {"SELECT code, city, ROUND(MIN(amount)) AS low FROM sheet GROUP BY code, city ORDER BY low DESC, code", true},
        {"SELECT code, ROUND(AVG(amount), 0) AS a, COUNT(*) FROM sheet GROUP BY code ORDER BY a", true},
        {"SELECT code, COUNT(*) AS n, MAX(city) AS m FROM sheet GROUP BY code ORDER BY m DESC", true},
    };
    for (const auto& [query, streamed] : cases) {
        EXPECT_EQ(engine.streamedAggregate(query, sheet.columns) != nullptr, streamed) << query;
        const Answer copied = held(Strategy::copying, query, sheet, 50000);
        ASSERT_FALSE(copied.failed) << query << ": " << copied.message;
        for (const std::size_t partRows : {1, 300, 5000}) {
            SheetSQLEngine::splitStreamedPartsForTesting(partRows);
            EXPECT_EQ(held(Strategy::automatic, query, sheet, 50000), copied) << query << ", parts of " << partRows;
        }
    }
    SheetSQLEngine::splitStreamedPartsForTesting(0);
}

// A sum of reals depends on the order its values are added in: each group's are added in row order, whatever
// the parts.
TEST(SheetSQLStreamed, SumsOfRealsAddInRowOrder) {
    test::DifferentialSheet sheet;
    sheet.columns = {SheetColumnSchema{0, "g", SheetColumnType::text},
                     SheetColumnSchema{1, "x", SheetColumnType::decimal},
                     SheetColumnSchema{2, "n", SheetColumnType::integer}};
    // Each group's values cancel out but for small ones, which a sum keeps only while it is near zero.
    const std::vector<std::string> small = {"0.5", "0.25", "1.5", "3", "0.1"};
    const std::vector<std::string> integers = {"9223372036854775807", "-9223372036854775808", "1", "-1", "5"};
    std::mt19937 random(7);
    for (const char* group : {"a", "b", "c"}) {
        std::vector<std::string> values;
        for (std::size_t i = 0; i < 300; ++i) values.insert(values.end(), {"1e16", "-1e16", small[random() % 5]});
        std::shuffle(values.begin(), values.end(), random);
        for (const auto& value : values) sheet.cells.push_back({group, value, integers[random() % integers.size()]});
    }
    std::shuffle(sheet.cells.begin(), sheet.cells.end(), random);
    sheet.rows = SheetRows::fromVectors(sheet.cells, 3);
    const std::string query = "SELECT g, sum(x), avg(x), total(x), total(n), avg(n) FROM sheet GROUP BY g";
    const Answer copied = held(Strategy::copying, query, sheet, 100);
    ASSERT_FALSE(copied.failed) << copied.message;
    for (const std::size_t partRows : {1, 13, 1000})
        EXPECT_EQ(streamed(SheetSQLEngine(), query, sheet, partRows, 100), copied) << "parts of " << partRows;
    // The order matters: the same values added in another order give other sums.
    test::DifferentialSheet reversed = sheet;
    std::reverse(reversed.cells.begin(), reversed.cells.end());
    reversed.rows = SheetRows::fromVectors(reversed.cells, 3);
    EXPECT_NE(held(Strategy::copying, query, reversed, 100), copied);
    // A sum of integers that passes 2^63 fails as SQLite's does, and only for the groups it shows.
    const std::string overflowing = "SELECT g, sum(n) FROM sheet GROUP BY g";
    EXPECT_EQ(streamed(SheetSQLEngine(), overflowing, sheet, 13, 100),
              held(Strategy::copying, overflowing, sheet, 100));
}

// Thousands of groups, most of one row (ids, e-mail addresses): their values lie in blocks added as groups come,
// and of the groups in key order only those asked for are sorted. Handed over in parts of any size, over a
// shuffled order of the rows, at any cap, every query answers as over the copied table.
TEST(SheetSQLStreamed, QueriesOfVeryManyGroupsAnswerAsTheCopiedTable) {
    test::DifferentialSheet sheet;
    sheet.columns = {{0, "id", SheetColumnType::integer},
                     {1, "mail", SheetColumnType::text},
                     {2, "amount", SheetColumnType::decimal}};
    constexpr std::size_t rowCount = 12000;
    std::mt19937 random(23);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const std::size_t id = random() % (rowCount * 3 / 4);
        sheet.cells.push_back({std::to_string(id), "user" + std::to_string(id % 5000) + "@example.org",
                               r % 17 == 0 ? "" : std::to_string(random() % 100000) + "." + std::to_string(r % 100)});
    }
    sheet.rows = SheetRows::fromVectors(sheet.cells, sheet.columns.size());
    std::vector<std::uint32_t> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(29));
    const SheetSQLEngine engine;
    for (const std::string query : {"SELECT id, sum(amount), count(*) FROM sheet GROUP BY id",
                                    "SELECT mail, avg(amount), min(amount), max(amount) FROM sheet GROUP BY mail",
                                    "SELECT id, mail, total(amount) FROM sheet GROUP BY id, mail ORDER BY id DESC",
                                    "SELECT id, round(sum(amount), 1) AS s FROM sheet GROUP BY id ORDER BY s"}) {
        ASSERT_NE(engine.streamedAggregate(query, sheet.columns), nullptr) << query;
        for (const std::int64_t cap : {std::int64_t{50000}, std::int64_t{100}}) {
            const Answer copied = held(Strategy::copying, query, sheet, cap);
            ASSERT_GE(copied.rows.size(), std::min<std::size_t>(static_cast<std::size_t>(cap), 3000)) << query;
            for (const std::size_t partRows : {std::size_t{997}, rowCount})
                EXPECT_EQ(streamed(engine, query, sheet, partRows, cap), copied) << query << ", parts of " << partRows;
            const Answer ordered = test::answerOf([&] {
                return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, order, cap);
            });
            for (const std::size_t partRows : {std::size_t{0}, std::size_t{1500}}) {
                SheetSQLEngine::splitStreamedPartsForTesting(partRows);
                EXPECT_EQ(test::answerOf([&] { return engine.execute(query, sheet.columns, sheet.rows, order, cap); }),
                          ordered)
                    << query << ", shuffled, parts of " << partRows;
            }
            SheetSQLEngine::splitStreamedPartsForTesting(0);
        }
    }
}

// A query over most of the sheet's rows reads every row at once where it lies: over no order, the whole sheet
// shuffled, most of it, and an order that names a row twice, every query answers as over the copied table; so
// does every query over a sheet of no rows.
TEST(SheetSQLStreamed, QueriesOverMostRowsReadAtOnceAnswerAsTheCopiedTable) {
    const auto none = test::differentialSheet(0);
    for (const auto& query : test::streamedQueries(none.columns))
        EXPECT_EQ(test::answerOf([&] { return SheetSQLEngine().execute(query, none.columns, none.rows, 50000); }),
                  test::answerOf(
                      [&] { return SheetSQLEngine(Strategy::copying).execute(query, none.columns, none.rows, 50000); }))
            << query << ", no rows";
    const auto sheet = test::differentialSheet(700);
    std::vector<std::uint32_t> all(sheet.cells.size());
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), std::mt19937(5));
    std::vector<std::uint32_t> most(all.begin(), all.begin() + 400), twice = most;
    twice.push_back(most[7]);
    const std::vector<std::pair<const char*, std::optional<std::vector<std::uint32_t>>>> orders = {
        {"no order", std::nullopt}, {"shuffled", all}, {"most rows", most}, {"a row twice", twice}};
    const SheetSQLEngine engine;
    for (const auto& query : test::streamedQueries(sheet.columns)) {
        for (const auto& [name, order] : orders) {
            const auto run = [&](const SheetSQLEngine& by) {
                return test::answerOf([&] {
                    return order ? by.execute(query, sheet.columns, sheet.rows, *order, 50000)
                                 : by.execute(query, sheet.columns, sheet.rows, 50000);
                });
            };
            EXPECT_EQ(run(engine), run(SheetSQLEngine(Strategy::copying))) << query << ", " << name;
        }
        if (HasFailure()) break;
    }
}

// Read at once, the rows go in ranges, and a lone key column's cells are numbered anew in each: a cell met first in
// another order in the next range, by a thread that read the range before, still counts in its own group. More
// ranges than threads, so that some thread reads two; the cells of each key column differ in bytes where their
// values are the same ("1.5" and "1.50", "7" and "07").
TEST(SheetSQLStreamed, KeysMetInAnotherOrderInEachRangeAnswerAsTheCopiedTable) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text}, {1, "n", SheetColumnType::integer}, {2, "k", SheetColumnType::decimal}};
    const std::vector<std::string> g = {"Porto", "Lisbon", "Faro", "a name longer than sixteen bytes", "", "7"};
    const std::vector<std::string> n = {"7", "07", "-3", "", "123456", "+7"};
    const std::vector<std::string> k = {"1.5", "1.50", "", "-2.25", "2", "1e3"};
    constexpr std::size_t rowCount = 10 * 65536;
    SheetRowsBuilder builder(columns.size());
    for (std::size_t r = 0; r < rowCount; ++r) {
        // The order in which the cells are first met turns every 4,096 rows.
        const std::size_t turn = r / 4096 + r;
        builder.appendCell(g[turn % g.size()]);
        builder.appendCell(n[(turn + 1) % n.size()]);
        builder.appendCell(k[(turn + 2) % k.size()]);
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    for (const char* key : {"g", "n", "k"}) {
        const std::string query =
            std::string("SELECT ") + key + ", count(*), sum(n), total(k) FROM sheet GROUP BY " + key;
        SheetSQLParsedColumns::shared().clear();
        const auto run = [&](Strategy strategy) {
            return test::answerOf([&] { return SheetSQLEngine(strategy).execute(query, columns, rows, 50000); });
        };
        EXPECT_EQ(run(Strategy::automatic), run(Strategy::copying)) << query;
    }
}

// Read at once, on several threads, each group's reals are still added in the order the rows are shown; counts
// and sums of integers, which any order gives alike, are added as they are met. Where that would not be exact (a
// group's keys of two kinds, integers summed past 2^53), the query is answered in parts instead.
TEST(SheetSQLStreamed, SumsOfRealsOverEveryRowReadAtOnceAddInTheShownOrder) {
    test::DifferentialSheet sheet;
    sheet.columns = {
        SheetColumnSchema{0, "g", SheetColumnType::text}, SheetColumnSchema{1, "x", SheetColumnType::decimal},
        SheetColumnSchema{2, "n", SheetColumnType::integer}, SheetColumnSchema{3, "k", SheetColumnType::integer},
        SheetColumnSchema{4, "m", SheetColumnType::integer}};
    const std::vector<std::string> small = {"0.5", "0.25", "1.5", "3", "0.1", ""};
    std::mt19937 random(9);
    for (std::size_t r = 0; r < 60000; ++r) {
        const std::string x = r % 3 == 0 ? "1e16" : r % 3 == 1 ? "-1e16" : small[random() % small.size()];
        sheet.cells.push_back({std::string(1, static_cast<char>('a' + random() % 5)), x,
                               random() % 10 == 0 ? "" : std::to_string(random() % 1000),
                               r % 2 ? "-9223372036854775808" : "-9223372036854775808.0",
                               r % 1000 == 0 ? "4503599627370496" : "1"});
    }
    std::shuffle(sheet.cells.begin(), sheet.cells.end(), random);
    sheet.rows = SheetRows::fromVectors(sheet.cells, sheet.columns.size());
    std::vector<std::uint32_t> shown(sheet.cells.size());
    std::iota(shown.begin(), shown.end(), 0);
    std::shuffle(shown.begin(), shown.end(), random);
    const std::vector<std::uint32_t> most(shown.begin(), shown.begin() + 50000);
    const std::vector<std::string> readAtOnce = {
        "SELECT g, sum(x), avg(x), total(x), count(x), count(*), sum(n), avg(n), total(n) FROM sheet GROUP BY g",
        "SELECT round(sum(x), 2) AS t, g, count(n) FROM sheet WHERE n > 100 GROUP BY g ORDER BY t DESC",
        "SELECT sum(x), avg(n) FROM sheet",
        "SELECT g, sum(x) FROM sheet WHERE n > 5000 GROUP BY g",  // no group
    };
    const std::vector<std::string> inParts = {
        "SELECT k, count(*), sum(x) FROM sheet GROUP BY k",
        "SELECT g, sum(m), avg(m) FROM sheet GROUP BY g",
    };
    const SheetSQLEngine engine;
    for (const auto& order : {shown, most}) {
        const SheetOrderedRows ordered(sheet.rows, order);
        for (const auto& query : readAtOnce) {
            const Answer copied = test::answerOf([&] {
                return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, order, 100);
            });
            ASSERT_FALSE(copied.failed) << copied.message;
            const auto aggregate = engine.streamedAggregate(query, sheet.columns);
            ASSERT_NE(aggregate, nullptr) << query;
            ASSERT_NO_THROW(aggregate->takeWhole(ordered, nullptr, std::nullopt)) << query;
            EXPECT_EQ(test::answerOf([&] { return engine.answer(query, sheet.columns, *aggregate, 100, 0); }), copied)
                << query << ", " << order.size() << " rows";
            EXPECT_EQ(test::answerOf([&] { return engine.execute(query, sheet.columns, sheet.rows, order, 100); }),
                      copied)
                << query << ", " << order.size() << " rows";
        }
        // The order matters: the sums over the rows in storage order differ.
        EXPECT_NE(test::answerOf([&] {
                      return SheetSQLEngine(Strategy::copying).execute(readAtOnce[0], sheet.columns, sheet.rows, 100);
                  }),
                  test::answerOf([&] { return engine.execute(readAtOnce[0], sheet.columns, sheet.rows, order, 100); }));
    }
    for (const auto& query : inParts) {
        const auto aggregate = engine.streamedAggregate(query, sheet.columns);
        ASSERT_NE(aggregate, nullptr) << query;
        EXPECT_THROW(aggregate->takeWhole(SheetOrderedRows(sheet.rows, shown), nullptr, std::nullopt),
                     SheetSQLStreamedAggregate::Declined)
            << query;
        EXPECT_EQ(test::answerOf([&] { return engine.execute(query, sheet.columns, sheet.rows, shown, 100); }),
                  test::answerOf([&] {
                      return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, shown, 100);
                  }))
            << query;
    }
}

// Over several ranges of rows, each meeting the groups in another order, and more rows than one pass of the sums
// adds between two looks for a cancellation, each of two reals is still added in the shown order.
TEST(SheetSQLStreamed, SumsOfTwoRealsOverSeveralRangesAddInTheShownOrder) {
    test::DifferentialSheet sheet;
    sheet.columns = {SheetColumnSchema{0, "g", SheetColumnType::text},
                     SheetColumnSchema{1, "x", SheetColumnType::decimal},
                     SheetColumnSchema{2, "y", SheetColumnType::decimal}};
    const std::vector<std::string> small = {"0.5", "0.1", "3", ""};
    std::mt19937 random(11);
    constexpr std::size_t rowCount = 3 * 65536 + 17;
    for (std::size_t r = 0; r < rowCount; ++r) {
        const auto real = [&](std::size_t at) {
            return at % 3 == 0 ? std::string("1e16") : at % 3 == 1 ? std::string("-1e16") : small[random() % 4];
        };
        // The groups are first met in another order every 65,536 rows.
        sheet.cells.push_back({std::string(1, static_cast<char>('a' + (r + r / 65536) % 5)), real(r), real(r + 1)});
    }
    sheet.rows = SheetRows::fromVectors(sheet.cells, sheet.columns.size());
    std::vector<std::uint32_t> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(rowCount - rowCount / 10);
    const std::string query = "SELECT g, sum(x), total(y), avg(x), count(y) FROM sheet GROUP BY g";
    const Answer copied = test::answerOf(
        [&] { return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, order, 100); });
    ASSERT_FALSE(copied.failed) << copied.message;
    const SheetSQLEngine engine;
    const auto aggregate = engine.streamedAggregate(query, sheet.columns);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_NO_THROW(aggregate->takeWhole(SheetOrderedRows(sheet.rows, order), nullptr, std::nullopt));
    EXPECT_EQ(test::answerOf([&] { return engine.answer(query, sheet.columns, *aggregate, 100, 0); }), copied);
}

// Read again from the values the first query kept, over many chunks and several threads' ranges, the answers
// are still the copied table's: NULLs, groups of one row, many groups, ties in the order, a shuffled view, and
// sums of reals that the order of their rows changes; keys of ±0, of -2^63 as an integer and as a real, of texts
// among numbers, of numbers written in more ways than one, and reals summed beside NULLs and -0.
TEST(SheetSQLStreamed, QueriesReadFromTheValuesKeptAnswerAsTheCopiedTable) {
    test::DifferentialSheet sheet;
    sheet.columns = {
        SheetColumnSchema{0, "g", SheetColumnType::text},    SheetColumnSchema{1, "h", SheetColumnType::text},
        SheetColumnSchema{2, "x", SheetColumnType::decimal}, SheetColumnSchema{3, "q", SheetColumnType::integer},
        SheetColumnSchema{4, "w", SheetColumnType::decimal}, SheetColumnSchema{5, "k", SheetColumnType::decimal},
        SheetColumnSchema{6, "i", SheetColumnType::integer}, SheetColumnSchema{7, "r", SheetColumnType::decimal},
        SheetColumnSchema{8, "t", SheetColumnType::decimal}};
    const std::vector<std::string> kCells = {
        "0", "-0", "0.0", "-0.00", "2", "2.0", "abc", "", "-9223372036854775808", "1e3", "1000"};
    const std::vector<std::string> iCells = {
        "-9223372036854775808", "9223372036854775807", "7", "07", " 7", "+7", "x", "", "-0",
        "123456789012345678",   "-123456789012345678", "-"};
    const std::vector<std::string> rCells = {"-0", "0", "", "0.1", "-2.5", "1e3", "0.3", "123456.789"};
    const std::vector<std::string> tCells = {"1.5", "n/a", "", "-0", "2"};
    std::mt19937 hostile(5);
    std::mt19937 random(21);
    constexpr std::size_t rowCount = 140000;
    for (std::size_t r = 0; r < rowCount; ++r) {
        // Reals of up to ten digits: their sums in another order differ within the digits shown.
        const auto cents = static_cast<std::int64_t>(random() % 4000000000U) - 2000000000;
        const std::string x =
            random() % 20 == 0 ? "" : std::to_string(cents / 100) + "." + std::to_string(std::abs(cents % 100));
        sheet.cells.push_back(
            {r % 9973 == 0 ? "one " + std::to_string(r) : "g" + std::to_string(random() % 40),
             "h" + std::to_string(random() % 200), x, random() % 20 == 0 ? "" : std::to_string(random() % 50),
             random() % 2 ? "1e16" : std::to_string(random() % 1000) + ".125", kCells[hostile() % kCells.size()],
             iCells[hostile() % iCells.size()], rCells[hostile() % rCells.size()], tCells[hostile() % tCells.size()]});
    }
    sheet.rows = SheetRows::fromVectors(sheet.cells, sheet.columns.size());
    std::vector<std::uint32_t> shuffled(rowCount);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    // Sorted by q, ties in storage order, without the rows that have none.
    std::vector<std::uint32_t> byQ;
    for (std::uint32_t r = 0; r < rowCount; ++r)
        if (!sheet.cells[r][3].empty()) byQ.push_back(r);
    std::ranges::stable_sort(byQ, [&](std::uint32_t a, std::uint32_t b) {
        return std::stoi(sheet.cells[a][3]) < std::stoi(sheet.cells[b][3]);
    });
    const std::vector<std::uint32_t> most(shuffled.begin(), shuffled.begin() + rowCount * 9 / 10);
    const std::vector<std::pair<const char*, const std::vector<std::uint32_t>*>> orders = {
        {"shuffled", &shuffled}, {"by q", &byQ}, {"most rows", &most}};
    const std::vector<std::string> queries = {
        "SELECT g, count(*), sum(x), avg(x), total(x), count(x), sum(q), avg(q), count(q) FROM sheet GROUP BY g",
        "SELECT g, COUNT(*) AS n, ROUND(SUM(x), 2) AS total, AVG(q) AS q FROM sheet GROUP BY g ORDER BY total DESC",
        "SELECT h, sum(w), sum(x), sum(q) FROM sheet GROUP BY h",
        "SELECT k, count(*), sum(r), total(r), count(r), avg(r), sum(q) FROM sheet GROUP BY k",
        "SELECT i, count(*), sum(r), count(t), sum(q) FROM sheet GROUP BY i",
        "SELECT k, i, count(*), sum(r), avg(q) FROM sheet GROUP BY k, i",
        "SELECT t, count(*), sum(r), count(i) FROM sheet GROUP BY t",
    };
    const SheetSQLEngine engine;
    for (const auto& [name, order] : orders) {
        for (const auto& query : queries) {
            SheetSQLParsedColumns::shared().clear();
            const Answer copied = test::answerOf([&] {
                return SheetSQLEngine(Strategy::copying).execute(query, sheet.columns, sheet.rows, *order, 1000);
            });
            ASSERT_FALSE(copied.failed) << copied.message;
            const auto run = [&] {
                return test::answerOf([&] { return engine.execute(query, sheet.columns, sheet.rows, *order, 1000); });
            };
            EXPECT_EQ(run(), copied) << query << ", " << name << ", first";
            EXPECT_GT(SheetSQLParsedColumns::shared().entryCount(), 0U) << query;
            EXPECT_EQ(run(), copied) << query << ", " << name << ", kept";
        }
        // The order matters: the sums over the rows in storage order differ.
        EXPECT_NE(test::answerOf([&] { return engine.execute(queries[0], sheet.columns, sheet.rows, 1000); }),
                  test::answerOf([&] { return engine.execute(queries[0], sheet.columns, sheet.rows, *order, 1000); }))
            << name;
    }
}

// A chunk grown past a block of rows by rows put into its middle is read at once, first from its cells and then
// from the values kept, as the copied table answers: its reals still added in the order the rows are shown.
TEST(SheetSQLStreamed, ChunksOfMoreRowsThanABlockAnswerAsTheCopiedTable) {
    const std::vector<SheetColumnSchema> columns = {
        {0, "g", SheetColumnType::text}, {1, "x", SheetColumnType::decimal}, {2, "q", SheetColumnType::integer}};
    std::mt19937 random(17);
    const auto cellsOf = [&] {
        const auto cents = static_cast<std::int64_t>(random() % 4000000000U) - 2000000000;
        return std::vector<std::string>{
            "g" + std::to_string(random() % 7),
            random() % 20 == 0 ? "" : std::to_string(cents / 100) + "." + std::to_string(std::abs(cents % 100)),
            random() % 10 == 0 ? "" : std::to_string(random() % 50)};
    };
    std::vector<std::vector<std::string>> cells;
    for (std::size_t r = 0; r < 3000; ++r) cells.push_back(cellsOf());
    SheetRows rows = SheetRows::fromVectors(cells, columns.size());
    for (std::size_t r = 0; r < 900; ++r) {
        const std::vector<std::string> row = cellsOf();
        const std::vector<std::string_view> views(row.begin(), row.end());
        rows.insertRow(1 + r * 2 % 1000, views);
    }
    ASSERT_GT(std::ranges::max(rows.chunks(), {}, [](const auto& chunk) { return chunk->rowCount(); })->rowCount(),
              1500U);
    std::vector<std::uint32_t> shuffled(rows.rowCount());
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<std::uint32_t> most(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(3500));
    const std::vector<std::string> queries = {
        "SELECT g, COUNT(*) AS n, ROUND(SUM(x), 2) AS total, AVG(q) AS q FROM sheet GROUP BY g ORDER BY total DESC",
        "SELECT g, sum(x), total(x), count(q) FROM sheet WHERE q > 10 GROUP BY g",
    };
    const SheetSQLEngine engine;
    for (const auto& order : {shuffled, most}) {
        for (const auto& query : queries) {
            SheetSQLParsedColumns::shared().clear();
            const Answer copied = test::answerOf(
                [&] { return SheetSQLEngine(Strategy::copying).execute(query, columns, rows, order, 100); });
            ASSERT_FALSE(copied.failed) << copied.message;
            for (const char* read : {"first", "kept"})
                EXPECT_EQ(test::answerOf([&] { return engine.execute(query, columns, rows, order, 100); }), copied)
                    << query << ", " << order.size() << " rows, " << read;
        }
    }
}

// The sheet's cells as JSON values of every kind: a number or a boolean where the text is one (on alternate rows),
// an object or an array holding the text now and then, else a string; an empty cell left out, null or "". Every
// other record lists its members in reverse.
std::vector<std::string> jsonRecords(const test::DifferentialSheet& sheet) {
    std::vector<std::string> records;
    for (std::size_t r = 0; r < sheet.cells.size(); ++r) {
        std::vector<std::string> members;
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            const std::string& cell = sheet.cells[r][c];
            const std::string text =
                nlohmann::json(cell).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::string value = text;
            if (cell.empty()) {
                if ((r + c) % 3 == 0) continue;
                value = (r + c) % 3 == 1 ? "null" : "\"\"";
            } else if (r % 2 == 0) {
                const auto parsed = nlohmann::json::parse(cell, nullptr, false);
                if (parsed.is_boolean() || (parsed.is_number() && std::isfinite(parsed.get<double>()))) value = cell;
            } else if (r % 7 == 1) {
                value = c % 2 ? "{\"v\":" + text + ",\"w\":[1,null,true]}" : "[" + text + ",{}]";
            }
            members.push_back(nlohmann::json(sheet.columns[c].name).dump() + ":" + value);
        }
        if (r % 2) std::reverse(members.begin(), members.end());
        std::string record = "{";
        for (std::size_t i = 0; i < members.size(); ++i) record += (i ? "," : "") + members[i];
        records.push_back(record + "}");
    }
    return records;
}

// The answer from the file read part by part as the command-line tool reads it; the whole read's answer where the
// parts leave the file to it.
Answer streamedFromFile(const SheetSQLEngine& engine, const std::string& sql, const std::filesystem::path& path,
                        std::size_t partBytes, bool& handedOver) {
    std::vector<SheetColumnSchema> columns;
    std::unique_ptr<SheetSQLStreamedAggregate> aggregate;
    return test::answerOf([&] {
        handedOver = TabularFileReader(partBytes).readInParts(
            path,
            [&](const std::vector<SheetColumnSchema>& found) -> std::optional<std::vector<char>> {
                columns = found;
                aggregate = engine.streamedAggregate(sql, columns);
                if (!aggregate) return std::nullopt;
                return aggregate->columnsRead();
            },
            [&](std::size_t part, const SheetRows& rows) { aggregate->take(part, rows); },
            [&](const std::vector<SheetColumnSchema>& all) { return engine.answersAlikeOver(sql, columns, all); });
        if (!handedOver) {
            const LoadedSheetPayload payload = TabularFileReader().readFile(path);
            return engine.execute(sql, payload.columns, payload.rows, 50000);
        }
        return engine.answer(sql, columns, *aggregate, 50000, 0);
    });
}

TEST(SheetSQLStreamed, JSONFilesReadInPartsAnswerAsTheCopiedTableOfTheWholeRead) {
    const auto sheet = test::differentialSheet(900);
    const std::vector<std::string> records = jsonRecords(sheet);
    std::string lines, array = "\xEF\xBB\xBF[";
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Broken and blank lines among the records, which a read skips.
        lines += records[r] + (r % 5 ? "\n" : "\r\n") + (r % 97 == 3 ? "{\"id\":\n\n" : "");
        array += (r ? ",\n" : "") + records[r];
    }
    array += "]";
    test::TemporaryFolder folder;
    const SheetSQLEngine engine;
    for (const auto& [name, text] : {std::pair{"rows.jsonl", lines}, std::pair{"rows.json", array}}) {
        const auto path = folder.path() / name;
        test::writeFile(path, text);
        const LoadedSheetPayload payload = TabularFileReader().readFile(path);
        ASSERT_EQ(payload.columns.size(), sheet.columns.size()) << name;
        const std::vector<std::string> queries = test::streamedQueries(payload.columns);
        std::size_t streamed = 0;
        for (const auto& query : queries) {
            // The few queries written for the sheet's own types may sum a column the file's read takes as text.
            if (!engine.streamedAggregate(query, payload.columns)) continue;
            ++streamed;
            const Answer copied = test::answerOf(
                [&] { return SheetSQLEngine(Strategy::copying).execute(query, payload.columns, payload.rows, 50000); });
            for (const std::size_t partBytes : {std::size_t{512}, std::size_t{8192}}) {
                bool handedOver = false;
                EXPECT_EQ(streamedFromFile(engine, query, path, partBytes, handedOver), copied)
                    << name << ": " << query << ", parts of " << partBytes;
                EXPECT_TRUE(handedOver) << name << ": " << query;
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(streamed, queries.size() * 9 / 10) << name;
    }
}

// A key first met after the first records is a column of the whole read: the parts settle it among their columns
// once every record is read, and the answer is the whole read's (a failure where SQLite refuses a second column of
// a name in another case), in JSON Lines and arrays alike.
TEST(SheetSQLStreamed, JSONKeysMetLateAnswerAsTheWholeRead) {
    test::TemporaryFolder folder;
    std::vector<std::string> records;
    for (int r = 0; r < 3000; ++r)
        records.push_back("{\"city\":\"c" + std::to_string(r % 7) + "\",\"n\":" + std::to_string(r) + "}");
    const SheetSQLEngine engine;
    const std::string query = "SELECT city, count(*), sum(n) FROM sheet GROUP BY city";
    for (const auto& [late, fails] : {std::pair{"{\"City\":\"x\"}", true}, std::pair{"{\"note\":1,\"n\":5}", false},
                                      std::pair{"{\"rowid\":[1],\"n\":\"z\"}", false}}) {
        std::string lines, array = "[";
        for (std::size_t r = 0; r < records.size(); ++r) {
            const std::string& record = r == records.size() / 2 ? std::string(late) : records[r];
            lines += record + "\n";
            array += (r ? "," : "") + record;
        }
        array += "]";
        for (const auto& [name, text] : {std::pair{"rows.jsonl", lines}, std::pair{"rows.json", array}}) {
            const auto path = folder.path() / name;
            test::writeFile(path, text);
            const LoadedSheetPayload payload = TabularFileReader().readFile(path);
            const Answer copied = test::answerOf(
                [&] { return SheetSQLEngine(Strategy::copying).execute(query, payload.columns, payload.rows, 50000); });
            EXPECT_EQ(copied.failed, fails) << late;
            bool handedOver = false;
            EXPECT_EQ(streamedFromFile(engine, query, path, 4096, handedOver), copied) << name << ": " << late;
            EXPECT_TRUE(handedOver || fails) << name << ": " << late;
        }
    }
}

// A query over the first columns means over more columns what it meant, unless it asks for every column or a
// further column takes a name it used (rowid); SQLite's refusal of the wider table is execute()'s.
TEST(SheetSQLStreamed, QueriesAnswerAlikeOverWiderColumnsOnlyWhereTheyMeanTheSame) {
    const std::vector<SheetColumnSchema> columns = {{0, "city", SheetColumnType::text},
                                                    {1, "n", SheetColumnType::integer}};
    auto wider = columns;
    wider.push_back({2, "note", SheetColumnType::text});
    wider.push_back({3, "rowid", SheetColumnType::text});
    const SheetSQLEngine engine;
    const struct {
        const char* query;
        bool alike;
    } cases[] = {
        {"SELECT city, count(*), sum(n) FROM sheet GROUP BY city", true},
        {"SELECT n * 2 FROM sheet WHERE city = 'x' LIMIT 3", true},
        {"SELECT * FROM sheet LIMIT 3", false},
        {"SELECT sheet.* FROM sheet LIMIT 3", false},
        {"SELECT rowid, city FROM sheet LIMIT 3", false},
        {"SELECT note FROM sheet", false},  // no such column over the first ones
    };
    for (const auto& c : cases) EXPECT_EQ(engine.answersAlikeOver(c.query, columns, wider), c.alike) << c.query;
    auto twins = columns;
    twins.push_back({2, "City", SheetColumnType::text});
    const Answer whole = test::answerOf([&] { return engine.execute("SELECT n FROM sheet", twins, SheetRows(3), 10); });
    ASSERT_TRUE(whole.failed);
    const Answer widened = test::answerOf([&] {
        EXPECT_FALSE(engine.answersAlikeOver("SELECT n FROM sheet", columns, twins)) << "no failure";
        return SheetSQLResult();
    });
    EXPECT_EQ(widened, whole);
}

// A query that reads the rows in order is answered by the sheet's first rows once they give as many rows as it
// asks for: then exactly as by every row, whatever the cap on the rows collected.
TEST(SheetSQLStreamed, FirstRowsThatGiveEveryRowAskedForAnswerAsTheWholeSheet) {
    const auto sheet = test::differentialSheet(700);
    const SheetSQLEngine engine;
    for (const auto& [query, limit] : test::firstRowsQueries()) {
        EXPECT_EQ(engine.firstRowsLimit(query, sheet.columns), limit) << query;
        for (const std::int64_t cap : {1, 6, 50000}) {
            const Answer whole = held(Strategy::copying, query, sheet, cap);
            ASSERT_FALSE(whole.failed) << query << ": " << whole.message;
            bool answeredEarly = false;
            for (std::size_t count = 0; count <= sheet.cells.size(); count += 1 + count / 3) {
                test::DifferentialSheet first = sheet;
                first.cells.resize(count);
                first.rows = SheetRows::fromVectors(first.cells, sheet.columns.size());
                const Answer answer =
                    test::answerOf([&] { return engine.execute(query, sheet.columns, first.rows, cap); });
                if (static_cast<std::int64_t>(answer.rows.size()) < std::min(limit, cap)) continue;
                EXPECT_EQ(answer, whole) << query << ", the first " << count << " rows, at most " << cap;
                answeredEarly = answeredEarly || count < sheet.cells.size();
            }
            // Every query but the one that asks for every row is answered before the last row.
            if (cap < 50000 || limit < 50000) {
                EXPECT_TRUE(answeredEarly) << query << ", at most " << cap;
            }
        }
        if (HasFailure()) break;
    }
}

// Near misses, and every query of the differential tests that reads the sheet otherwise than row by row in order
// (its answer over the first rows may differ), are answered over every row.
TEST(SheetSQLStreamed, QueriesThatNeedMoreThanTheFirstRowsAreNotAnsweredByThem) {
    const auto sheet = test::differentialSheet(300);
    const SheetSQLEngine engine;
    for (const auto& query : test::notFirstRowsQueries())
        EXPECT_EQ(engine.firstRowsLimit(query, sheet.columns), std::nullopt) << query;
    EXPECT_EQ(SheetSQLEngine(Strategy::copying).firstRowsLimit("SELECT * FROM sheet LIMIT 5", sheet.columns),
              std::nullopt);
    // Of the generated queries, those said to read in order give over the first half of the rows what they give
    // over all of them, whenever that half gives every row asked for.
    std::size_t inOrder = 0;
    for (const auto& query : test::generatedQueries(sheet.columns)) {
        const auto limit = engine.firstRowsLimit(query, sheet.columns);
        if (!limit) continue;
        ++inOrder;
        for (const std::int64_t cap : {3, 50000}) {
            test::DifferentialSheet first = sheet;
            first.cells.resize(sheet.cells.size() / 2);
            first.rows = SheetRows::fromVectors(first.cells, sheet.columns.size());
            const Answer answer = test::answerOf([&] { return engine.execute(query, sheet.columns, first.rows, cap); });
            if (static_cast<std::int64_t>(answer.rows.size()) >= std::min(*limit, cap)) {
                EXPECT_EQ(answer, held(Strategy::copying, query, sheet, cap)) << query << ", at most " << cap;
            }
        }
    }
    EXPECT_GT(inOrder, 100u);
}

}  // namespace
}  // namespace zuva
