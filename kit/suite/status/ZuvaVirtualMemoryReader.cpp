/*
 * Gathers physical memory, swap, pressure and mounted disk images into one summary. `read()`
 * collects the kernel's figures first, then either merges them with the memory app's status or,
 * without one, looks for mounted images itself. Files of /proc and /sys are looked up below
 * `system.root`, so a different root redirects them, while pool folders and mount roots are used
 * as given. A source that cannot be read yields a neutral value instead of an error. Nothing is
 * cached between calls.
 */
#include "kit/suite/status/ZuvaVirtualMemoryReader.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using liveStatusClamps::saturatingSum;

// Levels are compared with `>=`, so 3 reads as a warning; `pressureLevelOf` returns 1 when neither
// limit is reached.
constexpr int warningLevel = 2;
constexpr int criticalLevel = 4;
constexpr double stallPercentLimit = 10;         // avg10 of /proc/pressure/memory
constexpr double criticalAvailableShare = 0.05;  // MemAvailable below this share of MemTotal
constexpr double warningAvailableShare = 0.15;
constexpr int deviceDepthLimit = 8;  // stacked block devices followed at most this deep

// Joining an absolute path with `/` would discard the root, so the leading slash is dropped first:
// root /tmp/r and /proc/swaps give /tmp/r/proc/swaps.
fs::path under(const fs::path& root, const fs::path& absolute) {
    return root / absolute.relative_path();
}

std::int64_t saturatingProduct(std::int64_t a, std::int64_t b) {
    std::int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // An overflowing product has two non-zero factors, so their signs alone tell which bound it
    // passed.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// "Name:   1234 kB" lines; values in bytes.
std::map<std::string, std::int64_t> parseMeminfo(const std::string& text) {
    std::map<std::string, std::int64_t> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 1));
        std::string number, unit;
        rest >> number >> unit;
        const auto value = ZuvaNumbers::parseInt64(number);
        // Lines without a usable number are dropped, so a malformed entry looks the same as a
        // missing one. No value in the map is negative, which later clamps against a total depend
        // on.
        if (!value || *value < 0) continue;
        // "SwapFree: 2048 kB" is stored as 2097152 under "SwapFree". A number without the unit is
        // kept as it is.
        values[line.substr(0, colon)] = unit == "kB" ? saturatingProduct(*value, 1024) : *value;
    }
    return values;
}

// Keeps a missing entry apart from one that is 0, so each caller can choose its own fallback.
std::optional<std::int64_t> lookup(const std::map<std::string, std::int64_t>& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// Asks the running system and not the files below the root. Returns 0 when either figure is
// unavailable, as `sysconf` then gives -1.
std::int64_t sysconfPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return saturatingProduct(pages, pageSize);
}

