#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controller/SheetLiveTileWriter.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

std::vector<ZuvaLiveActivityTile> ourTiles() {
    std::vector<ZuvaLiveActivityTile> ours;
    for (auto& tile : ZuvaSuiteTelemetryBus::shared().readLiveTiles(ZuvaClock::now(), 600))
        if (tile.app == ZuvaSuiteApp::zuvaTable) ours.push_back(tile);
    return ours;
}

ZuvaLiveActivityTile tileShowing(int rows) {
    const std::string metric = std::to_string(rows) + " rows";
    return ZuvaLiveActivityTile(ZuvaSuiteApp::zuvaTable, ZuvaClock::now(), 1, "a.csv", "a.csv", metric, "1 cols · CSV",
                                std::nullopt, std::nullopt, ZuvaLiveActivityTile::Tone::active, 45);
}

// A burst of publishes (a search typed fast) ends with the newest tile on disk, and a clear after it wins.
TEST(SheetLiveTileWriterTests, TheNewestPublishIsTheOneWritten) {
    // A tile folder of its own: studio program tests running beside this one clear the studio's tile.
    test::ScopedHome home;
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);
    SheetLiveTileWriter writer;
    for (int rows = 1; rows <= 200; ++rows) writer.publish(tileShowing(rows));
    writer.waitUntilWritten();
    auto tiles = ourTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].primaryMetric, "200 rows");

    writer.publish(tileShowing(7));
    writer.clear();
    writer.waitUntilWritten();
    EXPECT_TRUE(ourTiles().empty());
}

// Going away writes what was published last: quitting right after an edit leaves the right tile behind.
TEST(SheetLiveTileWriterTests, DestructionWritesThePendingTile) {
    test::ScopedHome home;
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);
    {
        SheetLiveTileWriter writer;
        for (int rows = 1; rows <= 50; ++rows) writer.publish(tileShowing(rows));
    }
    auto tiles = ourTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].primaryMetric, "50 rows");
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);
}

}  // namespace
}  // namespace zuva
