/*
 * Builds small SQLite databases with plain SQL and checks what the reader makes of them: which
 * tables and views are listed, which one is read, how values become cells, and where reading
 * stops. The databases are written through execute and closed before readSheet or
 * SQLiteSheetReader opens them by path. Most tests share the fixture's shop database, made anew
 * for each test, so views added by one are not seen by another.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/read/SQLiteSheetReader.h"
#include "core/read/SheetReaderError.h"
#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using namespace test;

void execute(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* database = nullptr;
    // Opening creates the file when it does not exist, which is how the tests make their
    // databases.
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    char* error = nullptr;
    const int status = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases it. The database is closed before the last assertion,
    // since a failed one returns at once and would leave it open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(database);
    ASSERT_EQ(status, SQLITE_OK) << message;
}

SheetReaderErrorCode errorCode(const std::filesystem::path& path) {
    try {
        readSheet(path);
    } catch (const SheetReaderError& error) {
        return error.code();
    }
    ADD_FAILURE() << path << " was read";
    // Reached only after the failure above was recorded; the value just completes the function.
    return SheetReaderErrorCode::unreadableFile;
}

class SQLiteReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Table b is created before a, so reading a first shows that names decide and not the
        // order of creation. The blob X'6869' is the two bytes "hi"; NULL and the empty string
        // both become empty cells.
        execute(database, R"(
            CREATE TABLE b (x INTEGER);
            INSERT INTO b VALUES (1);
            CREATE TABLE a (id INTEGER, name TEXT, score REAL, data BLOB, note TEXT);
            INSERT INTO a VALUES (1, 'Ayşe', 2.5, X'6869', NULL), (2, 'Bob', -0.125, NULL, '');
            CREATE VIEW v AS SELECT name, id * 10 AS tens FROM a ORDER BY id;
            CREATE TABLE "odd ""name""" (k TEXT);
            INSERT INTO "odd ""name""" VALUES ('quoted');
            CREATE TABLE empty (p TEXT, q INTEGER);
        )");
    }
    test::TemporaryFolder folder;
    // Built from folder, so it has to stay declared after it.
    std::filesystem::path database = folder / "shop.sqlite";
};

TEST_F(SQLiteReaderTest, ReadsTheFirstTableByNameAndListsAll) {
    const auto payload = readSheet(database);
    EXPECT_EQ(payload.metadata.availableSheetNames, (Names{"a", "b", "empty", "odd \"name\"", "v"}));
    EXPECT_EQ(payload.metadata.activeSheetName, "a");
    EXPECT_EQ(payload.metadata.format, SheetFormatKind::sqlite);
    EXPECT_EQ(columnNames(payload), (Names{"id", "name", "score", "data", "note"}));
    EXPECT_EQ(cells(payload), (Rows{{"1", "Ayşe", "2.5", "hi", ""}, {"2", "Bob", "-0.125", "", ""}}));
    EXPECT_EQ(test::columnTypes(payload)[0], "INT");
}

TEST_F(SQLiteReaderTest, OverrideMustMatchExactly) {
    struct Case {
        std::string override;
        std::string active;
        Rows rows;
    };
    // A name that matches nothing is not an error: both "A" and "missing" end at a, the first
    // table by name. The quoted name has to be escaped again when the reader puts it into a query.
    const std::vector<Case> cases = {
        {"v", "v", {{"Ayşe", "10"}, {"Bob", "20"}}},
        {"A", "a", {{"1", "Ayşe", "2.5", "hi", ""}, {"2", "Bob", "-0.125", "", ""}}},
        {"odd \"name\"", "odd \"name\"", {{"quoted"}}},
        {"missing", "a", {{"1", "Ayşe", "2.5", "hi", ""}, {"2", "Bob", "-0.125", "", ""}}},
    };
    for (const auto& c : cases) {
        const auto payload = readSheet(database, c.override);
        EXPECT_EQ(payload.metadata.activeSheetName, c.active) << c.override;
        EXPECT_EQ(cells(payload), c.rows) << c.override;
    }
}

TEST_F(SQLiteReaderTest, TableWithoutRowsGivesItsColumns) {
    const auto payload = readSheet(database, "empty");
    EXPECT_EQ(columnNames(payload), (Names{"p", "q"}));
    EXPECT_TRUE(payload.rows.empty());
}

TEST_F(SQLiteReaderTest, DatabasesWithoutUserTablesAreEmpty) {
    const auto internalOnly = folder / "internal.db";
    // AUTOINCREMENT makes SQLite create its own table sqlite_sequence, which remains after t is
    // dropped, so the file holds a table but none of the user's.
    execute(internalOnly,
            "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO t DEFAULT VALUES; DROP TABLE t;");
    EXPECT_EQ(errorCode(internalOnly), SheetReaderErrorCode::emptyFile);

    // Not a database at all: it opens, but its table list cannot be read.
    const auto text = folder / "notes.db";
    test::writeFile(text, "just some text, not a database\n");
    EXPECT_EQ(errorCode(text), SheetReaderErrorCode::emptyFile);
}

// Only names beginning with "sqlite_" (in any case) are SQLite's own.
TEST_F(SQLiteReaderTest, TablesNamedMuchAsSQLitesOwnAreListed) {
    const auto path = folder / "stats.db";
    // In a LIKE pattern the underscore stands for any one character, so 'sqlite_%' would hide both
    // of these tables as well.
    execute(path, "CREATE TABLE SQLiteStats (n INTEGER); INSERT INTO SQLiteStats VALUES (7);"
                  "CREATE TABLE sqlite1 (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO sqlite1 DEFAULT VALUES;");
    const auto payload = readSheet(path);
    // Capitals sort before small letters here; an order that ignored case would put sqlite1 first
    // and make it the table that is read.
    EXPECT_EQ(payload.metadata.availableSheetNames, (Names{"SQLiteStats", "sqlite1"}));  // no sqlite_sequence
    EXPECT_EQ(cells(payload), (Rows{{"7"}}));
}

TEST_F(SQLiteReaderTest, ReadsAtMostTheRowLimit) {
    const auto big = folder / "big.sqlite3";
    execute(
        big,
        "CREATE TABLE n (i INTEGER); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300000)"
        " INSERT INTO n SELECT i FROM c;");
    const auto payload = readSheet(big);
    ASSERT_EQ(payload.rows.size(), 250000u);
    // Rows count from 0, so row 249999 holds 250000: the first 250000 of the 300000 rows are kept,
    // in order.
    EXPECT_EQ(payload.rows.cell(249999, 0), "250000");
}

// A view is a query the file brings along: one that never ends is stopped, and reported, not waited for.
TEST_F(SQLiteReaderTest, AViewThatNeverEndsIsStoppedWithAClearError) {
    // count(*) gives no row until its input ends, so a limit checked only between rows would never
    // be reached; the running query itself has to be interrupted.
    execute(database, "CREATE VIEW endless AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                      "SELECT count(*) AS n FROM r;");
    try {
        // The limit of 200 ms keeps the test short and appears in the message as 0.2 seconds.
        SQLiteSheetReader::read(database, "endless", std::chrono::milliseconds(200));
        ADD_FAILURE() << "read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::sqliteFailed);
        EXPECT_STREQ(error.what(), "Reading endless took longer than 0.2 seconds and was stopped.");
    }
    // Tables of the same file are still read under the same limit.
    EXPECT_EQ(SQLiteSheetReader::read(database, "b", std::chrono::milliseconds(200)).rows.rowCount(), 1u);
}

// Rows after a value too long to read are not dropped silently: the read fails, naming the cause.
TEST_F(SQLiteReaderTest, AValuePastTheLengthLimitFailsTheRead) {
    // Table b holds the single row 1, so the view's first row carries a blob one byte over the
    // limit and the row "after" follows it. A reader that took the error for the end of the data
    // would return without that row.
    execute(database, "CREATE VIEW huge AS SELECT x, CASE WHEN x = 1 THEN zeroblob(" +
                          std::to_string(SQLiteSheetReader::valueByteLimit + 1) +
                          ") ELSE 'small' END AS v FROM b "
                          "UNION ALL SELECT 2, 'after';");
    try {
        SQLiteSheetReader::read(database, "huge");
        ADD_FAILURE() << "read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::sqliteFailed);
        EXPECT_STREQ(error.what(), "Reading huge stopped at a value longer than 256 MiB.");
    }
}

}  // namespace
}  // namespace zuva
