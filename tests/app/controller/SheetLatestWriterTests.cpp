#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "app/controller/SheetLatestWriter.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"

namespace zuva {
namespace {

std::vector<ZuvaLiveActivityTile> ourTiles() {
    std::vector<ZuvaLiveActivityTile> ours;
    for (auto& tile : ZuvaSuiteTelemetryBus::shared().readLiveTiles(ZuvaClock::now(), 600))
        if (tile.app == ZuvaSuiteApp::zuvaTable) ours.push_back(tile);
    return ours;
}

std::function<void()> publishing(int rows) {
    const std::string metric = std::to_string(rows) + " rows";
    return [tile = ZuvaLiveActivityTile(ZuvaSuiteApp::zuvaTable, ZuvaClock::now(), 1, "a.csv", "a.csv", metric,
                                        "1 cols · CSV", std::nullopt, std::nullopt, ZuvaLiveActivityTile::Tone::active,
                                        45)] { ZuvaSuiteTelemetryBus::shared().publishLiveTile(tile, false); };
}

void clearing() {
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);
}

// A burst of publishes (a search typed fast) ends with the newest tile on disk, and a clear after it wins. Every
// future finishes, the replaced ones with the write that replaced them.
TEST(SheetLatestWriterTests, TheNewestWriteIsTheOneMade) {
    // A tile folder of its own: studio program tests running beside this one clear the studio's tile.
    test::ScopedHome home;
    clearing();
    SheetLatestWriter writer;
    std::vector<QFuture<void>> futures;
    for (int rows = 1; rows <= 200; ++rows) futures.push_back(writer.submit(publishing(rows)));
    writer.waitUntilWritten();
    for (const auto& future : futures) EXPECT_TRUE(future.isFinished());
    auto tiles = ourTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].primaryMetric, "200 rows");

    (void)writer.submit(publishing(7));
    ASSERT_TRUE(test::finish(writer.submit(clearing)));
    EXPECT_TRUE(ourTiles().empty());
}

// Going away makes what was submitted last: quitting right after an edit leaves the right tile behind.
TEST(SheetLatestWriterTests, DestructionMakesThePendingWrite) {
    test::ScopedHome home;
    clearing();
    {
        SheetLatestWriter writer;
        for (int rows = 1; rows <= 50; ++rows) (void)writer.submit(publishing(rows));
    }
    auto tiles = ourTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].primaryMetric, "50 rows");
    clearing();
}

// A write that throws ends like one that returned: its future finishes and the writer goes on.
TEST(SheetLatestWriterTests, AThrowingWriteDoesNotStopTheWriter) {
    SheetLatestWriter writer;
    ASSERT_TRUE(test::finish(writer.submit([] { throw std::runtime_error("disk full"); })));
    std::atomic<bool> ran = false;
    ASSERT_TRUE(test::finish(writer.submit([&ran] { ran = true; })));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zuva
