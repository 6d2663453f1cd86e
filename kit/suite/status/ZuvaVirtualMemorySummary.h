#pragma once
// One picture of the machine's memory as the suite sees it: physical memory, the compressor, swap, the
// kernel's pressure level and the memory app's virtual expansion (disk pools, sparse disk images, RAM disks,
// frozen apps). A plain value; the derived members are worked out on each call. Their sums saturate at the
// 64-bit bounds, since the figures may come from a file any local process can write, so the percentages stay
// within 0…100. None of the texts is translated; numbers never follow the process locale.
#include <cstdint>
#include <string>
#include <vector>

namespace zuva {

struct ZuvaVirtualMemorySummary {
    std::int64_t physicalTotalBytes = 0;
    std::int64_t physicalUsedBytes = 0;
    std::int64_t compressedBytes = 0;
    std::int64_t swapTotalBytes = 0;
    std::int64_t swapUsedBytes = 0;
    std::int64_t swapFileCount = 0;
    bool swapEncrypted = false;
    std::string pressureLevel = "normal";  // "normal", "warning", "critical" or the memory app's own text
    bool isZuvaMnemoRunning = false;
    std::int64_t activeDiskPoolCount = 0;
    std::int64_t diskPoolVirtualBytes = 0;
    std::int64_t diskPoolActualDiskBytes = 0;
    std::vector<std::string> diskPoolNames{};
    std::int64_t mountedSparseDiskCount = 0;
    std::int64_t sparseDiskVirtualBytes = 0;
    std::int64_t sparseDiskActualBytes = 0;
    std::vector<std::string> sparseDiskNames{};
    std::int64_t mountedRAMDiskCount = 0;
    std::int64_t ramDiskTotalBytes = 0;
    std::vector<std::string> ramDiskNames{};
    std::int64_t frozenAppCount = 0;
    std::vector<std::int32_t> frozenPIDs{};
    std::int64_t reclaimedFromFrozenBytes = 0;

    bool operator==(const ZuvaVirtualMemorySummary&) const = default;

    bool isSwapActive() const;
    // A disk pool, a sparse disk or a RAM disk is in use.
    bool isZuvaMnemoVirtualExpansionActive() const;
    // The same, or swap in use (allocated swap with nothing in it does not count).
    bool isAnyVirtualMemoryActive() const;
    double physicalUsedPercent() const;
    double swapUsedPercent() const;
    std::int64_t totalZuvaMnemoVirtualCapacityBytes() const;
    // The memory app's capacity plus the greater of swap total and swap used.
    std::int64_t totalVirtualAllocatedBytes() const;
    // Swap used, pool and sparse-disk space used, and every RAM disk whole.
    std::int64_t totalVirtualUsedBytes() const;
    double virtualUsedPercent() const;
    std::int64_t totalEffectiveMemoryCapacityBytes() const;
    std::int64_t totalEffectiveUsedBytes() const;

    // "Pool 8.00 GB + Swap 1.00 GB"; "Swap 0 B / 2.00 GB" only alone; empty when nothing is there.
    std::string compactBadgeText() const;
    // "0 B" when nothing is allocated, else "<used> / <allocated>".
    std::string virtualSpaceUsageText() const;
    // A short figure in decimal gigabytes: "150G", "2.3G", "500M"; with nothing used, the allocated size.
    std::string compactVirtualUsedToken() const;
};

}  // namespace zuva
