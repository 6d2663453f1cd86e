/*
 * Pins down how the suite's live status records travel between memory and JSON text. Tests take a
 * sample, send it through the decode and encode helpers, then change one key or field at a time
 * and look again. Two key rules apply: strict records need each key but the named optional ones,
 * while Hush and Chore fill gaps with defaults. Number limits differ as well: Fader, Refrain,
 * Mnemo progress and screen rectangles apply them only in their initialisers, Hush and Chore in
 * decoding too. The last test checks age and sender together across the record types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unistd.h>

#include "kit/suite/status/ZuvaChoreLiveStatus.h"
#include "kit/suite/status/ZuvaFaderLiveStatus.h"
#include "kit/suite/status/ZuvaHushLiveStatus.h"
#include "kit/suite/status/ZuvaMnemoLiveStatus.h"
#include "kit/suite/status/ZuvaReapLiveStatus.h"
#include "kit/suite/status/ZuvaRefrainLiveStatus.h"
#include "kit/suite/status/ZuvaVitalsLiveStatus.h"

namespace zuva {
namespace {

using JSON = nlohmann::json;
// NaN fails every ordering comparison, so a limit written with plain comparisons could let it
// through or pick either bound; the tables below fix which value it becomes.
const double nan = std::nan("");
// The same instant as the timestamp text of the bare Hush and Chore records, so records built with
// it can compare equal to decoded ones.
const ZuvaClock::WallTime t0 = *ZuvaClock::parseISO8601("2026-05-01T10:00:00Z");

template <typename T>
std::optional<T> decoded(const JSON& json) {
    return ZuvaSuiteJSON::decode<T>(json.dump());
}

// Dereferences the encoder's result unchecked, so it may be called only with records that can be
// encoded. A record holding NaN or infinity yields no text, which is why those cases call the
// encoder directly.
template <typename T>
JSON encoded(const T& record) {
    return JSON::parse(*ZuvaSuiteJSON::encode(record));
}

// A value of another JSON type than `value`'s.
JSON wrongType(const JSON& value) {
    if (value.is_string()) return 7;
    // A boolean is swapped for 1 and a number for the text "7", values that a converting reader
    // might accept, so implicit conversion would be caught as well.
    if (value.is_boolean()) return 1;
    if (value.is_number()) return "7";
    if (value.is_array()) return JSON::object();
    return JSON::array();
}

// Strict records: a required key missing, null or mistyped fails the record; an optional one missing or null
// reads as absent, mistyped fails.
template <typename T>
void expectStrictKeys(const JSON& full, const std::set<std::string>& optionalKeys) {
    // The unchanged sample must decode first, or the refusals below would prove nothing. ASSERT
    // leaves only this helper, not the calling test. Only keys present in the sample are tried, so
    // a field missing from it goes unchecked, and optional ones belong in it too.
    ASSERT_TRUE(decoded<T>(full)) << full;
    for (const auto& [key, value] : full.items()) {
        const bool optional = optionalKeys.count(key) != 0;
        JSON missing = full;
        missing.erase(key);
        JSON null = full;
        null[key] = nullptr;
        JSON mistyped = full;
        mistyped[key] = wrongType(value);
        // One comparison covers both rules: without fanMaxRPM a vitals record still decodes,
        // without healthScore it does not.
        EXPECT_EQ(decoded<T>(missing).has_value(), optional) << "without " << key;
        EXPECT_EQ(decoded<T>(null).has_value(), optional) << key << " null";
        EXPECT_FALSE(decoded<T>(mistyped)) << key << " as " << mistyped[key];
        // An absent optional value has to be left out when written, not written as null.
        if (optional) {
            EXPECT_FALSE(encoded(*decoded<T>(missing)).contains(key)) << key << " written though absent";
        }
    }
}

// Lenient records: only timestamp and senderPID are required; any other key missing or null takes the default
// (what a record with just the two required keys holds), mistyped fails.
template <typename T>
void expectLenientKeys(const JSON& full) {
    ASSERT_TRUE(decoded<T>(full)) << full;
    // Defaults are taken from the decoder itself, not listed here, so this helper proves
    // consistency only; the tests that call it compare the bare record with spelled-out values.
    const JSON defaults = encoded(*decoded<T>(JSON{{"timestamp", full["timestamp"]}, {"senderPID", 42}}));
    for (const auto& [key, value] : full.items()) {
        const bool required = key == "timestamp" || key == "senderPID";
        JSON mistyped = full;
        mistyped[key] = wrongType(value);
        EXPECT_FALSE(decoded<T>(mistyped)) << key << " as " << mistyped[key];
        // The text "missing" is only a label for failure messages and selects erasing the key; the
        // null value selects writing null in its place.
        for (const JSON& absent : {JSON("missing"), JSON(nullptr)}) {
            JSON changed = full;
            if (absent.is_null())
                changed[key] = nullptr;
            else
                changed.erase(key);
            const auto record = decoded<T>(changed);
            ASSERT_EQ(record.has_value(), !required) << key << " " << absent;
            if (!record) continue;
            // The sample's value must give way to the default: erasing dailyCapacityMinutes, 480
            // in the sample, has to write 360. Keys whose default is absent, such as activeTaskID,
            // must not be written at all.
            const JSON written = encoded(*record);
            EXPECT_EQ(written.contains(key), defaults.contains(key)) << key;
            if (written.contains(key)) {
                EXPECT_EQ(written[key], defaults[key]) << key;
            }
        }
    }
}

// Carries the six optional keys as well, so that expectStrictKeys can remove each of them.
// Fourteen keys less those six give the eight counted below.
const JSON vitalsJSON = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"cpuTotalPercent":37.5,
  "gpuTotalPercent":12,"memoryUsedPercent":61.25,"swapUsedBytes":1073741824,"cpuTempCelsius":55.5,
  "gpuTempCelsius":51,"socTempCelsius":48.5,"fanMaxRPM":2400,"systemWatts":18.75,"healthScore":92,
  "thermalState":"nominal","nvmeHealthPercent":97})");

TEST(VitalsLiveStatus, KeysAndHeadlineTemperature) {
    expectStrictKeys<ZuvaVitalsLiveStatus>(vitalsJSON, {"cpuTempCelsius", "gpuTempCelsius", "socTempCelsius",
                                                        "fanMaxRPM", "systemWatts", "nvmeHealthPercent"});
    auto status = *decoded<ZuvaVitalsLiveStatus>(vitalsJSON);
    EXPECT_EQ(status.swapUsedBytes, 1073741824);
    // The order of preference is CPU, SoC, GPU, not the highest reading: with the CPU value gone
    // the SoC's 48.5 wins over the GPU's 51.
    EXPECT_EQ(status.headlineTempCelsius(), 55.5);
    status.cpuTempCelsius.reset();
    EXPECT_EQ(status.headlineTempCelsius(), 48.5);
    status.socTempCelsius.reset();
    EXPECT_EQ(status.headlineTempCelsius(), 51);
    status.gpuTempCelsius.reset();
    EXPECT_EQ(status.headlineTempCelsius(), std::nullopt);

    status.fanMaxRPM.reset();
    status.systemWatts.reset();
    status.nvmeHealthPercent.reset();
    const JSON written = encoded(status);
    EXPECT_EQ(written.size(), 8u) << written;  // the required keys only
    EXPECT_EQ(decoded<ZuvaVitalsLiveStatus>(written), status);

    status.memoryUsedPercent = nan;  // would be written as null, which no reader takes
    EXPECT_FALSE(ZuvaSuiteJSON::encode(status));
    status.memoryUsedPercent = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ZuvaSuiteJSON::encode(status));
}

TEST(ReapLiveStatus, Keys) {
    const JSON reap = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"totalProcessCount":412,
      "unresponsiveCount":1,"problematicCount":2,"unresponsiveAppNames":["Preview"],"memoryLeakCount":0,
      "autoFrozenPIDs":[501,502],"activeFocusProfileName":"Deep Work","reclaimedFocusBytes":52428800,
      "listeningPortCount":9})");
    expectStrictKeys<ZuvaReapLiveStatus>(reap, {"activeFocusProfileName"});
    const auto status = *decoded<ZuvaReapLiveStatus>(reap);
    EXPECT_EQ(status.autoFrozenPIDs, (std::vector<std::int32_t>{501, 502}));
    EXPECT_EQ(status.unresponsiveAppNames, std::vector<std::string>{"Preview"});

    // 2147483648 is one more than a 32-bit signed integer holds; it must fail the record instead
    // of wrapping to a negative process number. A single bad element is enough.
    for (const JSON& bad : {JSON::array({2147483648LL}), JSON::array({"501"}), JSON::array({nullptr})}) {
        JSON changed = reap;
        changed["autoFrozenPIDs"] = bad;
        EXPECT_FALSE(decoded<ZuvaReapLiveStatus>(changed)) << bad;
    }
    JSON emptyLists = reap;
    emptyLists["autoFrozenPIDs"] = JSON::array();
    emptyLists["unresponsiveAppNames"] = JSON::array();
    EXPECT_TRUE(decoded<ZuvaReapLiveStatus>(emptyLists));
}

TEST(FaderLiveStatus, KeysCountsAndClampsOnlyInTheInitialiser) {
    const JSON fader = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"masterVolume":-0.5,
      "outputDeviceName":"Speakers","channels":[
        {"id":"a","bundleID":"org.a","appName":"A","isPlayingAudio":true,"isMuted":true,"volume":3,"rmsLevel":-0.25},
        {"id":"b","bundleID":"org.b","appName":"B","isPlayingAudio":true,"isMuted":false,"volume":0.5,"rmsLevel":0.5},
        {"id":"c","bundleID":"org.c","appName":"C","isPlayingAudio":false,"isMuted":false,"volume":1,"rmsLevel":0}]})");
    expectStrictKeys<ZuvaFaderLiveStatus>(fader, {});
    expectStrictKeys<ZuvaFaderAudioAppItem>(fader["channels"][0], {});
    // One incomplete channel fails the whole record; it is not dropped from the list.
    JSON badChannel = fader;
    badChannel["channels"][1].erase("isMuted");
    EXPECT_FALSE(decoded<ZuvaFaderLiveStatus>(badChannel));

    // Decoding stores what the file says; the initialisers limit the same numbers.
    const auto status = *decoded<ZuvaFaderLiveStatus>(fader);
    EXPECT_EQ(status.masterVolume, -0.5);
    EXPECT_EQ(status.channels[0].volume, 3);
    EXPECT_EQ(status.channels[0].rmsLevel, -0.25f);
    EXPECT_EQ(status.activePlayingCount(), 1);  // b: playing and not muted
    EXPECT_EQ(status.mutedCount(), 1);          // a: muted though playing

    // Volume is held to 0 through 2, so 3 becomes 2 and -1 becomes 0. NaN ends at the upper bound
    // here, unlike in the level table.
    const std::tuple<double, double> volumes[] = {{3, 2}, {2, 2}, {-1, 0}, {1.25, 1.25}, {nan, 2}};
    for (const auto& [given, stored] : volumes)
        EXPECT_EQ(ZuvaFaderAudioAppItem("i", "b", "n", false, false, given, 0).volume, stored) << given;
    // Levels have a lower bound only: -0.25 becomes 0, yet 3 stays 3. NaN becomes 0.
    const std::tuple<float, float> levels[] = {{-0.25f, 0}, {0.75f, 0.75f}, {std::nanf(""), 0}, {3, 3}};
    for (const auto& [given, stored] : levels)
        EXPECT_EQ(ZuvaFaderAudioAppItem("i", "b", "n", false, false, 1, given).rmsLevel, stored) << given;
    // The master volume ends at 1, not at 2 as for a channel, and NaN becomes that upper bound.
    const std::tuple<double, double> masters[] = {{-0.5, 0}, {1.5, 1}, {0.25, 0.25}, {nan, 1}};
    for (const auto& [given, stored] : masters)
        EXPECT_EQ(ZuvaFaderLiveStatus(t0, 1, given, "", {}).masterVolume, stored) << given;

    // Values outside the limits survive the round trip, which holds only while decoding does not
    // apply the initialisers' limits.
    EXPECT_EQ(decoded<ZuvaFaderLiveStatus>(encoded(status)), status);
}

TEST(RefrainLiveStatus, KeysProgressAndClamps) {
    const JSON refrain = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"title":"Song",
      "artist":"Band","album":"Record","qualityBadge":"Hi-Res","isPlaying":true,"elapsedSeconds":-30,
      "durationSeconds":240,"volume":1.5})");
    expectStrictKeys<ZuvaRefrainLiveStatus>(refrain, {});
    const auto status = *decoded<ZuvaRefrainLiveStatus>(refrain);
    EXPECT_EQ(status.elapsedSeconds, -30);
    EXPECT_EQ(status.volume, 1.5);
    EXPECT_EQ(status.progress(), 0);  // a negative position only a file can carry

    // Sets the fields after decoding, because the initialiser changes some of these numbers, for
    // instance a NaN duration into 0, before progress could see them.
    const auto progress = [](double elapsed, double duration) {
        auto s = *decoded<ZuvaRefrainLiveStatus>(JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":1,
          "title":"","artist":"","album":"","qualityBadge":"","isPlaying":false,"elapsedSeconds":0,
          "durationSeconds":0,"volume":0})"));
        s.elapsedSeconds = elapsed;
        s.durationSeconds = duration;
        return s.progress();
    };
    EXPECT_EQ(progress(60, 240), 0.25);
    // 300 of 240 seconds would be 1.25 and is cut to 1. A duration that is zero, negative or NaN
    // gives 0, so no quotient of it gets out.
    EXPECT_EQ(progress(300, 240), 1);
    EXPECT_EQ(progress(60, 0), 0);
    EXPECT_EQ(progress(60, -5), 0);
    EXPECT_EQ(progress(60, nan), 0);
    EXPECT_EQ(progress(nan, 240), 0);

    // A NaN volume becomes 0 here, whereas the Fader master volume becomes 1.
    const ZuvaRefrainLiveStatus built(t0, 1, "", "", "", "", true, -30, nan, nan);
    EXPECT_EQ(built.elapsedSeconds, 0);
    EXPECT_EQ(built.durationSeconds, 0);
    EXPECT_EQ(built.volume, 0);
    EXPECT_EQ(ZuvaRefrainLiveStatus(t0, 1, "", "", "", "", true, 5, 10, 1.5).volume, 1);
    EXPECT_EQ(ZuvaRefrainLiveStatus(t0, 1, "", "", "", "", true, 5, 10, -1).volume, 0);
}

const JSON progressJSON = JSON::parse(R"({"timestamp":"2026-05-01T10:00:05Z","isRunning":true,
  "isCompletedSummary":false,"stepIndex":2,"totalSteps":0,"fractionCompleted":1.7,"phaseTitleEN":"Freezing",
  "phaseTitleTR":"Dondurma","detailEN":"2 apps","detailTR":"2 uygulama","allocatedBytes":1024,
  "targetBytes":4096,"frozenAppNames":["Mail"],"livePressure":"warning"})");

JSON mnemoJSON() {
    JSON json = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"physicalTotalBytes":17179869184,
      "physicalUsedBytes":12884901888,"compressedBytes":1073741824,"usedPercent":75,"swapTotalBytes":2147483648,
      "swapUsedBytes":536870912,"swapFileCount":2,"swapEncrypted":true,"pressureLevel":"warning","healthScore":80,
      "activeDiskPoolCount":1,"diskPoolVirtualBytes":100,"diskPoolActualDiskBytes":10,"diskPoolNames":["pool"],
      "mountedSparseDiskCount":0,"sparseDiskVirtualBytes":0,"sparseDiskActualBytes":0,"sparseDiskNames":[],
      "mountedRAMDiskCount":1,"ramDiskTotalBytes":1048576,"ramDiskNames":["ram"],"frozenAppCount":1,
      "frozenPIDs":[777],"reclaimedFromFrozenBytes":2048})");
    json["offloadProgress"] = progressJSON;
    return json;
}

TEST(MnemoLiveStatus, KeysAndANestedProgressThatMustDecodeWhole) {
    expectStrictKeys<ZuvaMnemoLiveStatus>(mnemoJSON(), {"offloadProgress"});
    expectStrictKeys<ZuvaMnemoOffloadLiveProgress>(progressJSON, {});
    // The progress as a whole is optional, but one that is present and incomplete fails the
    // status; it is not treated as absent.
    for (const char* key : {"totalSteps", "livePressure"}) {
        JSON json = mnemoJSON();
        json["offloadProgress"].erase(key);
        EXPECT_FALSE(decoded<ZuvaMnemoLiveStatus>(json)) << "progress without " << key;
    }
    // The file's progress values arrive as written; the initialiser limits them.
    const auto status = *decoded<ZuvaMnemoLiveStatus>(mnemoJSON());
    ASSERT_TRUE(status.offloadProgress);
    EXPECT_EQ(status.offloadProgress->totalSteps, 0);
    EXPECT_EQ(status.offloadProgress->fractionCompleted, 1.7);
    EXPECT_EQ(decoded<ZuvaMnemoLiveStatus>(encoded(status)), status);

    const auto offload = [](std::int64_t steps, double fraction) {
        return ZuvaMnemoOffloadLiveProgress(t0, true, false, 1, steps, fraction, "", "", "", "", 0, 0, {}, "normal");
    };
    // At least one step is kept, so 0 and -3 become 1; fractions are held to 0 through 1, with NaN
    // as 0.
    const std::tuple<std::int64_t, std::int64_t> steps[] = {{0, 1}, {-3, 1}, {4, 4}};
    for (const auto& [given, stored] : steps) EXPECT_EQ(offload(given, 0).totalSteps, stored) << given;
    const std::tuple<double, double> fractions[] = {{-0.2, 0}, {1.7, 1}, {nan, 0}, {0.35, 0.35}};
    for (const auto& [given, stored] : fractions) EXPECT_EQ(offload(1, given).fractionCompleted, stored) << given;

    auto changed = status;
    changed.frozenPIDs = {778};
    EXPECT_NE(changed, status);
}

TEST(MnemoLiveStatus, ExpansionAndSaturatingTotals) {
    auto status = *decoded<ZuvaMnemoLiveStatus>(mnemoJSON());
    // With the pool cleared and no sparse disks in the sample, the one RAM disk still counts as
    // expansion. Its 1048576 bytes do not enter either total, which cover pools and sparse disks
    // only.
    status.activeDiskPoolCount = 0;
    status.diskPoolVirtualBytes = 0;
    status.diskPoolActualDiskBytes = 0;
    EXPECT_TRUE(status.hasVirtualDiskExpansion());  // the RAM disk alone
    EXPECT_EQ(status.totalVirtualPoolCapacityBytes(), 0);
    EXPECT_EQ(status.totalVirtualDiskActualBytes(), 0);
    status.mountedRAMDiskCount = 0;
    EXPECT_FALSE(status.hasVirtualDiskExpansion());

    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Signed overflow is undefined in C++, so the sums must stop at the type's ends: max plus 1
    // stays max, min plus -1 stays min. Negative results within range are kept, as -5 plus 2 gives
    // -3.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> sums[] = {
        {100, 23, 123}, {max, 1, max}, {max, max, max}, {min, -1, min}, {-5, 2, -3}};
    for (const auto& [pool, sparse, total] : sums) {
        status.diskPoolVirtualBytes = pool;
        status.sparseDiskVirtualBytes = sparse;
        // The operands are swapped for the actual bytes, so each row also tries the other order,
        // such as 1 plus max.
        status.diskPoolActualDiskBytes = sparse;
        status.sparseDiskActualBytes = pool;
        EXPECT_EQ(status.totalVirtualPoolCapacityBytes(), total) << pool << " + " << sparse;
        EXPECT_EQ(status.totalVirtualDiskActualBytes(), total);
    }

    status.offloadProgress.reset();
    EXPECT_FALSE(encoded(status).contains("offloadProgress"));
}

const JSON hushJSON = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"isRunning":true,
  "isBreak":true,"sessionModeRaw":"deep50","remainingSeconds":300,"totalSeconds":1500,"currentIntention":"Write",
  "activeTaskID":"t1","activeTaskTitle":"Report","activeProjectName":"Work","isShieldActive":true,
  "lockedAppsCount":3,"blockedDomainsCount":12,"isStrictMode":true,"isAmbientPlaying":true,"focusScorePercent":88,
  "completedSessionsToday":4,"currentStreakDays":9,"todayProductiveSeconds":5400.5,"isDockedInsideZuvaChore":true})");

TEST(HushLiveStatus, DecodesLenientlyWithDefaults) {
    expectLenientKeys<ZuvaHushLiveStatus>(hushJSON);
    const auto bare = *decoded<ZuvaHushLiveStatus>(JSON{{"timestamp", "2026-05-01T10:00:00Z"}, {"senderPID", 42}});
    // Spelled-out defaults: a session of 1500 seconds not yet begun, with no task or project and
    // the counters at zero.
    const ZuvaHushLiveStatus defaults(t0, 42, false, false, "pomodoro25", 1500, 1500, "", std::nullopt, std::nullopt,
                                      std::nullopt, false, 0, 0, false, false, 0, 0, 0, 0, false);
    EXPECT_EQ(bare, defaults);
    EXPECT_EQ(bare.progress(), 0);
    const JSON written = encoded(bare);
    for (const char* key : {"activeTaskID", "activeTaskTitle", "activeProjectName"})
        EXPECT_FALSE(written.contains(key));
    // Progress is the elapsed share: (1500 - 300) / 1500 = 0.8.
    EXPECT_EQ(decoded<ZuvaHushLiveStatus>(hushJSON)->progress(), 0.8);
}

TEST(HushLiveStatus, ClampsInTheInitialiserAndWhenDecoding) {
    JSON json = hushJSON;
    json["remainingSeconds"] = -10;
    json["totalSeconds"] = 0;
    json["focusScorePercent"] = 140;
    json["todayProductiveSeconds"] = -3.5;
    json["lockedAppsCount"] = -1;
    const auto status = *decoded<ZuvaHushLiveStatus>(json);
    const auto built = [](std::int64_t remaining, std::int64_t total, std::int64_t score, double productive) {
        return ZuvaHushLiveStatus(t0, 1, true, false, "m", remaining, total, "", std::nullopt, std::nullopt,
                                  std::nullopt, false, -1, -2, false, false, score, -3, -4, productive, false);
    };
    // The decoded and the built record must land on the same numbers. A total of at least 1 also
    // keeps the divisor for progress from being zero.
    for (const auto& s : {status, built(-10, 0, 140, -3.5)}) {
        EXPECT_EQ(s.remainingSeconds, 0);
        EXPECT_EQ(s.totalSeconds, 1);
        EXPECT_EQ(s.focusScorePercent, 100);
        EXPECT_EQ(s.todayProductiveSeconds, 0);
        EXPECT_EQ(s.lockedAppsCount, 0);
    }
    EXPECT_EQ(built(0, 1, -5, nan).focusScorePercent, 0);
    EXPECT_EQ(built(0, 1, -5, nan).todayProductiveSeconds, 0);
    // Nothing remaining gives 1. With 2000 of 1500 seconds remaining the share would be negative,
    // so it is held at 0.
    EXPECT_EQ(built(0, 1500, 50, 10).progress(), 1);
    EXPECT_EQ(built(2000, 1500, 50, 10).progress(), 0);
    EXPECT_EQ(built(750, 1500, 50, 10).progress(), 0.5);
}

const JSON choreJSON = JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z","senderPID":4242,"openTodayCount":5,
  "completedTodayCount":2,"overdueCount":1,"inProgressCount":1,"plannedMinutesToday":180,"dailyCapacityMinutes":480,
  "nextBestTaskID":"t9","nextBestTaskTitle":"Review","nextBestTaskMinutes":45,
  "miniPanelFrame":{"x":10,"y":20,"width":300,"height":200},
  "studioWindowFrame":{"x":400,"y":50,"width":-5,"height":600},"isHushDockedInside":true})");

TEST(ChoreLiveStatus, DecodesLenientlyWithDefaultsAndStrictFrames) {
    expectLenientKeys<ZuvaChoreLiveStatus>(choreJSON);
    const auto bare = *decoded<ZuvaChoreLiveStatus>(JSON{{"timestamp", "2026-05-01T10:00:00Z"}, {"senderPID", 42}});
    // Two of the number defaults are not zero: 360 minutes of daily capacity and 25 for the next
    // task.
    const ZuvaChoreLiveStatus defaults(t0, 42, 0, 0, 0, 0, 0, 360, std::nullopt, std::nullopt, 25, std::nullopt,
                                       std::nullopt, false);
    EXPECT_EQ(bare, defaults);
    const JSON written = encoded(bare);
    for (const char* key : {"miniPanelFrame", "studioWindowFrame", "nextBestTaskID"})
        EXPECT_FALSE(written.contains(key));

    const auto status = *decoded<ZuvaChoreLiveStatus>(choreJSON);
    ASSERT_TRUE(status.studioWindowFrame);
    EXPECT_EQ(status.studioWindowFrame->width, -5);  // frames keep what the file says
    EXPECT_EQ(status.miniPanelFrame->nsRect(), (ZuvaRect{10, 20, 300, 200}));
    // Leniency stops at the frame: without miniPanelFrame the record decodes, but a frame lacking
    // one coordinate fails it entirely.
    for (const char* key : {"x", "y", "width", "height"}) {
        JSON json = choreJSON;
        json["miniPanelFrame"].erase(key);
        EXPECT_FALSE(decoded<ZuvaChoreLiveStatus>(json)) << "frame without " << key;
        json = choreJSON;
        json["miniPanelFrame"][key] = "1";
        EXPECT_FALSE(decoded<ZuvaChoreLiveStatus>(json)) << "frame with a text " << key;
    }
}

TEST(ChoreLiveStatus, ClampsInTheInitialiserAndWhenDecoding) {
    JSON json = choreJSON;
    json["dailyCapacityMinutes"] = 10;
    json["nextBestTaskMinutes"] = 0;
    json["overdueCount"] = -4;
    const auto status = *decoded<ZuvaChoreLiveStatus>(json);
    // Capacity has a floor of 30 and the task length one of 5, so 10 becomes 30 and 0 becomes 5;
    // counts stop at 0.
    const ZuvaChoreLiveStatus built(t0, 1, -1, -2, -4, -3, -9, 10, std::nullopt, std::nullopt, 0, std::nullopt,
                                    std::nullopt, false);
    for (const auto& s : {status, built}) {
        EXPECT_EQ(s.dailyCapacityMinutes, 30);
        EXPECT_EQ(s.nextBestTaskMinutes, 5);
        EXPECT_EQ(s.overdueCount, 0);
    }
    EXPECT_EQ(built.plannedMinutesToday, 0);
    const ZuvaChoreLiveStatus kept(t0, 1, 0, 0, 0, 0, 0, 480, std::nullopt, std::nullopt, 45, std::nullopt,
                                   std::nullopt, false);
    EXPECT_EQ(kept.dailyCapacityMinutes, 480);
    EXPECT_EQ(kept.nextBestTaskMinutes, 45);
}

TEST(ScreenRect, TheInitialiserKeepsSizesNonNegativeAndDecodingKeepsThemAsWritten) {
    const std::tuple<double, double> sizes[] = {{-5, 0}, {0, 0}, {12.5, 12.5}, {nan, 0}};
    for (const auto& [given, stored] : sizes) {
        EXPECT_EQ(ZuvaScreenRect(1, 2, given, 3).width, stored) << given;
        EXPECT_EQ(ZuvaScreenRect(1, 2, 3, given).height, stored) << given;
    }
    // Only sizes are limited; a negative origin is valid, as on a screen left of or above the main
    // one.
    EXPECT_EQ(ZuvaScreenRect(-7, -8, 1, 1).x, -7);
    // From a rectangle: its stored values, not the standardised ones.
    EXPECT_EQ(ZuvaScreenRect(ZuvaRect{10, 10, -4, 6}), ZuvaScreenRect(10, 10, 0, 6));
    EXPECT_EQ(decoded<ZuvaScreenRect>(JSON{{"x", 1}, {"y", 2}, {"width", -5}, {"height", 4}})->width, -5);
}

TEST(LiveStatuses, FreshnessIsTheSuiteRule) {
    const auto now = t0 + std::chrono::seconds(4);
    auto vitals = *decoded<ZuvaVitalsLiveStatus>(vitalsJSON);
    vitals.senderPID = ::getpid();
    EXPECT_TRUE(vitals.isFresh(now, 5));
    // The record is 4 seconds old: within a limit of 5, beyond one of 3.
    EXPECT_FALSE(vitals.isFresh(now, 3));
    vitals.timestamp = t0 + std::chrono::seconds(8);  // 4 seconds in the future
    // A timestamp ahead of now but within the limit is accepted, so a sender's clock running
    // slightly ahead does not hide it.
    EXPECT_TRUE(vitals.isFresh(now, 5));
    // To kill(), 0 and -1 name groups of processes and not a single one, so neither can stand for
    // a sender.
    vitals.senderPID = 0;
    EXPECT_FALSE(vitals.isFresh(now, 5));

    ZuvaHushLiveStatus hush = *decoded<ZuvaHushLiveStatus>(hushJSON);
    ZuvaChoreLiveStatus chore = *decoded<ZuvaChoreLiveStatus>(choreJSON);
    ZuvaMnemoLiveStatus mnemo = *decoded<ZuvaMnemoLiveStatus>(mnemoJSON());
    ZuvaReapLiveStatus reap = *decoded<ZuvaReapLiveStatus>(JSON::parse(R"({"timestamp":"2026-05-01T10:00:00Z",
      "senderPID":1,"totalProcessCount":1,"unresponsiveCount":0,"problematicCount":0,"unresponsiveAppNames":[],
      "memoryLeakCount":0,"autoFrozenPIDs":[],"reclaimedFocusBytes":0,"listeningPortCount":0})"));
    ZuvaFaderLiveStatus fader(t0, 0, 1, "", {});
    ZuvaRefrainLiveStatus refrain(t0, 0, "", "", "", "", false, 0, 0, 0);
    // All six are 4 seconds old under a limit of 5, so only the process number decides the result.
    for (std::int32_t pid : {-1, static_cast<std::int32_t>(::getpid())}) {
        hush.senderPID = chore.senderPID = mnemo.senderPID = reap.senderPID = fader.senderPID = refrain.senderPID = pid;
        const bool fresh = pid > 0;
        EXPECT_EQ(hush.isFresh(now, 5), fresh);
        EXPECT_EQ(chore.isFresh(now, 5), fresh);
        EXPECT_EQ(mnemo.isFresh(now, 5), fresh);
        EXPECT_EQ(reap.isFresh(now, 5), fresh);
        EXPECT_EQ(fader.isFresh(now, 5), fresh);
        EXPECT_EQ(refrain.isFresh(now, 5), fresh);
    }
}

}  // namespace
}  // namespace zuva
