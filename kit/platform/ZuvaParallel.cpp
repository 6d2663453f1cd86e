#include "kit/platform/ZuvaParallel.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva {
namespace {

// The nice value of the workers; 0 leaves them at their maker's.
std::atomic<int> workerNiceness = 0;

// Threads made once and kept, so that a call costs no thread starts: a grouped query alone splits its work
// several times. The caller takes parts of its own call too, so a call ends even when every worker is busy
// with another's (or when there are none any more).
class WorkerPool {
public:
    explicit WorkerPool(std::size_t workers) {
        try {
            for (std::size_t i = 0; i < workers; ++i)
                workers_.emplace_back([this] {
                    {
                        const std::lock_guard guard(lock_);
                        workerIds_.push_back(gettid());
                        niceWorker(workerIds_.back());
                    }
                    work();
                });
        } catch (const std::system_error&) {
            // Fewer workers: callers take the parts no worker takes.
        }
    }

    // Runs runPart(part) for every part in [0, parts), on this thread and on free workers; returns when all ended.
    // runPart must not throw.
    void run(std::size_t parts, const std::function<void(std::size_t)>& runPart) {
        Job job{&runPart, parts};
        {
            const std::lock_guard guard(lock_);
            waiting_.push_back(&job);
        }
        for (std::size_t part = 1; part < parts; ++part) wake_.notify_one();
        std::unique_lock guard(lock_);
        while (job.taken < job.parts) {
            const std::size_t part = take(job);
            guard.unlock();
            runPart(part);
            guard.lock();
            ++job.finished;
        }
        finished_.wait(guard, [&] { return job.finished == job.parts; });
    }

    // Gives the workers made so far the nice value workerNiceness holds now; later ones take it as they start.
    // Returns how many it reached.
    std::size_t reniceWorkers() {
        const std::lock_guard guard(lock_);
        for (const pid_t worker : workerIds_) niceWorker(worker);
        return workerIds_.size();
    }

    // Ends the workers once their parts are done; later calls run on their callers alone.
    void stop() {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        // A worker that calls exit() itself is left to end with the process.
        for (auto& worker : workers_)
            if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
        // The ids of ended threads may be given to others: a later renice must not reach them.
        const std::lock_guard guard(lock_);
        workerIds_.clear();
    }

private:
    struct Job {
        const std::function<void(std::size_t)>* runPart;
        std::size_t parts = 0;
        std::size_t taken = 0, finished = 0;  // under lock_
    };

    // The job's next part; a job leaves the queue with its last part. Called under lock_.
    std::size_t take(Job& job) {
        const std::size_t part = job.taken++;
        if (job.taken == job.parts) waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &job));
        return part;
    }

    void work() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            Job& job = *waiting_.front();
            const std::size_t part = take(job);
            guard.unlock();
            (*job.runPart)(part);
            guard.lock();
            if (++job.finished == job.parts) finished_.notify_all();
        }
    }

    static void niceWorker(pid_t worker) {
        // On Linux a nice value belongs to a thread. A value the process may not take is left as it is.
        if (const int niceness = workerNiceness.load(); niceness != 0)
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(worker), niceness);
    }

    std::mutex lock_;
    std::condition_variable wake_, finished_;
    std::vector<pid_t> workerIds_;  // under lock_
    std::deque<Job*> waiting_;      // jobs with parts no thread has taken yet
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// The pool is made by the first call that splits its work. Its workers are joined as the program ends, before
// any static object made earlier is destroyed, so none runs past exit(); the pool itself is never freed, so
// that a call still running on another thread then finds it and ends on its own.
std::mutex making;
std::atomic<WorkerPool*> current = nullptr;

void stopAtExit() {
    if (WorkerPool* pool = current.load()) pool->stop();
}

// A child made by fork() has none of its parent's workers: it leaves that pool alone and makes its own.
void forgetAfterFork() {
    current = nullptr;
    new (&making) std::mutex();
}