// The kernel escapes white space in paths of /proc/swaps and mountinfo as \ooo.
std::string unescapeOctal(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs three more characters after the backslash; a backslash without three octal digits
        // is copied unchanged. "My\040Disk" becomes "My Disk".
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                result += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                // Skips the digits; the loop's own increment steps past the backslash.
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// One entry of the mount table, with the escapes in `point` and `source` already undone. `device`
// has the form of the folder names in /sys/dev/block.
struct Mount {
    std::string device;  // "major:minor"
    fs::path point;
    std::string source;
};

std::vector<Mount> readMounts(const fs::path& root) {
    std::vector<Mount> mounts;
    const auto text = ZuvaFileContents::read(under(root, "/proc/self/mountinfo"));
    if (!text) return mounts;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, mountRoot, point;
        if (!(fields >> id >> parent >> device >> mountRoot >> point)) continue;
        std::string field, source;
        // The number of optional fields varies from line to line, so the lone "-" is the only
        // reliable mark of where the type and source begin.
        while (fields >> field && field != "-") {}
        std::string type;
        fields >> type >> source;
        mounts.push_back({device, unescapeOctal(point), unescapeOctal(source)});
    }
    return mounts;
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The folder of a block device in sysfs, from a device path such as /dev/dm-1 or /dev/mapper/swap (symbolic
// links followed under the root).
std::optional<fs::path> sysBlockForDevicePath(const fs::path& root, const fs::path& devicePath) {
    std::error_code error;
    // /dev/mapper names are usually links to the kernel's own name, such as dm-1, and sysfs lists
    // devices under that name. If the path cannot be resolved, its last part is tried as it
    // stands.
    fs::path resolved = fs::canonical(under(root, devicePath), error);
    if (error) resolved = under(root, devicePath);
    const fs::path folder = under(root, "/sys/class/block") / resolved.filename();
    if (resolved.filename().empty() || !fs::is_directory(folder, error)) return std::nullopt;
    return folder;
}

// Looks at the device itself first, then at the devices it is built on, one level deeper with each
// call. A logical volume dm-1 on an encrypted container dm-0 is recognised through its slave dm-0.
bool isEncryptedDevice(const fs::path& sysBlock, int depth) {
    // The first call has depth 0, so nine levels are examined; anything deeper counts as not
    // encrypted.
    if (depth > deviceDepthLimit) return false;
    std::error_code error;
    // Entries in sysfs are links, and one reached by number is called something like 254:0. The
    // name test below needs the real folder, such as zram0.
    fs::path resolved = fs::canonical(sysBlock, error);
    if (error) resolved = sysBlock;
    // zram lives in memory only: nothing reaches a disk.
    if (startsWith(resolved.filename().string(), "zram")) return true;
    // Device mapper volumes set up by cryptsetup carry a uuid beginning with "CRYPT-".
    if (const auto uuid = ZuvaFileContents::read(resolved / "dm" / "uuid"); uuid && startsWith(*uuid, "CRYPT-"))
        return true;
    for (fs::directory_iterator it(resolved / "slaves", error), end; !error && it != end; it.increment(error))
        if (isEncryptedDevice(it->path(), depth + 1)) return true;
    return false;
}

// The device holding a swap file: the file system mounted deepest above it.
std::optional<fs::path> sysBlockForFile(const fs::path& root, const fs::path& file, const std::vector<Mount>& mounts) {
    const Mount* best = nullptr;
    std::size_t bestDepth = 0;
    for (const auto& mount : mounts) {
        // Compares whole path components, so /home is above /home/swapfile but not above
        // /homework/swapfile. The mount matches only if all its components were used up.
        const auto [mountEnd, fileIt] = std::mismatch(mount.point.begin(), mount.point.end(), file.begin(), file.end());
        if (mountEnd != mount.point.end()) continue;
        const auto depth = static_cast<std::size_t>(std::distance(mount.point.begin(), mount.point.end()));
        // With equal depth the later entry wins, because a later mount on the same point covers
        // the earlier one. For /home/swapfile, "/" has depth 1 and /home has depth 2, so /home is
        // chosen.
        if (!best || depth >= bestDepth) {
            best = &mount;
            bestDepth = depth;
        }
    }
    if (!best) return std::nullopt;
    std::error_code error;
    const fs::path byNumber = under(root, "/sys/dev/block") / best->device;
    if (fs::is_directory(byNumber, error)) return byNumber;
    // File systems such as btrfs give anonymous device numbers; their source names the device.
    if (startsWith(best->source, "/dev/")) return sysBlockForDevicePath(root, best->source);
    return std::nullopt;
}

// True only if each listed area can be traced to an encrypted device or to zram. With no areas, or
// without a readable list, there is nothing to object to and the answer is also true.
bool isSwapEncrypted(const fs::path& root) {
    const auto text = ZuvaFileContents::read(under(root, "/proc/swaps"));
    if (!text) return true;
    std::istringstream lines(*text);
    std::string line;
    std::getline(lines, line);  // the header
    // Filled at the first swap file and reused for later ones; swap partitions do not need the
    // mount table.
    std::optional<std::vector<Mount>> mounts;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, type;
        if (!(fields >> name >> type)) continue;
        const fs::path area = unescapeOctal(name);
        std::optional<fs::path> device;
        if (type == "file") {
            if (!mounts) mounts = readMounts(root);
            device = sysBlockForFile(root, area, *mounts);
        } else {
            device = sysBlockForDevicePath(root, area);
        }
        // One area that is unencrypted, or whose device cannot be found, decides the result for
        // all.
        if (!device || !isEncryptedDevice(*device, 0)) return false;
    }
    return true;
}

// avg10 of the "some" and "full" lines.
std::pair<std::optional<double>, std::optional<double>> readStall(const fs::path& root) {
    // Each stays empty if its line or the whole file is missing, so that no data is not mistaken
    // for a stall of 0.
    std::optional<double> some, full;
    const auto text = ZuvaFileContents::read(under(root, "/proc/pressure/memory"));
    if (!text) return {some, full};
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, field;
        fields >> kind;
        while (fields >> field) {
            // "some avg10=12.50 avg60=3.00" sets `some` to 12.5; the averages over longer periods
            // are skipped.
            if (!startsWith(field, "avg10=")) continue;
            const auto value = ZuvaNumbers::parseDouble(field.substr(6));
            if (!value) continue;
            if (kind == "some") some = *value;
            if (kind == "full") full = *value;
        }
    }
    return {some, full};
}

