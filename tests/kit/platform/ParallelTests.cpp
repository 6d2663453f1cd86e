#include "kit/platform/ZuvaParallel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zuva;

namespace {

struct Range {
    std::size_t part, begin, end;
};

std::vector<Range> rangesOf(std::size_t count, std::size_t minimumPerPart) {
    std::mutex lock;
    std::vector<Range> ranges;
    const std::size_t parts = ZuvaParallel::forRanges(count, minimumPerPart, [&](auto part, auto begin, auto end) {
        const std::lock_guard guard(lock);
        ranges.push_back({part, begin, end});
    });
    EXPECT_EQ(ranges.size(), parts);
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.part < b.part; });
    return ranges;
}

}  // namespace

// Every part runs once, the ranges follow one another and cover [0, count), and no more parts than threads.
TEST(ZuvaParallel, RangesCoverTheCountOnceEach) {
    const std::size_t threads = ZuvaParallel::threadCount();
    struct Case {
        std::size_t count, minimumPerPart, parts;
    };
    for (const Case& c : std::vector<Case>{{0, 1, 1},
                                           {1, 1, 1},
                                           {5, 0, std::min<std::size_t>(5, threads)},
                                           {100, 1, threads},
                                           {100, 60, 1},
                                           {100, 40, std::min<std::size_t>(2, threads)},
                                           {1000003, 7, threads}}) {
        const auto ranges = rangesOf(c.count, c.minimumPerPart);
        ASSERT_EQ(ranges.size(), c.parts) << c.count << " by " << c.minimumPerPart;
        std::size_t next = 0;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].part, i);
            EXPECT_EQ(ranges[i].begin, next);
            EXPECT_TRUE(ranges[i].end > ranges[i].begin || c.count == 0);
            next = ranges[i].end;
        }
        EXPECT_EQ(next, c.count);
    }
}

// The threads are made once: however many calls split their work, no more threads than threadCount() ever run
// the parts.
TEST(ZuvaParallel, CallsShareTheSameThreads) {
    const std::size_t threads = ZuvaParallel::threadCount();
    if (threads < 2) GTEST_SKIP() << "one thread: every part runs on the caller";
    std::mutex lock;
    std::set<pid_t> seen;
    for (int call = 0; call < 40; ++call)
        ZuvaParallel::forRanges(threads, 1, [&](auto, auto, auto) {
            const std::lock_guard guard(lock);
            seen.insert(gettid());
        });
    EXPECT_LE(seen.size(), threads);
    EXPECT_TRUE(seen.count(gettid()));
}

// Calls from several threads at once, and calls inside a part, all end with every part run; what a part throws
// reaches its caller once every part has ended.
TEST(ZuvaParallel, ConcurrentNestedAndFailingCallsEnd) {
    std::atomic<std::size_t> cells = 0;
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller)
        callers.emplace_back([&] {
            for (int call = 0; call < 25; ++call)
                ZuvaParallel::forRanges(64, 1, [&](auto, auto begin, auto end) {
                    for (std::size_t row = begin; row < end; ++row)
                        ZuvaParallel::forRanges(10, 1, [&](auto, auto from, auto to) { cells += to - from; });
                });
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(cells, 4u * 25 * 64 * 10);

    std::atomic<std::size_t> ran = 0;
    EXPECT_THROW(ZuvaParallel::forRanges(8, 1,
                                         [&](auto part, auto, auto) {
                                             ++ran;
                                             if (part + 1 == ZuvaParallel::threadCount())
                                                 throw std::runtime_error("part failed");
                                         }),
                 std::runtime_error);
    EXPECT_EQ(ran, std::min<std::size_t>(8, ZuvaParallel::threadCount()));
}

// When the program exits, its workers have ended: only the main thread is left once the exit handlers run.
TEST(ZuvaParallelDeathTest, NoWorkerOutlivesTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the workers are made, so it runs after they are stopped.
            std::atexit([] {
                const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                   std::filesystem::directory_iterator());
                std::_Exit(threads == 1 ? 0 : 3);
            });
            ZuvaParallel::forRanges(1000, 1, [](auto, auto, auto) {});
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}
