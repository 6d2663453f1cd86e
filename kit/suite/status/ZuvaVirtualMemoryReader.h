#pragma once
// Builds a ZuvaVirtualMemorySummary from the Linux kernel and the memory app. Nothing is cached or written and
// nothing fails: each source that cannot be read falls back on its own.
//
// Kernel figures come from <root>/proc/meminfo (MemTotal, MemAvailable, Zswap, SwapTotal, SwapFree), the zram
// devices' mm_stat, <root>/proc/swaps (swap counts as encrypted when every area is a zram device or lies on a
// dm-crypt device, looked for through the devices below it; a swap file by its file system's device) and
// <root>/proc/pressure/memory. Without the memory app's fresh status, its pool folders are listed: an image
// <name>.sparsebundle counts when <mount root>/<name> is a mount point in <root>/proc/self/mountinfo and its
// file system reports a capacity. A folder that is not a mount point would report its parent file system, so
// it is skipped.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/suite/status/ZuvaMnemoLiveStatus.h"
#include "kit/suite/status/ZuvaVirtualMemorySummary.h"

namespace zuva {

// Where the reader looks; tests point it at fixture trees.
struct ZuvaVirtualMemorySystem {
    struct Capacity {
        std::int64_t totalBytes = 0;
        std::int64_t availableBytes = 0;
    };

    std::filesystem::path root = "/";  // proc, sys and dev are read under it
    // Where the memory app's images are mounted, in the order asked.
    std::vector<std::filesystem::path> mountRoots;
    std::filesystem::path mnemoConfigFile;    // its settings ("customPoolDirectory")
    std::filesystem::path defaultPoolFolder;  // its default pool folder
    // The capacity of the file system mounted at a path; none when it cannot be asked.
    std::function<std::optional<Capacity>(const std::filesystem::path&)> capacity;

    // This machine: "/", the removable-media roots of $USER, /media and /mnt, $XDG_DATA_HOME/ZuvaMnemo/config.json,
    // $XDG_CACHE_HOME/ZuvaMnemo/Pools and statvfs.
    static ZuvaVirtualMemorySystem live();
};

struct ZuvaKernelMemoryFigures {
    std::int64_t physicalTotalBytes = 0;
    std::int64_t physicalUsedBytes = 0;
    std::int64_t compressedBytes = 0;
    std::int64_t swapTotalBytes = 0;
    std::int64_t swapUsedBytes = 0;
    bool swapEncrypted = true;
    std::string pressureLevel = "normal";

    bool operator==(const ZuvaKernelMemoryFigures&) const = default;
};

struct ZuvaMountedPoolImages {
    std::int64_t count = 0;
    std::int64_t totalCapacityBytes = 0;
    std::int64_t usedBytes = 0;
    std::vector<std::string> names;  // in discovery order

    bool operator==(const ZuvaMountedPoolImages&) const = default;
};

struct ZuvaVirtualMemoryReader {
    ZuvaVirtualMemoryReader() = delete;

    // "critical" from level 4 up, "warning" from 2, else "normal".
    static std::string pressureText(int level);
    static ZuvaKernelMemoryFigures readKernelMemoryAndSwap(const ZuvaVirtualMemorySystem& system);
    static ZuvaMountedPoolImages detectMountedZuvaMnemoSparseDisks(const ZuvaVirtualMemorySystem& system);
    // `freshMnemoStatus` is the memory app's status when it is fresh (the caller's freshness rule); with one,
    // no pool folder is looked at.
    static ZuvaVirtualMemorySummary read(const std::optional<ZuvaMnemoLiveStatus>& freshMnemoStatus,
                                         const ZuvaVirtualMemorySystem& system);
};

}  // namespace zuva