std::int64_t zramCompressedBytes(const fs::path& root) {
    std::int64_t total = 0;
    std::error_code error;
    for (fs::directory_iterator it(under(root, "/sys/block"), error), end; !error && it != end; it.increment(error)) {
        if (!startsWith(it->path().filename().string(), "zram")) continue;
        const auto text = ZuvaFileContents::read(it->path() / "mm_stat");
        if (!text) continue;
        std::istringstream fields(*text);
        // The third field of mm_stat is the memory the device takes up in total, including
        // allocator overhead; the second would be the compressed data alone.
        std::string first, second, third;
        if (!(fields >> first >> second >> third)) continue;
        if (const auto value = ZuvaNumbers::parseInt64(third); value && *value > 0)
            total = saturatingSum(total, *value);
    }
    return total;
}

// Combines two signals, stall time and available memory, and either one is enough to raise the
// level. A missing figure makes its test false, so without any data the result is 1.
int pressureLevelOf(const fs::path& root, const std::map<std::string, std::int64_t>& meminfo) {
    const auto [some, full] = readStall(root);
    const auto total = lookup(meminfo, "MemTotal");
    const auto available = lookup(meminfo, "MemAvailable");
    const auto availableBelow = [&](double share) {
        return total && available && *total > 0 &&
               static_cast<double>(*available) < static_cast<double>(*total) * share;
    };
    // Critical is tested first because low memory that meets it also meets the warning limit. With
    // 16 GiB in total, critical begins below 0.8 GiB available and warning below 2.4 GiB.
    if ((full && *full >= stallPercentLimit) || availableBelow(criticalAvailableShare)) return criticalLevel;
    if ((some && *some >= stallPercentLimit) || availableBelow(warningAvailableShare)) return warningLevel;
    return 1;
}

// The default folder comes first and is returned even if the settings are missing or unusable. The
// custom folder may be the same one; the caller's check on names keeps its images from being
// counted twice.
std::vector<fs::path> poolFolders(const ZuvaVirtualMemorySystem& system) {
    std::vector<fs::path> folders{system.defaultPoolFolder};
    // Another app's settings in the user's folder: within the settings cap, and never through a link, which
    // could name any file at all.
    const auto text = ZuvaFileContents::read(system.mnemoConfigFile, ZuvaFileContents::settingsLimit,
                                             ZuvaFileContents::Links::refuse);
    if (!text) return folders;
    // With exceptions turned off, broken JSON gives a discarded value, which the object test below
    // rejects.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return folders;
    const auto custom = json.find("customPoolDirectory");
    if (custom == json.end() || !custom->is_string()) return folders;
    const std::string trimmed = ZuvaUnicode::trimmed(custom->get<std::string>());
    if (!trimmed.empty()) folders.emplace_back(trimmed);
    return folders;
}

std::optional<ZuvaVirtualMemorySystem::Capacity> statvfsCapacity(const fs::path& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // `f_blocks` and `f_bavail` are counted in units of `f_frsize`; the preferred block size
    // serves only if that is 0.
    const auto blockSize = static_cast<std::int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    // `f_bavail` leaves out blocks reserved for the superuser, so a caller that subtracts it from
    // the total counts them as used.
    return ZuvaVirtualMemorySystem::Capacity{
        .totalBytes = saturatingProduct(static_cast<std::int64_t>(info.f_blocks), blockSize),
        .availableBytes = saturatingProduct(static_cast<std::int64_t>(info.f_bavail), blockSize)};
}

}  // namespace

