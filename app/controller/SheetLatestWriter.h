#pragma once
// Runs writes off the GUI thread, one after another, on a worker thread of its own. The studio republishes its
// live tile at every search keystroke and rewrites its recent files at every open, and each write is a synced
// file: a write submitted while an earlier one still waits replaces it, so only the newest reaches the disk.
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zuva {

class SheetLatestWriter {
public:
    SheetLatestWriter();
    ~SheetLatestWriter();  // waits for the newest write
    SheetLatestWriter(const SheetLatestWriter&) = delete;
    SheetLatestWriter& operator=(const SheetLatestWriter&) = delete;

    // The future finishes once this write, or a newer one that replaced it, has run. A write reports its own
    // failures; one that throws ends like one that returned.
    QFuture<void> submit(std::function<void()> write);
    // Blocks until everything submitted so far has run.
    void waitUntilWritten();

private:
    void drain();

    std::mutex mutex_;
    std::condition_variable idle_;
    std::function<void()> pending_;
    std::vector<std::shared_ptr<QPromise<void>>> waiting_;  // the pending write's, and those it replaced
    bool draining_ = false;
    QThreadPool worker_;
};

}  // namespace zuva