WorkerPool& workerPool() {
    if (WorkerPool* pool = current.load(std::memory_order_acquire)) return *pool;
    const std::lock_guard guard(making);
    if (WorkerPool* pool = current.load()) return *pool;
    static const bool hooked = [] {
        pthread_atfork(nullptr, nullptr, forgetAfterFork);
        return true;
    }();
    (void)hooked;
    auto* pool = new WorkerPool(ZuvaParallel::threadCount() - 1);
    // A child after fork registers again: stopping twice does nothing more.
    std::atexit(stopAtExit);
    current.store(pool, std::memory_order_release);
    return *pool;
}

}  // namespace

std::size_t ZuvaParallel::threadCount() {
    static const std::size_t count = [] {
        if (const char* value = std::getenv("ZUVA_THREADS")) {
            if (const auto threads = ZuvaNumbers::parseInt64(value); threads && *threads >= 1)
                return std::min<std::size_t>(static_cast<std::size_t>(*threads), 8);
        }
        return std::min<std::size_t>(usableCPUCount(), 8);
    }();
    return count;
}

std::size_t ZuvaParallel::usableCPUCount(const CgroupFiles& cgroups) {
    std::size_t cpus = std::thread::hardware_concurrency();
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) cpus = static_cast<std::size_t>(CPU_COUNT(&mask));
    if (const auto quota = cgroupCPUQuota(cgroups)) cpus = std::min(cpus, *quota);
    return std::max<std::size_t>(cpus, 1);
}

std::size_t ZuvaParallel::usableCPUCount() {
    return usableCPUCount(CgroupFiles());
}

namespace {

// Each file's words as numbers; "max" and anything else not a number are none.
std::vector<std::optional<std::int64_t>> numbersIn(const std::filesystem::path& path) {
    std::vector<std::optional<std::int64_t>> numbers;
    if (const auto text = ZuvaFileContents::read(path, ZuvaFileContents::recordLimit)) {
        std::istringstream words(*text);
        for (std::string word; words >> word;) numbers.push_back(ZuvaNumbers::parseInt64(word));
    }
    return numbers;
}

// The quota of one cgroup folder in whole CPUs, rounded up, from cpu.max (v2: "max 100000" is none, "200000 100000"
// two CPUs) or cpu.cfs_quota_us and cpu.cfs_period_us (v1: a quota of -1 is none).
std::optional<std::size_t> folderQuota(const std::filesystem::path& folder, bool v2) {
    std::optional<std::int64_t> quota, period;
    if (v2) {
        const auto max = numbersIn(folder / "cpu.max");
        if (max.size() != 2) return std::nullopt;
        quota = max[0];
        period = max[1];
    } else {
        const auto v1Quota = numbersIn(folder / "cpu.cfs_quota_us");
        const auto v1Period = numbersIn(folder / "cpu.cfs_period_us");
        if (v1Quota.size() != 1 || v1Period.size() != 1) return std::nullopt;
        quota = v1Quota[0];
        period = v1Period[0];
    }
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    return static_cast<std::size_t>(*quota / *period + (*quota % *period != 0 ? 1 : 0));
}

// The mask every thread had before pinToCPUQuota pinned them; empty when it did not. Written before the threads
// that read it are made.
std::vector<int> cpusBeforePin;

std::vector<int> cpusOf(const cpu_set_t& mask) {
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask)) cpus.push_back(cpu);
    return cpus;
}

cpu_set_t maskOf(const std::vector<int>& cpus) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (const int cpu : cpus) CPU_SET(cpu, &mask);
    return mask;
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

}  // namespace

