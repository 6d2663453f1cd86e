#include "core/sql/SheetSQLStoredValue.h"

#include <limits>

#include "core/sqlite/SheetSQLError.h"

namespace zuva {
namespace {

// The leading bytes SQLite skips before a number (sqlite3Isspace).
bool isSQLiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// False only for text that SQLite cannot read as a number: after its spaces and one sign, a number starts
// with a digit or a point.
bool mayBeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSQLiteSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
}

// A real as an INTEGER-affinity column keeps it: an integer when it is exactly one, short of both ends of
// the 64-bit range (SQLite's own rule for turning a stored real into an integer).
bool exactInteger(double value, std::int64_t& integer) {
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    if (value <= static_cast<double>(smallest))
        integer = smallest;
    else if (value >= static_cast<double>(largest))
        integer = largest;
    else
        integer = static_cast<std::int64_t>(value);
    return value == static_cast<double>(integer) && integer > smallest && integer < largest;
}

}  // namespace

SheetSQLStoredValue::Affinity SheetSQLStoredValue::affinity(SheetColumnType type) {
    const std::string_view word = sqliteAffinity(type);
    if (word == "INTEGER") return Affinity::integer;
    if (word == "REAL") return Affinity::real;
    return Affinity::text;
}

SQLiteTypedCell SheetSQLStoredValue::integerKept(double value) {
    std::int64_t integer = 0;
    return exactInteger(value, integer) ? integerValue(integer) : realValue(value);
}

SQLiteTypedCell SheetSQLStoredValue::numericText(Affinity affinity, std::string_view text) {
    SQLiteTypedCell typed;
    typed.kind = SQLiteTypedCell::Kind::text;
    typed.text = text;
    if (!mayBeNumber(text)) return typed;
    // Plain digits (a boolean column's 0 and 1) are the same integer under SQLite's rule.
    if (affinity == Affinity::integer)
        if (const auto value = ZuvaNumbers::parseInt64(text)) return integerValue(*value);
    std::int64_t integer = 0;
    double real = 0;
    switch (numericType(text, integer, real)) {
        case SQLITE_INTEGER: return stored(affinity, integerValue(integer));
        case SQLITE_FLOAT: return stored(affinity, realValue(real));
        default: return typed;
    }
}

double SheetSQLStoredValue::real(std::string_view text) {
    sqlite3_value* value = echoed(text);
    const double real = sqlite3_value_double(value);
    sqlite3_value_free(value);
    return real;
}

int SheetSQLStoredValue::numericType(std::string_view text, std::int64_t& integer, double& real) {
    sqlite3_value* value = echoed(text);
    const int type = sqlite3_value_numeric_type(value);
    integer = sqlite3_value_int64(value);
    real = sqlite3_value_double(value);
    sqlite3_value_free(value);
    return type;
}

sqlite3_value* SheetSQLStoredValue::echoed(std::string_view text) {
    if (!echo_) {
        db_ = openSQLiteDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        if (db_) echo_ = prepareSQLiteStatement(db_.get(), "SELECT ?1");
        if (!echo_) throw SheetSQLError::engineInitFailed("Failed to initialize in-memory SQLite engine.");
    }
    sqlite3_stmt* echo = echo_.get();
    sqlite3_bind_text64(echo, 1, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_value* value =
        sqlite3_step(echo) == SQLITE_ROW ? sqlite3_value_dup(sqlite3_column_value(echo, 0)) : nullptr;
    sqlite3_reset(echo);
    sqlite3_clear_bindings(echo);
    if (!value) throw SheetSQLError::engineInitFailed("Failed to initialize in-memory SQLite engine.");
    return value;
}

}  // namespace zuva
