/*
 * A differential test takes one sheet from differentialSheet, picks one of the query lists, and
 * runs each query two ways through answerOf, which turns success and failure alike into an Answer
 * that can be compared and printed. Two of the lists are built from the sheet's columns, so a new
 * column adds queries there by itself. The others name columns directly and depend on the names
 * staying as they are. Two pairs of lists set queries that fit a special way of answering beside
 * near misses that do not. Nothing is shared between calls.
 */
#pragma once
// The sheet and the queries of the differential tests, which run every query both over the copied table and
// over the rows in place and compare the answers byte for byte. The sheet holds every column type, mixed
// columns, empty cells, cells that only some of SQLite's rules read as numbers, NUL bytes, invalid UTF-8 and
// text in several scripts; the queries are those of the engine's and the program's own tests plus queries
// generated over every column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/sql/SheetSQLResult.h"
#include "core/sql/SheetSQLStoredValue.h"
#include "core/sqlite/SheetSQLError.h"

namespace zuva::test {

// The three members describe the same table: columns[i] goes with cells[r][i], and rows is built
// from cells. Code that changes one of them has to rebuild the others, or the two ways of running
// a query no longer see the same data.
struct DifferentialSheet {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    std::vector<std::vector<std::string>> cells;  // the same rows as text
};

// A result or a failure, everything of it that a caller sees but the time.
struct Answer {
    // Decides how the other members are to be read: code and message belong to a failure, columns
    // and rows to a result.
    bool failed = false;
    // A successful answer keeps this default, so the code means nothing until failed has been
    // checked. Having one fixed default also lets two successful answers compare equal.
    SheetSQLErrorCode code = SheetSQLErrorCode::queryFailed;
    std::string message;
    std::vector<std::string> columns;
    // Kept in the order the query returned them. Two answers with the same rows in another order
    // are different, even where the SQL asks for no order.
    std::vector<std::vector<std::string>> rows;

