#include "core/sql/SheetSQLEngine.h"

#include "core/sql/SQLiteHandles.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/read/DialectDetector.h"
#include "core/sql/SheetSQLError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

using Connection = SQLiteDatabaseHandle;
using Statement = SQLiteStatementHandle;

std::string sqliteMessage(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? ZuvaUnicode::repairedUTF8(message) : std::string("Unknown SQLite error");
}

// Text as SQLite reports it, up to its first NUL, with invalid UTF-8 replaced by U+FFFD.
std::string sqliteText(const char* text) {
    if (!text) return {};
    const std::string_view bytes(text);
    return ZuvaUnicode::isValidUTF8(bytes) ? std::string(bytes) : ZuvaUnicode::repairedUTF8(bytes);
}

// The query may hold only ATTACH of the private temporary database that a plain VACUUM uses: attaching a
// named file, and VACUUM INTO (which attaches its target), would create or change files outside the call.
int refuseAttachingFiles(void*, int action, const char* fileName, const char*, const char*, const char*) {
    if (action == SQLITE_ATTACH && fileName && fileName[0] != '\0') return SQLITE_DENY;
    return SQLITE_OK;
}

// The cell is the sheet's own text and outlives the insert step, so SQLite need not copy it before storing.
// Only the text before a NUL counts, as for any C string.
void bindText(sqlite3_stmt* insert, int parameter, std::string_view cell) {
    const void* nul = std::memchr(cell.data(), 0, cell.size());
    const std::size_t length = nul ? static_cast<const char*>(nul) - cell.data() : cell.size();
    sqlite3_bind_text(insert, parameter, cell.data(), static_cast<int>(length), SQLITE_STATIC);
}

// Spaces, tabs and the other Unicode space separators around a whole number are allowed; line breaks are not.
std::optional<std::int64_t> integerValue(std::string_view cell) {
    const auto plain = [](unsigned char byte) { return byte > 0x20 && byte < 0x80; };
    if (!plain(static_cast<unsigned char>(cell.front())) || !plain(static_cast<unsigned char>(cell.back())))
        cell = ZuvaUnicode::trimmedView(cell, ZuvaTrimSet::whitespace);
    if (cell.empty()) return std::nullopt;
    return ZuvaNumbers::parseInt64(cell);
}

void bindCell(sqlite3_stmt* insert, int parameter, SheetColumnType type, std::string_view cell) {
    if (cell.empty()) {
        sqlite3_bind_null(insert, parameter);
        return;
    }
    switch (type) {
        case SheetColumnType::integer:
            if (const auto value = integerValue(cell)) {
                sqlite3_bind_int64(insert, parameter, *value);
                return;
            }
            break;
        case SheetColumnType::decimal:
            if (const auto value = DialectDetector::parseNumericValue(cell)) {
                sqlite3_bind_double(insert, parameter, *value);
                return;
            }
            break;
        case SheetColumnType::boolean:
        case SheetColumnType::date:
        case SheetColumnType::text: break;
    }
    bindText(insert, parameter, cell);
}

std::string quotedIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

SheetSQLResult SheetSQLEngine::execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                       SheetRows rows, std::int64_t maxResultRows) const {
    // A copy, so that SQLite reads the query up to its end or its first NUL like any C string.
    const std::string query(ZuvaUnicode::trimmedView(sql));
    if (query.empty()) throw SheetSQLError::queryFailed("SQL query is empty.");
    if (columns.empty()) throw SheetSQLError::queryFailed("No sheet columns loaded.");

    const double start = ZuvaClock::monotonicSeconds();

    // The connection never leaves this call's thread, so SQLite's per-connection mutex is not needed.
    sqlite3* opened = nullptr;
    const int openResult =
        sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(opened);
    if (openResult != SQLITE_OK || !db)
        throw SheetSQLError::engineInitFailed("Failed to initialize in-memory SQLite engine.");
    // The query comes from outside: no extensions, no tokenizer pointers, no writes to SQLite's own internals.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);

    sqlite3_exec(db.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; PRAGMA temp_store = MEMORY;", nullptr,
                 nullptr, nullptr);

    std::string create = "CREATE TABLE sheet (";
    std::string insertSQL = "INSERT INTO sheet VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            create += ", ";
            insertSQL += ", ";
        }
        create += quotedIdentifier(columns[i].name);
        create += ' ';
        create += sqliteAffinity(columns[i].inferredType);
        insertSQL += '?';
    }
    create += ");";
    insertSQL += ");";
    if (sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(sqliteMessage(db.get()));

    sqlite3_stmt* prepared = nullptr;
    const int insertResult = sqlite3_prepare_v2(db.get(), insertSQL.c_str(), -1, &prepared, nullptr);
    Statement insert(prepared);
    if (insertResult != SQLITE_OK || !insert) throw SheetSQLError::engineInitFailed(sqliteMessage(db.get()));

    std::vector<SheetColumnType> types;
    types.reserve(columns.size());
    for (const auto& column : columns) types.push_back(column.inferredType);

    sqlite3_exec(db.get(), "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        for (std::size_t i = 0; i < types.size(); ++i) {
            const std::string_view cell = i < row.size() ? row[i] : std::string_view{};
            bindCell(insert.get(), static_cast<int>(i + 1), types[i], cell);
        }
        sqlite3_step(insert.get());  // a row SQLite refuses is left out; the query still runs
        return true;
    });
    sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, nullptr);
    insert.reset();  // its last bindings point into the rows
    rows = SheetRows();

    sqlite3_set_authorizer(db.get(), refuseAttachingFiles, nullptr);
    prepared = nullptr;
    const int queryResult = sqlite3_prepare_v2(db.get(), query.c_str(), -1, &prepared, nullptr);
    Statement statement(prepared);
    if (queryResult != SQLITE_OK || !statement) throw SheetSQLError::queryFailed(sqliteMessage(db.get()));

    SheetSQLResult result;
    const int columnCount = sqlite3_column_count(statement.get());
    result.columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        result.columns.push_back(name ? sqliteText(name) : "col_" + std::to_string(i + 1));
    }

    SheetRowsBuilder collected(static_cast<std::size_t>(columnCount));
    std::int64_t collectedRows = 0;
    while (collectedRows < maxResultRows) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) throw SheetSQLError::queryFailed(sqliteMessage(db.get()));
        for (int i = 0; i < columnCount; ++i) {
            if (sqlite3_column_type(statement.get(), i) == SQLITE_NULL) {
                collected.appendCell({});
                continue;
            }
            collected.appendCell(sqliteText(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i))));
        }
        collected.endRow();
        ++collectedRows;
    }
    const double end = ZuvaClock::monotonicSeconds();

    result.rows = collected.finish();
    result.elapsedMs = (end - start) * 1000.0;
    result.engineName = std::string(engineName);
    return result;
}

}  // namespace zuva
