#include "core/read/SQLiteSheetReader.h"

#include <string_view>
#include <vector>

#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteInterrupter.h"
#include "core/sqlite/SQLiteSchema.h"
#include "core/sqlite/SQLiteText.h"
#include "kit/platform/ZuvaNumbers.h"

namespace zuva {

namespace {

std::vector<std::string> tableNames(sqlite3* database) {
    std::vector<std::string> names;
    // SQLite's own tables begin with "sqlite_" in any case; the underscore is escaped, or "sqlite1" and
    // "SQLiteStats" would be hidden too.
    const SQLiteStatementHandle statement =
        prepareSQLiteStatement(database, "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    if (!statement) return names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        if (const auto* text = sqlite3_column_text(statement.get(), 0))
            names.emplace_back(reinterpret_cast<const char*>(text));
    return names;
}

}  // namespace

SheetReadResult SQLiteSheetReader::read(const std::filesystem::path& path,
                                        const std::optional<std::string>& tableNameOverride,
                                        std::chrono::milliseconds limit, const SheetReadProgress* progress) {
    // How many rows pass between two looks at a cancelled read.
    constexpr std::size_t cancelCheckRows = 4096;
    // Refuses, with the reason, a file that cannot be opened or is no regular file (a FIFO would block).
    { const MappedFile probe(path); }
    // An absolute path can never be taken for a "file:" URI.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    const SQLiteDatabaseHandle database = openSQLiteDatabase(absolute.c_str(), SQLITE_OPEN_READONLY);
    if (!database)
        throw SheetReaderError::sqliteFailed("Could not open SQLite database at " + path.filename().string() + ".");
    sqlite3_limit(database.get(), SQLITE_LIMIT_LENGTH, valueByteLimit);
    const SQLiteInterrupter interrupter(database.get(), nullptr, std::chrono::steady_clock::now() + limit);

    SheetReadResult result;
    result.availableSheetNames = tableNames(database.get());
    if (result.availableSheetNames.empty()) throw SheetReaderError::emptyFile();

    std::string table = result.availableSheetNames.front();
    if (tableNameOverride)
        for (const auto& name : result.availableSheetNames)
            if (name == *tableNameOverride) table = name;

    const SQLiteStatementHandle statement =
        prepareSQLiteStatement(database.get(), "SELECT * FROM " + SQLiteSchema::quotedIdentifier(table) + " LIMIT " +
                                                   std::to_string(rowLimit));
    if (!statement) throw SheetReaderError::sqliteFailed("Failed querying table " + table + ".");

    const int columnCount = sqlite3_column_count(statement.get());
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        result.headers.push_back(name ? std::string(name) : "col_" + std::to_string(i + 1));
    }
    SheetRowsBuilder builder(static_cast<std::size_t>(columnCount));
    std::string repaired;
    // The first step that is not a row (done, or an error) ends the reading; running out of time fails it.
    int step;
    std::size_t rowsRead = 0;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (progress && rowsRead++ % cancelCheckRows == 0) progress->stopIfCancelled();
        for (int i = 0; i < columnCount; ++i) builder.appendCell(SQLiteText::columnText(statement.get(), i, repaired));
        builder.endRow();
    }
    if (step == SQLITE_INTERRUPT || interrupter.reason() != SQLiteInterrupter::Reason::none)
        throw SheetReaderError::sqliteFailed("Reading " + table + " took longer than " +
                                             ZuvaNumbers::shortest(static_cast<double>(limit.count()) / 1000.0) +
                                             " seconds and was stopped.");
    // A value past the length limit ends the steps as an error does, yet the rows after it are there to be read.
    if (step == SQLITE_TOOBIG)
        throw SheetReaderError::sqliteFailed("Reading " + table + " stopped at a value longer than " +
                                             std::to_string(valueByteLimit >> 20) + " MiB.");
    result.rows = builder.finish();
    result.activeSheetName = table;
    return result;
}

}  // namespace zuva
