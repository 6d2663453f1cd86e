#pragma once
// Splits [0, count) into contiguous ranges run on several threads at once; small jobs run inline. The threads
// are made once, at the first split, and joined when the program exits.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace zuva {

struct ZuvaParallel {
    // Threads a job may use: the CPUs the process may use, at most 8; ZUVA_THREADS, when set, gives the number
    // instead (at most 8 too). Read once.
    static std::size_t threadCount();
    // Runs the workers at this nice value from now on, the ones already made too; the caller's own part keeps its
    // thread's. A program with a window raises it, so that its GUI thread and the threads that help it paint win
    // the CPU over long work. A value the process may not take (a lower one than before, unprivileged) is ignored.
    // Returns how many running workers it reached: none once they have ended, whose thread ids the system may have
    // given to other threads since.
    static std::size_t setWorkerNiceness(int niceness);
    // Where the process's cgroups are listed and where the hierarchies are mounted; a test points both into a
    // folder of its own.
    struct CgroupFiles {
        std::filesystem::path selfCgroup = "/proc/self/cgroup";
        std::filesystem::path root = "/sys/fs/cgroup";
    };
    // CPUs the calling thread may run on: its affinity mask, fewer when the process's cgroup or one of its
    // ancestors has a CPU quota (rounded up); at least 1.
    static std::size_t usableCPUCount(const CgroupFiles& cgroups);
    static std::size_t usableCPUCount();
    // The least CPU quota of the cgroups the process is in and of their ancestors, in whole CPUs, rounded up: cpu.max
    // under a cgroup v2 line ("0::/path"), cpu.cfs_quota_us over cpu.cfs_period_us under a v1 line naming the cpu
    // controller ("4:cpu,cpuacct:/path"), each read from the process's own cgroup up to the hierarchy's root. None
    // when there is no quota. Without a list of the process's cgroups, the roots' quotas are read.
    static std::optional<std::size_t> cgroupCPUQuota(const CgroupFiles& cgroups);
    // The CPUs a process with a quota of `quota` whole CPUs keeps of those it may use (`allowed`, ascending): the one
    // it runs on (`current`, or the first allowed one when it is none of them) and those after it, round the end to
    // the start, as many as the quota. Threads spread over more cores than the quota pays for burn it on all of
    // them at once early in each period, then all wait for the next. Empty, to leave the mask alone, when there is
    // no quota or the quota covers every allowed CPU.
    static std::vector<int> cpusForQuota(std::optional<std::size_t> quota, const std::vector<int>& allowed,
                                         int current);
    // Pins every thread of the process to cpusForQuota(the process's quota, its affinity mask, the CPU it runs on)
    // and returns how many CPUs the mask held before; does nothing and returns 0 without a quota or with one covering
    // the mask. A program calls it first thing in main, so that the threads made later inherit the mask and the
    // thread counts read from it follow the quota.
    static std::size_t pinToCPUQuota();
    // While it lives, the calling thread may run on the CPUs the process could use before pinToCPUQuota pinned it;
    // then it is pinned again. A program started meanwhile inherits the mask from before the pin: pinned, it could
    // use neither the quota's other cores nor any once the quota is lifted. Does nothing when nothing was pinned.
    class UnpinnedForChildren {
    public:
        UnpinnedForChildren();
        ~UnpinnedForChildren();
        UnpinnedForChildren(const UnpinnedForChildren&) = delete;
        UnpinnedForChildren& operator=(const UnpinnedForChildren&) = delete;

    private:
        std::vector<int> pinned_;  // the thread's mask to give back; empty when it was not changed
    };
    // Calls `spawn` (a call that starts a program) unpinned, as UnpinnedForChildren, and returns what it returns. The
    // pin is back before the caller goes on, so a thread it then makes (one that reaps the program) keeps it.
    template <typename Spawn>
    static auto unpinnedForSpawn(Spawn&& spawn) {
        const UnpinnedForChildren unpinned;
        return spawn();
    }
    // How many parts `count` items are cut into: one per thread, none of fewer than `minimumPerPart` items (a part
    // costs more to hand to a thread than fewer items take), at least 1. `forcedPerPart`, when not 0, sets the
    // items per part instead, however many parts that makes (tests cut small inputs into many parts that way).
    static std::size_t partsFor(std::size_t count, std::size_t minimumPerPart, std::size_t forcedPerPart = 0);
    // Calls body(part, begin, end) for `parts` consecutive ranges covering [0, count), in parallel, and returns
    // when all are done. `parts` is partsFor(count, minimumPerPart); ranges are never empty unless count is 0.
    static std::size_t forRanges(std::size_t count, std::size_t minimumPerPart,
                                 const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& body);
};

}  // namespace zuva
