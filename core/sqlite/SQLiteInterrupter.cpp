/*
 * Turns a cancelled token or a passed deadline into a nonzero progress-handler result, which makes
 * SQLite abandon the running statement. The handler and direct calls of check() share one stored
 * reason.
 */
#include "core/sqlite/SQLiteInterrupter.h"

#include <utility>

namespace zuva {
namespace {

// Virtual-machine steps between two looks: often enough to stop within milliseconds, rare enough to cost
// nothing measurable.
constexpr int stepsBetweenLooks = 4096;

}  // namespace

SQLiteInterrupter::SQLiteInterrupter(sqlite3* db, std::shared_ptr<ZuvaCancellationToken> cancellation,
                                     std::optional<Deadline> deadline)
    : db_(db), cancellation_(std::move(cancellation)), deadline_(deadline) {
    if (cancellation_ || deadline_)
        sqlite3_progress_handler(db_, stepsBetweenLooks, &SQLiteInterrupter::onProgress, this);
}

SQLiteInterrupter::~SQLiteInterrupter() {
    // SQLite holds a raw pointer to this object, so the connection must still be open here for the
    // handler to be taken off.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

SQLiteInterrupter::Reason SQLiteInterrupter::check() {
    // The first reason found stays: a token cancelled after a timeout still reports timedOut.
    if (reason_ != Reason::none) return reason_;
    if (cancellation_ && cancellation_->isCancelled())
        reason_ = Reason::cancelled;
    else if (deadline_ && std::chrono::steady_clock::now() >= *deadline_)
        reason_ = Reason::timedOut;
    return reason_;
}

int SQLiteInterrupter::onProgress(void* self) {
    return static_cast<SQLiteInterrupter*>(self)->check() == Reason::none ? 0 : 1;
}

}  // namespace zuva
