#include "core/read/SQLiteSheetReader.h"

#include "core/sql/SQLiteHandles.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

using Database = SQLiteDatabaseHandle;
using Statement = SQLiteStatementHandle;

Statement prepare(sqlite3* database, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

std::vector<std::string> tableNames(sqlite3* database) {
    std::vector<std::string> names;
    const Statement statement = prepare(
        database,
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (!statement) return names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        if (const auto* text = sqlite3_column_text(statement.get(), 0))
            names.emplace_back(reinterpret_cast<const char*>(text));
    return names;
}

std::string quotedIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// The text SQLite renders for a value, up to its first NUL, invalid UTF-8 replaced.
std::string_view cellText(sqlite3_stmt* statement, int column, std::string& repaired) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    const std::string_view value(text, std::strlen(text));
    if (ZuvaUnicode::isValidUTF8(value)) return value;
    repaired = ZuvaUnicode::repairedUTF8(value);
    return repaired;
}

}  // namespace

SheetReadResult SQLiteSheetReader::read(const std::filesystem::path& path,
                                        const std::optional<std::string>& tableNameOverride) {
    // Refuses, with the reason, a file that cannot be opened or is no regular file (a FIFO would block).
    { const MappedFile probe(path); }
    sqlite3* opened = nullptr;
    // An absolute path can never be taken for a "file:" URI.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    const int status = sqlite3_open_v2(absolute.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    Database database(opened);
    if (status != SQLITE_OK || !database)
        throw SheetReaderError::sqliteFailed("Could not open SQLite database at " + path.filename().string() + ".");

    SheetReadResult result;
    result.availableSheetNames = tableNames(database.get());
    if (result.availableSheetNames.empty()) throw SheetReaderError::emptyFile();

    std::string table = result.availableSheetNames.front();
    if (tableNameOverride)
        for (const auto& name : result.availableSheetNames)
            if (name == *tableNameOverride) table = name;

    const Statement statement =
        prepare(database.get(), "SELECT * FROM " + quotedIdentifier(table) + " LIMIT " + std::to_string(rowLimit));
    if (!statement) throw SheetReaderError::sqliteFailed("Failed querying table " + table + ".");

    const int columnCount = sqlite3_column_count(statement.get());
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        result.headers.push_back(name ? std::string(name) : "col_" + std::to_string(i + 1));
    }
    SheetRowsBuilder builder(static_cast<std::size_t>(columnCount));
    std::string repaired;
    // The first step that is not a row (done, or an error) ends the reading.
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        for (int i = 0; i < columnCount; ++i) builder.appendCell(cellText(statement.get(), i, repaired));
        builder.endRow();
    }
    result.rows = builder.finish();
    result.activeSheetName = table;
    return result;
}

}  // namespace zuva
