/*
 * A single slot emptied by one pool thread: submit overwrites the slot and adds a promise to the
 * list, and drain takes both together, runs the write and finishes those promises. The mutex
 * guards the slot, the list and the draining flag, but is released during the write, so submit
 * does not wait for the disk.
 */
#include "app/controller/SheetLatestWriter.h"

#include <utility>

namespace zuva {

SheetLatestWriter::SheetLatestWriter() {
    worker_.setMaxThreadCount(1);
}

SheetLatestWriter::~SheetLatestWriter() {
    waitUntilWritten();
    // drain clears its flag before it returns, so its thread may still be leaving; the members
    // must outlive that.
    worker_.waitForDone();
}

QFuture<void> SheetLatestWriter::submit(std::function<void()> write) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    const std::lock_guard lock(mutex_);
    pending_ = std::move(write);
    waiting_.push_back(std::move(promise));
    // A drain already running will find the new write, because it checks the slot and clears the
    // flag under this same lock.
    if (!draining_) {
        draining_ = true;
        worker_.start([this] { drain(); });
    }
    return done;
}

void SheetLatestWriter::drain() {
    for (;;) {
        std::function<void()> write;
        std::vector<std::shared_ptr<QPromise<void>>> written;
        {
            const std::lock_guard lock(mutex_);
            if (!pending_) {
                draining_ = false;
                idle_.notify_all();
                return;
            }
            write = std::exchange(pending_, nullptr);
            // If B and then C are submitted while A runs, both promises are taken here and finish
            // after C.
            written = std::exchange(waiting_, {});
        }
        try {
            write();
        } catch (...) {
            // Nothing to tell: each write reports its own failures where its user sees them.
        }
        for (const auto& promise : written) promise->finish();
    }
}

void SheetLatestWriter::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !draining_; });
}

}  // namespace zuva
