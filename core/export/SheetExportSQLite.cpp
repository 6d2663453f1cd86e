// The SQLite file: a new database with one table of the rows.
#include "core/export/SheetExportEngine.h"

#include <system_error>

#include "core/export/SheetExportRows.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteSchema.h"
#include "core/sqlite/SQLiteSheetInsert.h"
#include "core/sqlite/SheetSQLError.h"

namespace zuva {

void SheetExportEngine::exportToSQLite(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                       std::string_view tableName, const std::filesystem::path& destination) {
    // A file left at the destination goes, with the journal files an earlier database may have left; a
    // folder is never removed.
    std::error_code ignored;
    if (!std::filesystem::is_directory(destination, ignored)) std::filesystem::remove(destination, ignored);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path companion = destination;
        companion += suffix;
        if (!std::filesystem::is_directory(companion, ignored)) std::filesystem::remove(companion, ignored);
    }

    const std::string path = destination.string();
    // The connection never leaves this call, so it needs no locking of its own.
    const SQLiteDatabaseHandle db =
        openSQLiteDatabase(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!db) throw SheetSQLError::engineInitFailed("Could not create SQLite database at " + path + ".");

    const std::string table = SQLiteSchema::quotedIdentifier(sqlTableName(tableName));
    const std::string create = "CREATE TABLE " + table + " (" + SQLiteSchema::columnDefinitions(columns) + ");";
    if (sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed("Failed creating table in SQLite export.");

    SQLiteSheetInsert insert(db.get(), table, columns, SQLiteBindingRules::file);
    if (!insert.prepared()) throw SheetSQLError::engineInitFailed("Failed preparing SQLite insert statement.");

    sqlite3_exec(db.get(), "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    SheetExportRows::forEachPaddedRow(columns.size(), rows,
                                      [&](std::size_t, const std::vector<std::string_view>& values) {
                                          insert.insertRow([&](std::size_t j) { return values[j]; });
                                      });
    sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, nullptr);
}

}  // namespace zuva