    // Compares every member, so two failures match only if both code and message text agree, and
    // two results only if column names agree as well as rows.
    bool operator==(const Answer&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it must
// stay in the same namespace as Answer. Elsewhere it would be passed over and the failure would
// show raw bytes.
inline void PrintTo(const Answer& answer, std::ostream* out) {
    // A failure prints only its code, as a number, and its message, since it has no table worth
    // showing.
    if (answer.failed) {
        *out << "failure " << static_cast<int>(answer.code) << ": " << answer.message;
        return;
    }
    *out << answer.rows.size() << " rows;";
    for (const auto& column : answer.columns) *out << " [" << column << "]";
    // The listing stops after 40 rows, while the count printed first is the full one. Two answers
    // that differ only from row 41 on therefore print alike although they compare unequal.
    for (std::size_t r = 0; r < std::min<std::size_t>(answer.rows.size(), 40); ++r) {
        *out << "\n ";
        // PrintToString quotes the text and escapes bytes that cannot be shown, so an empty cell,
        // a NUL byte and invalid UTF-8 remain visible and distinct in the output.
        for (const auto& cell : answer.rows[r]) *out << " |" << testing::PrintToString(cell);
    }
}

// What `run` answers, or how it fails.
inline Answer answerOf(const std::function<SheetSQLResult()>& run) {
    Answer answer;
    // Only SheetSQLError counts as an answer. An exception of another type passes through to the
    // test and fails it there, so it cannot be mistaken for a failure both ways share.
    try {
        const SheetSQLResult result = run();
        answer.columns = result.columns;
        answer.rows = result.rows.toVectors();
    } catch (const SheetSQLError& error) {
        // When run() itself throws, nothing has been copied yet, so columns and rows are still
        // empty and the failures of both ways compare on code and message.
        answer.failed = true;
        answer.code = error.code();
        answer.message = error.errorDescription();
    }
    return answer;
}

// Builds the sheet from a pool of values per column. The same rowCount gives the same sheet on
// each platform, because the standard fixes the output of std::mt19937 and the draw uses a plain
// remainder, not a distribution, whose results differ between libraries. The longest pool, that of
// id, has 34 values, so the default of 120 rows shows every value at least once; fewer than 34
// rows would drop some.
inline DifferentialSheet differentialSheet(std::size_t rowCount = 120) {
    using namespace std::string_literals;
    struct Column {
        const char* name;
        // Goes straight into the schema and is not inferred from the values, which is why an
        // integer column can hold "abc" or "1,000".
        SheetColumnType type;
        // A value listed twice, such as the empty text in id, is drawn more often and gives
        // grouping and ordering more ties.
        std::vector<std::string> pool;
    };
    // Many values sit on a boundary: 9223372036854775807 is the largest 64-bit integer and the
    // next one no longer fits, and 9007199254740993 is 2^53 + 1, which a double rounds to ...992.
    // Literals with a NUL inside need the s suffix, since a plain literal would end at that byte.
    // The euro sign is split from the 3 after it because "\xAC3" would be read as one longer hex
    // escape. The last column's name contains quotes to test how identifiers are written.
    const std::vector<Column> columns = {
        {"id",
         SheetColumnType::integer,
         {"1",
          "2",
          "3",
          "42",
          " 42 ",
          "-7",
          "+7",
          "007",
          "0",
          "-0",
          "9223372036854775807",
          "-9223372036854775808",
          "-9223372036854775809",
          "-9223372036854775808.0",
          "-9.223372036854775808e18",
          "9223372036854775808",
          "1,000",
          "1.5",
          "1.0",
          " 2.0 ",
          "1e3",
          "\n5\n",
          "\t+7\xC2\xA0",
          "abc",
          "0x10",
          "",
          "",
          "  ",
          "\xD9\xA1\xD9\xA2",
          "12abc",
          ".5",
          "5.",
          "-.5e1",
          "1e400"}},
        {"amount",
         SheetColumnType::decimal,
         {"12",
          "2.5",
          "-0",
          "-0.0",
          "0",
          "n/a",
          "$1,234.50",
          "1.234,56",
          "1e308",
          "1e-5",
          "",
          "",
          ".5",
          "5.",
          " 7 ",
          "1,5",
          "abc",
          "12%",
          "\xE2\x82\xAC"
          "3",
          "9007199254740993",
          "0.1",
          "-2.75",
          "1e400",
          "-1e400",
          "1e-400",
          "NaN",
          "inf",
          "Infinity",
          "\n8\n",
          "0x1p3",
          "10",
          "3"}},
        {"flag",
         SheetColumnType::boolean,
         {"true", "false", "1", "0", "yes", "no", "", " 1", "1.0", "2e0", "TRUE", "-1", "+1", "01", "1 ", "0.5"}},
        {"day", SheetColumnType::date, {"2024-01-15", "2023-12-31", "", "15.01.2024", "2024-01-15 10:00", "12", "0"}},
        {"name",
         SheetColumnType::text,
         {"\xC3\x84rger",
          "\xC3\xA4rger",
          "\xC3\x9F",
          "SS",
          "\xC4\xB0stanbul",
          "istanbul",
          "\xE6\x9D\xB1\xE4\xBA\xAC",
          "\xF0\x9F\x98\x80 emoji",
          "",
          " padded ",
          "a\0b"s,
          "\0lead"s,
          "\xFF\xFE bad",
          "5",
          "10",
          "9",
          "-0",
          "1e3",
          "abc",
          "ABC",
          "Zebra",
          "zebra",
          "na\xC3\xAFve",
          "nai\xCC\x88ve",
          "NULL",
          "'quote'",
          "tab\there",
          "line\nbreak",
          "\xC3\x89t\xC3\xA9",
          "a"}},
        {"mixed",
         SheetColumnType::integer,
         {"1", "2", "-9223372036854775808", "x", "-9223372036854775809", "y", "", "3.5", "10", "-", "NaN", "1e2", "2"}},
        {"say \"hi\"", SheetColumnType::text, {"a", "b", "", "A"}},
    };

    DifferentialSheet sheet;
    // The first field is the column's position, so it has to follow the order of the pools, which
    // is also the order of the cells in each row.
    for (std::size_t i = 0; i < columns.size(); ++i)
        sheet.columns.push_back(SheetColumnSchema{i, columns[i].name, columns[i].type});
    // The fixed seed makes a failing query repeatable. Changing it, the order of the columns or
    // the length of a pool alters the randomly filled rows.
    std::mt19937 random(20240115);
    // Row 0 takes the first value of each pool: "1", "12", "true" and so on. The shortest pool has
    // four values, so its column is drawn at random from row 4, while id still follows its list up
    // to row 33. The generator is used only for columns whose pool is exhausted, so the draws
    // depend on the order of both loops.
    for (std::size_t r = 0; r < rowCount; ++r) {
        std::vector<std::string> row;
        for (const auto& column : columns) {
            // Every value of every pool appears in the first rows; the rest are drawn at random.
            const std::size_t pick = r < column.pool.size() ? r : random() % column.pool.size();
            row.push_back(column.pool[pick]);
        }
        sheet.cells.push_back(std::move(row));
    }
    // The width is passed separately because with a rowCount of 0 the cells cannot tell how many
    // columns there are.
    sheet.rows = SheetRows::fromVectors(sheet.cells, columns.size());
    return sheet;
}

// Queries of the engine's and the program's tests, as they stand there.
inline std::vector<std::string> projectTestQueries() {
    // Several of these cannot succeed on this sheet: city and region are not among its columns,
    // SELEC is not a keyword, and /nonexistent has no directory to hold a database. They still
    // belong here, because the code and message of the failure are compared like any result.
    // Others carry a second statement after a semicolon, or bytes that are awkward to pass on,
    // such as an alias ending in a broken UTF-8 sequence and text with NUL bytes inside.
    return {
        "SELECT count(*) FILTER (WHERE id IS NULL), count(*) FILTER (WHERE name IS NULL) FROM sheet",
        "SELECT id, name FROM sheet",
        "SELECT typeof(id), id FROM sheet",
        "SELECT typeof(amount), amount FROM sheet",
        "SELECT typeof(flag), flag FROM sheet",
        "SELECT amount * 2 FROM sheet",
        "SELECT \"say \"\"hi\"\"\" FROM sheet",
        "SELECT id FROM sheet ORDER BY id; DELETE FROM sheet",
        "DELETE FROM sheet; SELECT id FROM sheet",
        "SELECT count(*), id AS total, id + 1 FROM sheet",
        "SELECT rowid FROM sheet ORDER BY rowid",
        "SELECT id, id * 2 AS twice FROM sheet",
        "SELEC id FROM sheet",
        "SELECT sum(id) FROM sheet",
        "-- only a comment",
        "SELECT CAST(X'41FF42' AS TEXT), CAST(X'41004200' AS TEXT), NULL",
        "ATTACH DATABASE ':memory:' AS other",
        "SELECT load_extension('libm')",
        "SELECT fts3_tokenizer('mine', X'0100000000000000')",
        "PRAGMA TEMP_STORE_DIRECTORY = ''",
        "PRAGMA data_store_directory = '/tmp'",
        "PRAGMA main.temp_store_directory",
        "VACUUM",
        "SELECT printf('%.*c', 300000000, 'x') IS NULL",
        "SELECT length(printf('%.*c', 1000000, 'x')) FROM sheet",
        "SELECT sum(id), group_concat(name, '+') FROM sheet",
        "SELECT 1",
        "SELECT name, amount, 'x' || char(9) || 'y' AS t FROM sheet ORDER BY id",
        "SELECT name FROM sheet WHERE 0",
        "DELETE FROM sheet",
        "SELECT name, amount FROM sheet ORDER BY id DESC",
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 600) SELECT x FROM c",
        "ATTACH '/nonexistent/x.db' AS x",
        "SELECT id AS \"x\xC3\" FROM sheet",
        "SELECT * FROM sheet",
        "SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY city",
        "SELECT COUNT(*) FROM sheet",
        "SELECT region, sum(amount), avg(amount) FROM sheet GROUP BY region ORDER BY region",
    };
}

// Queries over every column: projections, types, comparisons whose answer depends on the column's affinity,
// grouping, ordering with NULLs, windows, joins of the sheet with itself, subqueries, CTEs, compound
// selects, rowids, and statements that must not read in place (writes, pragmas, the schema).
inline std::vector<std::string> generatedQueries(const std::vector<SheetColumnSchema>& columns) {
    // Many of these set no order, or one with ties, and "SELECT id, name ... GROUP BY id" takes
    // name from whichever row SQLite picks. Since answers are compared row by row, they agree only
    // if both ways visit the rows in the same order. Some are meant to fail: abs() of the smallest
    // 64-bit integer overflows, and sheet(1) calls a table as a function. Adjacent string literals
    // join into one query, so a forgotten comma merges two queries without any compiler error.
    std::vector<std::string> queries = {
        "SELECT * FROM sheet",
        "SELECT rowid, * FROM sheet",
        "SELECT _rowid_, oid, rowid FROM sheet WHERE rowid % 7 = 0",
        "SELECT count(*), count(id), count(name) FROM sheet",
        "SELECT * FROM sheet ORDER BY rowid",
        "SELECT * FROM sheet ORDER BY rowid DESC LIMIT 5",
        "SELECT rowid, name FROM sheet ORDER BY rowid DESC",
        "SELECT rowid FROM sheet ORDER BY id, amount DESC, name",
        "SELECT rowid FROM sheet ORDER BY flag DESC, rowid DESC LIMIT 30 OFFSET 4",
        "SELECT a.rowid, b.rowid FROM sheet a, sheet b WHERE a.rowid < 5 AND b.rowid < 5 ORDER BY a.name, b.name",
        "SELECT name, count(*) FROM sheet GROUP BY name HAVING count(*) > 1 ORDER BY count(*) DESC, name",
        "SELECT day, flag, group_concat(rowid), sum(amount) FROM sheet GROUP BY day, flag ORDER BY flag DESC",
        "SELECT * FROM (SELECT name, rowid AS r FROM sheet ORDER BY name) WHERE r > 10",
        "SELECT DISTINCT name FROM sheet ORDER BY name",
        "SELECT DISTINCT name, flag FROM sheet ORDER BY flag",
        "SELECT * FROM sheet WHERE rowid = 3",
        "SELECT name FROM sheet WHERE rowid BETWEEN 5 AND 9",
        "SELECT name FROM sheet WHERE rowid > 100",
        "SELECT * FROM sheet LIMIT 10 OFFSET 5",
        "SELECT * FROM sheet LIMIT -1 OFFSET 100",
        "SELECT max(rowid), min(rowid), sum(rowid) FROM sheet",
        "SELECT * FROM sheet ORDER BY amount, rowid LIMIT 7 OFFSET 3",
        "SELECT * FROM (SELECT * FROM sheet ORDER BY name DESC) LIMIT 5",
        "SELECT id, name FROM sheet GROUP BY id",
        "SELECT typeof(id), typeof(amount), typeof(flag), count(*) FROM sheet GROUP BY 1, 2, 3",
        "SELECT id = '42', amount = '12', flag = 1, name = 5, '5' = name, id < '9', name > 9, day = 12 FROM sheet",
        "SELECT id FROM sheet WHERE id = '42'",
        "SELECT id FROM sheet WHERE id = ' 42 '",
        "SELECT amount FROM sheet WHERE amount = '12'",
        "SELECT amount FROM sheet WHERE amount > '2'",
        "SELECT flag FROM sheet WHERE flag = 1",
        "SELECT flag FROM sheet WHERE flag = 'true'",
        "SELECT name FROM sheet WHERE name = 5",
        "SELECT name FROM sheet WHERE name < 10",
        "SELECT name FROM sheet WHERE name < '\xC3\x89' ORDER BY name",
        "SELECT name FROM sheet ORDER BY name COLLATE NOCASE, rowid",
        "SELECT name FROM sheet ORDER BY name COLLATE RTRIM DESC, rowid",
        "SELECT upper(name), lower(name), length(name), substr(name, 2, 3), instr(name, 'a'), unicode(name), "
        "hex(name), trim(name), replace(name, 'a', 'b') FROM sheet",
        "SELECT a.rowid, b.rowid FROM sheet a JOIN sheet b ON a.id = b.flag",
        "SELECT a.rowid, b.rowid FROM sheet a, sheet b WHERE a.name < b.name AND a.rowid < 20 AND b.rowid < 20",
        "SELECT a.rowid, b.rowid, a.name FROM sheet a, sheet b WHERE a.rowid < 4 AND b.rowid < 4",
        "SELECT a.rowid, b.name FROM sheet a LEFT JOIN sheet b ON a.id = b.mixed",
        "SELECT a.rowid, b.rowid FROM sheet a JOIN sheet b USING (day)",
        "SELECT a.rowid, (SELECT count(*) FROM sheet b WHERE b.id = a.id) FROM sheet a",
        "SELECT a.name, (SELECT b.day FROM sheet b WHERE b.flag = a.flag) FROM sheet a",
        "SELECT rowid FROM sheet WHERE EXISTS (SELECT 1 FROM sheet b WHERE b.id = sheet.amount)",
        "SELECT rowid, name FROM sheet WHERE id IN (SELECT flag FROM sheet)",
        "SELECT rowid FROM sheet WHERE amount > (SELECT avg(amount) FROM sheet)",
        "WITH t AS (SELECT id, amount FROM sheet WHERE amount > 1) SELECT * FROM t ORDER BY amount, id",
        "WITH t AS MATERIALIZED (SELECT name FROM sheet) SELECT * FROM t",
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 10) "
        "SELECT n, (SELECT name FROM sheet WHERE rowid = n) FROM r",
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT * FROM r, sheet "
        "WHERE sheet.rowid < 3",
        "SELECT name FROM sheet UNION SELECT day FROM sheet",
        "SELECT id FROM sheet INTERSECT SELECT flag FROM sheet",
        "SELECT id FROM sheet EXCEPT SELECT mixed FROM sheet",
        "SELECT name FROM sheet UNION ALL SELECT name FROM sheet",
        "SELECT value, name FROM json_each('[1, 2, 3]') JOIN sheet ON sheet.id = value",
        "SELECT sheet.rowid, j.value FROM sheet, json_each('[\"a\", \"b\"]') AS j WHERE sheet.rowid < 4",
        "SELECT rowid, row_number() OVER (ORDER BY amount), rank() OVER (ORDER BY name), "
        "sum(amount) OVER (PARTITION BY flag ORDER BY rowid), lag(name) OVER (ORDER BY rowid), "
        "lead(id, 2) OVER (ORDER BY rowid), first_value(day) OVER (PARTITION BY mixed) FROM sheet",
        "SELECT rowid, ntile(4) OVER w, cume_dist() OVER w FROM sheet WINDOW w AS (ORDER BY id)",
        "SELECT total(amount), sum(amount), avg(amount), min(amount), max(amount) FROM sheet",
        "SELECT abs(-9223372036854775807 - 1)",
        "SELECT * FROM sheet WHERE rowid IN (1, 3, 5) ORDER BY name",
        "SELECT * FROM sheet AS s WHERE s.rowid < 3",
        "SELECT * FROM main.sheet WHERE rowid < 3",
        "SELECT * FROM SHEET WHERE ROWID < 3",
        "SELECT * FROM temp.sheet",
        "SELECT * FROM sheets",
        "SELECT nosuch FROM sheet",
        "SELECT * FROM sheet(1)",
        "SELECT 1; DELETE FROM sheet",
        "EXPLAIN QUERY PLAN SELECT * FROM sheet",
        "PRAGMA table_info(sheet)",
        "PRAGMA table_xinfo(sheet)",
        "SELECT * FROM pragma_table_info('sheet')",
        "SELECT type, name, sql FROM sqlite_schema",
        "SELECT count(*) FROM sqlite_master",
        "SELECT changes(), total_changes(), last_insert_rowid()",
        "SELECT sqlite_offset(id) IS NULL FROM sheet LIMIT 3",
        "SELECT * FROM pragma_table_list",
        "DELETE FROM sheet WHERE id > 1",
        "UPDATE sheet SET id = 1 WHERE rowid = 2",
        "INSERT INTO sheet (id) VALUES (1)",
        "CREATE TABLE t AS SELECT * FROM sheet",
        "BEGIN",
        "COMMIT",
        "ANALYZE",
        "REINDEX",
        "VACUUM INTO '/nonexistent/x.db'",
    };
    // Adds 127 queries for each column: ten projections, groupings and orderings, 108 comparisons
    // with literals, and nine filters, windows and joins. With seven columns that makes 889, so a
    // line added here costs seven queries, and a literal added to the list below costs 42.
    for (const auto& column : columns) {
        // Writes the name as an SQL identifier, doubling the quotes inside: say "hi" becomes "say
        // ""hi""". The quoting has to be exact, because SQLite may take a double-quoted name that
        // matches no column for a string, and the query would then run on a constant.
        std::string c = "\"";
        for (const char ch : column.name) c += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        c += "\"";
        queries.push_back("SELECT " + c + ", typeof(" + c + "), quote(" + c + "), length(" + c + "), hex(" + c +
                          ") FROM sheet");
        queries.push_back("SELECT " + c + ", count(*), sum(" + c + "), total(" + c + "), avg(" + c + "), min(" + c +
                          "), max(" + c + "), group_concat(rowid) FROM sheet GROUP BY " + c);
        // The rowid is selected too, so the order of rows with equal values is part of the answer
        // and is compared.
        queries.push_back("SELECT " + c + ", rowid FROM sheet ORDER BY " + c);
        queries.push_back("SELECT " + c + ", rowid FROM sheet ORDER BY " + c + " DESC");
        // SQLite puts NULLs first in ascending order by default, so this asks for the opposite
        // placement, with ties broken from the last row backwards.
        queries.push_back("SELECT " + c + " FROM sheet ORDER BY " + c + " NULLS LAST, rowid DESC");
        queries.push_back("SELECT DISTINCT " + c + " FROM sheet");
        queries.push_back("SELECT " + c + ", count(*), group_concat(rowid) FROM sheet GROUP BY " + c + " ORDER BY " +
                          c + " DESC");
        queries.push_back("SELECT rowid, " + c + " FROM sheet ORDER BY " + c + " DESC, name LIMIT 25");
        queries.push_back("SELECT " + c + ", flag, total(amount) FROM sheet GROUP BY " + c + ", flag");
        // Forces each value through arithmetic, concatenation and casts, where the text a cell was
        // read from and its stored type both show in the answer. Text that only begins like a
        // number, such as "12abc", is the telling case.
        queries.push_back("SELECT " + c + " + 0, " + c + " || '', CAST(" + c + " AS INTEGER), CAST(" + c +
                          " AS REAL), CAST(" + c + " AS TEXT), " + c + " * 1.0, -" + c + " FROM sheet");
        // Several numbers appear both bare and quoted, as 12.0 and '12.0', because the column's
        // affinity decides whether the quoted one is converted before comparing. With NULL the
        // operators part ways: "= NULL" selects nothing, while "IS NULL" selects the rows without
        // a value.
        for (const char* literal : {"0", "1", "'1'", "'abc'", "1.5", "'1.5'", "NULL", "''", "' 42 '", "42", "-0.0",
                                    "'2024-01-15'", "10", "'10'", "'5'", "12.0", "'12.0'", "9223372036854775807"})
            for (const char* op : {"=", "<", ">=", "<>", "IS", "IS NOT"})
                queries.push_back("SELECT rowid, " + c + " FROM sheet WHERE " + c + " " + op + " " + literal);
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " IS NULL");
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " LIKE '%a%'");
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " GLOB '*1*'");
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " BETWEEN 1 AND 10");
        // The list mixes integers, text and a real, so one lookup has to deal with values of
        // several types.
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " IN (1, '2', 'abc', 42.0, 'true')");
        queries.push_back("SELECT rowid FROM sheet WHERE " + c + " IN (SELECT " + c + " FROM sheet WHERE rowid < 10)");
        // row_number gives equal values different numbers in the order they arrive, while
        // dense_rank gives them the same one, so both the handling of ties and the comparison
        // itself are tested.
        queries.push_back("SELECT rowid, " + c + ", row_number() OVER (ORDER BY " + c +
                          "), dense_rank() OVER (ORDER BY " + c + " DESC) FROM sheet");
        // Only the left side is limited, which keeps the number of pairs down while still matching
        // against the whole sheet.
        queries.push_back("SELECT a.rowid, b.rowid FROM sheet a JOIN sheet b ON a." + c + " = b." + c +
                          " WHERE a.rowid < 30");
        // Compares each column with id, so columns of different affinity meet in one condition.
        // Both sides stop below rowid 10, which leaves at most 81 pairs.
        queries.push_back("SELECT a.rowid, b.rowid FROM sheet a JOIN sheet b ON a." + c +
                          " < b.id WHERE a.rowid < 10 "
                          "AND b.rowid < 10");
    }
    return queries;
}

