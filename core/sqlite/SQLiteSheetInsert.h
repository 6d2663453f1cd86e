#pragma once
// Binds a sheet's typed cells to a prepared "INSERT … VALUES (?, …)" of one parameter per column and steps it,
// one row at a time. An empty cell is NULL; an integer column's whole number is an integer, a decimal
// column's number (DialectDetector::parseNumericValue) a double; every other cell is text. The cells must
// outlive the step that reads them: SQLite is not asked to copy them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <vector>

#include "core/model/DialectNumberReading.h"
#include "core/model/SheetColumnSchema.h"
#include "core/sqlite/SQLiteHandles.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

// The SQL engine and the export bind two cells differently, on purpose. The engine's table is what a query
// sees: text is a C string there (up to its first NUL, as the query itself is read), and a whole number may
// stand between any Unicode spaces. The export is the user's file: a text cell is stored byte for byte, and
// an integer cell is trimmed only of spaces and tabs, the rule of the SQL script export, whose literal is
// that trimmed text, so that the SQLite file and the script hold the same values.
struct SQLiteBindingRules {
    ZuvaTrimSet integerTrim;
    bool textEndsAtNUL;

    static const SQLiteBindingRules query;
    static const SQLiteBindingRules file;
};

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
        if (cell.empty()) {
            sqlite3_bind_null(statement, parameter);
            return;
        }
        if (type == SheetColumnType::integer) {
            if (const auto value = wholeNumber(cell, rules_.integerTrim)) {
                sqlite3_bind_int64(statement, parameter, *value);
                return;
            }
        } else if (type == SheetColumnType::decimal) {
            if (const auto value = DialectDetector::parseNumericValue(cell)) {
                sqlite3_bind_double(statement, parameter, *value);
                return;
            }
        }
        std::size_t length = cell.size();
        if (rules_.textEndsAtNUL)
            if (const void* nul = std::memchr(cell.data(), 0, cell.size()))
                length = static_cast<std::size_t>(static_cast<const char*>(nul) - cell.data());
        sqlite3_bind_text64(statement, parameter, cell.data(), length, SQLITE_STATIC, SQLITE_UTF8);
    }

    // The cell as a whole number once the rules' spaces around it are gone.
    static std::optional<std::int64_t> wholeNumber(std::string_view cell, ZuvaTrimSet trim) {
        // Visible ASCII at both ends needs no trimming under any set.
        const auto visible = [](unsigned char byte) { return byte > 0x20 && byte < 0x80; };
        if (!visible(static_cast<unsigned char>(cell.front())) || !visible(static_cast<unsigned char>(cell.back())))
            cell = ZuvaUnicode::trimmedView(cell, trim);
        if (cell.empty()) return std::nullopt;
        return ZuvaNumbers::parseInt64(cell);
    }

    SQLiteStatementHandle statement_;
    std::vector<SheetColumnType> types_;
    SQLiteBindingRules rules_;
};

}  // namespace zuva
