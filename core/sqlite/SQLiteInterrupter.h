#pragma once
// Stops the statements of one connection when a cancellation token is cancelled or a deadline passes: SQLite
// calls a progress handler every few thousand virtual-machine steps, and a step it stops returns
// SQLITE_INTERRUPT. A query that never ends (a recursive view, an unbounded recursive CTE) ends so too.
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>

#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SQLiteInterrupter {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Reason { none, cancelled, timedOut };

    // Installs the handler on `db` until this object goes. Either condition may be absent.
    SQLiteInterrupter(sqlite3* db, std::shared_ptr<ZuvaCancellationToken> cancellation,
                      std::optional<Deadline> deadline);
    ~SQLiteInterrupter();
    SQLiteInterrupter(const SQLiteInterrupter&) = delete;
    SQLiteInterrupter& operator=(const SQLiteInterrupter&) = delete;

    // Looks now, without waiting for SQLite's next call: for work between statements (loading rows).
    Reason check();
    // Why the handler stopped a statement (or check() found a reason); none while nothing did.
    Reason reason() const { return reason_; }

private:
    static int onProgress(void* self);

    sqlite3* db_;
    std::shared_ptr<ZuvaCancellationToken> cancellation_;
    std::optional<Deadline> deadline_;
    Reason reason_ = Reason::none;
};

}  // namespace zuva
