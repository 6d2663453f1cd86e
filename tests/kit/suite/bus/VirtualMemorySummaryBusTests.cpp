/*
 * Checks which source the bus draws its virtual memory summary from. The fixture builds a fake
 * /proc and a pool folder in a temporary directory, publishes a status through the bus and reads
 * it back with a chosen present time. A status that is recent and whose sender still runs is
 * merged with the kernel figures and hides the pool images; otherwise the kernel figures and the
 * mounted images stand alone.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The memory app's status as the bus reads it, against a kernel of 8 GB with 1 GB of 2 GB swap in use and a
// mounted pool image that only the kernel path sees.
class VirtualMemorySummaryBus : public ::testing::Test {
protected:
    void SetUp() override {
        system.root = folder / "root";
        system.defaultPoolFolder = folder / "Pools";
        system.mnemoConfigFile = folder / "config.json";
        system.mountRoots = {folder / "media"};
        system.capacity = [](const fs::path&) { return ZuvaVirtualMemorySystem::Capacity{4'000'000'000, 0}; };
        test::writeFile(system.root / "proc" / "meminfo",
                        "MemTotal: 8000000 kB\nMemAvailable: 6000000 kB\nSwapTotal: 2000000 kB\n"
                        "SwapFree: 1000000 kB\n");
        fs::create_directories(system.defaultPoolFolder / "Lab.sparsebundle");
        // The mount point's last component has to match the image's name without its extension, or
        // Lab would not be found.
        test::writeFile(system.root / "proc" / "self" / "mountinfo",
                        "30 1 7:0 / " + (folder / "media" / "Lab").string() + " rw - ext4 /dev/loop0 rw\n");
    }

    // The swap figures of 1 byte lie below the kernel's and the physical ones stay zero, so the
    // tests can tell which source won.
    void publish(ZuvaClock::WallTime timestamp, std::int32_t pid) {
        ZuvaMnemoLiveStatus status{};
        status.timestamp = timestamp;
        status.senderPID = pid;
        status.swapTotalBytes = 1;
        status.swapUsedBytes = 1;
        status.swapFileCount = 2;
        status.pressureLevel = "warning";
        status.activeDiskPoolCount = 1;
        status.diskPoolVirtualBytes = 3'000'000'000;
        status.diskPoolNames = {"alpha"};
        bus.publishMnemoStatus(status, false);
    }

    // Declared before the bus, whose path is taken from it while the members are constructed in
    // order.
    test::TemporaryFolder folder;
    ZuvaSuiteTelemetryBus bus{folder / "telemetry"};
    ZuvaVirtualMemorySystem system;
};

TEST_F(VirtualMemorySummaryBus, TheMemoryAppsStatusCountsWhileFreshAtEighteenSeconds) {
    // Whole seconds, so the offsets of 18 and 18.5 seconds hold even if the stored text drops
    // fractions.
    const auto t = std::chrono::time_point_cast<seconds>(ZuvaClock::now());
    publish(t, static_cast<std::int32_t>(::getpid()));

    const auto fresh = bus.readVirtualMemorySummary(t + seconds(18), system);
    EXPECT_TRUE(fresh.isZuvaMnemoRunning);
    EXPECT_EQ(fresh.swapFileCount, 2);
    EXPECT_EQ(fresh.swapUsedBytes, 1'024'000'000) << "the kernel's larger figure";
    EXPECT_EQ(fresh.physicalTotalBytes, 8'192'000'000) << "the status had none";
    EXPECT_EQ(fresh.compactBadgeText(), "Pool 3.00 GB + Swap 1.02 GB");
    EXPECT_EQ(fresh.mountedSparseDiskCount, 0) << "pool folders are not looked at";

    const auto stale = bus.readVirtualMemorySummary(t + milliseconds(18'500), system);
    EXPECT_FALSE(stale.isZuvaMnemoRunning);
    EXPECT_EQ(stale.swapFileCount, 0);
    EXPECT_EQ(stale.pressureLevel, "normal");
    EXPECT_EQ(stale.diskPoolNames, std::vector<std::string>{});
    EXPECT_EQ(stale.sparseDiskNames, std::vector<std::string>{"Lab"});
    EXPECT_EQ(stale.compactBadgeText(), "vDisk 4.00 GB + Swap 1.02 GB");
}

TEST_F(VirtualMemorySummaryBus, AStatusOfAGoneProcessIsNotUsed) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit keeps the child from running the test program's exit handlers, and waitpid must reap
    // it, since a zombie still holds its process number.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const auto t = std::chrono::time_point_cast<seconds>(ZuvaClock::now());
    publish(t, child);
    EXPECT_FALSE(bus.readVirtualMemorySummary(t, system).isZuvaMnemoRunning);
    test::writeFile(bus.baseDirectory() / "zuvamnemo-live.json", "{}");
    EXPECT_FALSE(bus.readVirtualMemorySummary(t, system).isZuvaMnemoRunning) << "undecodable";
}

}  // namespace
}  // namespace zuva
