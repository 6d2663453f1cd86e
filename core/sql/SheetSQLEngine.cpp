#include "core/sql/SheetSQLEngine.h"

#include <string>

#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteSchema.h"
#include "core/sqlite/SQLiteSheetInsert.h"
#include "core/sqlite/SQLiteText.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// The query may hold only ATTACH of the private temporary database that a plain VACUUM uses: attaching a
// named file, and VACUUM INTO (which attaches its target), would create or change files outside the call.
int refuseAttachingFiles(void*, int action, const char* fileName, const char*, const char*, const char*) {
    if (action == SQLITE_ATTACH && fileName && fileName[0] != '\0') return SQLITE_DENY;
    return SQLITE_OK;
}

// A private in-memory database, configured for a query that comes from outside.
SQLiteDatabaseHandle openPrivateDatabase() {
    // The connection never leaves this call's thread, so SQLite's per-connection mutex is not needed.
    SQLiteDatabaseHandle db =
        openSQLiteDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!db) throw SheetSQLError::engineInitFailed("Failed to initialize in-memory SQLite engine.");
    // The query comes from outside: no extensions, no tokenizer pointers, no writes to SQLite's own internals.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_exec(db.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; PRAGMA temp_store = MEMORY;", nullptr,
                 nullptr, nullptr);
    return db;
}

// The table `sheet`, filled in one transaction. A row SQLite refuses is left out; the query still runs.
void loadSheet(sqlite3* db, const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    const std::string create = "CREATE TABLE sheet (" + SQLiteSchema::columnDefinitions(columns) + ");";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
    SQLiteSheetInsert insert(db, "sheet", columns, SQLiteBindingRules::query);
    if (!insert.prepared()) throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));

    sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        insert.insertRow([&](std::size_t i) { return i < row.size() ? row[i] : std::string_view{}; });
        return true;
    });
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
}

// The query compiled under the authorizer; only its first statement.
SQLiteStatementHandle prepareQuery(sqlite3* db, const std::string& query) {
    sqlite3_set_authorizer(db, refuseAttachingFiles, nullptr);
    SQLiteStatementHandle statement = prepareSQLiteStatement(db, query);
    if (!statement) throw SheetSQLError::queryFailed(SQLiteText::errorMessage(db));
    return statement;
}

std::vector<std::string> resultColumns(sqlite3_stmt* statement) {
    const int columnCount = sqlite3_column_count(statement);
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        columns.push_back(name ? SQLiteText::text(name) : "col_" + std::to_string(i + 1));
    }
    return columns;
}

// Steps the query until it is done or `maxRows` rows are collected.
SheetRows collectRows(sqlite3* db, sqlite3_stmt* statement, std::int64_t maxRows) {
    const int columnCount = sqlite3_column_count(statement);
    SheetRowsBuilder collected(static_cast<std::size_t>(columnCount));
    std::string repaired;
    for (std::int64_t count = 0; count < maxRows; ++count) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) throw SheetSQLError::queryFailed(SQLiteText::errorMessage(db));
        for (int i = 0; i < columnCount; ++i) collected.appendCell(SQLiteText::columnText(statement, i, repaired));
        collected.endRow();
    }
    return collected.finish();
}

}  // namespace

SheetSQLResult SheetSQLEngine::execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                       SheetRows rows, std::int64_t maxResultRows) const {
    // A copy, so that SQLite reads the query up to its end or its first NUL like any C string.
    const std::string query(ZuvaUnicode::trimmedView(sql));
    if (query.empty()) throw SheetSQLError::queryFailed("SQL query is empty.");
    if (columns.empty()) throw SheetSQLError::queryFailed("No sheet columns loaded.");

    const double start = ZuvaClock::monotonicSeconds();
    const SQLiteDatabaseHandle db = openPrivateDatabase();
    loadSheet(db.get(), columns, rows);
    rows = SheetRows();  // the table holds the cells now

    const SQLiteStatementHandle statement = prepareQuery(db.get(), query);
    SheetSQLResult result;
    result.columns = resultColumns(statement.get());
    result.rows = collectRows(db.get(), statement.get(), maxResultRows);
    const double end = ZuvaClock::monotonicSeconds();

    result.elapsedMs = (end - start) * 1000.0;
    result.engineName = std::string(engineName);
    return result;
}

}  // namespace zuva
