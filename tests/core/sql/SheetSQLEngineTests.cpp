/*
 * Runs the sheet query engine end to end: a case builds a column schema and string cells, executes
 * one SQL text against the table `sheet`, and checks the returned columns and cells or the thrown
 * SheetSQLError. Nearly all cases are parameterized over Strategy, so one set of expectations has
 * to hold for rows read in place and rows copied. A new engine is made for each execution, so no
 * case relies on an earlier one. The last case changes a process-wide SQLite setting and must put
 * it back before it checks anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "core/sql/SheetSQLEngine.h"
#include "core/sqlite/SheetSQLError.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

// Numbers the columns by list position, so the pairs must follow the order of the cells in a row:
// {a, b} gives a index 0 and b index 1.
std::vector<SheetColumnSchema> schema(const std::vector<std::pair<std::string, SheetColumnType>>& columns) {
    std::vector<SheetColumnSchema> result;
    for (std::size_t i = 0; i < columns.size(); ++i)
        result.push_back(SheetColumnSchema{i, columns[i].first, columns[i].second});
    return result;
}

// The width is passed apart from the schema so that a case can make rows narrower than their
// columns.
SheetRows sheet(const std::vector<std::vector<std::string>>& rows, std::size_t columnCount) {
    return SheetRows::fromVectors(rows, columnCount);
}

using Strategy = SheetSQLEngine::Strategy;

// GoogleTest needs a distinct name for each parameter in a suite. Anything but automatic is called
// "copying" here, so a third strategy would need its own branch.
std::string strategyName(const testing::TestParamInfo<Strategy>& info) {
    return info.param == Strategy::automatic ? "automatic" : "copying";
}

// Every behaviour holds both when the engine reads the rows in place and when it copies them.
class SheetSQLEngineTests : public testing::TestWithParam<Strategy> {
protected:
    SheetSQLEngine engine() const { return SheetSQLEngine(GetParam()); }

    // Runs a query that must fail and returns the error.
    SheetSQLError failure(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                          const SheetRows& rows) const {
        // Only SheetSQLError is caught; another exception type leaves the helper and GoogleTest
        // reports it. The row cap of 100 is well above what the callers' queries could return.
        try {
            engine().execute(sql, columns, rows, 100);
        } catch (const SheetSQLError& error) {
            return error;
        }
        // ADD_FAILURE does not stop the test, so a value must still be returned. Its code is
        // queryFailed, which many callers expect, so the recorded failure is what marks the test
        // as failed, not their comparison.
        ADD_FAILURE() << "query did not fail: " << sql;
        return SheetSQLError::queryFailed("");
    }
};

// Each TEST_P of the fixture runs twice, once per strategy.
INSTANTIATE_TEST_SUITE_P(Strategies, SheetSQLEngineTests, testing::Values(Strategy::automatic, Strategy::copying),
                         strategyName);

TEST_P(SheetSQLEngineTests, EmptyQueryIsReportedBeforeMissingColumns) {
    const auto columns = schema({{"a", SheetColumnType::text}});
    for (const std::string sql : {"", "   ", " \n\t\r\n "}) {
        // The blank texts run with and without columns. Getting the same message for the empty
        // column list is what proves the order of the two checks.
        for (const auto& cols : {std::vector<SheetColumnSchema>{}, columns}) {
            const auto error = failure(sql, cols, SheetRows(cols.size()));
            EXPECT_EQ(error.code(), SheetSQLErrorCode::queryFailed);
            EXPECT_EQ(error.errorDescription(), "SQL query is empty.");
        }
    }
}

// SQLite could answer SELECT 1 without a table, so this error has to come from the engine's own
// check of the columns.
TEST_P(SheetSQLEngineTests, QueryWithoutColumnsFailsEvenWhenItReadsNoTable) {
    const auto error = failure("SELECT 1", {}, SheetRows());
    EXPECT_EQ(error.code(), SheetSQLErrorCode::queryFailed);
    EXPECT_EQ(error.errorDescription(), "No sheet columns loaded.");
}

TEST_P(SheetSQLEngineTests, MissingAndEmptyCellsAreNull) {
    const auto columns = schema({{"a", SheetColumnType::integer}, {"b", SheetColumnType::text}});
    // Rows narrower than the schema: column b is missing in every row.
    const SheetRows rows = sheet({{"1"}, {""}}, 1);
    // Column a is NULL once, for the empty cell in the second row, and b twice because neither row
    // has that cell: hence "1" and "2".
    const auto result = engine().execute(
        "SELECT count(*) FILTER (WHERE a IS NULL), count(*) FILTER (WHERE b IS NULL) FROM sheet", columns, rows, 10);
    EXPECT_EQ(result.rows.toVectors(), (std::vector<std::vector<std::string>>{{"1", "2"}}));

    // NULL reads back as empty text, so this result alone could not tell NULL from an empty
    // string; the IS NULL counts above settle that.
    const auto plain = engine().execute("SELECT a, b FROM sheet", columns, rows, 10);
    EXPECT_EQ(plain.rows.toVectors(), (std::vector<std::vector<std::string>>{{"1", ""}, {"", ""}}));
}

// One cell going in and what SQLite makes of it. storedType tells a converted number from text
// that merely looks the same when read back.
struct BindingCase {
    SheetColumnType type;
    std::string cell;
    std::string storedType;  // typeof() in SQLite
    // Differs from cell when a number was recognised: decimal "12" comes back as "12.0", while
    // text that does not parse comes back byte for byte.
    std::string readBack;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failure messages.
void PrintTo(const BindingCase& c, std::ostream* out) {
    *out << rawValue(c.type) << " cell '" << c.cell << "'";
}

// A separate fixture, since its parameter is a pair of case and strategy rather than a strategy
// alone.
class SheetSQLEngineBinding : public testing::TestWithParam<std::tuple<BindingCase, Strategy>> {};

TEST_P(SheetSQLEngineBinding, CellIsBoundByColumnType) {
    const auto& [c, strategy] = GetParam();
    const auto result = SheetSQLEngine(strategy).execute("SELECT typeof(v), v FROM sheet", schema({{"v", c.type}}),
                                                         sheet({{c.cell}}, 1), 10);
    // ASSERT rather than EXPECT, because the next lines read row 0.
    ASSERT_EQ(result.rows.rowCount(), 1u);
    EXPECT_EQ(result.rows.cell(0, 0), c.storedType) << c.cell;
    EXPECT_EQ(result.rows.cell(0, 1), c.readBack) << c.cell;
}

// Combine crosses 16 cells with 2 strategies into 32 tests. Surrounding whitespace, Unicode spaces
// included, is dropped only if the rest is a number: " 42 " becomes 42, but "\xC2\xA0x " keeps its
// spaces as text. Only a truly empty cell is NULL; three spaces in an integer column stay text.
INSTANTIATE_TEST_SUITE_P(
    Cells, SheetSQLEngineBinding,
    testing::Combine(
        testing::Values(BindingCase{SheetColumnType::integer, " 42 ", "integer", "42"},
                        BindingCase{SheetColumnType::integer, "\t+7\xC2\xA0", "integer", "7"},  // tab, no-break space
                        BindingCase{SheetColumnType::integer, "\xE2\x80\x83-15", "integer", "-15"},  // em space
                        BindingCase{SheetColumnType::integer, "1,000", "text", "1,000"},
                        BindingCase{SheetColumnType::integer, "\xC2\xA0x ", "text", "\xC2\xA0x "},
                        BindingCase{SheetColumnType::integer, "", "null", ""},
                        BindingCase{SheetColumnType::integer, "   ", "text", "   "},
                        BindingCase{SheetColumnType::decimal, "12", "real", "12.0"},
                        BindingCase{SheetColumnType::decimal, "2.5", "real", "2.5"},
                        BindingCase{SheetColumnType::decimal, "n/a", "text", "n/a"},
                        BindingCase{SheetColumnType::decimal, "", "null", ""},
                        BindingCase{SheetColumnType::boolean, "true", "text", "true"},
                        BindingCase{SheetColumnType::boolean, "1", "integer", "1"},
                        BindingCase{SheetColumnType::date, "2024-01-15", "text", "2024-01-15"},
                        BindingCase{SheetColumnType::text, " padded ", "text", " padded "},
                        BindingCase{SheetColumnType::text, "", "null", ""}),
        testing::Values(Strategy::automatic, Strategy::copying)));

TEST_P(SheetSQLEngineTests, DecimalsBindTheSameUnderACommaDecimalLocale) {
    // These locales write the decimal point as a comma, and C functions such as strtod follow the
    // locale and would stop at the point in "2.25". Both the binding and the printed result must
    // ignore it: 2.25 * 2 gives "4.5".
    test::ScopedLocale locale({"de_DE.UTF-8", "de_DE.utf8", "tr_TR.UTF-8", "tr_TR.utf8"});
    const auto result = engine().execute("SELECT v * 2 FROM sheet", schema({{"v", SheetColumnType::decimal}}),
                                         sheet({{"2.25"}}, 1), 10);
    EXPECT_EQ(result.rows.cell(0, 0), "4.5");
}

// SQL writes a quote inside a quoted identifier twice. The table must be created with the same
// doubling for the query to find the column, and the result reports the plain name with single
// quotes again.
TEST_P(SheetSQLEngineTests, QuoteInColumnNameIsDoubled) {
    const auto result = engine().execute("SELECT \"say \"\"hi\"\"\" FROM sheet",
                                         schema({{"say \"hi\"", SheetColumnType::text}}), sheet({{"x"}}, 1), 10);
    EXPECT_EQ(result.columns, std::vector<std::string>{"say \"hi\""});
    EXPECT_EQ(result.rows.cell(0, 0), "x");
}

// SQLite compares column names without regard to ASCII case, so the second column clashes with the
// first. The code is engineInitFailed, not queryFailed, because the table is set up before the
// query runs, even for one that never reads it.
TEST_P(SheetSQLEngineTests, ColumnNamesDifferingOnlyInCaseFailTableCreation) {
    const auto columns = schema({{"Name", SheetColumnType::text}, {"name", SheetColumnType::text}});
    const auto error = failure("SELECT 1", columns, SheetRows(2));
    EXPECT_EQ(error.code(), SheetSQLErrorCode::engineInitFailed);
    EXPECT_EQ(error.errorDescription(), "duplicate column name: name");
}

TEST_P(SheetSQLEngineTests, OnlyTheFirstStatementRuns) {
    const auto columns = schema({{"n", SheetColumnType::integer}});
    const SheetRows rows = sheet({{"1"}, {"2"}}, 1);
    // The trailing DELETE is dropped without an error.
    const auto select = engine().execute("SELECT n FROM sheet ORDER BY n; DELETE FROM sheet", columns, rows, 10);
    EXPECT_EQ(select.columns, std::vector<std::string>{"n"});
    EXPECT_EQ(select.rows.toVectors(), (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));

    // A DELETE yields no columns; the SELECT after it never runs.
    const auto remove = engine().execute("DELETE FROM sheet; SELECT n FROM sheet", columns, rows, 10);
    EXPECT_TRUE(remove.columns.empty());
    EXPECT_EQ(remove.rows.rowCount(), 0u);
    // Engine name and elapsed time are filled in even when the statement returns nothing.
    EXPECT_EQ(remove.engineName, "SQLite 3 (:memory:)");
    EXPECT_GE(remove.elapsedMs, 0.0);
}

// An expression without an alias is named by its own text in the query, spacing included; an alias
// replaces it.
TEST_P(SheetSQLEngineTests, ResultColumnsAreNamedAsSQLiteNamesThem) {
    const auto result = engine().execute("SELECT count(*), n AS total, n + 1 FROM sheet",
                                         schema({{"n", SheetColumnType::integer}}), sheet({{"4"}}, 1), 10);
    EXPECT_EQ(result.columns, (std::vector<std::string>{"count(*)", "total", "n + 1"}));
    EXPECT_EQ(result.rows.toVectors(), (std::vector<std::vector<std::string>>{{"1", "4", "5"}}));
}

TEST_P(SheetSQLEngineTests, RowCapKeepsTheFirstRowsWithoutError) {
    SheetRowsBuilder builder(1);
    for (int i = 0; i < 120000; ++i) {
        builder.appendCell(std::to_string(i));
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    const auto columns = schema({{"i", SheetColumnType::integer}});
    // The integer column makes the order numeric, so the first 50000 of 120000 rows are 0 to
    // 49999. As text, "10" would sort before "2".
    const auto capped = engine().execute("SELECT i FROM sheet ORDER BY i", columns, rows, 50000);
    ASSERT_EQ(capped.rows.rowCount(), 50000u);
    EXPECT_EQ(capped.rows.cell(0, 0), "0");
    EXPECT_EQ(capped.rows.cell(49999, 0), "49999");

    // A cap of zero or less means no rows, not no limit, and the column names are still delivered.
    for (const std::int64_t cap : {0, -5}) {
        const auto none = engine().execute("SELECT i, i * 2 AS twice FROM sheet", columns, rows, cap);
        EXPECT_EQ(none.columns, (std::vector<std::string>{"i", "twice"}));
        EXPECT_EQ(none.rows.rowCount(), 0u);
    }
}

TEST_P(SheetSQLEngineTests, CompileAndStepErrorsCarrySQLiteMessages) {
    const auto columns = schema({{"n", SheetColumnType::integer}});
    // The first cell is the largest 64-bit signed integer, so adding the 1 overflows in sum().
    // That query compiles and fails only while it is stepped, unlike the syntax error.
    const SheetRows rows = sheet({{"9223372036854775807"}, {"1"}}, 1);

    const auto syntax = failure("SELEC n FROM sheet", columns, rows);
    EXPECT_EQ(syntax.code(), SheetSQLErrorCode::queryFailed);
    EXPECT_EQ(syntax.errorDescription(), "near \"SELEC\": syntax error");

    const auto overflow = failure("SELECT sum(n) FROM sheet", columns, rows);
    EXPECT_EQ(overflow.code(), SheetSQLErrorCode::queryFailed);
    EXPECT_EQ(overflow.errorDescription(), "integer overflow");

    // The text is not blank, yet SQLite compiles a lone comment to no statement at all and reports
    // no error, so the engine has to turn that into a failure itself.
    EXPECT_EQ(failure("-- only a comment", columns, rows).code(), SheetSQLErrorCode::queryFailed);
}

TEST_P(SheetSQLEngineTests, ResultTextIsCutAtNulAndRepaired) {
    const auto result = engine().execute("SELECT CAST(X'41FF42' AS TEXT), CAST(X'41004200' AS TEXT), NULL",
                                         schema({{"a", SheetColumnType::text}}), SheetRows(1), 10);
    // Byte FF is never valid UTF-8 and becomes U+FFFD (EF BF BD), while the second value ends at
    // its first zero byte, leaving "A". The literal is split before "B" because B is a hex digit
    // and would be taken into the \xBD escape.
    EXPECT_EQ(result.rows.toVectors(), (std::vector<std::vector<std::string>>{{"A\xEF\xBF\xBD"
                                                                               "B",
                                                                               "A", ""}}));
}

TEST_P(SheetSQLEngineTests, QueriesCannotWriteFilesOutsideTheCall) {
    test::TemporaryFolder folder;
    const auto columns = schema({{"a", SheetColumnType::text}});
    const SheetRows rows = sheet({{"x"}}, 1);
    const std::string target = (folder / "escape.db").string();
    // The last entry names no file at all, so ATTACH has to be refused whatever its target is.
    for (const std::string& sql : {"ATTACH DATABASE '" + target + "' AS other", "ATTACH '" + target + "' AS other",
                                   "VACUUM INTO '" + target + "'", "VACUUM main INTO '" + target + "'",
                                   std::string("ATTACH DATABASE ':memory:' AS other")}) {
        const auto error = failure(sql, columns, rows);
        EXPECT_EQ(error.code(), SheetSQLErrorCode::queryFailed) << sql;
        EXPECT_FALSE(error.errorDescription().empty()) << sql;
        EXPECT_FALSE(std::filesystem::exists(target)) << sql;
    }
    // Both functions reach native code: one loads a library, the other takes the bytes of its blob
    // as a pointer to a tokenizer.
    EXPECT_EQ(failure("SELECT load_extension('libm')", columns, rows).code(), SheetSQLErrorCode::queryFailed);
    EXPECT_EQ(failure("SELECT fts3_tokenizer('mine', X'0100000000000000')", columns, rows).code(),
              SheetSQLErrorCode::queryFailed);

    // Process-wide folders for temporary and data files would change every other connection of the process.
    const std::vector<std::string> pragmas = {
        "PRAGMA temp_store_directory = '" + folder.path().string() + "'", "PRAGMA TEMP_STORE_DIRECTORY = ''",
        "PRAGMA data_store_directory = '/tmp'", "PRAGMA main.temp_store_directory"};
    for (const std::string& sql : pragmas)
        EXPECT_EQ(failure(sql, columns, rows).code(), SheetSQLErrorCode::queryFailed) << sql;

    // A plain VACUUM only rebuilds the private copy.
    EXPECT_TRUE(engine().execute("VACUUM", columns, rows, 10).columns.empty());
    // Checked last, so it covers every statement above, the VACUUM included.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_P(SheetSQLEngineTests, CallsOnSeveralThreadsShareNothing) {
    const auto columns = schema({{"n", SheetColumnType::integer}});
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes only its own element and the vector never
    // reallocates; no lock is needed.
    std::vector<std::string> sums(4);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            SheetRowsBuilder builder(1);
            for (int i = 1; i <= 1000 * (t + 1); ++i) {
                builder.appendCell(std::to_string(i));
                builder.endRow();
            }
            sums[t] = engine().execute("SELECT sum(n) FROM sheet", columns, builder.finish(), 1).rows.cell(0, 0);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) {
        // Each thread sums 1 to n for a different n, so rows mixed between calls would show up as
        // a wrong sum: n = 1000 gives 500500 and n = 4000 gives 8002000.
        const long long n = 1000LL * (t + 1);
        EXPECT_EQ(sums[t], std::to_string(n * (n + 1) / 2));
    }
}

// The recursion has no end condition and count(*) yields its single row only after the last input
// row, so a row cap can never stop this query.
constexpr std::string_view endless =
    "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r";

TEST_P(SheetSQLEngineTests, AQueryThatNeverEndsStopsWhenCancelledOrWhenItsDeadlinePasses) {
    const auto columns = schema({{"a", SheetColumnType::text}});
    const SheetRows rows = sheet({{"x"}}, 1);

    const auto token = ZuvaCancellationToken::make();
    std::thread canceller([token] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        token->cancel();
    });
    try {
        // The token is cancelled from the other thread after 50 ms, while this call is still
        // stepping the query.
        engine().execute(endless, columns, rows, 10, token);
        ADD_FAILURE() << "the query ended";
    } catch (const SheetSQLError& error) {
        EXPECT_EQ(error.code(), SheetSQLErrorCode::cancelled);
        EXPECT_EQ(error.errorDescription(), "The query was cancelled.");
    }
    // Placed after the try block so that the thread is joined whether the query ended or threw
    // SheetSQLError.
    canceller.join();

    try {
        // The deadline is an absolute point on the steady clock, not a duration. No token is
        // passed, so only the clock can stop the query, and the code must be timedOut rather than
        // cancelled.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        engine().execute(endless, columns, rows, 10, nullptr, deadline);
        ADD_FAILURE() << "the query ended";
    } catch (const SheetSQLError& error) {
        EXPECT_EQ(error.code(), SheetSQLErrorCode::timedOut);
        EXPECT_EQ(error.errorDescription(), "The query ran out of time and was stopped.");
    }
}

TEST_P(SheetSQLEngineTests, ACancelledCallLoadsNoMoreRows) {
    const auto columns = schema({{"n", SheetColumnType::integer}});
    SheetRowsBuilder builder(1);
    for (int i = 0; i < 100000; ++i) {
        builder.appendCell(std::to_string(i));
        builder.endRow();
    }
    const auto token = ZuvaCancellationToken::make();
    // Cancelled before the call starts. SELECT 1 would finish at once, so the engine must notice
    // the token without a long-running statement to interrupt.
    token->cancel();
    try {
        engine().execute("SELECT 1", columns, builder.finish(), 10, token);
        ADD_FAILURE() << "the query ran";
    } catch (const SheetSQLError& error) {
        EXPECT_EQ(error.code(), SheetSQLErrorCode::cancelled);
    }
}

// One huge cell per row: the result is bounded by its text, not only by its row count.
TEST_P(SheetSQLEngineTests, AResultOfTooMuchTextFailsInsteadOfExhaustingMemory) {
    const auto columns = schema({{"a", SheetColumnType::text}});
    const SheetRows rows = sheet({{"1"}, {"2"}, {"3"}, {"4"}}, 1);
    // Four rows of 100,000,000 characters come to 400 MB. Two fit under the 256 MB cap and the
    // third crosses it, although four rows are far below the row cap.
    const auto error = failure("SELECT printf('%.*c', 100000000, 'x') FROM sheet", columns, rows);
    EXPECT_EQ(error.code(), SheetSQLErrorCode::queryFailed);
    EXPECT_EQ(error.errorDescription(), "The result holds more than 256 MB of text; ask for fewer rows or columns.");
    // No single value may outgrow the cap either: SQLite's printf gives up on it (NULL) instead of building it.
    const auto tooLong = engine().execute("SELECT printf('%.*c', 300000000, 'x') IS NULL", columns, rows, 1);
    EXPECT_EQ(tooLong.rows.toVectors(), (std::vector<std::vector<std::string>>{{"1"}}));
    // Under the cap the same kind of query is answered.
    const auto result = engine().execute("SELECT length(printf('%.*c', 1000000, 'x')) FROM sheet", columns, rows, 10);
    EXPECT_EQ(result.rows.rowCount(), 4u);
}

// SQLite out of memory while the sheet is copied rolls its whole transaction back, and the rows after it go in
// alone: the query fails rather than answer over what was left of the table.
TEST(SheetSQLEngineMemoryTests, ACopyOfTheSheetSQLiteRolledBackFailsTheQuery) {
    const auto columns = schema({{"n", SheetColumnType::text}});
    constexpr int rowCount = 200000;
    SheetRowsBuilder builder(1);
    for (int i = 0; i < rowCount; ++i) {
        // Each cell has at least 56 bytes, so the 200000 rows hold over 11 MB of text, more than
        // the memory granted below.
        builder.appendCell("row " + std::to_string(i) + " of a sheet too large for the memory SQLite may use");
        builder.endRow();
    }
    const SheetRows rows = builder.finish();
    // Allows SQLite 4 MiB beyond what it uses now. The limit applies to the whole process, and the
    // call returns the previous one so that it can be restored.
    const sqlite3_int64 before = sqlite3_hard_heap_limit64(sqlite3_memory_used() + (std::int64_t{4} << 20));
    // The outcome is kept in these two optionals so that the checks can wait until the limit is
    // back.
    std::optional<std::string> answer;
    std::optional<SheetSQLError> error;
    try {
        answer = SheetSQLEngine(Strategy::copying)
                     .execute("SELECT COUNT(*) FROM sheet", columns, rows, 1)
                     .rows.toVectors()
                     .at(0)
                     .at(0);
    } catch (const SheetSQLError& failure) {
        error = failure;
    }
    // Must come before the assertions: ASSERT_TRUE returns from the test on failure and would
    // leave later cases under the small limit.
    sqlite3_hard_heap_limit64(before);
    // The message is evaluated only if the check fails, which is exactly when answer holds a value
    // to dereference.
    EXPECT_FALSE(answer) << "answered " << *answer << " of " << rowCount << " rows";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SheetSQLErrorCode::engineInitFailed);
    EXPECT_EQ(error->errorDescription(), "out of memory");
}

}  // namespace
}  // namespace zuva