// Queries whose answer needs no row kept (SheetSQLStreamedAggregate's form): every column as the key of a count,
// sum, total, average, minimum and maximum of every column (sums only of columns not stored as text), without a
// key, with two keys, and written in the ways SQLite reads alike.
// Queries of that form whose answer SQLite finishes from the groups: values rounded, and groups ordered by output
// columns, named by alias or as written, ascending or descending, with many ties in the ORDER BY's values (whose
// order follows the direction the ORDER BY gives the GROUP BY, or not, as the terms go).
inline std::vector<std::string> finishedQueries() {
    // In "count(*) AS id ... GROUP BY id ORDER BY id" the grouping uses the column and the
    // ordering uses the alias, so the groups come sorted by their counts. The alias "N" must match
    // n, since names ignore case even in quotes. The digits given to round() include -1, which
    // SQLite treats as 0, and the text '2', which it converts. The condition id <
    // 9223372036854775807 keeps the largest 64-bit integer, and anything sorting above it, out of
    // the rounded sums.
    return {
        "SELECT flag, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, AVG(id) AS q FROM sheet GROUP BY flag "
        "ORDER BY total DESC;",
        "SELECT name, count(*) AS n FROM sheet GROUP BY name ORDER BY n DESC",
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY count(*)",
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY name DESC",
        "SELECT count(*) AS n FROM sheet GROUP BY name ORDER BY n",
        "SELECT name, count(*) AS n FROM sheet GROUP BY name ORDER BY \"N\" ASC",
        "SELECT count(*) AS id, id AS n FROM sheet GROUP BY id ORDER BY id",
        "SELECT day, mixed, count(*) c FROM sheet GROUP BY day, mixed ORDER BY c DESC",
        "SELECT day, mixed, count(*) c FROM sheet GROUP BY day, mixed ORDER BY c DESC, day",
        "SELECT day, mixed, count(*) c FROM sheet GROUP BY day, mixed ORDER BY mixed DESC, c",
        "SELECT mixed, day, count(*) FROM sheet GROUP BY day, mixed ORDER BY day DESC, mixed DESC",
        "SELECT flag, min(name) AS lo, max(name) hi FROM sheet GROUP BY flag ORDER BY lo DESC, hi",
        "SELECT id, round(avg(amount)) AS a, round(max(amount), 1), round(min(mixed), -1), round(total(id), '2') "
        "FROM sheet GROUP BY id ORDER BY a DESC, round(max(amount), 1)",
        "SELECT flag, round(sum(id)) AS s FROM sheet GROUP BY flag ORDER BY s",
        "SELECT flag, round(sum(id), 1) AS s FROM sheet WHERE id < 9223372036854775807 GROUP BY flag ORDER BY s",
        "SELECT round(sum(amount), 2) AS total, count(*) FROM sheet",
        "SELECT ROUND(SUM(amount), 3) FROM sheet WHERE id > 3",
        "SELECT mixed, round(avg(amount), 2) AS a FROM sheet WHERE amount <> 0 GROUP BY mixed ORDER BY a DESC",
    };
}

