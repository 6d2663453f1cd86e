#pragma once
// Runs one SQL query over a sheet held in memory, as if the sheet were a table named `sheet` of a private
// in-memory SQLite database: nothing survives the call, and a query that writes changes only its own copy.
//
// A query that only reads (SELECT, with its subqueries, CTEs, joins and window functions) reads the rows where
// they lie, through a virtual table that answers every cell, rowid, type and error as the copied table
// would (SheetSQLTable, SheetSQLInPlaceCheck). A grouped count, sum, average, total, minimum or maximum
// (SheetSQLStreamedAggregate) is answered from the rows handed over part by part on every thread instead. Every
// other statement, and any query whose answer might differ that way, gets a fresh table filled with a copy of the
// rows, as it always has.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/sql/SheetSQLResult.h"
#include "core/sql/SheetSQLStreamedAggregate.h"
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

    // How a query reaches the rows: `automatic` reads them in place whenever that gives the copy's answer;
    // `copying` always fills a table with them (the reference the in-place reading is compared with);
    // `inPlace` reads them in place or fails where `automatic` would copy (the check that a sheet is read
    // where it lies).
    enum class Strategy { automatic, copying, inPlace };

    explicit SheetSQLEngine(Strategy strategy = Strategy::automatic) : strategy_(strategy) {}

    // Only the first statement of `sql` runs. At most `maxResultRows` rows are collected (none when it is
    // zero or less), and at most maxResultBytes of their text. Throws SheetSQLError; cancelled() when
    // `cancellation` is cancelled before the call ends, timedOut() when it runs past `deadline`. Safe to call
    // from several threads at once.
    // `rows` is taken by value (a copy shares the caller's cells): a query that copies them lets go of them
    // once they are in its table, so a caller that moves its rows in does not hold the sheet twice.
    SheetSQLResult execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                           std::int64_t maxResultRows,
                           const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr,
                           std::optional<Deadline> deadline = std::nullopt) const;
    // The same over the rows `order` names (indices into `rows`, each at most once), in that order, as if
    // they were the whole sheet. `order` must stay valid for the call.
    SheetSQLResult execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                           std::span<const std::uint32_t> order, std::int64_t maxResultRows,
                           const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr,
                           std::optional<Deadline> deadline = std::nullopt) const;

    // Whether execute() would read the rows of a sheet with these columns in place for `sql` (short of a
    // row too large for it, which makes it copy after all). False for a query that does not compile.
    bool readsInPlace(std::string_view sql, const std::vector<SheetColumnSchema>& columns) const;

    // When the answer to `sql` over a sheet with these columns needs no row kept (a grouped count, sum, average,
    // total, minimum or maximum, SheetSQLStreamedAggregate), what takes the sheet's rows part by part; null when
    // the query needs the rows held (execute()), and always for a strategy other than `automatic`.
    std::unique_ptr<SheetSQLStreamedAggregate> streamedAggregate(std::string_view sql,
                                                                 const std::vector<SheetColumnSchema>& columns) const;
    // When `sql` over a sheet with these columns reads its rows once, in order, each alone (a SELECT with at most a
    // WHERE and a LIMIT: no sort, grouping, aggregate, subquery or seek), so that the sheet's first rows answer it
    // once they give as many rows as it asks for: that number, its LIMIT (INT64_MAX when it has none). Its answer
    // over the first rows is then execute()'s over them when that holds min(LIMIT, maxResultRows) rows. None for any
    // other query, and always for a strategy other than `automatic`.
    std::optional<std::int64_t> firstRowsLimit(std::string_view sql,
                                               const std::vector<SheetColumnSchema>& columns) const;
    // Whether `sql` compiles over a sheet with these columns (its first statement). Throws
    // SheetSQLError::engineInitFailed where SQLite refuses such a table.
    bool compiles(std::string_view sql, const std::vector<SheetColumnSchema>& columns) const;
    // Whether `sql` compiles over a sheet of the `wider` columns (`columns`, then more) to the very program it
    // compiles to over `columns`, so that rows that end before the further columns answer it as rows of them all do.
    // False for a query that does not compile. Throws SheetSQLError::engineInitFailed where SQLite refuses a table of
    // the wider columns (two names that differ only in case), as execute() over them does.
    bool answersAlikeOver(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                          const std::vector<SheetColumnSchema>& wider) const;
    // The answer of `aggregate`, made by streamedAggregate(sql, columns) and given every part: what execute() gives
    // over those rows, but for its time, which counts from `startSeconds` (ZuvaClock::monotonicSeconds).
    SheetSQLResult answer(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                          const SheetSQLStreamedAggregate& aggregate, std::int64_t maxResultRows, double startSeconds,
                          const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr,
                          std::optional<Deadline> deadline = std::nullopt) const;

    // For tests: execute() hands the rows to a streamed aggregate in parts of `rows` rows, however few the rows and
    // the threads (0: sizes of its own choosing).
    static void splitStreamedPartsForTesting(std::size_t rows);

private:
    // The answer from the rows handed to streamedAggregate()'s aggregate part by part, on every thread; none when
    // the query is not of its form or a row is one it declines.
    std::optional<SheetSQLResult> runStreamed(const std::string& query, const std::vector<SheetColumnSchema>& columns,
                                              const SheetRows& rows,
                                              std::optional<std::span<const std::uint32_t>> order,
                                              std::int64_t maxResultRows,
                                              const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                              std::optional<Deadline> deadline, double startSeconds) const;
    SheetSQLResult run(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                       std::optional<std::span<const std::uint32_t>> order, std::int64_t maxResultRows,
                       const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                       std::optional<Deadline> deadline) const;

    Strategy strategy_;
};

}  // namespace zuva
