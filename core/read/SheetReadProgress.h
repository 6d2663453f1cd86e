#pragma once
// How far a read has come, shared between the threads reading and one that shows it: the reader sets the size
// it will get through, then adds what it has passed; anyone may read the share done at any time. Lock-free.
//
// Anyone may also ask the read to stop: every reader looks where it passes a block (a stretch of text, a batch
// of rows, a chunk of an inflated part) and ends the read by throwing SheetReadCancelled, which is not a failure
// and is never shown as one; a program the read runs is told to stop at once.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "kit/process/ZuvaProcessCancellation.h"

namespace zuva {

// A read that stopped because it was asked to.
class SheetReadCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The read was cancelled."; }
};

class SheetReadProgress {
public:
    // The read will get through `total` bytes; nothing of them is done yet.
    void begin(std::uint64_t total) {
        done_.store(0, std::memory_order_relaxed);
        total_.store(total, std::memory_order_release);
    }
    void advance(std::uint64_t bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }

    std::uint64_t done() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t total() const { return total_.load(std::memory_order_acquire); }
    // The share done, 0 to 1; none while the size is unknown.
    std::optional<double> fraction() const {
        const std::uint64_t total = total_.load(std::memory_order_acquire);
        if (total == 0) return std::nullopt;
        const std::uint64_t done = done_.load(std::memory_order_relaxed);
        return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

    // From any thread.
    void cancel() {
        cancelled_.store(true, std::memory_order_relaxed);
        program_->cancel();
    }
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // Where a reader passes a block.
    void stopIfCancelled() const {
        if (eachLook_) eachLook_();
        if (isCancelled()) throw SheetReadCancelled();
    }
    // Tests: runs `look` on the reading thread each time a reader passes a block, before it looks whether the read
    // was cancelled; set before the read starts. A test so cancels a read while it runs, at a block of its choosing.
    void onEachLookForTesting(std::function<void()> look) { eachLook_ = std::move(look); }
    // For a program the read runs: cancelled with the read.
    const std::shared_ptr<ZuvaProcessCancellation>& programCancellation() const { return program_; }

private:
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<bool> cancelled_{false};
    const std::shared_ptr<ZuvaProcessCancellation> program_ = ZuvaProcessCancellation::make();
    std::function<void()> eachLook_;
};

}  // namespace zuva
