#include "kit/platform/ZuvaParallel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "kit/platform/ZuvaParallelSort.h"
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

// Every part runs once, the ranges follow one another and cover [0, count), and no more parts than threads; they
// are the parts every other split of n items makes, none longer than another by more than one item.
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
            EXPECT_EQ(std::pair(ranges[i].begin, ranges[i].end), ZuvaParallelSort::partRange(c.count, i, c.parts));
            EXPECT_LE(ranges[i].end - ranges[i].begin, c.count / c.parts + 1);
            EXPECT_GE(ranges[i].end - ranges[i].begin, c.count / c.parts);
            next = ranges[i].end;
        }
        EXPECT_EQ(next, c.count);
    }
}

// The part count forRanges splits by, and a forced size of part, which may make more parts than threads.
TEST(ZuvaParallel, PartsFollowTheCountTheMinimumAndAForcedSize) {
    const std::size_t threads = ZuvaParallel::threadCount();
    struct Case {
        std::size_t count, minimumPerPart, forcedPerPart, parts;
    };
    for (const Case& c : std::vector<Case>{{0, 1, 0, 1},
                                           {100, 60, 0, 1},
                                           {100, 40, 0, std::min<std::size_t>(2, threads)},
                                           {100, 0, 0, threads},
                                           {0, 1, 3, 1},
                                           {9, 1, 3, 3},
                                           {10, 1000, 3, 4},
                                           {100, 1, 1, 100}})
        EXPECT_EQ(ZuvaParallel::partsFor(c.count, c.minimumPerPart, c.forcedPerPart), c.parts)
            << c.count << " by " << c.minimumPerPart << ", forced " << c.forcedPerPart;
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
            {
                const std::lock_guard guard(lock);
                seen.insert(gettid());
            }
            // A part that lasts keeps the pool's threads from taking every part before a busy machine runs the caller.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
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

namespace {

// The workers' objects of their own that a thread's end has not destroyed yet, and whether a worker made one.
std::atomic<int> workersNotEnded = 0;
std::atomic<bool> aWorkerTookAPart = false;
struct OfAWorker {
    OfAWorker() {
        ++workersNotEnded;
        aWorkerTookAPart = true;
    }
    // Slow to go, so that a worker the exit does not wait for is still ending when the exit handlers run.
    ~OfAWorker() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --workersNotEnded;
    }
};

}  // namespace