std::optional<std::size_t> ZuvaParallel::cgroupCPUQuota(const CgroupFiles& cgroups) {
    // Lines "hierarchy:controllers:path"; without the list, the process is taken to sit at the roots.
    const auto listed = ZuvaFileContents::read(cgroups.selfCgroup, ZuvaFileContents::recordLimit);
    std::istringstream lines(listed ? *listed : std::string("0::/\n1:cpu:/\n"));
    std::optional<std::size_t> least;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (path.empty() || path.front() != '/') continue;
        const bool v2 = controllers.empty();
        std::filesystem::path hierarchy;
        if (v2) {
            // Beside v1 hierarchies the unified one is mounted in a folder of its own.
            hierarchy = isFolder(cgroups.root / "unified") ? cgroups.root / "unified" : cgroups.root;
        } else {
            std::istringstream names(controllers);
            bool cpu = false;
            for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
            if (!cpu) continue;
            hierarchy = isFolder(cgroups.root / controllers) ? cgroups.root / controllers : cgroups.root / "cpu";
        }
        // From the process's own cgroup up to the root; a path outside the mounted hierarchy (in another cgroup
        // namespace) has no folders here, and the root's quota still counts.
        std::filesystem::path folder = std::filesystem::path(path).lexically_normal().relative_path();
        for (;;) {
            if (const auto quota = folderQuota(hierarchy / folder, v2); quota && (!least || *quota < *least))
                least = quota;
            if (folder.empty()) break;
            folder = folder.parent_path();
        }
    }
    return least;
}

std::vector<int> ZuvaParallel::cpusForQuota(std::optional<std::size_t> quota, const std::vector<int>& allowed,
                                            int current) {
    if (!quota || *quota >= allowed.size()) return {};
    const auto at = std::find(allowed.begin(), allowed.end(), current);
    const std::size_t first = at == allowed.end() ? 0 : static_cast<std::size_t>(at - allowed.begin());
    std::vector<int> kept;
    for (std::size_t i = 0; i < std::max<std::size_t>(*quota, 1); ++i)
        kept.push_back(allowed[(first + i) % allowed.size()]);
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::size_t ZuvaParallel::pinToCPUQuota() {
    const auto quota = cgroupCPUQuota(CgroupFiles());
    cpu_set_t mask;
    if (!quota || sched_getaffinity(0, sizeof mask, &mask) != 0) return 0;
    const std::vector<int> allowed = cpusOf(mask);
    const auto kept = cpusForQuota(quota, allowed, sched_getcpu());
    if (kept.empty()) return 0;
    cpusBeforePin = allowed;
    mask = maskOf(kept);
    // A mask belongs to a thread: the ones already running are pinned one by one.
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored))
        if (const auto id = ZuvaNumbers::parseInt64(task.path().filename().string()))
            (void)sched_setaffinity(static_cast<pid_t>(*id), sizeof mask, &mask);
    return allowed.size();
}

ZuvaParallel::UnpinnedForChildren::UnpinnedForChildren() {
    cpu_set_t mask;
    if (cpusBeforePin.empty() || sched_getaffinity(0, sizeof mask, &mask) != 0) return;
    const cpu_set_t before = maskOf(cpusBeforePin);
    if (sched_setaffinity(0, sizeof before, &before) == 0) pinned_ = cpusOf(mask);
}

ZuvaParallel::UnpinnedForChildren::~UnpinnedForChildren() {
    if (pinned_.empty()) return;
    const cpu_set_t mask = maskOf(pinned_);
    (void)sched_setaffinity(0, sizeof mask, &mask);
}

std::size_t ZuvaParallel::setWorkerNiceness(int niceness) {
    workerNiceness = niceness;
    if (WorkerPool* pool = current.load(std::memory_order_acquire)) return pool->reniceWorkers();
    return 0;
}

std::size_t ZuvaParallel::partsFor(std::size_t count, std::size_t minimumPerPart, std::size_t forcedPerPart) {
    if (forcedPerPart != 0) return std::max<std::size_t>(1, count / forcedPerPart + (count % forcedPerPart != 0));
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerPart, 1), 1, threadCount());
}

std::size_t ZuvaParallel::forRanges(std::size_t count, std::size_t minimumPerPart,
                                    const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
    const std::size_t parts = partsFor(count, minimumPerPart);
    if (parts == 1) {
        body(0, 0, count);
        return 1;
    }
    std::vector<std::exception_ptr> errors(parts);
    workerPool().run(parts, [&](std::size_t part) {
        const auto [begin, end] = ZuvaParallelSort::partRange(count, part, parts);
        try {
            body(part, begin, end);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    });
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
    return parts;
}

}  // namespace zuva
