/*
 * Checks the virtual memory summary in two layers. The first tests fill summary records by hand
 * and compare the sums, percentages and short texts derived from them. The later ones write a
 * small /proc, /sys and /dev tree, let the reader turn it into kernel figures and a list of
 * mounted pool images, and check how those join with a status of the memory app. Paths and the
 * capacity lookup come from one system value, so apart from the installed memory fallback the host
 * does not matter. Files are read again on each call, so a test may rewrite one and ask again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/suite/status/ZuvaVirtualMemoryReader.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t GB = 1'000'000'000;
constexpr std::int64_t maxBytes = std::numeric_limits<std::int64_t>::max();

TEST(VirtualMemorySummary, BadgeTokenAndUsageTexts) {
    struct Case {
        const char* name;
        ZuvaVirtualMemorySummary summary;
        // Parts with a capacity, joined by plus signs. Swap joins others only when some of it is
        // used; alone and unused it appears as 0 B of its total.
        std::string badge;
        // Used bytes if there are any, otherwise the allocated ones: a pool of 8 GB with 2 GB of
        // untouched swap gives 10G. One decimal is kept below 10 GB, none from there on, and 0.5
        // GB is written as 500M.
        std::string token;
        // Used over allocated. In the case with disks in order, 0.5 GB of the sparse disk plus the
        // full 2 GB of RAM disks make 2.50 GB, out of 4 + 2 = 6 GB.
        std::string usage;
    };
    const Case cases[] = {
        {"nothing", {}, "", "0G", "0 B"},
        {"swap allocated only", {.swapTotalBytes = 2 * GB}, "Swap 0 B / 2.00 GB", "2.0G", "0 B / 2.00 GB"},
        {"pool and used swap",
         {.swapTotalBytes = 4 * GB, .swapUsedBytes = GB, .activeDiskPoolCount = 1, .diskPoolVirtualBytes = 8 * GB},
         "Pool 8.00 GB + Swap 1.00 GB",
         "1.0G",
         "1.00 GB / 12.00 GB"},
        {"allocated swap never joins other parts",
         {.swapTotalBytes = 2 * GB, .activeDiskPoolCount = 1, .diskPoolVirtualBytes = 8 * GB},
         "Pool 8.00 GB",
         "10G",
         "0 B / 10.00 GB"},
        {"disks in order",
         {.mountedSparseDiskCount = 1,
          .sparseDiskVirtualBytes = 4 * GB,
          .sparseDiskActualBytes = GB / 2,
          .mountedRAMDiskCount = 2,
          .ramDiskTotalBytes = 2 * GB},
         "vDisk 4.00 GB + RAMDisk 2.00 GB",
         "2.5G",
         "2.50 GB / 6.00 GB"},
        {"150 GB used",
         {.swapTotalBytes = 200 * GB, .swapUsedBytes = 150 * GB},
         "Swap 150.00 GB",
         "150G",
         "150.00 GB / 200.00 GB"},
        {"2.34 GB used",
         {.swapTotalBytes = 4 * GB, .swapUsedBytes = 2'340'000'000},
         "Swap 2.34 GB",
         "2.3G",
         "2.34 GB / 4.00 GB"},
        {"0.5 GB used",
         {.swapTotalBytes = 4 * GB, .swapUsedBytes = GB / 2},
         "Swap 500.0 MB",
         "500M",
         "500.0 MB / 4.00 GB"},
        {"12 GB allocated", {.swapTotalBytes = 12 * GB}, "Swap 0 B / 12.00 GB", "12G", "0 B / 12.00 GB"},
        {"4.5 GB allocated", {.swapTotalBytes = 4'500'000'000}, "Swap 0 B / 4.50 GB", "4.5G", "0 B / 4.50 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.summary.compactBadgeText(), c.badge);
        EXPECT_EQ(c.summary.compactVirtualUsedToken(), c.token);
        EXPECT_EQ(c.summary.virtualSpaceUsageText(), c.usage);
    }
}

TEST(VirtualMemorySummary, DerivedMembers) {
    // Swap counts as active once it has a total, but that alone does not make virtual memory
    // active, nor is it an expansion by the memory app.
    const ZuvaVirtualMemorySummary allocatedSwap{.swapTotalBytes = 2 * GB};
    EXPECT_TRUE(allocatedSwap.isSwapActive());
    EXPECT_FALSE(allocatedSwap.isAnyVirtualMemoryActive()) << "allocated swap with nothing in it";
    EXPECT_FALSE(allocatedSwap.isZuvaMnemoVirtualExpansionActive());

    // Swap in use beyond its total: the allocation counts the larger, so the percentage stays at 100.
    const ZuvaVirtualMemorySummary overfull{
        .physicalTotalBytes = 16 * GB, .physicalUsedBytes = 20 * GB, .swapTotalBytes = GB, .swapUsedBytes = 3 * GB};
    EXPECT_EQ(overfull.totalVirtualAllocatedBytes(), 3 * GB);
    EXPECT_DOUBLE_EQ(overfull.virtualUsedPercent(), 100);
    EXPECT_DOUBLE_EQ(overfull.swapUsedPercent(), 100);
    EXPECT_DOUBLE_EQ(overfull.physicalUsedPercent(), 100);
    EXPECT_TRUE(overfull.isAnyVirtualMemoryActive());
    // Totals are not limited like percentages: 16 + 3 = 19 GB of capacity against 20 + 3 = 23 GB
    // used.
    EXPECT_EQ(overfull.totalEffectiveMemoryCapacityBytes(), 19 * GB);
    EXPECT_EQ(overfull.totalEffectiveUsedBytes(), 23 * GB);

    const ZuvaVirtualMemorySummary ramDisk{.mountedRAMDiskCount = 1, .ramDiskTotalBytes = 2 * GB};
    EXPECT_EQ(ramDisk.totalVirtualUsedBytes(), 2 * GB) << "a RAM disk counts as fully used";
    EXPECT_DOUBLE_EQ(ramDisk.virtualUsedPercent(), 100);
    // With a total of zero the percentage is 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(ZuvaVirtualMemorySummary{}.physicalUsedPercent(), 0);
}

TEST(VirtualMemorySummary, SumsSaturateAtTheBounds) {
    // Several members hold the largest value, so adding even two of them would overflow a signed
    // integer, which is undefined in C++. The sums must stop at the maximum, and the percentage
    // must still come out as 100.
    const ZuvaVirtualMemorySummary huge{.physicalTotalBytes = maxBytes,
                                        .physicalUsedBytes = maxBytes,
                                        .swapTotalBytes = maxBytes,
                                        .swapUsedBytes = 5,
                                        .activeDiskPoolCount = 1,
                                        .diskPoolVirtualBytes = maxBytes,
                                        .diskPoolActualDiskBytes = maxBytes,
                                        .mountedSparseDiskCount = 1,
                                        .sparseDiskVirtualBytes = maxBytes,
                                        .sparseDiskActualBytes = maxBytes,
                                        .mountedRAMDiskCount = 1,
                                        .ramDiskTotalBytes = maxBytes};
    EXPECT_EQ(huge.totalZuvaMnemoVirtualCapacityBytes(), maxBytes);
    EXPECT_EQ(huge.totalVirtualAllocatedBytes(), maxBytes);
    EXPECT_EQ(huge.totalVirtualUsedBytes(), maxBytes);
    EXPECT_EQ(huge.totalEffectiveMemoryCapacityBytes(), maxBytes);
    EXPECT_EQ(huge.totalEffectiveUsedBytes(), maxBytes);
    EXPECT_DOUBLE_EQ(huge.virtualUsedPercent(), 100);

    const std::int64_t minBytes = std::numeric_limits<std::int64_t>::min();
    // Two minimum values are added, so the sum has to stop at the lower end too. The negative
    // usage is passed on as it is, while the percentages are held at 0.
    const ZuvaVirtualMemorySummary negative{
        .swapTotalBytes = GB, .swapUsedBytes = minBytes, .diskPoolActualDiskBytes = minBytes, .diskPoolNames = {}};
    EXPECT_EQ(negative.totalVirtualUsedBytes(), minBytes);
    EXPECT_DOUBLE_EQ(negative.virtualUsedPercent(), 0);
    EXPECT_DOUBLE_EQ(negative.swapUsedPercent(), 0);
}

TEST(VirtualMemorySummary, TextsIgnoreACommaDecimalLocale) {
    // Such a locale makes printf-style formatting write 2,34. The names are alternatives, since
    // spellings differ between systems, and the test is skipped when none can be set.
    test::ScopedLocale comma({"de_DE.UTF-8", "de_DE.utf8", "tr_TR.UTF-8", "tr_TR.utf8"});
    if (!comma.active()) GTEST_SKIP() << "no comma-decimal locale installed";
    const ZuvaVirtualMemorySummary summary{.swapTotalBytes = 4 * GB, .swapUsedBytes = 2'340'000'000};
    EXPECT_EQ(summary.compactVirtualUsedToken(), "2.3G");
    EXPECT_EQ(summary.compactBadgeText(), "Swap 2.34 GB");
    EXPECT_EQ(ZuvaVirtualMemorySummary{.swapTotalBytes = 4'500'000'000}.compactVirtualUsedToken(), "4.5G");
}

// A /proc, /sys and /dev tree in a temporary folder.
class SystemTree {
public:
    SystemTree() {
        system.root = folder.path() / "root";
        system.defaultPoolFolder = folder / "cache" / "Pools";
        system.mnemoConfigFile = folder / "data" / "config.json";
        system.mountRoots = {folder / "run-media", folder / "mnt"};
        // Answers only for the mounts listed in capacities, by last path component, and notes each
        // request in asked. It captures this, so a copied or moved tree would go on writing to the
        // first one.
        system.capacity = [this](const fs::path& path) -> std::optional<ZuvaVirtualMemorySystem::Capacity> {
            asked.push_back(path.filename().string());
            const auto found = capacities.find(path.filename().string());
            if (found == capacities.end()) return std::nullopt;
            return found->second;
        };
    }
    // relative_path drops the leading slash. Without it, joining an absolute path would replace
    // the root, and the tests would write to the machine's own /proc or /dev.
    fs::path at(const std::string& absolute) const { return system.root / fs::path(absolute).relative_path(); }
    void write(const std::string& absolute, const std::string& text) const { test::writeFile(at(absolute), text); }
    void meminfo(std::int64_t totalKB, std::int64_t availableKB, std::int64_t swapTotalKB = 0,
                 std::int64_t swapFreeKB = 0) const {
        write("/proc/meminfo", "MemTotal:       " + std::to_string(totalKB) +
                                   " kB\nMemFree:          1000 kB\nMemAvailable:   " + std::to_string(availableKB) +
                                   " kB\nSwapTotal:      " + std::to_string(swapTotalKB) +
                                   " kB\nSwapFree:       " + std::to_string(swapFreeKB) + " kB\n");
    }
    void swaps(const std::vector<std::pair<std::string, std::string>>& areas) const {
        std::string text = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
        for (const auto& [name, type] : areas) text += name + "\t" + type + "\t\t1048572\t\t0\t\t-2\n";
        write("/proc/swaps", text);
    }
    // A block device in /sys/class/block with its number in /sys/dev/block.
    void device(const std::string& name, const std::string& number, const std::string& dmUUID = "",
                const std::vector<std::string>& below = {}) const {
        const fs::path folder = at("/sys/class/block/" + name);
        fs::create_directories(folder);
        // The dm uuid is where a device-mapper device states its kind; a prefix of CRYPT- marks
        // dm-crypt.
        if (!dmUUID.empty()) test::writeFile(folder / "dm" / "uuid", dmUUID + "\n");
        for (const auto& slave : below) {
            fs::create_directories(folder / "slaves");
            // Relative to the slaves folder, two levels up is /sys/class/block, so the link leads
            // to the lower device's own entry and its uuid.
            fs::create_symlink("../../" + slave, folder / "slaves" / slave);
        }
        fs::create_directories(at("/sys/dev/block"));
        // Lets a major:minor number from mountinfo be followed to the named device.
        fs::create_symlink("../../class/block/" + name, at("/sys/dev/block/" + number));
        fs::create_directories(at("/dev"));
        test::writeFile(at("/dev/" + name), "");
    }
    void mountinfo(const std::vector<std::tuple<std::string, std::string, std::string>>& mounts) const {
        std::string text;
        int id = 20;
        for (const auto& [number, point, source] : mounts)
            text += std::to_string(id++) + " 1 " + number + " / " + point + " rw,relatime shared:1 - ext4 " + source +
                    " rw\n";
        write("/proc/self/mountinfo", text);
    }
    ZuvaKernelMemoryFigures kernel() const { return ZuvaVirtualMemoryReader::readKernelMemoryAndSwap(system); }

    test::TemporaryFolder folder;
    ZuvaVirtualMemorySystem system;
    std::map<std::string, ZuvaVirtualMemorySystem::Capacity> capacities;
    std::vector<std::string> asked;
};

TEST(VirtualMemoryReader, KernelFiguresFromMeminfoAndTheCompressors) {
    SystemTree tree;
    // 1'953'125 kB times 1024 is exactly 2'000'000'000 bytes. Used memory is total less available,
    // 10'000'000 kB or 10'240'000'000 bytes.
    tree.meminfo(16'000'000, 6'000'000, 1'953'125, 1'953'125);
    tree.write("/proc/meminfo", test::readFile(tree.at("/proc/meminfo")) + "Zswap:              1000 kB\n");
    // The third column, the memory that zram takes in all, is the one counted: 6000 bytes on top
    // of 1000 kB of Zswap.
    tree.write("/sys/block/zram0/mm_stat", "  8192  4096  6000 0 6000 0 0 0 0\n");
    tree.write("/sys/block/loop0/mm_stat", "1 2 999999\n");  // not a zram device
    tree.swaps({});
    const auto kernel = tree.kernel();
    EXPECT_EQ(kernel.physicalTotalBytes, 16'384'000'000);
    EXPECT_EQ(kernel.physicalUsedBytes, 10'240'000'000);
    EXPECT_EQ(kernel.compressedBytes, 1'024'000 + 6000);
    EXPECT_EQ(kernel.swapTotalBytes, 2 * GB);
    EXPECT_EQ(kernel.swapUsedBytes, 0);
    EXPECT_EQ(ZuvaVirtualMemoryReader::read(std::nullopt, tree.system).compactBadgeText(), "Swap 0 B / 2.00 GB");

    tree.meminfo(1000, 2000, 100, 400);  // more available than installed, more free swap than swap
    // 1000 - 2000 and 100 - 400 would be negative; both usages are held at 0.
    EXPECT_EQ(tree.kernel().physicalUsedBytes, 0);
    EXPECT_EQ(tree.kernel().swapUsedBytes, 0);

    // Nothing readable: the installed memory from the system, nothing used, no swap, counted as encrypted.
    SystemTree empty;
    const auto fallback = empty.kernel();
    EXPECT_EQ(fallback, (ZuvaKernelMemoryFigures{.physicalTotalBytes = sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE),
                                                 .swapEncrypted = true,
                                                 .pressureLevel = "normal"}));
}

TEST(VirtualMemoryReader, PressureFromStallTimesAndAvailableMemory) {
    struct Case {
        const char* psi;  // null: no pressure file
        std::int64_t availableKB;
        const char* expected;
    };
    // With stall figures, a full avg10 of 10 means critical and a some avg10 of 10 warning; 9.99
    // stays below either. Half of the memory is available in these rows, so only the stalls can
    // raise the level. Without the file the available share decides: below 5 % critical, below 15
    // % warning, the bounds themselves belonging to the milder level.
    const Case cases[] = {
        {"some avg10=40.00 avg60=1 avg300=0 total=9\nfull avg10=10.00 avg60=0 avg300=0 total=1\n", 500'000, "critical"},
        {"some avg10=10.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=9.99 avg60=0.00 avg300=0.00 total=0\n", 500'000,
         "warning"},
        {"some avg10=9.99 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", 500'000,
         "normal"},
        {nullptr, 49'999, "critical"},  // below 5 % of 1 000 000 kB
        {nullptr, 50'000, "warning"},
        {nullptr, 149'999, "warning"},
        {nullptr, 150'000, "normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected + std::string(" ") + std::to_string(c.availableKB));
        SystemTree tree;
        tree.meminfo(1'000'000, c.availableKB);
        if (c.psi) tree.write("/proc/pressure/memory", c.psi);
        EXPECT_EQ(tree.kernel().pressureLevel, c.expected);
    }
    SystemTree stallOnly;
    stallOnly.write("/proc/pressure/memory", "some avg10=0.00\nfull avg10=25.50\n");
    EXPECT_EQ(stallOnly.kernel().pressureLevel, "critical") << "pressure without a readable meminfo";

    // The steps lie at 2 and 4, so 3 is still a warning, 5 is critical, and 0 or below is normal.
    const std::pair<int, const char*> levels[] = {{-1, "normal"}, {0, "normal"},   {1, "normal"},  {2, "warning"},
                                                  {3, "warning"}, {4, "critical"}, {5, "critical"}};
    for (const auto& [level, text] : levels) EXPECT_EQ(ZuvaVirtualMemoryReader::pressureText(level), text) << level;
}

TEST(VirtualMemoryReader, SwapIsEncryptedOnlyWhenEveryAreaIs) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> areas;
        bool expected;
    };
    // The areas are looked up in the devices and mounts set up in the loop. An encrypted device
    // counts whether named directly, through a link or below a volume; zram counts too; a file
    // takes the state of the device its mount lies on. One plain or unknown area makes the answer
    // false, while no area at all gives true. In the file name, \040 is the kernel's escape for a
    // space.
    const Case cases[] = {
        {"no areas", {}, true},
        {"dm-crypt partition", {{"/dev/dm-0", "partition"}}, true},
        {"through a mapper link", {{"/dev/mapper/cryptswap", "partition"}}, true},
        {"volume on dm-crypt", {{"/dev/dm-1", "partition"}}, true},
        {"zram", {{"/dev/zram0", "partition"}}, true},
        {"plain partition", {{"/dev/sda2", "partition"}}, false},
        {"zram and plain", {{"/dev/zram0", "partition"}, {"/dev/sda2", "partition"}}, false},
        {"file on an encrypted root", {{"/swapfile", "file"}}, true},
        {"file on a plain data disk", {{"/data/swap\\040file", "file"}}, false},
        {"file on a file system with an anonymous number", {{"/pool/swapfile", "file"}}, true},
        {"unknown device", {{"/dev/sdz9", "partition"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemTree tree;
        tree.meminfo(1'000'000, 500'000, 1000, 1000);
        tree.device("dm-0", "253:0", "CRYPT-LUKS2-0123456789abcdef-cryptswap");
        // The volume's own uuid says LVM, so only its link to dm-0 shows that it is encrypted.
        tree.device("dm-1", "253:1", "LVM-abcdef", {"dm-0"});
        tree.device("zram0", "252:0");
        tree.device("sda2", "8:2");
        fs::create_directories(tree.at("/dev/mapper"));
        fs::create_symlink("../dm-0", tree.at("/dev/mapper/cryptswap"));
        fs::create_symlink("../dm-1", tree.at("/dev/mapper/cryptroot"));
        // Number 0:42 belongs to no block device, as with Btrfs, so /pool has to be resolved
        // through its source: cryptroot, then dm-1, then dm-0. For a file below /data the longer
        // mount point must win over the root.
        tree.mountinfo({{"253:1", "/", "/dev/mapper/cryptroot"},
                        {"8:2", "/data", "/dev/sda2"},
                        {"0:42", "/pool", "/dev/mapper/cryptroot"}});
        tree.swaps(c.areas);
        EXPECT_EQ(tree.kernel().swapEncrypted, c.expected);
    }
}

TEST(VirtualMemoryReader, MountedPoolImagesFromBothFolders) {
    SystemTree tree;
    tree.meminfo(1'000'000, 500'000);
    const fs::path defaults = tree.system.defaultPoolFolder;
    const fs::path custom = tree.folder / "custom pools";
    for (const char* name : {"A.sparsebundle", "B.sparsebundle", ".H.sparsebundle", "notes.txt"})
        fs::create_directories(defaults / name);
    for (const char* name : {"A.sparsebundle", "C.sparsebundle", "D.SPARSEBUNDLE", "Z.sparsebundle"})
        fs::create_directories(custom / name);
    // The spaces and the JSON newline escape around the path have to be trimmed, or the custom
    // folder would not be found.
    test::writeFile(tree.system.mnemoConfigFile, R"({"customPoolDirectory":"  )" + custom.string() + R"(\n"})");
    // B is a folder under a mount root but no mount point; Z is mounted under the second root.
    fs::create_directories(tree.folder / "run-media" / "B");
    const auto point = [&](const char* root, const char* name) { return (tree.folder / root / name).string(); };
    tree.mountinfo({{"8:1", "/", "/dev/sda1"},
                    {"7:0", point("run-media", "A"), "/dev/loop0"},
                    {"7:1", point("mnt", "C"), "/dev/loop1"},
                    {"7:2", point("run-media", "D"), "/dev/loop2"},
                    {"7:3", point("mnt", "Z"), "/dev/loop3"},
                    {"7:4", point("mnt", "H"), "/dev/loop4"}});
    // Pairs of capacity and available bytes. A uses 100 - 40 = 60 and Z 30 - 10 = 20; D would use
    // 50 - 80 and counts as 0. C is mounted but has no capacity, so it is left out, which makes
    // three images of 100 + 50 + 30 = 180.
    tree.capacities = {{"A", {100, 40}}, {"C", {0, 0}}, {"D", {50, 80}}, {"Z", {30, 10}}, {"H", {1, 0}}};

    const auto images = ZuvaVirtualMemoryReader::detectMountedZuvaMnemoSparseDisks(tree.system);
    EXPECT_EQ(images.count, 3);
    EXPECT_EQ(images.totalCapacityBytes, 180);
    EXPECT_EQ(images.usedBytes, 60 + 0 + 20) << "available above capacity adds nothing";
    EXPECT_EQ(images.names.front(), "A") << "the default folder comes first";
    // Compared as a set, because a directory listing has no fixed order.
    EXPECT_EQ(std::set<std::string>(images.names.begin(), images.names.end()), (std::set<std::string>{"A", "D", "Z"}));
    EXPECT_EQ(std::count(tree.asked.begin(), tree.asked.end(), "A"), 1) << "a name is examined once";
    EXPECT_EQ(std::count(tree.asked.begin(), tree.asked.end(), "B"), 0) << "not a mount point";
    EXPECT_EQ(std::count(tree.asked.begin(), tree.asked.end(), "H"), 0) << "hidden entries are skipped";

    const auto summary = ZuvaVirtualMemoryReader::read(std::nullopt, tree.system);
    EXPECT_EQ(summary.mountedSparseDiskCount, 3);
    EXPECT_EQ(summary.sparseDiskVirtualBytes, 180);
    EXPECT_FALSE(summary.isZuvaMnemoRunning);

    // A blank or malformed custom folder adds nothing.
    for (const char* config : {R"({"customPoolDirectory":" \n\t "})", "not json", R"({"customPoolDirectory":7})"}) {
        test::writeFile(tree.system.mnemoConfigFile, config);
        const auto defaultOnly = ZuvaVirtualMemoryReader::detectMountedZuvaMnemoSparseDisks(tree.system);
        EXPECT_EQ(defaultOnly.names, std::vector<std::string>{"A"}) << config;
    }
    // So does a configuration that is a link or larger than settings may be.
    const std::string valid = R"({"customPoolDirectory":")" + custom.string() + R"("})";
    const fs::path elsewhere = tree.folder / "elsewhere.json";
    test::writeFile(elsewhere, valid);
    fs::remove(tree.system.mnemoConfigFile);
    // The link's target is a valid configuration, so following it would bring in D and Z and fail
    // the check.
    fs::create_symlink(elsewhere, tree.system.mnemoConfigFile);
    EXPECT_EQ(ZuvaVirtualMemoryReader::detectMountedZuvaMnemoSparseDisks(tree.system).names,
              std::vector<std::string>{"A"});
    fs::remove(tree.system.mnemoConfigFile);
    // Cuts off the closing brace and appends a long member, which keeps the JSON valid; size is
    // then the sole ground for refusing it.
    test::writeFile(tree.system.mnemoConfigFile, valid.substr(0, valid.size() - 1) + R"(,"notes":")" +
                                                     std::string(ZuvaFileContents::settingsLimit, 'x') + R"("})");
    EXPECT_EQ(ZuvaVirtualMemoryReader::detectMountedZuvaMnemoSparseDisks(tree.system).names,
              std::vector<std::string>{"A"});
}

TEST(VirtualMemoryReader, AFreshStatusIsUsedWithoutListingPools) {
    SystemTree tree;
    tree.meminfo(8'000'000, 4'000'000, 2'000'000, 1'000'000);
    // A mounted image that would be found if the pools were listed, so an empty asked list shows
    // that they were not.
    fs::create_directories(tree.system.defaultPoolFolder / "A.sparsebundle");
    tree.mountinfo({{"7:0", (tree.folder / "mnt" / "A").string(), "/dev/loop0"}});
    tree.capacities = {{"A", {100, 40}}};

    ZuvaMnemoLiveStatus status{};
    // The timestamp stays at its initial value and the status is used all the same: freshness is
    // for the caller to judge before handing it over.
    status.senderPID = 1;
    status.physicalTotalBytes = 0;  // the kernel's figure is taken
    status.physicalUsedBytes = 7;
    status.swapTotalBytes = 5 * GB;
    status.swapUsedBytes = 1;  // below the kernel's: the kernel's wins
    status.swapFileCount = 3;
    // The tree has no swap table, for which the kernel figures say encrypted, so a false in the
    // summary comes from the status.
    status.swapEncrypted = false;
    // None of the three words the reader uses itself; it is passed on unchanged.
    status.pressureLevel = "Elevated";
    status.activeDiskPoolCount = 2;
    status.diskPoolVirtualBytes = 8 * GB;
    status.diskPoolNames = {"alpha", "beta"};
    status.frozenAppCount = 1;
    status.frozenPIDs = {4321};
    status.reclaimedFromFrozenBytes = 99;
    const auto summary = ZuvaVirtualMemoryReader::read(status, tree.system);
    EXPECT_TRUE(tree.asked.empty()) << "no pool folder is looked at";
    EXPECT_EQ(summary.physicalTotalBytes, 8'192'000'000);
    EXPECT_EQ(summary.physicalUsedBytes, 7);
    EXPECT_EQ(summary.swapTotalBytes, 5 * GB);
    EXPECT_EQ(summary.swapUsedBytes, 1'024'000'000);
    EXPECT_EQ(summary.swapFileCount, 3);
    EXPECT_FALSE(summary.swapEncrypted);
    EXPECT_EQ(summary.pressureLevel, "Elevated");
    EXPECT_TRUE(summary.isZuvaMnemoRunning);
    EXPECT_EQ(summary.diskPoolNames, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(summary.mountedSparseDiskCount, 0);
    EXPECT_EQ(summary.frozenPIDs, std::vector<std::int32_t>{4321});
    EXPECT_EQ(summary.reclaimedFromFrozenBytes, 99);
}

}  // namespace
}  // namespace zuva