// Puts the list together in four steps: fixed queries on spelling and bare keys, the finished
// queries, each column as a key against each column as an argument, and WHERE clauses. With seven
// columns this gives 9 + 18 + 56 + 147 = 230 queries.
inline std::vector<std::string> streamedQueries(const std::vector<SheetColumnSchema>& columns) {
    // The spellings vary on purpose: keywords and names in mixed case, columns with and without
    // the table name, a closing semicolon, and identifiers in brackets, backticks and double
    // quotes. In "count(*) AS id ... GROUP BY id" the key is still the column and not the alias.
    std::vector<std::string> queries = {
        "SELECT count(*) FROM sheet",
        "SELECT count(*), count(id), count(name) FROM sheet",
        "select Count(*) n, SUM(sheet.amount) AS \"s\", sheet.flag as f, day FROM sheet group by sheet.flag, "
        "DAY order by flag, sheet.day ASC;",
        "SELECT [mixed], `day`, max(\"say \"\"hi\"\"\"), avg(mixed) FROM sheet GROUP BY mixed, day",
        "SELECT id, count(*) FROM sheet GROUP BY id ORDER BY id",
        "SELECT name FROM sheet GROUP BY name",
        "SELECT count(*) AS id FROM sheet GROUP BY id",
        // A key beside one min() or max() comes from the row that last set it; beside several, from the row that
        // last set the last one.
        "SELECT id, max(amount) FROM sheet GROUP BY id",
        "SELECT mixed, min(name), max(flag), day FROM sheet GROUP BY day, mixed",
    };
    const auto finished = finishedQueries();
    queries.insert(queries.end(), finished.begin(), finished.end());
    // Quotes a name by the same rule as generatedQueries, so the column whose name holds quotes
    // can be used as a key and as an argument.
    const auto quoted = [](const std::string& name) {
        std::string text = "\"";
        for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
        return text + "\"";
    };
    // Returns the select list for one argument column. It captures quoted by reference and so is
    // usable only inside this function.
    const auto aggregates = [&](const SheetColumnSchema& column) {
        const std::string a = quoted(column.name);
        std::string list = "count(" + a + "), min(" + a + "), max(" + a + ")";
        // Columns with text affinity get only count, min and max. Sums and averages over text are
        // outside this form and appear in heldQueries, as "SELECT sum(name), avg(name)".
        if (SheetSQLStoredValue::affinity(column.inferredType) != SheetSQLStoredValue::Affinity::text)
            list += ", sum(" + a + "), total(" + a + "), avg(" + a + ")";
        return list;
    };
    // Makes eight queries per column: one without a key, which treats the whole sheet as one
    // group, and one for each argument column, the key itself included.
    for (const auto& column : columns) {
        queries.push_back("SELECT " + aggregates(column) + " FROM sheet");
        const std::string key = quoted(column.name);
        for (const auto& argument : columns)
            queries.push_back("SELECT " + key + ", count(*), " + aggregates(argument) + " FROM sheet GROUP BY " + key);
    }
    // A WHERE of comparisons with literals of every kind, each meant as SQLite compares them with that column.
    const char* literals[] = {"0",
                              "1",
                              "'1'",
                              "'abc'",
                              "1.5",
                              "'1.5'",
                              "''",
                              "' 42 '",
                              "42",
                              "-0.0",
                              "-7",
                              "1e3",
                              "'10'",
                              "12.0",
                              "'12.0'",
                              "'2024-01-15'",
                              "9223372036854775807",
                              "-9223372036854775808",
                              "9007199254740993",
                              "'9007199254740993'",
                              "'\xC3\x89'"};
    // Includes both spellings of equal and of unequal, which SQLite reads alike. The remainder
    // taken below is this list's length, so a new operator needs the 8 changed with it, or it is
    // not used.
    const char* comparisons[] = {"=", "<", ">=", "<>", "!=", ">", "<=", "=="};
    // Runs on across columns and is not reset. The 21 literals shift the operator by five places
    // from one column to the next, so a given literal meets a different operator in each of the
    // seven columns: 0 is tested with "=" on id and, at n = 21, with ">" on amount.
    std::size_t n = 0;
    for (const auto& column : columns)
        for (const char* literal : literals) {
            const std::string c = quoted(column.name), where = " WHERE " + c + " " + comparisons[n % 8] + " " + literal;
            // Takes three query shapes in turn: no key, flag as the key with a second condition,
            // and the tested column as its own key. The first three queries use id = 0, id < 1 and
            // id >= '1'. Because 21 is a multiple of 3, a literal keeps its shape from column to
            // column; adding one literal changes that and reshuffles the operators too.
            queries.push_back(n % 3 == 0   ? "SELECT count(*), " + aggregates(column) + " FROM sheet" + where
                              : n % 3 == 1 ? "SELECT flag, count(*), " + aggregates(column) + " FROM sheet" + where +
                                                 " AND id <> 3 GROUP BY flag"
                                           : "SELECT " + c + ", count(*), max(name) FROM sheet" + where + " GROUP BY " +
                                                 c + " ORDER BY " + c);
            ++n;
        }
    return queries;
}

