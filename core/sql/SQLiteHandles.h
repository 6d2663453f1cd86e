#pragma once
// Owning handles for SQLite connections and prepared statements.
#include <memory>
#include <sqlite3.h>

namespace zuva {

struct SQLiteConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct SQLiteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SQLiteDatabaseHandle = std::unique_ptr<sqlite3, SQLiteConnectionCloser>;
using SQLiteStatementHandle = std::unique_ptr<sqlite3_stmt, SQLiteStatementFinalizer>;

}  // namespace zuva
