/*
 * Drives live activity tiles through a telemetry bus rooted in a temporary folder: tiles are
 * published, cleared and read back, while the JSON files under LiveTiles are inspected or planted
 * directly. Cases with malformed input write the files themselves, so the reader is tested apart
 * from the publisher. The reader gets `now` and the age limit as arguments, which keeps results
 * independent of how long a test runs. The last test also listens on the session bus and is
 * skipped when there is none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PostedSignalRecorder.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Tone = ZuvaLiveActivityTile::Tone;

// Drops the fraction of a second: a tile published with one would not compare equal to the tile
// read back.
ZuvaClock::WallTime wholeSecondsNow() {
    return std::chrono::time_point_cast<seconds>(ZuvaClock::now());
}

// The default pid is this process, because the reader drops tiles whose sender is not running. The
// symbol is passed as absent, so the constructor has to choose it.
ZuvaLiveActivityTile tile(ZuvaSuiteApp app, ZuvaClock::WallTime t, std::int64_t priority,
                          std::optional<double> progress = 0.5, std::int32_t pid = ::getpid()) {
    return ZuvaLiveActivityTile(app, t, pid, "Rows", "Satır", "1,024", std::nullopt, progress, std::nullopt,
                                Tone::active, priority);
}

class LiveTiles : public ::testing::Test {
protected:
    // Must stay above `bus`, whose initialiser uses its path; members are initialised in the order
    // they are declared.
    test::TemporaryFolder folder;
    ZuvaSuiteTelemetryBus bus{folder.path()};
    const ZuvaClock::WallTime now = wholeSecondsNow();

    fs::path tilesFolder() const { return folder / "LiveTiles"; }
    // Keeps the order in which the reader returns the tiles, so comparing the result checks
    // sorting as well as content.
    std::vector<std::string> titlesRead(double maxAge = 30) {
        std::vector<std::string> apps;
        for (const auto& t : bus.readLiveTiles(now, maxAge)) apps.push_back(t.id());
        return apps;
    }
};

TEST_F(LiveTiles, TheInitialiserLimitsProgressAndFillsTheSymbol) {
    // Pairs of given and stored progress: values outside 0 to 1 move to the nearer end, NaN
    // becomes 0, and an absent value stays absent instead of becoming 0.
    const std::pair<std::optional<double>, std::optional<double>> progress[] = {
        {1.7, 1}, {-0.2, 0}, {0.4, 0.4}, {std::nan(""), 0}, {INFINITY, 1}, {std::nullopt, std::nullopt}};
    for (const auto& [given, stored] : progress)
        EXPECT_EQ(tile(ZuvaSuiteApp::zuvaTable, now, 0, given).progress, stored) << given.value_or(-99);
    EXPECT_EQ(tile(ZuvaSuiteApp::zuvaTable, now, 0).symbolName, "tablecells.fill");
    EXPECT_EQ(ZuvaLiveActivityTile(ZuvaSuiteApp::zuvaTable, now, 1, "", "", "", std::nullopt, std::nullopt, "",
                                   Tone::neutral, 0)
                  .symbolName,
              "")
        << "a given symbol is kept, even empty";
    EXPECT_EQ(tile(ZuvaSuiteApp::zuvaMesh, now, 0).id(), "ZuvaMesh");
    // Raw values are matched with their case, so a capital letter is enough to make the lookup
    // fail.
    EXPECT_EQ(enumFromRaw<Tone>(std::string("warning")), Tone::warning);
    EXPECT_FALSE(enumFromRaw<Tone>(std::string("Warning")));
}

TEST_F(LiveTiles, PublishingWritesTheAppsFileAndClearingRemovesIt) {
    // Absence is passed explicitly because the helper would otherwise put in 0.5. The key must
    // then be left out of the JSON altogether, not written as null.
    auto withoutProgress = tile(ZuvaSuiteApp::zuvaTable, now, 45, std::nullopt);
    withoutProgress.secondaryMetric = "12 columns";
    bus.publishLiveTile(withoutProgress, false);
    const fs::path file = tilesFolder() / "zuvatable.json";
    ASSERT_TRUE(fs::is_regular_file(file));
    const auto json = nlohmann::json::parse(test::readFile(file));
    EXPECT_FALSE(json.contains("progress"));
    EXPECT_EQ(json["tone"], "active");
    EXPECT_EQ(json["app"], "ZuvaTable");
    EXPECT_EQ(bus.readLiveTiles(now, 30), std::vector{withoutProgress});

    bus.clearLiveTile(ZuvaSuiteApp::zuvaTable);
    EXPECT_FALSE(fs::exists(file));
    bus.clearLiveTile(ZuvaSuiteApp::zuvaTable);  // a missing file is no error
    EXPECT_TRUE(bus.readLiveTiles(now, 30).empty());
}

TEST_F(LiveTiles, AnUnencodableTileLeavesTheEarlierFile) {
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaTable, now, 1), false);
    const std::string before = test::readFile(tilesFolder() / "zuvatable.json");
    auto broken = tile(ZuvaSuiteApp::zuvaTable, now, 2);
    // Assigned after construction, since the constructor would have turned NaN into 0 and the tile
    // would encode normally.
    broken.progress = std::nan("");  // only a hand-made or decoded tile can hold this
    bus.publishLiveTile(broken, false);
    EXPECT_EQ(test::readFile(tilesFolder() / "zuvatable.json"), before);
}

TEST_F(LiveTiles, OrderIsPriorityThenTimestampThenListing) {
    // The publishing order differs from the expected one. Priority 45 comes before 10 and -3;
    // among the three tiles with 45, the two that are 5 seconds old come before the one that is 20
    // seconds old. All are within the 30 second limit.
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaMesh, now, 10), false);
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaTable, now - seconds(20), 45), false);
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaHush, now - seconds(5), 45), false);
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaChore, now - seconds(5), 45), false);
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaReap, now, -3), false);

    // Equal priority and time keep the listing's order, whatever it is.
    std::vector<std::string> listed;
    // The order of a directory listing is unspecified, so the expected order of the two tied tiles
    // is taken from the folder itself, with no write between this listing and the read.
    for (const auto& entry : fs::directory_iterator(tilesFolder())) {
        const auto name = entry.path().stem().string();
        if (name == "zuvahush" || name == "zuvachore") listed.push_back(name == "zuvahush" ? "ZuvaHush" : "ZuvaChore");
    }
    EXPECT_EQ(titlesRead(), (std::vector<std::string>{listed[0], listed[1], "ZuvaTable", "ZuvaMesh", "ZuvaReap"}));
}

TEST_F(LiveTiles, TheReaderSkipsWhatIsNotAFreshTileOneFileAtATime) {
    EXPECT_TRUE(bus.readLiveTiles(now, 30).empty()) << "no folder yet";
    const std::string good = *ZuvaSuiteJSON::encode(tile(ZuvaSuiteApp::zuvaMesh, now, 1));
    // Each call starts from the good tile and alters one key, so a rejected file can be rejected
    // for that key only. A discarded JSON value stands for removing the key.
    auto changed = [&](const char* key, const nlohmann::json& value) {
        auto json = nlohmann::json::parse(good);
        if (value.is_discarded())
            json.erase(key);
        else
            json[key] = value;
        return json.dump();
    };
    // Gives a pid that belongs to no running process. The child has to be waited for, as an exited
    // child keeps its pid until then. It leaves through _exit so that it runs none of the test
    // program's exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);

    // The age limit works by distance: 20 seconds ahead is within 30 and accepted, 31 seconds
    // behind is not. The timestamp in fraction.json names the same moment as the good tile, but
    // its format is refused.
    const std::pair<const char*, std::string> files[] = {
        {"A.JSON", good},          // the extension is compared lower-cased
        {"mesh-copy.json", good},  // the file name is not compared with the tile's app
        {"no-secondary.json", changed("secondaryMetric", nlohmann::json::value_t::discarded)},
        {"a.json.bak", good},  // another extension
        {"notes.txt", good},
        {".hidden.json", good},  // hidden, like the writer's temporary files
        {"bad-tone.json", changed("tone", "loud")},
        {"no-priority.json", changed("priority", nlohmann::json::value_t::discarded)},
        {"fraction.json", changed("timestamp", ZuvaClock::iso8601(now))},
        {"future.json", changed("timestamp", ZuvaClock::iso8601Seconds(now + seconds(20)))},
        {"too-old.json", changed("timestamp", ZuvaClock::iso8601Seconds(now - seconds(31)))},
        {"exited.json", changed("senderPID", child)},
        {"no-sender.json", changed("senderPID", 0)},
        {"broken.json", "{"},
    };
    for (const auto& [name, text] : files) test::writeFile(tilesFolder() / name, text);
    fs::create_directories(tilesFolder() / "folder.json");  // cannot be read as a file
    // Neither a FIFO nor a link (to a good tile or to an endless device) nor an oversized file is read.
    ASSERT_EQ(::mkfifo((tilesFolder() / "fifo.json").c_str(), 0600), 0);
    test::writeFile(folder / "outside.json", good);
    fs::create_symlink(folder / "outside.json", tilesFolder() / "link.json");
    fs::create_symlink("/dev/zero", tilesFolder() / "zero.json");
    std::string oversized = good;
    // The spaces go in before the closing brace, which keeps the JSON valid. Only its size, the
    // limit plus the length of the good tile, can rule it out.
    oversized.insert(oversized.size() - 1, std::string(ZuvaFileContents::recordLimit, ' '));
    test::writeFile(tilesFolder() / "oversized.json", oversized);

    const auto tiles = bus.readLiveTiles(now, 30);
    EXPECT_EQ(tiles.size(), 4u);  // A.JSON, mesh-copy, no-secondary, future
    for (const auto& t : tiles) EXPECT_EQ(t.app, ZuvaSuiteApp::zuvaMesh);
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const auto& t) { return !t.secondaryMetric; }), 4);
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [&](const auto& t) { return t.timestamp > now; }), 1);
}

// Decoding does not apply the constructor's limits: 1.7 stays 1.7, where the constructor would
// store 1. A JSON null reads as absent, like a missing key.
TEST_F(LiveTiles, ADecodedProgressIsTakenAsWritten) {
    auto json = nlohmann::json::parse(*ZuvaSuiteJSON::encode(tile(ZuvaSuiteApp::zuvaMesh, now, 1)));
    json["progress"] = 1.7;
    test::writeFile(tilesFolder() / "zuvamesh.json", json.dump());
    ASSERT_EQ(bus.readLiveTiles(now, 30).size(), 1u);
    EXPECT_EQ(bus.readLiveTiles(now, 30)[0].progress, 1.7);
    json["progress"] = nullptr;
    test::writeFile(tilesFolder() / "zuvamesh.json", json.dump());
    EXPECT_EQ(bus.readLiveTiles(now, 30)[0].progress, std::nullopt);
}

TEST_F(LiveTiles, AnnouncingFollowsTheCallersWish) {
    if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
    // Has to exist before the first publish, because it records only signals sent after it
    // subscribed.
    test::PostedSignalRecorder recorder;
    const std::string name = ZuvaSuiteTelemetryBus::telemetryUpdatedNotification;
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaTable, now, 1), false);
    bus.clearLiveTile(ZuvaSuiteApp::zuvaTable);
    // Signals arrive asynchronously, so without this wait a count of zero would prove nothing.
    recorder.sync();
    EXPECT_EQ(recorder.ownPosts(name).size(), 0u);
    bus.publishLiveTile(tile(ZuvaSuiteApp::zuvaTable, now, 1), true);
    recorder.sync();
    EXPECT_EQ(recorder.ownPosts(name).size(), 1u);
    auto broken = tile(ZuvaSuiteApp::zuvaTable, now, 1);
    broken.progress = INFINITY;
    bus.publishLiveTile(broken, true);  // not encodable: nothing written, nothing announced
    recorder.sync();
    // The recorder's count is a running total, so 1 here means that the broken tile added no post.
    EXPECT_EQ(recorder.ownPosts(name).size(), 1u);
}

}  // namespace
}  // namespace zuva
