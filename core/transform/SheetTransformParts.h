#pragma once
// How profiles and pivots cut the rows into parts that run side by side. Used only by the engine's files.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva::SheetTransformParts {

// Rows per part set by SheetTransformEngine::splitWorkForTesting; 0: as the rows and the cores say.
inline std::atomic<std::size_t> forcedPartRows = 0;
// Passes of profiles over the rows after their first parts, for SheetTransformEngine::profilePassesForTesting.
inline std::atomic<std::size_t> profilePasses = 0;

// How many parts `rows` rows are cut into: one per core, none smaller than `minimumPerPart` (a thread costs more
// to start than fewer rows take).
inline std::size_t partCount(std::size_t rows, std::size_t minimumPerPart) {
    return ZuvaParallel::partsFor(rows, minimumPerPart, forcedPartRows.load(std::memory_order_relaxed));
}

using ZuvaParallelSort::partRange;

// Runs task(i) for every i in [0, count) on every core, each thread taking the next task when it ends one, so
// that tasks of unequal cost keep every thread busy.
// Also names the thread running it, numbered from 0 below threadCount(), for room a thread reuses from task to task.
inline void forEachTask(std::size_t count, const std::function<void(std::size_t thread, std::size_t task)>& task) {
    std::atomic<std::size_t> next = 0;
    ZuvaParallel::forRanges(std::min(count, ZuvaParallel::threadCount()), 1,
                            [&](std::size_t thread, std::size_t, std::size_t) {
                                for (std::size_t i = next++; i < count; i = next++) task(thread, i);
                            });
}
inline void forEachTask(std::size_t count, const std::function<void(std::size_t task)>& task) {
    forEachTask(count, [&](std::size_t, std::size_t i) { task(i); });
}

}  // namespace zuva::SheetTransformParts
