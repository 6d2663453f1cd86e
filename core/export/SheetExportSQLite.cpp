// The SQLite file: a new database with one table of the rows, built beside the destination and put in its
// place only once every step has succeeded.
#include "core/export/SheetExportEngine.h"

#include <system_error>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteSchema.h"
#include "core/sqlite/SQLiteSheetInsert.h"
#include "core/sqlite/SQLiteText.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaAtomicFile.h"

namespace zuva {
namespace {

[[noreturn]] void writeFailed(sqlite3* db) {
    throw SheetSQLError::engineInitFailed("Failed writing SQLite export (" + SQLiteText::errorMessage(db) + ").");
}

void execute(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) writeFailed(db);
}

// The database at `file`, every step checked: a full disk or a failed write is an error, never a short table.
void buildDatabase(const std::filesystem::path& file, const std::string& shownPath,
                   const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                   const std::string& table, const ZuvaCancellationToken* cancel) {
    // The connection never leaves this call, so it needs no locking of its own.
    SQLiteDatabaseHandle db =
        openSQLiteDatabase(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!db) throw SheetSQLError::engineInitFailed("Could not create SQLite database at " + shownPath + ".");
    // The file is new and private until it is complete: a journal would only slow it down.
    execute(db.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");

    const std::string create = "CREATE TABLE " + table + " (" + SQLiteSchema::columnDefinitions(columns) + ");";
    if (sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed("Failed creating table in SQLite export.");
    SQLiteSheetInsert insert(db.get(), table, columns, SQLiteBindingRules::file);
    if (!insert.prepared()) throw SheetSQLError::engineInitFailed("Failed preparing SQLite insert statement.");

    execute(db.get(), "BEGIN TRANSACTION;");
    SheetExportRows::forEachPaddedRow(columns.size(), rows, 0, rows.rowCount(),
                                      [&](std::size_t index, const std::vector<std::string_view>& values) {
                                          if (!goesOnAt(index, cancel)) throw SheetWorkCancelled();
                                          if (insert.insertRow([&](std::size_t j) { return values[j]; }) != SQLITE_DONE)
                                              writeFailed(db.get());
                                      });
    execute(db.get(), "COMMIT;");
    insert.finish();
    if (sqlite3_close(db.get()) != SQLITE_OK) writeFailed(db.get());
    (void)db.release();
}

}  // namespace

void SheetExportEngine::exportToSQLite(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                       std::string_view tableName, const std::filesystem::path& destination,
                                       const ZuvaCancellationToken* cancel) {
    const std::string path = destination.string();
    std::error_code ignored;
    // A folder is never replaced.
    if (std::filesystem::is_directory(destination, ignored))
        throw SheetSQLError::engineInitFailed("Could not create SQLite database at " + path + ".");
    const std::string table = SQLiteSchema::quotedIdentifier(sqlTableName(tableName));
    SheetExportWriters::naming(destination, [&] {
        ZuvaAtomicFile::replaceDocument(destination, [&](const std::filesystem::path& temporary) {
            buildDatabase(temporary, path, columns, rows, table, cancel);
            // A journal an earlier database left would be taken for the new file's and roll it back.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                std::filesystem::path companion = destination;
                companion += suffix;
                if (!std::filesystem::is_directory(companion, ignored)) std::filesystem::remove(companion, ignored);
            }
        });
    });
}

}  // namespace zuva
