/*
 * Puts each raw pointer into its owning handle before looking at the result code, so that a failed
 * open or compile still frees whatever SQLite made.
 */
#include "core/sqlite/SQLiteHandles.h"

namespace zuva {

SQLiteDatabaseHandle openSQLiteDatabase(const char* path, int flags) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(path, &opened, flags, nullptr);
    SQLiteDatabaseHandle db(opened);
    if (result != SQLITE_OK) db.reset();
    return db;
}

SQLiteStatementHandle prepareSQLiteStatement(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
    SQLiteStatementHandle statement(prepared);
    if (result != SQLITE_OK) statement.reset();
    return statement;
}

}  // namespace zuva