ZuvaVirtualMemorySystem ZuvaVirtualMemorySystem::live() {
    ZuvaVirtualMemorySystem system;
    const char* user = std::getenv("USER");
    // The name has to be a single path component: one with a slash would point to another folder,
    // and an absolute one would replace /run/media altogether.
    if (user && *user && std::string(user).find('/') == std::string::npos) {
        system.mountRoots.push_back(fs::path("/run/media") / user);
        system.mountRoots.push_back(fs::path("/media") / user);
    }
    system.mountRoots.emplace_back("/media");
    system.mountRoots.emplace_back("/mnt");
    system.mnemoConfigFile = ZuvaFolders::dataHome() / "ZuvaMnemo" / "config.json";
    system.defaultPoolFolder = ZuvaFolders::cacheHome() / "ZuvaMnemo" / "Pools";
    system.capacity = statvfsCapacity;
    return system;
}

std::string ZuvaVirtualMemoryReader::pressureText(int level) {
    if (level >= criticalLevel) return "critical";
    if (level >= warningLevel) return "warning";
    return "normal";
}

ZuvaKernelMemoryFigures ZuvaVirtualMemoryReader::readKernelMemoryAndSwap(const ZuvaVirtualMemorySystem& system) {
    ZuvaKernelMemoryFigures figures;
    const auto text = ZuvaFileContents::read(under(system.root, "/proc/meminfo"));
    const auto meminfo = text ? parseMeminfo(*text) : std::map<std::string, std::int64_t>{};
    const auto total = lookup(meminfo, "MemTotal");
    figures.physicalTotalBytes = total && *total > 0 ? *total : sysconfPhysicalMemory();
    // Set before the early return, because stall times come from another file and can be known
    // even when the memory figures are not.
    figures.pressureLevel = pressureText(pressureLevelOf(system.root, meminfo));
    if (!total) return figures;  // unreadable: nothing used, no swap, counted as encrypted

    // MemAvailable includes cache the kernel can reclaim, so it is preferred to MemFree. If both
    // are missing, all memory counts as used.
    const std::int64_t available = lookup(meminfo, "MemAvailable").value_or(lookup(meminfo, "MemFree").value_or(0));
    figures.physicalUsedBytes = std::clamp<std::int64_t>(*total - available, 0, *total);
    figures.compressedBytes = saturatingSum(lookup(meminfo, "Zswap").value_or(0), zramCompressedBytes(system.root));
    const std::int64_t swapTotal = lookup(meminfo, "SwapTotal").value_or(0);
    figures.swapTotalBytes = swapTotal;
    // A missing SwapFree is taken as equal to the total, giving 0 used. 8 GiB in total with 6 GiB
    // free gives 2 GiB.
    figures.swapUsedBytes =
        std::clamp<std::int64_t>(swapTotal - lookup(meminfo, "SwapFree").value_or(swapTotal), 0, swapTotal);
    figures.swapEncrypted = isSwapEncrypted(system.root);
    return figures;
}

ZuvaMountedPoolImages
ZuvaVirtualMemoryReader::detectMountedZuvaMnemoSparseDisks(const ZuvaVirtualMemorySystem& system) {
    ZuvaMountedPoolImages images;
    std::set<std::string> seen;
    // Read when the first image is found and then shared by the rest, so folders without images
    // never cost a read of the mount table.
    std::optional<std::set<fs::path>> mountPoints;
    for (const auto& folder : poolFolders(system)) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::path& entry = it->path();
            if (entry.filename().string().starts_with('.')) continue;
            if (ZuvaUnicode::lowercased(entry.extension().string()) != ".sparsebundle") continue;
            const std::string name = entry.stem().string();
            // The name is marked as seen before any mount check, so an image of the same name in a
            // later folder is ignored even if this one is not mounted.
            if (!seen.insert(name).second) continue;
            if (!mountPoints) {
                mountPoints.emplace();
                for (const auto& mount : readMounts(system.root)) mountPoints->insert(mount.point.lexically_normal());
            }
            for (const auto& mountRoot : system.mountRoots) {
                const fs::path point = (mountRoot / name).lexically_normal();
                // Both sides are normalised so that the same point compares equal as text. A plain
                // folder must not pass, since its capacity would be that of the file system around
                // it.
                if (!mountPoints->contains(point)) continue;
                const auto capacity = system.capacity ? system.capacity(point) : std::nullopt;
                if (capacity && capacity->totalBytes > 0) {
                    images.count += 1;
                    images.totalCapacityBytes = saturatingSum(images.totalCapacityBytes, capacity->totalBytes);
                    // A volume of 100 GiB with 70 GiB available adds 30 GiB; the floor of 0 covers
                    // a reported available size above the total.
                    images.usedBytes = saturatingSum(
                        images.usedBytes, std::max<std::int64_t>(capacity->totalBytes - capacity->availableBytes, 0));
                    images.names.push_back(name);
                }
                // The first root with a mount of this name ends the search, even if its capacity
                // was unknown and nothing was counted.
                break;
            }
        }
    }
    return images;
}

