#pragma once
// How far a read has come, shared between the threads reading and one that shows it: the reader sets the size
// it will get through, then adds what it has passed; anyone may read the share done at any time. Lock-free.
#include <atomic>
#include <cstdint>
#include <optional>

namespace zuva {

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

private:
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
};

}  // namespace zuva
