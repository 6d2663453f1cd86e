/*
 * Checks the status records that sibling apps share as JSON files in one folder, and the bus's
 * announcements, dock hover posts and rectangle rules. A table holds a row of functions for each
 * publisher, and the tests loop over it to apply the same checks to every one. The builder
 * functions make a record from a timestamp alone, so a row can build the expected record again and
 * compare it with what was read. Tests that need signals use a fixture with a recorder and are
 * skipped without a session bus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "PostedSignalRecorder.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Whole seconds, as the files hold them, so records read back compare equal.
ZuvaClock::WallTime wholeSecondsNow() {
    return std::chrono::time_point_cast<seconds>(ZuvaClock::now());
}

// Used as the sender in all the builders below, since the readers return a record only while its
// sender is running.
std::int32_t self() {
    return static_cast<std::int32_t>(::getpid());
}

// Some optional values are set and others absent, so the round trip covers both. Nothing but the
// timestamp varies between calls, which lets two calls with the same time compare equal.
ZuvaVitalsLiveStatus vitals(ZuvaClock::WallTime t) {
    return {.timestamp = t,
            .senderPID = self(),
            .cpuTotalPercent = 12.5,
            .gpuTotalPercent = 3,
            .memoryUsedPercent = 40,
            .swapUsedBytes = 0,
            .cpuTempCelsius = 50,
            .gpuTempCelsius = std::nullopt,
            .socTempCelsius = std::nullopt,
            .fanMaxRPM = std::nullopt,
            .systemWatts = 9.5,
            .healthScore = 90,
            .thermalState = "nominal",
            .nvmeHealthPercent = std::nullopt};
}
ZuvaReapLiveStatus reap(ZuvaClock::WallTime t) {
    return {.timestamp = t,
            .senderPID = self(),
            .totalProcessCount = 300,
            .unresponsiveCount = 0,
            .problematicCount = 0,
            .unresponsiveAppNames = {},
            .memoryLeakCount = 0,
            .autoFrozenPIDs = {77},
            .activeFocusProfileName = std::nullopt,
            .reclaimedFocusBytes = 0,
            .listeningPortCount = 4};
}
ZuvaMnemoLiveStatus mnemo(ZuvaClock::WallTime t) {
    // The braces give the fields not set below a definite value. Left indeterminate, they could
    // make two records built for the same time differ.
    ZuvaMnemoLiveStatus status{};
    status.timestamp = t;
    status.senderPID = self();
    status.physicalTotalBytes = 1 << 30;
    status.pressureLevel = "normal";
    status.diskPoolNames = {"pool"};
    return status;
}
ZuvaFaderLiveStatus fader(ZuvaClock::WallTime t) {
    return ZuvaFaderLiveStatus(t, self(), 0.5, "Speakers",
                               {ZuvaFaderAudioAppItem("a", "org.a", "A", true, false, 1, 0.5f)});
}
ZuvaRefrainLiveStatus refrain(ZuvaClock::WallTime t) {
    return ZuvaRefrainLiveStatus(t, self(), "Song", "Band", "Record", "Lossless", true, 30, 200, 0.7);
}
ZuvaHushLiveStatus hush(ZuvaClock::WallTime t) {
    return ZuvaHushLiveStatus(t, self(), true, false, "pomodoro25", 600, 1500, "Write", "t1", std::nullopt,
                              std::nullopt, true, 2, 5, false, false, 70, 3, 4, 1200, false);
}
// The panel rectangle has to be present here: the row for values that cannot be encoded writes NAN
// through miniPanelFrame.
ZuvaChoreLiveStatus chore(ZuvaClock::WallTime t) {
    return ZuvaChoreLiveStatus(t, self(), 4, 1, 0, 1, 90, 360, "t2", "Plan", 25, ZuvaScreenRect(0, 0, 300, 200),
                               std::nullopt, false);
}

// One row per publishing sibling: its file, whether it announces, and publish/read through the bus.
struct Publisher {
    const char* name;
    const char* file;
    // What to expect when peers are to be notified; with `notifyPeers` false no row announces.
    // Rows with false here ignore that argument, as their publish calls have no such parameter.
    bool announces;
    std::function<void(ZuvaSuiteTelemetryBus&, ZuvaClock::WallTime, bool notifyPeers)> publish;
    // Whether the bus reads back exactly what was published, at `now` with `maxAge`.
    std::function<bool(const ZuvaSuiteTelemetryBus&, ZuvaClock::WallTime t, ZuvaClock::WallTime now, double maxAge)>
        readsBack;
    // Publishes a record whose floating value is not finite.
    std::function<void(ZuvaSuiteTelemetryBus&, ZuvaClock::WallTime, bool notifyPeers)> publishUnencodable;
};

// Builds the expected record again from `t` and wraps it in an optional. A reader that returns
// nothing, for a missing, stale or unreadable file, therefore compares unequal and gives false, as
// does a record with one differing field.
template <typename Make, typename Read>
auto readsBack(Make make, Read read) {
    return [make, read](const ZuvaSuiteTelemetryBus& bus, ZuvaClock::WallTime t, ZuvaClock::WallTime now,
                        double maxAge) { return (bus.*read)(now, maxAge) == std::optional(make(t)); };
}

const std::vector<Publisher>& publishers() {
    using Bus = ZuvaSuiteTelemetryBus;
    // Built on the first call and shared by the tests. The rows keep no state of their own; the
    // bus and the times are passed in on each call.
    static const std::vector<Publisher> rows{
        {"mnemo", "zuvamnemo-live.json", true,
         [](Bus& bus, auto t, bool notify) { bus.publishMnemoStatus(mnemo(t), notify); },
         readsBack(mnemo, &Bus::readMnemoStatus),
         [](Bus& bus, auto t, bool notify) {
             auto s = mnemo(t);
             s.usedPercent = NAN;
             bus.publishMnemoStatus(s, notify);
         }},
        {"vitals", "zuvavitals-live.json", false, [](Bus& bus, auto t, bool) { bus.publishVitalsStatus(vitals(t)); },
         readsBack(vitals, &Bus::readVitalsStatus),
         [](Bus& bus, auto t, bool) {
             auto s = vitals(t);
             s.systemWatts = INFINITY;
             bus.publishVitalsStatus(s);
         }},
        {"reap", "zuvareap-live.json", false, [](Bus& bus, auto t, bool) { bus.publishReapStatus(reap(t)); },
         readsBack(reap, &Bus::readReapStatus), nullptr},
        {"fader", "zuvafader-live.json", true,
         [](Bus& bus, auto t, bool notify) { bus.publishFaderStatus(fader(t), notify); },
         readsBack(fader, &Bus::readFaderStatus),
         [](Bus& bus, auto t, bool notify) {
             auto s = fader(t);
             s.masterVolume = NAN;
             bus.publishFaderStatus(s, notify);
         }},
        {"refrain", "zuvarefrain-live.json", true,
         [](Bus& bus, auto t, bool notify) { bus.publishRefrainStatus(refrain(t), notify); },
         readsBack(refrain, &Bus::readRefrainStatus),
         [](Bus& bus, auto t, bool notify) {
             auto s = refrain(t);
             s.elapsedSeconds = NAN;
             bus.publishRefrainStatus(s, notify);
         }},
        {"hush", "zuvahush-live.json", true,
         [](Bus& bus, auto t, bool notify) { bus.publishHushStatus(hush(t), notify); },
         readsBack(hush, &Bus::readHushStatus),
         [](Bus& bus, auto t, bool notify) {
             auto s = hush(t);
             s.todayProductiveSeconds = NAN;
             bus.publishHushStatus(s, notify);
         }},
        {"chore", "zuvachore-live.json", true,
         [](Bus& bus, auto t, bool notify) { bus.publishChoreStatus(chore(t), notify); },
         readsBack(chore, &Bus::readChoreStatus),
         [](Bus& bus, auto t, bool notify) {
             auto s = chore(t);
             // The value sits inside a nested optional rectangle, so this row shows that the
             // finite check reaches below the top level of a record.
             s.miniPanelFrame->x = NAN;
             bus.publishChoreStatus(s, notify);
         }},
    };
    return rows;
}

class TelemetryBus : public ::testing::Test {
protected:
    // Scopes the home folder for the test, so that a bus built without an argument resolves its
    // directory inside it.
    test::ScopedHome home;
    test::TemporaryFolder folder;
    // Two levels that do not exist yet, so the first write has to create the parent folder too.
    // `folder` is declared earlier because this initialiser needs it.
    ZuvaSuiteTelemetryBus bus{folder / "a" / "b"};
};

TEST_F(TelemetryBus, FoldersAreTakenAsGivenAndMadeOnTheFirstWrite) {
    EXPECT_EQ(bus.baseDirectory(), folder / "a" / "b");
    EXPECT_EQ(ZuvaSuiteTelemetryBus().baseDirectory(), home.path() / "data" / "Velquorix" / "SuiteTelemetry");
    // Must come before the publish: building a bus and asking for its directory may not create
    // anything.
    EXPECT_FALSE(fs::exists(folder / "a"));
    bus.publishReapStatus(reap(wholeSecondsNow()));
    EXPECT_TRUE(fs::is_regular_file(folder / "a" / "b" / "zuvareap-live.json"));
}

TEST_F(TelemetryBus, EveryRecordMakesTheRoundTripThroughItsFile) {
    const auto t = wholeSecondsNow();
    for (const auto& row : publishers()) {
        SCOPED_TRACE(row.name);
        // Nothing may be read before the row's own publish. All rows share one folder, so this
        // also shows that no earlier row's file is taken for this one.
        EXPECT_FALSE(row.readsBack(bus, t, t, 5));
        row.publish(bus, t, false);
        EXPECT_TRUE(fs::is_regular_file(bus.baseDirectory() / row.file));
        EXPECT_TRUE(row.readsBack(bus, t, t, 5));
    }
}

TEST_F(TelemetryBus, FreshnessBoundaries) {
    const auto t = wholeSecondsNow();
    for (const auto& row : publishers()) {
        SCOPED_TRACE(row.name);
        row.publish(bus, t, false);
        // An age equal to the limit is still fresh. The check further down with 10.001 seconds
        // against 10 is not, so fractions of `now` count even though the file holds whole seconds.
        EXPECT_TRUE(row.readsBack(bus, t, t + seconds(10), 10));
        EXPECT_TRUE(row.readsBack(bus, t, t - seconds(10), 10)) << "a timestamp in the future counts by distance";
        EXPECT_FALSE(row.readsBack(bus, t, t + seconds(10) + milliseconds(1), 10));
        EXPECT_TRUE(fs::exists(bus.baseDirectory() / row.file)) << "readers never delete stale files";
    }
    // The sender's pid decides too: none, or one that has exited.
    auto status = vitals(t);
    // The timestamp stays fresh throughout this part, so only the pid can be the reason for a
    // rejection.
    status.senderPID = 0;
    bus.publishVitalsStatus(status);
    EXPECT_FALSE(bus.readVitalsStatus(t, 10));
    // Produces the pid of a process that is certainly gone. The wait matters, because an exited
    // child that nobody has waited for still occupies its pid.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    status.senderPID = child;
    bus.publishVitalsStatus(status);
    EXPECT_FALSE(bus.readVitalsStatus(t, 10));
    EXPECT_FALSE(ZuvaSuiteTelemetryBus::isPIDAlive(child));
    EXPECT_TRUE(ZuvaSuiteTelemetryBus::isPIDAlive(self()));

    // The limit of 1e12 seconds is more than 31,000 years, which rules out age as the cause. The
    // record has to fail in decoding: its timestamp has a fraction and the other fields are
    // missing.
    test::writeFile(bus.baseDirectory() / "zuvareap-live.json", "{\"timestamp\":\"2026-05-01T10:00:00.5Z\"}");
    EXPECT_FALSE(bus.readReapStatus(t, 1e12));
}

TEST_F(TelemetryBus, AValueThatIsNotFiniteWritesNothing) {
    const auto t = wholeSecondsNow();
    for (const auto& row : publishers()) {
        // The reap row has no such record and holds an empty function, which would throw if
        // called.
        if (!row.publishUnencodable) continue;
        SCOPED_TRACE(row.name);
        // The earlier record is one second older than the broken one, so if the second publish did
        // write something, the file's text would differ.
        row.publish(bus, t - seconds(1), false);
        const std::string before = test::readFile(bus.baseDirectory() / row.file);
        row.publishUnencodable(bus, t, false);
        EXPECT_EQ(test::readFile(bus.baseDirectory() / row.file), before) << "the earlier file stays";
    }
}

TEST_F(TelemetryBus, ClearingRemovesOnlyThePublishersFiles) {
    const auto t = wholeSecondsNow();
    for (const auto& row : publishers()) row.publish(bus, t, false);
    // Named like a status file, but for an app that publishes none, so clearing that app must
    // leave it in place.
    test::writeFile(bus.baseDirectory() / "zuvatable-live.json", "kept");
    bus.clearStatus(ZuvaSuiteApp::zuvaTable);  // not a publisher: touches nothing
    bus.clearStatus(ZuvaSuiteApp::zuvaHush);
    EXPECT_FALSE(fs::exists(bus.baseDirectory() / "zuvahush-live.json"));
    EXPECT_EQ(test::readFile(bus.baseDirectory() / "zuvatable-live.json"), "kept");
    bus.clearStatus(ZuvaSuiteApp::zuvaHush);  // a missing file is no error
    for (ZuvaSuiteApp app : {ZuvaSuiteApp::zuvaReap, ZuvaSuiteApp::zuvaMnemo, ZuvaSuiteApp::zuvaVitals,
                             ZuvaSuiteApp::zuvaChore, ZuvaSuiteApp::zuvaRefrain, ZuvaSuiteApp::zuvaFader})
        bus.clearStatus(app);
    // Listing the whole folder proves more than checking each file: it would also reveal temporary
    // files left behind by the writes.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(bus.baseDirectory())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"zuvatable-live.json"});
}

class TelemetryBusOnTheSessionBus : public TelemetryBus {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the bodies can use `recorder`
        // without checking it for null.
        if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
        recorder = std::make_unique<test::PostedSignalRecorder>();
    }
    // Posts of telemetryUpdated by this process since the last call (other test programs post it too).
    std::size_t newOwnUpdates() {
        // Waits for the posts made so far to arrive; otherwise a late one would be counted in the
        // next call. The recorder's list only grows, so the difference cannot go below zero: with
        // 2 counted before and 3 now, the result is 1.
        recorder->sync();
        const auto all = recorder->ownPosts(ZuvaSuiteTelemetryBus::telemetryUpdatedNotification).size();
        const auto fresh = all - counted;
        counted = all;
        return fresh;
    }
    std::unique_ptr<test::PostedSignalRecorder> recorder;
    std::size_t counted = 0;
};

TEST_F(TelemetryBusOnTheSessionBus, WhoAnnouncesAndWhen) {
    const auto t = wholeSecondsNow();
    for (const auto& row : publishers()) {
        SCOPED_TRACE(row.name);
        row.publish(bus, t, false);
        // Besides checking for silence, this call moves `counted` forward, so the next check sees
        // only the posts of the next publish.
        EXPECT_EQ(newOwnUpdates(), 0u);
        row.publish(bus, t, true);
        EXPECT_EQ(newOwnUpdates(), row.announces ? 1u : 0u);
        if (row.publishUnencodable) {
            row.publishUnencodable(bus, t, true);  // nothing written, announced all the same
            EXPECT_EQ(newOwnUpdates(), row.announces ? 1u : 0u);
        }
    }
    // Nothing can be written at all: the announcement still goes out.
    test::writeFile(folder / "file", "");
    ZuvaSuiteTelemetryBus blocked(folder / "file" / "below");
    blocked.publishHushStatus(hush(t), true);
    EXPECT_EQ(newOwnUpdates(), 1u);
}

TEST_F(TelemetryBusOnTheSessionBus, ObserversOfUpdatesRunOnTheMainQueue) {
    int updates = 0;
    const auto token = bus.observeTelemetryUpdates([&] { ++updates; });
    bus.publishChoreStatus(chore(wholeSecondsNow()), true);
    // The callback runs only while the main queue is pumped. The test accepts more than one
    // update, because other programs on the same bus may post the same notification.
    EXPECT_TRUE(ZuvaMainQueue::pumpUntil([&] { return updates > 0; }, 20));
    // The callback refers to a local variable, so it has to be removed before the test returns.
    ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(TelemetryBusOnTheSessionBus, HoverTargetsArriveAsMiniStudioOrNone) {
    std::vector<std::optional<std::string>> received;
    const auto token = bus.observeHushDockHover([&](const auto& target) { received.push_back(target); });
    // Only the exact lower-case words mini and studio get through. Other text, including the same
    // words with capitals, reaches the observer as no target, but it still arrives, so seven posts
    // give seven callbacks in the order sent.
    const std::optional<std::string> sent[] = {"mini", std::nullopt, "studio", "Mini", "none", "", "STUDIO"};
    for (const auto& target : sent) bus.postHushDockHoverTarget(target);
    ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return received.size() >= std::size(sent); }, 20));
    EXPECT_EQ(received, (std::vector<std::optional<std::string>>{"mini", std::nullopt, "studio", std::nullopt,
                                                                 std::nullopt, std::nullopt, std::nullopt}));
    // The recorder listens on its own connection, so the observer having received everything does
    // not mean that the recorder has.
    recorder->sync();
    const auto posts = recorder->ownPosts(ZuvaSuiteTelemetryBus::hushDockHoverNotification);
    // Guards the index below. Position 1 is the second post sent, the one with no target.
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(posts[1].object, "none") << "none is sent as the text none";
    ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(token);
}

TEST(TelemetryDockTest, WhereTheHUDWasDropped) {
    using R = ZuvaRect;
    const R mini{0, 0, 100, 100};
    const R studio{200, 0, 100, 100};
    struct Case {
        const char* what;
        R dragged;
        std::optional<R> mini, studio;
        std::optional<std::string> target;
    };
    // The centre decides first, mini before studio, and the overlap counts only when neither
    // contains it. The frame 1 point wide has its centre at (50.5, 60), inside mini, yet gets no
    // target, so its size is checked earlier. The frame with negative sizes is {40, 40, 20, 20}
    // once standardized, with its centre at (50, 50) in mini.
    const Case cases[] = {
        {"centre in the mini target", {40, 40, 20, 20}, mini, studio, "mini"},
        {"centre in both: mini first", {40, 40, 20, 20}, mini, R{0, 0, 300, 300}, "mini"},
        {"centre in the studio target", {240, 40, 20, 20}, mini, studio, "studio"},
        {"mini absent: the studio target is still tried", {240, 40, 20, 20}, std::nullopt, studio, "studio"},
        {"nowhere", {500, 500, 20, 20}, mini, studio, std::nullopt},
        {"a frame 1 point wide", {50, 50, 1, 20}, mini, studio, std::nullopt},
        {"a target 1 point high", {50, 50, 20, 20}, R{0, 0, 100, 1}, std::nullopt, std::nullopt},
        // Centre outside, overlap exactly 22 % of the frame (22 x 100 of 100 x 100).
        {"an overlap of exactly 22 %", {78, 0, 100, 100}, mini, std::nullopt, "mini"},
        {"an overlap of 21.9 %", {78.1, 0, 100, 100}, mini, std::nullopt, std::nullopt},
        {"touching edges", {100, 0, 100, 100}, mini, std::nullopt, std::nullopt},
        {"a frame given with negative sizes", {60, 60, -20, -20}, mini, studio, "mini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZuvaSuiteTelemetryBus::detectDockDropTarget(c.dragged, c.mini, c.studio), c.target) << c.what;
}

TEST(TelemetryRectangles, TheDesignPlatformsRules) {
    const ZuvaRect a{0, 0, 10, 10};
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_FALSE(a.contains(10, 5)) << "the maximum edge is outside";
    EXPECT_FALSE((ZuvaRect{0, 0, 0, 10}).contains(0, 5)) << "an empty rectangle contains nothing";
    EXPECT_TRUE(a.intersection(ZuvaRect{20, 20, 5, 5}).isNull());
    // Rectangles that share only an edge give a result with a position and zero width, which is
    // empty but not null. Null is kept for rectangles that lie apart, as in the check before.
    const ZuvaRect touching = a.intersection(ZuvaRect{10, 0, 5, 5});
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    // Both axes overlap from 5 to 10, which leaves a square of side 5 at (5, 5).
    EXPECT_EQ(a.intersection(ZuvaRect{5, 5, 10, 10}), (ZuvaRect{5, 5, 5, 5}));
    // A negative size moves the origin and turns positive: x is 10 - 4 = 6 with width 4, and y is
    // 10 - 6 = 4 with height 6.
    EXPECT_EQ((ZuvaRect{10, 10, -4, -6}).standardized(), (ZuvaRect{6, 4, 4, 6}));
}

}  // namespace
}  // namespace zuva
