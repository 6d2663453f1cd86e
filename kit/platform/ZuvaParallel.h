#pragma once
// Splits [0, count) into contiguous ranges run on several threads at once; small jobs run inline. The threads
// are made once, at the first split, and joined when the program exits.
#include <cstddef>
#include <functional>

namespace zuva {

struct ZuvaParallel {
    // Threads a job may use: the hardware's, at most 8, or fewer when ZUVA_THREADS says so.
    static std::size_t threadCount();
    // Calls body(part, begin, end) for `parts` consecutive ranges covering [0, count), in parallel, and returns
    // when all are done. `parts` is at most threadCount() and at least 1; ranges are never empty unless count is 0.
    static std::size_t forRanges(std::size_t count, std::size_t minimumPerPart,
                                 const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& body);
};

}  // namespace zuva