// When the program exits, its workers have ended: only the main thread is left once the exit handlers run. A worker
// joined has destroyed its own objects by then; one only told to stop would still be ending (the thread count alone
// cannot tell: such a thread leaves it soon after).
TEST(ZuvaParallelDeathTest, NoWorkerOutlivesTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the workers are made, so it runs after they are stopped.
            std::atexit([] {
                const bool ended = (aWorkerTookAPart || ZuvaParallel::threadCount() == 1) && workersNotEnded == 0;
                std::_Exit(ended && test::threadCountOnceItIs(1) == 1 ? 0 : 3);
            });
            const pid_t caller = gettid();
            ZuvaParallel::forRanges(1000, 1, [&](auto, auto, auto) {
                if (gettid() != caller) {
                    thread_local OfAWorker own;
                    return;
                }
                // The caller's part waits for a worker to take one, lest it take them all on a busy machine.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (ZuvaParallel::threadCount() > 1 && !aWorkerTookAPart &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// Once the workers have ended, a nice value set touches none of their thread ids, which the system may have given to
// other threads since.
TEST(ZuvaParallelDeathTest, ANiceValueSetAfterTheWorkersEndedReachesNone) {
    if (ZuvaParallel::threadCount() < 2) GTEST_SKIP() << "one thread: no worker is made";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the workers are made, so it runs after they are stopped.
            std::atexit([] { std::_Exit(ZuvaParallel::setWorkerNiceness(19) == 0 ? 0 : 3); });
            ZuvaParallel::forRanges(1000, 1, [](auto, auto, auto) {});
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// Workers run at the nice value set for them, whether they were made before it was set or after; the caller's own
// part keeps its thread's. A process cannot lower a nice value again, so each case runs in a child of its own.
TEST(ZuvaParallelDeathTest, WorkersRunAtTheNiceValueSetForThem) {
    if (ZuvaParallel::threadCount() < 2) GTEST_SKIP() << "one thread: every part runs on the caller";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    const int niceness = std::min(niceOfThisThread() + 5, 19);
    // Exits 0 when a part ran on a worker, every worker's part at `niceness` and the caller's at its own.
    const auto checkParts = [&] {
        std::mutex lock;
        std::condition_variable entered;
        std::set<pid_t> threads;
        bool right = true;
        const pid_t caller = gettid();
        const int callerNice = niceOfThisThread();
        ZuvaParallel::forRanges(ZuvaParallel::threadCount(), 1, [&](auto, auto, auto) {
            std::unique_lock guard(lock);
            threads.insert(gettid());
            right = right && niceOfThisThread() == (gettid() == caller ? callerNice : niceness);
            // Each waiting thread holds one part, so the others go to a second thread: a worker runs at least one.
            entered.notify_all();
            entered.wait(guard, [&] { return threads.size() >= 2; });
        });
        std::_Exit(right && threads.size() >= 2 ? 0 : 1);
    };
    EXPECT_EXIT(
        {
            ZuvaParallel::setWorkerNiceness(niceness);
            checkParts();
        },
        testing::ExitedWithCode(0), "")
        << "set before the workers are made";
    EXPECT_EXIT(
        {
            ZuvaParallel::forRanges(1000, 1, [](auto, auto, auto) {});
            ZuvaParallel::setWorkerNiceness(niceness);
            checkParts();
        },
        testing::ExitedWithCode(0), "")
        << "set after";
}

// A fake system in a folder: /proc/self/cgroup listing the process's cgroups and /sys/fs/cgroup with the
// hierarchies, as `files` names them.
using FileTexts = std::vector<std::pair<std::string, std::string>>;
struct FakeCgroups {
    test::TemporaryFolder folder;
    explicit FakeCgroups(const FileTexts& files) {
        for (const auto& [name, text] : files) test::writeFile(folder / name, text);
    }
    ZuvaParallel::CgroupFiles files() const { return {folder / "proc/self/cgroup", folder / "sys/fs/cgroup"}; }
};

// Fake systems and the quota each gives.
struct QuotaCase {
    const char* name;
    FileTexts files;
    std::optional<std::size_t> cpus;
};
void expectQuotas(const std::vector<QuotaCase>& cases) {
    for (const QuotaCase& c : cases) {
        const FakeCgroups fake(c.files);
        EXPECT_EQ(ZuvaParallel::cgroupCPUQuota(fake.files()), c.cpus) << c.name;
    }
}

// The cgroup's CPU quota in whole CPUs, rounded up: cpu.max under a v2 line, the cfs files under a v1 line naming
// the cpu controller; a hierarchy the process is not listed in is not read.
TEST(ZuvaParallel, TheCgroupQuotaIsReadInWholeCPUs) {
    const std::string v2 = "proc/self/cgroup", v2Root = "sys/fs/cgroup/";
    expectQuotas({
        {"v2, two CPUs", {{v2, "0::/\n"}, {v2Root + "cpu.max", "200000 100000\n"}}, 2},
        {"v2, one and a half", {{v2, "0::/\n"}, {v2Root + "cpu.max", "150000 100000\n"}}, 2},
        {"v2, a tenth", {{v2, "0::/\n"}, {v2Root + "cpu.max", "10000 100000\n"}}, 1},
        {"v2, no quota", {{v2, "0::/\n"}, {v2Root + "cpu.max", "max 100000\n"}}, std::nullopt},
        {"v1 files of a process only in v2",
         {{v2, "0::/\n"},
          {v2Root + "cpu.max", "max 100000\n"},
          {v2Root + "cpu/cpu.cfs_quota_us", "100000\n"},
          {v2Root + "cpu/cpu.cfs_period_us", "100000\n"}},
         std::nullopt},
        {"v2, not numbers", {{v2, "0::/\n"}, {v2Root + "cpu.max", "two CPUs\n"}}, std::nullopt},
        {"v1, three CPUs",
         {{v2, "1:cpu:/\n"},
          {v2Root + "cpu/cpu.cfs_quota_us", "300000\n"},
          {v2Root + "cpu/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1, no quota",
         {{v2, "1:cpu:/\n"}, {v2Root + "cpu/cpu.cfs_quota_us", "-1\n"}, {v2Root + "cpu/cpu.cfs_period_us", "100000\n"}},
         std::nullopt},
        {"v1, no period", {{v2, "1:cpu:/\n"}, {v2Root + "cpu/cpu.cfs_quota_us", "300000\n"}}, std::nullopt},
        {"no list of cgroups: the roots", {{v2Root + "cpu.max", "300000 100000\n"}}, 3},
        {"none", {}, std::nullopt},
    });
}

// The quota of the process's own cgroup and of each of its ancestors counts, the least winning: a systemd scope or
// a CI job's cgroup limited to one CPU below a slice that allows more, in either version.
TEST(ZuvaParallel, TheLeastQuotaOfTheOwnCgroupAndItsAncestorsCounts) {
    const std::string self = "proc/self/cgroup", root = "sys/fs/cgroup/";
    const std::string v1Lines = "12:pids:/ci/job\n5:cpu,cpuacct:/ci/job\n4:memory:/ci/job\n0::/\n";
    expectQuotas({
        {"v2 scope of one CPU below a slice of four",
         {{self, "0::/user.slice/run-1.scope\n"},
          {root + "user.slice/cpu.max", "400000 100000\n"},
          {root + "user.slice/run-1.scope/cpu.max", "100000 100000\n"}},
         1},
        {"v2 slice of two above a scope without a quota",
         {{self, "0::/user.slice/run-1.scope\n"},
          {root + "cpu.max", "max 100000\n"},
          {root + "user.slice/cpu.max", "200000 100000\n"},
          {root + "user.slice/run-1.scope/cpu.max", "max 100000\n"}},
         2},
        {"v2 beside v1 hierarchies, mounted as unified",
         {{self, "1:cpu:/\n0::/ci\n"}, {root + "unified/ci/cpu.max", "50000 100000\n"}},
         1},
        {"v1 cpu,cpuacct job of one CPU",
         {{self, v1Lines},
          {root + "cpu,cpuacct/ci/cpu.cfs_quota_us", "800000\n"},
          {root + "cpu,cpuacct/ci/cpu.cfs_period_us", "100000\n"},
          {root + "cpu,cpuacct/ci/job/cpu.cfs_quota_us", "100000\n"},
          {root + "cpu,cpuacct/ci/job/cpu.cfs_period_us", "100000\n"}},
         1},
        {"v1 cpu,cpuacct mounted as cpu",
         {{self, v1Lines},
          {root + "cpu/ci/cpu.cfs_quota_us", "250000\n"},
          {root + "cpu/ci/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1 and v2 both limited: the least",
         {{self, "1:cpu:/a\n0::/b\n"},
          {root + "cpu/a/cpu.cfs_quota_us", "300000\n"},
          {root + "cpu/a/cpu.cfs_period_us", "100000\n"},
          {root + "b/cpu.max", "200000 100000\n"}},
         2},
        {"another namespace's path: the root still counts",
         {{self, "0::/../outside/job\n"}, {root + "cpu.max", "200000 100000\n"}},
         2},
        {"a controller that is not cpu",
         {{self, "4:memory:/x\n"}, {root + "memory/x/cpu.max", "100000 100000\n"}},
         std::nullopt},
        {"lines that are not cgroups",
         {{self, "garbage\n0:\n\n0::relative\n"}, {root + "cpu.max", "100000 100000\n"}},
         std::nullopt},
    });
}

// The CPUs a thread may use are those of its affinity mask, fewer under a quota.
TEST(ZuvaParallel, UsableCPUsFollowTheAffinityMaskAndTheQuota) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const auto allowed = static_cast<std::size_t>(CPU_COUNT(&all));
    const FakeCgroups noQuota(FileTexts{{"proc/self/cgroup", "0::/job\n"}});
    const FakeCgroups twoCPUs(
        FileTexts{{"proc/self/cgroup", "0::/job\n"}, {"sys/fs/cgroup/job/cpu.max", "200000 100000\n"}});
    EXPECT_EQ(ZuvaParallel::usableCPUCount(noQuota.files()), allowed);
    EXPECT_EQ(ZuvaParallel::usableCPUCount(twoCPUs.files()), std::min<std::size_t>(allowed, 2));

    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t pinned = ZuvaParallel::usableCPUCount(noQuota.files());
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
}

// Under a quota the process keeps the CPU it runs on and the ones after it, round the end, as many as the quota;
// without one, or with one covering the mask, it leaves the mask alone.
TEST(ZuvaParallel, AQuotaKeepsTheCurrentCPUAndTheOnesAfterIt) {
    const std::vector<int> eight{0, 1, 2, 3, 4, 5, 6, 7}, odd{1, 3, 5, 7};
    const struct {
        const char* name;
        std::optional<std::size_t> quota;
        std::vector<int> allowed;
        int current;
        std::vector<int> kept;
    } cases[] = {
        {"no quota", std::nullopt, eight, 3, {}},
        {"a quota of every CPU", 8, eight, 3, {}},
        {"a quota above the mask", 6, odd, 3, {}},
        {"one CPU", 1, eight, 5, {5}},
        {"two, round the end", 2, eight, 7, {0, 7}},
        {"three of a sparse mask", 3, odd, 5, {1, 5, 7}},
        {"running outside the mask", 1, {2, 4}, 0, {2}},
        {"the CPU unknown", 2, odd, -1, {1, 3}},
        {"an empty mask", 1, {}, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuvaParallel::cpusForQuota(c.quota, c.allowed, c.current), c.kept) << c.name;
}

// In a real cgroup of one CPU, below one without a quota, a process counts one usable CPU and, pinned to its quota,
// runs its threads on one core. Skipped where the machine lets the tests make no cgroup.
TEST(ZuvaParallel, AProcessInACgroupOfOneCPUUsesOne) {
    std::string skipped;
    const auto status = test::exitStatusInACgroupOfOneCPU(
        [] {
            if (ZuvaParallel::usableCPUCount() != 1 || ZuvaParallel::cgroupCPUQuota({}) != 1u) return 3;
            // Pinned to the quota, a thread made before and the pool's workers made after all run on one core.
            std::atomic<bool> done = false;
            std::thread before([&] {
                while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            ZuvaParallel::pinToCPUQuota();
            std::mutex lock;
            std::set<int> cpus;
            ZuvaParallel::forRanges(1000, 1, [&](auto, auto, auto) {
                const std::lock_guard guard(lock);
                cpus.insert(sched_getcpu());
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            });
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                cpu_set_t mask;
                if (sched_getaffinity(std::stoi(task.path().filename().string()), sizeof mask, &mask) != 0) return 4;
                if (CPU_COUNT(&mask) != 1) return 6;
                for (const int cpu : cpus)
                    if (!CPU_ISSET(cpu, &mask)) return 7;
            }
            done = true;
            before.join();
            return cpus.size() == 1 ? 0 : 8;
        },
        skipped);
    if (!status) GTEST_SKIP() << skipped;
    EXPECT_EQ(*status, 0);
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
            const std::size_t threads = test::threadCount();
            std::_Exit(ZuvaParallel::threadCount() == 1 && seen == std::set<pid_t>{gettid()} && threads == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
