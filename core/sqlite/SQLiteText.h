#pragma once
// Text that SQLite hands back (values, column names, error messages), as valid UTF-8: SQLite returns the
// bytes a database holds, which need not be UTF-8.
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace zuva::SQLiteText {

// The text SQLite renders for column `column` of the current row, up to its first NUL, invalid UTF-8
// replaced by U+FFFD (the repaired copy is kept in `scratch`); empty for NULL. Valid until the next step or
// the next use of `scratch`.
std::string_view columnText(sqlite3_stmt* statement, int column, std::string& scratch);
// A C string from SQLite (a column name, a message), invalid UTF-8 replaced; empty for none.
std::string text(const char* bytes);
// The connection's last error message, or "Unknown SQLite error" when there is none.
std::string errorMessage(sqlite3* db);

}  // namespace zuva::SQLiteText
