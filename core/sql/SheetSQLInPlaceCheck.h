#pragma once
// Whether a query may read the sheet in place (SheetSQLTable) and still give exactly what the copied table
// gives. It may when, compiled over the copied table's schema, it only reads: it reads no table but `sheet`,
// asks no pragma, and calls no function that reports on the connection
// rather than on values (rows changed, last rowid, a row's offset in the file); and when SQLite plans it over
// the virtual table step for step as over the copied table, so that rows come in the same order.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace zuva::SheetSQLInPlaceCheck {

// What one statement asked for while it compiled, fed by the engine's authorizer.
class Footprint {
public:
    void record(int action, const char* first, const char* second, const char* database);
    bool readsOnly() const { return readsOnly_; }

private:
    bool readsOnly_ = true;
};

// The query plan of the statement `text` on `db` (EXPLAIN QUERY PLAN), one line per step with its depth,
// the virtual table's index details left out; none when it cannot be had.
std::optional<std::vector<std::string>> plan(sqlite3* db, const char* text);

// The statement `text` compiled on `db` as SQLite's program (EXPLAIN), one line for each instruction with its
// operands; none when it cannot be had. Two statements of the same program give the same answer.
std::optional<std::vector<std::string>> program(sqlite3* db, const char* text);

// Whether the plan over the virtual table takes the copied table's steps in the same order. It may leave out
// a sort for an ORDER BY or GROUP BY: the virtual table then hands its rows over in that sort's order.
bool samePlan(const std::vector<std::string>& copied, const std::vector<std::string>& inPlace);

}  // namespace zuva::SheetSQLInPlaceCheck
