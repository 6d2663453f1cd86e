#pragma once
// Runs one SQL query over a sheet held in memory. Every call copies the sheet into a table named `sheet` of
// a private in-memory SQLite database, runs the query there and closes the database again: nothing survives
// the call, and a query that writes changes only that copy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/sql/SheetSQLResult.h"

namespace zuva {

class SheetSQLEngine final {
public:
    static constexpr std::string_view engineName = "SQLite 3 (:memory:)";

    SheetSQLEngine() = default;

    // Only the first statement of `sql` runs. At most `maxResultRows` rows are collected (none when it is
    // zero or less). Throws SheetSQLError. Safe to call from several threads at once.
    // `rows` is taken by value (a copy shares the caller's cells): once they are in the table the call lets
    // go of them, so a caller that moves its rows in does not hold the sheet twice while the query runs.
    SheetSQLResult execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                           std::int64_t maxResultRows) const;
};

}  // namespace zuva