// The caller vouches for the status being fresh, as its age is not checked here. Kernel figures
// are read in both cases, because they also fill gaps in the status.
ZuvaVirtualMemorySummary ZuvaVirtualMemoryReader::read(const std::optional<ZuvaMnemoLiveStatus>& freshMnemoStatus,
                                                       const ZuvaVirtualMemorySystem& system) {
    const ZuvaKernelMemoryFigures kernel = readKernelMemoryAndSwap(system);
    if (freshMnemoStatus) {
        const ZuvaMnemoLiveStatus& s = *freshMnemoStatus;
        // Treats 0 and negative values as not reported: a status with a physical total of 0 shows
        // the kernel's total instead.
        const auto positiveOr = [](std::int64_t value, std::int64_t fallback) { return value > 0 ? value : fallback; };
        // Swap sizes take the larger of the two sources, while the encryption flag and the
        // pressure come from the status alone. The initialisers must follow the declaration order
        // of the summary's fields.
        return {
            .physicalTotalBytes = positiveOr(s.physicalTotalBytes, kernel.physicalTotalBytes),
            .physicalUsedBytes = positiveOr(s.physicalUsedBytes, kernel.physicalUsedBytes),
            .compressedBytes = positiveOr(s.compressedBytes, kernel.compressedBytes),
            .swapTotalBytes = std::max(s.swapTotalBytes, kernel.swapTotalBytes),
            .swapUsedBytes = std::max(s.swapUsedBytes, kernel.swapUsedBytes),
            .swapFileCount = s.swapFileCount,
            .swapEncrypted = s.swapEncrypted,
            .pressureLevel = s.pressureLevel,
            .isZuvaMnemoRunning = true,
            .activeDiskPoolCount = s.activeDiskPoolCount,
            .diskPoolVirtualBytes = s.diskPoolVirtualBytes,
            .diskPoolActualDiskBytes = s.diskPoolActualDiskBytes,
            .diskPoolNames = s.diskPoolNames,
            .mountedSparseDiskCount = s.mountedSparseDiskCount,
            .sparseDiskVirtualBytes = s.sparseDiskVirtualBytes,
            .sparseDiskActualBytes = s.sparseDiskActualBytes,
            .sparseDiskNames = s.sparseDiskNames,
            .mountedRAMDiskCount = s.mountedRAMDiskCount,
            .ramDiskTotalBytes = s.ramDiskTotalBytes,
            .ramDiskNames = s.ramDiskNames,
            .frozenAppCount = s.frozenAppCount,
            .frozenPIDs = s.frozenPIDs,
            .reclaimedFromFrozenBytes = s.reclaimedFromFrozenBytes,
        };
    }
    const ZuvaMountedPoolImages images = detectMountedZuvaMnemoSparseDisks(system);
    // Disk pools, RAM disks, frozen apps and the swap file count are known only from the app's
    // status, so here they keep the summary's defaults.
    ZuvaVirtualMemorySummary summary;
    summary.physicalTotalBytes = kernel.physicalTotalBytes;
    summary.physicalUsedBytes = kernel.physicalUsedBytes;
    summary.compressedBytes = kernel.compressedBytes;
    summary.swapTotalBytes = kernel.swapTotalBytes;
    summary.swapUsedBytes = kernel.swapUsedBytes;
    summary.swapEncrypted = kernel.swapEncrypted;
    summary.pressureLevel = kernel.pressureLevel;
    summary.mountedSparseDiskCount = images.count;
    summary.sparseDiskVirtualBytes = images.totalCapacityBytes;
    summary.sparseDiskActualBytes = images.usedBytes;
    summary.sparseDiskNames = images.names;
    return summary;
}

}  // namespace zuva
