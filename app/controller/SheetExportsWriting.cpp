/*
 * Numbers the running exports and gives each waiter a snapshot of the numbers it still waits for.
 * An ending export leaves those snapshots, and a waiter is settled when its own becomes empty, so
 * an export begun after whenWritten does not prolong that wait.
 */
#include "app/controller/SheetExportsWriting.h"

#include <algorithm>
#include <utility>

namespace zuva {

std::uint64_t SheetExportsWriting::begin(std::filesystem::path file) {
    // Counting up before use keeps 0 from naming an export, and the map's ascending keys give
    // fileNames its order.
    files_.emplace(++next_, std::move(file));
    return next_;
}

void SheetExportsWriting::end(std::uint64_t number, bool written) {
    if (files_.erase(number) == 0) return;
    std::vector<Waiter> done;
    for (auto waiter = waiting_.begin(); waiter != waiting_.end();) {
        if (waiter->exports.erase(number) == 0) {
            ++waiter;
            continue;
        }
        // One failure sticks: if export 1 fails and export 2 is written, a waiter for both is
        // cancelled.
        waiter->failed = waiter->failed || !written;
        if (!waiter->exports.empty()) {
            ++waiter;
            continue;
        }
        done.push_back(std::move(*waiter));
        waiter = waiting_.erase(waiter);
    }
    // Finished last: what follows a finished future may begin or end another export.
    for (Waiter& waiter : done) {
        // Cancelled before it finishes, so that what runs at the finish already sees the failure.
        if (waiter.failed) waiter.promise->future().cancel();
        waiter.promise->finish();
    }
}

std::vector<std::string> SheetExportsWriting::fileNames() const {
    std::vector<std::string> names;
    for (const auto& [number, file] : files_) names.push_back(file.filename().string());
    return names;
}

QFuture<void> SheetExportsWriting::whenWritten() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (files_.empty()) {
        promise->finish();
        return promise->future();
    }
    Waiter waiter{promise, {}, false};
    for (const auto& [number, file] : files_) waiter.exports.insert(number);
    waiting_.push_back(std::move(waiter));
    return promise->future();
}

}  // namespace zuva