// Queries near that form whose answer needs the rows held (or that fail), which are answered over them.
inline std::vector<std::string> heldQueries() {
    // Most entries change one detail of a streamed query: the literal on the left of the
    // comparison, a hexadecimal number, a sign before it, OR, a collation, HAVING, LIMIT or a
    // column number in place of a name. With two arguments min() is an ordinary function and no
    // aggregate, so "min(id, amount)" returns a value for each row. Others are errors, such as
    // round() with three arguments, total(*) and grouping by an unknown column, and there the
    // failure is what has to match.
    return {
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY name COLLATE NOCASE",
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY count(*) + 1",
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY 2",
        "SELECT name, count(*) AS n FROM sheet GROUP BY name ORDER BY n NULLS LAST",
        "SELECT name FROM sheet GROUP BY name ORDER BY count(*)",
        "SELECT name, count(*) FROM sheet GROUP BY name ORDER BY sum(amount)",
        "SELECT count(*) FROM sheet ORDER BY count(*) DESC",
        "SELECT round(id), count(*) FROM sheet GROUP BY id",
        "SELECT round(sum(amount), id) FROM sheet",
        "SELECT round(sum(amount), 2, 3) FROM sheet",
        "SELECT round(sum(amount), 2) + 1 FROM sheet",
        "SELECT name, count(*) FROM sheet GROUP BY name HAVING count(*) > 1",
        "SELECT count(*) FROM sheet WHERE id > 3 OR id < 1",
        "SELECT count(*) FROM sheet WHERE 3 < id",
        "SELECT count(*) FROM sheet WHERE id > amount",
        "SELECT count(*) FROM sheet WHERE id IS NULL",
        "SELECT count(*) FROM sheet WHERE id > 0x10",
        "SELECT count(*) FROM sheet WHERE id > +3",
        "SELECT count(*) FROM sheet WHERE id > - '3'",
        "SELECT count(*) FROM sheet WHERE abs(id) > 3",
        "SELECT count(*) FROM sheet WHERE id > 3 COLLATE NOCASE",
        "SELECT count(*) FROM sheet WHERE name = 'a' COLLATE NOCASE",
        "SELECT count(*) FROM sheet WHERE id BETWEEN 1 AND 3",
        "SELECT count(*) FROM sheet WHERE id IN (1, 2)",
        "SELECT count(*) FROM sheet WHERE name LIKE 'a%'",
        "SELECT count(*) FROM sheet WHERE id = x'00'",
        "SELECT count(*) FROM sheet WHERE rowid > 3",
        "SELECT name, count(*) FROM sheet WHERE id > 3 GROUP BY name HAVING count(*) > 1",
        "SELECT name, count(*) FROM sheet GROUP BY name LIMIT 3",
        "SELECT count(DISTINCT name) FROM sheet",
        "SELECT sum(id + 1) FROM sheet",
        "SELECT name, amount, count(*) FROM sheet GROUP BY name",
        "SELECT count(*) FROM sheet; DELETE FROM sheet",
        "SELECT sum(name), avg(name) FROM sheet",
        "SELECT total(*) FROM sheet",
        "SELECT min(id, amount) FROM sheet",
        "SELECT count(*) FROM sheet AS s",
        "SELECT id, count(*) FROM sheet GROUP BY id COLLATE NOCASE",
        "SELECT id, count(*) FROM sheet GROUP BY 1",
        "SELECT count(*) FROM sheet GROUP BY nothing",
        "SELECT group_concat(name) FROM sheet",
        "SELECT * FROM sheet",
    };
}

