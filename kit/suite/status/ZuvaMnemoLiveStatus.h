#pragma once
// The live status the memory app publishes (zuvamnemo-live.json): physical memory and swap, pressure, disk
// pools, sparse disks, RAM disks, frozen apps and, while an offload runs or just after, its progress. Fields 1
// to 26 are required; `offloadProgress` may be missing or null, and is left out when absent. A progress object
// that does not decode makes the whole record unreadable. The initialiser stores every value unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"
#include "kit/suite/status/ZuvaMnemoOffloadLiveProgress.h"

namespace zuva {

struct ZuvaMnemoLiveStatus {
    ZuvaClock::WallTime timestamp;
    std::int32_t senderPID = 0;
    std::int64_t physicalTotalBytes = 0;
    std::int64_t physicalUsedBytes = 0;
    std::int64_t compressedBytes = 0;
    double usedPercent = 0;
    std::int64_t swapTotalBytes = 0;
    std::int64_t swapUsedBytes = 0;
    std::int64_t swapFileCount = 0;
    bool swapEncrypted = false;
    std::string pressureLevel;
    std::int64_t healthScore = 0;
    std::int64_t activeDiskPoolCount = 0;
    std::int64_t diskPoolVirtualBytes = 0;
    std::int64_t diskPoolActualDiskBytes = 0;
    std::vector<std::string> diskPoolNames;
    std::int64_t mountedSparseDiskCount = 0;
    std::int64_t sparseDiskVirtualBytes = 0;
    std::int64_t sparseDiskActualBytes = 0;
    std::vector<std::string> sparseDiskNames;
    std::int64_t mountedRAMDiskCount = 0;
    std::int64_t ramDiskTotalBytes = 0;
    std::vector<std::string> ramDiskNames;
    std::int64_t frozenAppCount = 0;
    std::vector<std::int32_t> frozenPIDs;
    std::int64_t reclaimedFromFrozenBytes = 0;
    std::optional<ZuvaMnemoOffloadLiveProgress> offloadProgress;

    bool isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    // A disk pool, a sparse disk or a RAM disk is in use.
    bool hasVirtualDiskExpansion() const;
    // Pools plus sparse disks (RAM disks take part in neither); saturated at the 64-bit bounds, since the
    // file is written by any local process.
    std::int64_t totalVirtualPoolCapacityBytes() const;
    std::int64_t totalVirtualDiskActualBytes() const;

    bool operator==(const ZuvaMnemoLiveStatus&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaMnemoLiveStatus fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
