/*
 * Checks how the installed memory is worked out from a folder tree laid out like the Linux sys and
 * proc trees. The table test writes a small tree per row under a temporary root and passes that
 * root to the code under test. The online memory blocks are the first source, MemTotal is the
 * second, and 0 is the answer when neither can be read. The last test runs on the real machine and
 * compares the two sources.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/ai/catalog/ZuvaHostMemory.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;

// A fixture tree: sys/devices/system/memory and proc/meminfo under a temporary root.
struct Tree {
    // Hexadecimal text without a prefix: "8000000" is 0x8000000 = 134217728 bytes, or 128 MiB.
    std::optional<std::string> blockSize;  // block_size_bytes
    std::vector<const char*> blocks;       // each block's "online" file; null: no such file
    std::optional<std::string> meminfo;
};

TEST(HostMemory, InstalledBytes) {
    const std::vector<const char*> sixteenGiBOnline(128, "1\n");  // 128 blocks of 128 MiB
    std::vector<const char*> halfOffline(128, "1\n");
    // 64 of the 128 blocks stay online, and 64 * 128 MiB = 8 GiB.
    for (std::size_t i = 0; i < 64; ++i) halfOffline[i] = "0\n";
    const std::string meminfo = "MemTotal:       16338692 kB\nMemFree:          123456 kB\n";
    // A block without an "online" file is not counted: of {nullptr, "1"} one block remains, which
    // gives 128 MiB. With no block online the block sum is not taken as 0, and MemTotal is used
    // instead. MemTotal is in units of 1024 bytes.
    const struct {
        const char* name;
        Tree tree;
        std::uint64_t expected;
    } cases[] = {
        {"online blocks", {"8000000\n", sixteenGiBOnline, meminfo}, 16 * kGiB},  // not the 15.6 GiB of MemTotal
        {"offline blocks not counted", {"8000000\n", halfOffline, meminfo}, 8 * kGiB},
        {"blocks without an online file", {"8000000", {nullptr, "1"}, std::nullopt}, 128ULL << 20},
        {"no block size: MemTotal", {std::nullopt, sixteenGiBOnline, meminfo}, 16338692ULL * 1024},
        {"unreadable block size: MemTotal", {"zz", sixteenGiBOnline, meminfo}, 16338692ULL * 1024},
        {"no online block: MemTotal", {"8000000", {"0"}, meminfo}, 16338692ULL * 1024},
        {"MemTotal not first", {std::nullopt, {}, "MemFree: 1 kB\nMemTotal: 2048 kB\n"}, 2048ULL * 1024},
        {"nothing readable", {std::nullopt, {}, std::nullopt}, 0},
        {"MemTotal malformed", {std::nullopt, {}, "MemTotal: lots\n"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder root;
        const auto memory = root.path() / "sys/devices/system/memory";
        std::filesystem::create_directories(memory);
        if (c.tree.blockSize) test::writeFile(memory / "block_size_bytes", *c.tree.blockSize);
        for (std::size_t i = 0; i < c.tree.blocks.size(); ++i) {
            const auto block = memory / ("memory" + std::to_string(i));
            // The folder is made even for a null entry, so that row tests a block whose file is
            // absent, not an absent block.
            std::filesystem::create_directories(block);
            if (c.tree.blocks[i]) test::writeFile(block / "online", c.tree.blocks[i]);
        }
        if (c.tree.meminfo) test::writeFile(root.path() / "proc/meminfo", *c.tree.meminfo);
        EXPECT_EQ(ZuvaHostMemory::installedBytes(root.path()), c.expected);
        // Dividing by 2^30 is exact in a double for these sizes, so plain equality works here.
        EXPECT_EQ(ZuvaHostMemory::installedGiB(root.path()), static_cast<double>(c.expected) / kGiB);
    }
}

// The real machine: whichever source it offers, the figure is whole and at least MemTotal.
TEST(HostMemory, ThisMachine) {
    const auto installed = ZuvaHostMemory::installedBytes();
    EXPECT_GT(installed, 0u);
    test::TemporaryFolder onlyMeminfo;
    // This root has no memory blocks, so the answer for it is MemTotal alone.
    test::writeFile(onlyMeminfo / "proc/meminfo", test::readFile("/proc/meminfo"));
    EXPECT_GE(installed, ZuvaHostMemory::installedBytes(onlyMeminfo.path()));
}

}  // namespace
}  // namespace zuva