// Queries that read the rows once, in order, each alone, and so may be answered by the sheet's first rows
// (SheetSQLEngine::firstRowsLimit), with the LIMIT each asks for.
inline std::vector<std::pair<std::string, std::int64_t>> firstRowsQueries() {
    // The number beside each query is the LIMIT as written. A missing or negative one counts as
    // unlimited and is given as INT64_MAX, while 0 stays 0. An OFFSET is not added in: "LIMIT 7
    // OFFSET 3" is listed with 7, although ten matching rows have to be passed to answer it. With
    // a WHERE clause, more rows may be read than the limit says, since those that fail the
    // condition do not count towards it.
    return {
        {"SELECT * FROM sheet LIMIT 5", 5},
        {"SELECT * FROM sheet", INT64_MAX},
        {"SELECT * FROM sheet LIMIT 0", 0},
        {"SELECT * FROM sheet LIMIT -1", INT64_MAX},
        {"SELECT id, name FROM sheet WHERE amount > 2 LIMIT 7 OFFSET 3", 7},
        {"select name, id + 1, upper(name), rowid FROM sheet where id >= 3 and name <> 'x' limit 40", 40},
        {"SELECT rowid, day, typeof(mixed) FROM sheet WHERE flag LIMIT 9", 9},
        {"SELECT id, amount * 2, name || '!' FROM sheet WHERE id = 42 OR amount < 0 LIMIT 3", 3},
        {"SELECT \"say \"\"hi\"\"\", mixed FROM sheet WHERE mixed IS NOT NULL AND day BETWEEN '2023' AND '2025' "
         "LIMIT 25 OFFSET 1",
         25},
        {"SELECT CASE WHEN id > 3 THEN name ELSE day END, abs(id) FROM sheet WHERE name LIKE '%a%' LIMIT 11", 11},
    };
}

