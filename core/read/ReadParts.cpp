#include "core/read/ReadParts.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zuva {
namespace {

// How many parts each thread may read ahead of the earliest part not yet handed over.
constexpr std::size_t partsAheadPerThread = 2;

}  // namespace

void ReadParts::handOver(std::size_t count, std::size_t firstNumber,
                         const std::function<SheetRows(std::size_t part)>& read,
                         const std::function<void(std::size_t number, const SheetRows& rows)>& take) {
    const std::size_t ahead = partsAheadPerThread * ZuvaParallel::threadCount();
    std::atomic<std::size_t> next = 0;
    std::mutex lock;
    std::condition_variable handed;
    std::vector<char> done(count, 0);
    std::size_t earliest = 0;  // the earliest part not yet handed over
    bool stopping = false;
    ZuvaParallel::forRanges(ZuvaParallel::threadCount(), 1, [&](std::size_t, std::size_t, std::size_t) {
        try {
            // Parts are taken in order, so the earliest one not handed over is always being read, never waiting.
            for (std::size_t part = next++; part < count; part = next++) {
                {
                    std::unique_lock waiting(lock);
                    handed.wait(waiting, [&] { return stopping || part < earliest + ahead; });
                    if (stopping) return;
                }
                take(firstNumber + part, read(part));
                {
                    const std::lock_guard held(lock);
                    done[part] = 1;
                    while (earliest < count && done[earliest]) ++earliest;
                }
                handed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard held(lock);
                stopping = true;
            }
            handed.notify_all();
            throw;
        }
    });
}

}  // namespace zuva
