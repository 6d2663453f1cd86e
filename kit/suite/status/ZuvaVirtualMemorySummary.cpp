/*
 * Derives percentages, totals and short display texts from the byte figures and counts of one
 * summary. The totals build on each other: the memory app's capacity feeds the allocated total,
 * which feeds the effective capacity, while the used total feeds the virtual percentage and the
 * effective use. Byte sums go through saturatingSum and percentages through percentOf. Nothing is
 * stored, so the members can be called in any order.
 */
#include "kit/suite/status/ZuvaVirtualMemorySummary.h"

#include <algorithm>

#include "kit/format/ZuvaByteFormatter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {
namespace {

using liveStatusClamps::saturatingSum;

// part ÷ whole × 100 within 0…100; 0 when there is no whole.
double percentOf(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return 0;
    // Dividing as doubles before scaling keeps large counts from overflowing: 3 GB of 4 GB gives
    // 75, and 5 GB of 4 GB is held at 100.
    return liveStatusClamps::clamped(static_cast<double>(part) / static_cast<double>(whole) * 100.0, 0, 100, 0);
}

std::string bytes(std::int64_t count) {
    return ZuvaByteFormatter::format(count);
}

constexpr double giga = 1e9;
constexpr double mega = 1e6;

}  // namespace

bool ZuvaVirtualMemorySummary::isSwapActive() const {
    return swapUsedBytes > 0 || swapTotalBytes > 0;
}

bool ZuvaVirtualMemorySummary::isZuvaMnemoVirtualExpansionActive() const {
    return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
}

bool ZuvaVirtualMemorySummary::isAnyVirtualMemoryActive() const {
    return isZuvaMnemoVirtualExpansionActive() || swapUsedBytes > 0;
}

double ZuvaVirtualMemorySummary::physicalUsedPercent() const {
    return percentOf(physicalUsedBytes, physicalTotalBytes);
}

double ZuvaVirtualMemorySummary::swapUsedPercent() const {
    return percentOf(swapUsedBytes, swapTotalBytes);
}

std::int64_t ZuvaVirtualMemorySummary::totalZuvaMnemoVirtualCapacityBytes() const {
    return saturatingSum(saturatingSum(diskPoolVirtualBytes, sparseDiskVirtualBytes), ramDiskTotalBytes);
}

std::int64_t ZuvaVirtualMemorySummary::totalVirtualAllocatedBytes() const {
    // Swap used can exceed the total when the figures disagree; taking the greater keeps the
    // allocation from falling below the swap counted as used. A total of 0 with 2 GB used adds 2
    // GB.
    return saturatingSum(totalZuvaMnemoVirtualCapacityBytes(), std::max(swapTotalBytes, swapUsedBytes));
}

std::int64_t ZuvaVirtualMemorySummary::totalVirtualUsedBytes() const {
    // A RAM disk adds the same size here and to the allocation, so a summary with nothing but RAM
    // disks reads 100 percent.
    return saturatingSum(saturatingSum(swapUsedBytes, diskPoolActualDiskBytes),
                         saturatingSum(sparseDiskActualBytes, ramDiskTotalBytes));
}

double ZuvaVirtualMemorySummary::virtualUsedPercent() const {
    return percentOf(totalVirtualUsedBytes(), totalVirtualAllocatedBytes());
}

std::int64_t ZuvaVirtualMemorySummary::totalEffectiveMemoryCapacityBytes() const {
    return saturatingSum(physicalTotalBytes, totalVirtualAllocatedBytes());
}

std::int64_t ZuvaVirtualMemorySummary::totalEffectiveUsedBytes() const {
    return saturatingSum(physicalUsedBytes, totalVirtualUsedBytes());
}

std::string ZuvaVirtualMemorySummary::compactBadgeText() const {
    std::vector<std::string> parts;
    if (activeDiskPoolCount >= 1) parts.push_back("Pool " + bytes(diskPoolVirtualBytes));
    if (mountedSparseDiskCount >= 1) parts.push_back("vDisk " + bytes(sparseDiskVirtualBytes));
    if (mountedRAMDiskCount >= 1) parts.push_back("RAMDisk " + bytes(ramDiskTotalBytes));
    // Swap is handled last because its idle form depends on parts still being empty: next to a
    // pool, unused swap is left out.
    if (swapUsedBytes >= 1)
        parts.push_back("Swap " + bytes(swapUsedBytes));
    else if (swapTotalBytes >= 1 && parts.empty())
        parts.push_back("Swap 0 B / " + bytes(swapTotalBytes));
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : " + ") + part;
    return text;
}

std::string ZuvaVirtualMemorySummary::virtualSpaceUsageText() const {
    const std::int64_t allocated = totalVirtualAllocatedBytes();
    if (allocated < 1) return "0 B";
    return bytes(totalVirtualUsedBytes()) + " / " + bytes(allocated);
}

std::string ZuvaVirtualMemorySummary::compactVirtualUsedToken() const {
    const std::int64_t used = totalVirtualUsedBytes();
    if (used > 0) {
        const double g = static_cast<double>(used) / giga;
        if (g >= 100) return ZuvaNumbers::fixed(g, 0) + "G";
        if (g >= 1) return ZuvaNumbers::fixed(g, 1) + "G";
        return ZuvaNumbers::fixed(static_cast<double>(used) / mega, 0) + "M";
    }
    const std::int64_t allocated = totalVirtualAllocatedBytes();
    if (allocated <= 0) return "0G";
    const double g = static_cast<double>(allocated) / giga;
    // One decimal below 10 and none from there: 8 GB allocated gives 8.0G, 16 GB gives 16G.
    return ZuvaNumbers::fixed(g, g >= 10 ? 0 : 1) + "G";
}

}  // namespace zuva
