#include "kit/platform/ZuvaParallel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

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

// The cgroup's CPU quota in whole CPUs, rounded up; v2's cpu.max comes first, v1's files count only without it.
TEST(ZuvaParallel, TheCgroupQuotaIsReadInWholeCPUs) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        std::optional<std::size_t> cpus;
    };
    const std::vector<Case> cases = {
        {"v2, two CPUs", {{"cpu.max", "200000 100000\n"}}, 2},
        {"v2, one and a half", {{"cpu.max", "150000 100000\n"}}, 2},
        {"v2, a tenth", {{"cpu.max", "10000 100000\n"}}, 1},
        {"v2, no quota", {{"cpu.max", "max 100000\n"}}, std::nullopt},
        {"v2 over v1",
         {{"cpu.max", "max 100000\n"}, {"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         std::nullopt},
        {"v2, not numbers", {{"cpu.max", "two CPUs\n"}}, std::nullopt},
        {"v1, three CPUs", {{"cpu/cpu.cfs_quota_us", "300000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, 3},
        {"v1, no quota", {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, std::nullopt},
        {"v1, no period", {{"cpu/cpu.cfs_quota_us", "300000\n"}}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const test::TemporaryFolder root;
        for (const auto& [name, text] : c.files) test::writeFile(root / name, text);
        EXPECT_EQ(ZuvaParallel::cgroupCPUQuota(root.path()), c.cpus) << c.name;
    }
}

// The CPUs a thread may use are those of its affinity mask, fewer under a quota.
TEST(ZuvaParallel, UsableCPUsFollowTheAffinityMaskAndTheQuota) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const auto allowed = static_cast<std::size_t>(CPU_COUNT(&all));
    const test::TemporaryFolder noQuota, twoCPUs;
    test::writeFile(twoCPUs / "cpu.max", "200000 100000\n");
    EXPECT_EQ(ZuvaParallel::usableCPUCount(noQuota.path()), allowed);
    EXPECT_EQ(ZuvaParallel::usableCPUCount(twoCPUs.path()), std::min<std::size_t>(allowed, 2));

    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t pinned = ZuvaParallel::usableCPUCount(noQuota.path());
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
}

// A process pinned to one CPU takes the one-thread path: every part on the caller, no worker made.
TEST(ZuvaParallelDeathTest, OneUsableCPUMakesNoWorkers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("ZUVA_THREADS");
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(2);
            std::mutex lock;
            std::set<pid_t> seen;
            ZuvaParallel::forRanges(1000, 1, [&](auto, auto, auto) {
                const std::lock_guard guard(lock);
                seen.insert(gettid());
            });
            const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                               std::filesystem::directory_iterator());
            std::_Exit(ZuvaParallel::threadCount() == 1 && seen == std::set<pid_t>{gettid()} && threads == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