// Queries near that form whose answer needs more than the first rows, or reads them otherwise.
inline std::vector<std::string> notFirstRowsQueries() {
    // Sorting, grouping and an average over the sheet need rows beyond the first few, and a
    // condition on rowid can go straight to a row and not read in order. Others differ in the
    // limit itself, which is a subquery or the sum 2 + 3 and not a plain number, or involve a
    // second table or no sheet at all. The list also holds a write, an EXPLAIN and an unknown
    // column, so a check for the form has to turn away more than well-formed selects.
    return {
        "SELECT * FROM sheet ORDER BY name LIMIT 5",
        "SELECT DISTINCT name FROM sheet LIMIT 5",
        "SELECT name, count(*) FROM sheet GROUP BY name LIMIT 5",
        "SELECT count(*) FROM sheet LIMIT 5",
        "SELECT * FROM sheet WHERE rowid = 5",
        "SELECT * FROM sheet WHERE rowid > 5 LIMIT 3",
        "SELECT * FROM sheet WHERE amount > (SELECT avg(amount) FROM sheet) LIMIT 3",
        "SELECT * FROM sheet WHERE id IN (SELECT flag FROM sheet) LIMIT 3",
        "SELECT * FROM sheet WHERE id IN (1, 2, 3, 4) LIMIT 3",
        "SELECT * FROM sheet LIMIT (SELECT count(*) FROM sheet)",
        "SELECT * FROM sheet LIMIT 2 + 3",
        "SELECT rowid, row_number() OVER () FROM sheet LIMIT 3",
        "SELECT name FROM sheet UNION ALL SELECT name FROM sheet LIMIT 3",
        "SELECT a.rowid FROM sheet a, sheet b LIMIT 3",
        "SELECT * FROM sheet AS s, json_each('[1]') LIMIT 3",
        "SELECT name FROM sqlite_master LIMIT 1",
        "SELECT sqlite_offset(id) FROM sheet LIMIT 3",
        "SELECT 1 LIMIT 1",
        "EXPLAIN SELECT * FROM sheet LIMIT 1",
        "DELETE FROM sheet LIMIT 1",
        "SELECT nosuch FROM sheet LIMIT 1",
    };
}

}  // namespace zuva::test
