#pragma once
// The value a copied table holds for one typed cell (SQLiteTypedCell) once the column's affinity has been
// applied on insert, so that a table read in place can return exactly that value:
// - INTEGER affinity (integer and boolean columns): text that reads as a number becomes an integer, or a real
//   when it is no exact 64-bit integer;
// - REAL affinity (decimal columns): text that reads as a number becomes a real; every real is stored as an
//   integer when it is one, which turns -0.0 into 0.0 when it is read back;
// - TEXT affinity: text stays text.
// Which text reads as a number is SQLite's own rule, asked of SQLite itself (sqlite3_value_numeric_type) for
// every text that might be one; the cheap common cases are answered without it.
#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "core/model/SheetColumnType.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva {

class SheetSQLStoredValue {
public:
    enum class Affinity { integer, real, text };

    static Affinity affinity(SheetColumnType type);

    // The stored value as a typed cell (its text, if any, still points into the cell). Not thread-safe: one
    // object per connection. Inline: it runs for every cell a query reads, and a cell passed whole to a call is
    // written to memory field by field and read back at once, which stalls.
    SQLiteTypedCell stored(Affinity affinity, SQLiteTypedCell typed) {
        switch (typed.kind) {
            case SQLiteTypedCell::Kind::null: return typed;
            case SQLiteTypedCell::Kind::integer:
                return affinity == Affinity::real ? realValue(static_cast<double>(typed.integer)) : typed;
            case SQLiteTypedCell::Kind::real:
                if (affinity == Affinity::integer) return integerKept(typed.real);
                return affinity == Affinity::real ? realValue(storedReal(typed.real)) : typed;
            case SQLiteTypedCell::Kind::text:
                return affinity == Affinity::text ? typed : numericText(affinity, typed.text);
        }
        return typed;
    }

    // The number SQLite takes text for where it needs one (sqlite3_value_double): the number the text begins
    // with, or 0. Asked of SQLite itself.
    double real(std::string_view text);

    static SQLiteTypedCell integerValue(std::int64_t value) {
        SQLiteTypedCell cell;
        cell.kind = SQLiteTypedCell::Kind::integer;
        cell.integer = value;
        return cell;
    }
    static SQLiteTypedCell realValue(double value) {
        SQLiteTypedCell cell;
        cell.kind = SQLiteTypedCell::Kind::real;
        cell.real = value;
        return cell;
    }

    // A real as a REAL column holds it.
    static double storedReal(double value) { return value == 0.0 ? 0.0 : value; }

private:
    // A real as an INTEGER-affinity column keeps it.
    static SQLiteTypedCell integerKept(double value);
    // A text that may read as a number, as a column of integer or real affinity keeps it.
    SQLiteTypedCell numericText(Affinity affinity, std::string_view text);
    // The type sqlite3_value_numeric_type gives `text` (SQLITE_INTEGER, SQLITE_FLOAT or SQLITE_TEXT) and the number.
    int numericType(std::string_view text, std::int64_t& integer, double& real);

    // SQLite's value of "SELECT ?1" with `text` bound: a copy, freed by the caller.
    sqlite3_value* echoed(std::string_view text);

    // A private connection for "SELECT ?1", made the first time a text needs SQLite's rule.
    SQLiteDatabaseHandle db_;
    SQLiteStatementHandle echo_;
};

}  // namespace zuva
