/*
 * Carries the memory app's status to and from JSON and sums up its virtual disks. The record is a
 * plain aggregate filled field by field, so unlike the task and focus records it has no
 * constructor that limits numbers: percentages, scores and counts arrive exactly as written, and
 * users must not assume a range. Decoding is strict, with the offload progress as the one part
 * that may be absent. The byte totals are computed on request, with sums that stop at the 64-bit
 * bounds.
 */
#include "kit/suite/status/ZuvaMnemoLiveStatus.h"

#include "kit/suite/ZuvaSuiteFreshness.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

using liveStatusClamps::saturatingSum;

// Says nothing about whether the numbers are plausible; it looks only at the record's age and its
// sender.
bool ZuvaMnemoLiveStatus::isFresh(ZuvaClock::WallTime now, double maxAgeSeconds) const {
    return ZuvaSuiteFreshness::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

// Decided by the counts alone, not by names or byte sizes. RAM disks count here but are in neither
// total below, so a record with just one RAM disk can answer true while both totals are 0. A
// negative count is treated as none.
bool ZuvaMnemoLiveStatus::hasVirtualDiskExpansion() const {
    return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
}

// Pools and sparse disks only. A sum past the largest 64-bit value stays at that value instead of
// wrapping to a negative size.
std::int64_t ZuvaMnemoLiveStatus::totalVirtualPoolCapacityBytes() const {
    return saturatingSum(diskPoolVirtualBytes, sparseDiskVirtualBytes);
}

// The space taken on disk, as opposed to the capacity offered above. Nothing here makes it smaller
// than that capacity, so a difference of the two may be negative.
std::int64_t ZuvaMnemoLiveStatus::totalVirtualDiskActualBytes() const {
    return saturatingSum(diskPoolActualDiskBytes, sparseDiskActualBytes);
}

// The derived totals are left out. Every key written without a condition is required by fromJSON,
// so dropping or renaming one here makes the record unreadable to it.
ZuvaSuiteJSON::Object ZuvaMnemoLiveStatus::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["senderPID"] = senderPID;
    json["physicalTotalBytes"] = physicalTotalBytes;
    json["physicalUsedBytes"] = physicalUsedBytes;
    json["compressedBytes"] = compressedBytes;
    json["usedPercent"] = usedPercent;
    json["swapTotalBytes"] = swapTotalBytes;
    json["swapUsedBytes"] = swapUsedBytes;
    json["swapFileCount"] = swapFileCount;
    json["swapEncrypted"] = swapEncrypted;
    json["pressureLevel"] = pressureLevel;
    json["healthScore"] = healthScore;
    json["activeDiskPoolCount"] = activeDiskPoolCount;
    json["diskPoolVirtualBytes"] = diskPoolVirtualBytes;
    json["diskPoolActualDiskBytes"] = diskPoolActualDiskBytes;
    json["diskPoolNames"] = diskPoolNames;
    json["mountedSparseDiskCount"] = mountedSparseDiskCount;
    json["sparseDiskVirtualBytes"] = sparseDiskVirtualBytes;
    json["sparseDiskActualBytes"] = sparseDiskActualBytes;
    json["sparseDiskNames"] = sparseDiskNames;
    json["mountedRAMDiskCount"] = mountedRAMDiskCount;
    json["ramDiskTotalBytes"] = ramDiskTotalBytes;
    json["ramDiskNames"] = ramDiskNames;
    json["frozenAppCount"] = frozenAppCount;
    json["frozenPIDs"] = frozenPIDs;
    json["reclaimedFromFrozenBytes"] = reclaimedFromFrozenBytes;
    // Left out when there is no offload progress; this is the only key a reader may find missing.
    if (offloadProgress) json["offloadProgress"] = offloadProgress->json();
    return json;
}

// Designated initialisers must follow the order in which the fields are declared, and they are
// evaluated in that order, so the first unusable key listed here is the one that stops the
// decoding. A new field needs an entry both here and in json().
ZuvaMnemoLiveStatus ZuvaMnemoLiveStatus::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // A pointer into `json`, null when there is no progress, so it is only good while `json`
    // lives; the record gets its own decoded object from it.
    const auto* progress = Decoding::member(json, "offloadProgress");
    return ZuvaMnemoLiveStatus{
        .timestamp = ZuvaSuiteJSON::requiredDate(json, "timestamp"),
        .senderPID = ZuvaSuiteJSON::requiredInt32(json, "senderPID"),
        .physicalTotalBytes = Decoding::requiredInt64(json, "physicalTotalBytes"),
        .physicalUsedBytes = Decoding::requiredInt64(json, "physicalUsedBytes"),
        .compressedBytes = Decoding::requiredInt64(json, "compressedBytes"),
        .usedPercent = Decoding::requiredDouble(json, "usedPercent"),
        .swapTotalBytes = Decoding::requiredInt64(json, "swapTotalBytes"),
        .swapUsedBytes = Decoding::requiredInt64(json, "swapUsedBytes"),
        .swapFileCount = Decoding::requiredInt64(json, "swapFileCount"),
        .swapEncrypted = ZuvaSuiteJSON::requiredBool(json, "swapEncrypted"),
        .pressureLevel = Decoding::requiredString(json, "pressureLevel"),
        .healthScore = Decoding::requiredInt64(json, "healthScore"),
        .activeDiskPoolCount = Decoding::requiredInt64(json, "activeDiskPoolCount"),
        .diskPoolVirtualBytes = Decoding::requiredInt64(json, "diskPoolVirtualBytes"),
        .diskPoolActualDiskBytes = Decoding::requiredInt64(json, "diskPoolActualDiskBytes"),
        .diskPoolNames = Decoding::requiredStringArray(json, "diskPoolNames"),
        .mountedSparseDiskCount = Decoding::requiredInt64(json, "mountedSparseDiskCount"),
        .sparseDiskVirtualBytes = Decoding::requiredInt64(json, "sparseDiskVirtualBytes"),
        .sparseDiskActualBytes = Decoding::requiredInt64(json, "sparseDiskActualBytes"),
        .sparseDiskNames = Decoding::requiredStringArray(json, "sparseDiskNames"),
        .mountedRAMDiskCount = Decoding::requiredInt64(json, "mountedRAMDiskCount"),
        .ramDiskTotalBytes = Decoding::requiredInt64(json, "ramDiskTotalBytes"),
        .ramDiskNames = Decoding::requiredStringArray(json, "ramDiskNames"),
        .frozenAppCount = Decoding::requiredInt64(json, "frozenAppCount"),
        .frozenPIDs = ZuvaSuiteJSON::int32Array(Decoding::requiredMember(json, "frozenPIDs")),
        .reclaimedFromFrozenBytes = Decoding::requiredInt64(json, "reclaimedFromFrozenBytes"),
        .offloadProgress = progress ? std::optional(ZuvaMnemoOffloadLiveProgress::fromJSON(*progress)) : std::nullopt,
    };
}

}  // namespace zuva
