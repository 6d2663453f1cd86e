#pragma once
// Binds a sheet's typed cells (SQLiteTypedCell) to a prepared "INSERT … VALUES (?, …)" of one parameter per
// column and steps it, one row at a time. The cells must outlive the step that reads them: SQLite is not
// asked to copy them.
#include <cstddef>
#include <sqlite3.h>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva {

class SQLiteSheetInsert {
public:
    // Prepares the insert into `table` (written as given, quoted by the caller when it must be); check
    // prepared() before inserting.
    SQLiteSheetInsert(sqlite3* db, std::string_view table, const std::vector<SheetColumnSchema>& columns,
                      SQLiteBindingRules rules);

    bool prepared() const { return statement_ != nullptr; }

    // Binds cellAt(0) … cellAt(columns − 1) (std::string_view each) and steps once; the step's result.
    template <typename CellAt>
    int insertRow(CellAt&& cellAt) {
        sqlite3_stmt* statement = statement_.get();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < types_.size(); ++i)
            bindCell(statement, static_cast<int>(i + 1), types_[i], cellAt(i));
        return sqlite3_step(statement);
    }

    // Finalises the statement, whose last bindings still point into the caller's cells.
    void finish() { statement_.reset(); }

private:
    // Inline: it runs for every cell of every row the engine loads.
    void bindCell(sqlite3_stmt* statement, int parameter, SheetColumnType type, std::string_view cell) const {
        const SQLiteTypedCell typed = SQLiteTypedCell::of(type, cell, rules_);
        switch (typed.kind) {
            case SQLiteTypedCell::Kind::null: sqlite3_bind_null(statement, parameter); return;
            case SQLiteTypedCell::Kind::integer: sqlite3_bind_int64(statement, parameter, typed.integer); return;
            case SQLiteTypedCell::Kind::real: sqlite3_bind_double(statement, parameter, typed.real); return;
            case SQLiteTypedCell::Kind::text:
                sqlite3_bind_text64(statement, parameter, typed.text.data(), typed.text.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
                return;
        }
    }

    SQLiteStatementHandle statement_;
    std::vector<SheetColumnType> types_;
    SQLiteBindingRules rules_;
};

}  // namespace zuva
