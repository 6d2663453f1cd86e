/*
 * Checks SQLite's bytes before handing them on, so that only invalid UTF-8 pays for a repair.
 */
#include "core/sqlite/SQLiteText.h"

#include <cstring>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

std::string_view SQLiteText::columnText(sqlite3_stmt* statement, int column, std::string& scratch) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return {};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // Null for a value that is not NULL can mean that SQLite ran out of memory converting it.
    if (!bytes) return {};
    const std::string_view value(bytes, std::strlen(bytes));
    // No copy: the view points into SQLite's own memory and `scratch` is left alone.
    if (ZuvaUnicode::isValidUTF8(value)) return value;
    scratch = ZuvaUnicode::repairedUTF8(value);
    return scratch;
}

std::string SQLiteText::text(const char* bytes) {
    if (!bytes) return {};
    const std::string_view value(bytes);
    return ZuvaUnicode::isValidUTF8(value) ? std::string(value) : ZuvaUnicode::repairedUTF8(value);
}

std::string SQLiteText::errorMessage(sqlite3* db) {
    // The empty handle of a failed open gives null here, hence the fixed sentence.
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? text(message) : std::string("Unknown SQLite error");
}

}  // namespace zuva
