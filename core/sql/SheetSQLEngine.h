#pragma once
// Runs one SQL query over a sheet held in memory. Every call copies the sheet into a table named `sheet` of
// a private in-memory SQLite database, runs the query there and closes the database again: nothing survives
// the call, and a query that writes changes only that copy.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/sql/SheetSQLResult.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SheetSQLEngine final {
public:
    static constexpr std::string_view engineName = "SQLite 3 (:memory:)";
    // The most cell text a result may hold; a query asking for more fails instead of exhausting memory.
    static constexpr std::size_t maxResultBytes = std::size_t{256} << 20;
    // How long the studio lets a query run before it gives up on it.
    static constexpr std::chrono::seconds studioTimeLimit{120};
    using Deadline = std::chrono::steady_clock::time_point;

    SheetSQLEngine() = default;

    // Only the first statement of `sql` runs. At most `maxResultRows` rows are collected (none when it is
    // zero or less), and at most maxResultBytes of their text. Throws SheetSQLError; cancelled() when
    // `cancellation` is cancelled before the call ends, timedOut() when it runs past `deadline`. Safe to call
    // from several threads at once.
    // `rows` is taken by value (a copy shares the caller's cells): once they are in the table the call lets
    // go of them, so a caller that moves its rows in does not hold the sheet twice while the query runs.
    SheetSQLResult execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                           std::int64_t maxResultRows,
                           const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr,
                           std::optional<Deadline> deadline = std::nullopt) const;
};

}  // namespace zuva
