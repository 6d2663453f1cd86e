#pragma once
// Owning handles for SQLite connections and prepared statements, and the two calls that make them.
#include <memory>
#include <sqlite3.h>
#include <string>

namespace zuva {

struct SQLiteConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct SQLiteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SQLiteDatabaseHandle = std::unique_ptr<sqlite3, SQLiteConnectionCloser>;
using SQLiteStatementHandle = std::unique_ptr<sqlite3_stmt, SQLiteStatementFinalizer>;

// The connection sqlite3_open_v2 makes; empty when it fails (a connection it made anyway is closed).
SQLiteDatabaseHandle openSQLiteDatabase(const char* path, int flags);
// The first statement of `sql` (read up to its end or its first NUL, as any C string), compiled; empty when
// it does not compile or holds no statement (only a comment).
SQLiteStatementHandle prepareSQLiteStatement(sqlite3* db, const std::string& sql);

}  // namespace zuva
