#pragma once
// Splits [0, count) into contiguous ranges run on several threads at once; small jobs run inline. The threads
// are made once, at the first split, and joined when the program exits.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace zuva {

struct ZuvaParallel {
    // Threads a job may use: the CPUs the process may use, at most 8; ZUVA_THREADS, when set, gives the number
    // instead (at most 8 too). Read once.
    static std::size_t threadCount();
    // CPUs the calling thread may run on: its affinity mask, fewer when the cgroup under `cgroupRoot` has a CPU
    // quota (rounded up); at least 1.
    static std::size_t usableCPUCount(const std::filesystem::path& cgroupRoot = "/sys/fs/cgroup");
    // The CPU quota under `cgroupRoot` in whole CPUs, rounded up: cpu.max (cgroup v2), else cpu/cpu.cfs_quota_us
    // over cpu/cpu.cfs_period_us (v1). None when there is no quota.
    static std::optional<std::size_t> cgroupCPUQuota(const std::filesystem::path& cgroupRoot);
    // Calls body(part, begin, end) for `parts` consecutive ranges covering [0, count), in parallel, and returns
    // when all are done. `parts` is at most threadCount() and at least 1; ranges are never empty unless count is 0.
    static std::size_t forRanges(std::size_t count, std::size_t minimumPerPart,
                                 const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& body);
};

}  // namespace zuva
