/*
 * Shares the apps' current state through small JSON files, one status and one live tile per app,
 * each replaced by the next publish. A typed publish method picks the app and hands its record to
 * a template that encodes it, writes the file and, if asked, posts a notification without content.
 * Observers of that notification read the files again, and the read methods return only records
 * that decode and are still fresh, otherwise none. The bus caches no records, so every read goes
 * to disk. Dock hover messages travel by notification alone, and the drop test is pure geometry.
 */
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"

#include <algorithm>
#include <array>

#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/suite/ZuvaSuiteFreshness.h"

namespace zuva {
namespace {

// Statuses carry task titles and intentions: only their owner reads them.
constexpr mode_t fileMode = 0600;
// The dragged frame's share that an overlap must cover when the target does not hold its centre.
constexpr double dockOverlapRatio = 0.22;

// The apps with a typed publish method below, and the only ones whose status clearStatus removes.
// A new publisher must be added here too, or its file could not be cleared.
constexpr std::array publishingApps{ZuvaSuiteApp::zuvaReap, ZuvaSuiteApp::zuvaMnemo, ZuvaSuiteApp::zuvaVitals,
                                    ZuvaSuiteApp::zuvaHush, ZuvaSuiteApp::zuvaChore, ZuvaSuiteApp::zuvaRefrain,
                                    ZuvaSuiteApp::zuvaFader};

ZuvaDistributedNotificationCenter& center() {
    return ZuvaDistributedNotificationCenter::defaultCenter();
}

// Creates the folder, encodes and writes; every failure is swallowed. False when nothing could be encoded.
template <typename Record>
bool writeRecord(const std::filesystem::path& path, const Record& record) {
    // A failure here is not examined: if the folder is really missing, the write below fails as
    // well.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Encoding comes before the file is touched, so a record that cannot be encoded leaves the
    // previous one in place.
    const auto text = ZuvaSuiteJSON::encode(record);
    if (!text) return false;
    // A write that throws still leads to true: the caller learns only whether the record could be
    // encoded.
    try {
        ZuvaAtomicFile::write(path, *text, fileMode, false);
    } catch (const std::exception&) {}
    return true;
}

// Status files and tiles are written only whole, by their app: a link or anything but a small regular file is
// passed over.
std::optional<std::string> readRecordFile(const std::filesystem::path& path) {
    return ZuvaFileContents::read(path, ZuvaFileContents::recordLimit, ZuvaFileContents::Links::refuse);
}

}  // namespace

// Allocated once and never deleted, so it stays usable while other statics are being destroyed.
ZuvaSuiteTelemetryBus& ZuvaSuiteTelemetryBus::shared() {
    static auto* bus = new ZuvaSuiteTelemetryBus();
    return *bus;
}

// The default folder is looked up only when none is given. Nothing is created here; folders appear
// with the first write.
ZuvaSuiteTelemetryBus::ZuvaSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory)
    : baseDirectory_(baseDirectory ? std::move(*baseDirectory) : ZuvaFolders::suiteTelemetry()) {}

// Publishing, reading and clearing all take the name from here, so they agree on the file. A key
// of "k" gives k-live.json.
std::filesystem::path ZuvaSuiteTelemetryBus::statusPath(ZuvaSuiteApp app) const {
    return baseDirectory_ / (appKey(app) + "-live.json");
}

// The record type and the app are not checked against each other; the typed methods below keep the
// pairs right. The write comes before the post, so an observer that reads at once finds the new
// record.
template <typename Record>
void ZuvaSuiteTelemetryBus::publish(const Record& record, ZuvaSuiteApp app, bool announce) {
    writeRecord(statusPath(app), record);
    if (announce) center().post(telemetryUpdatedNotification);
}

// Record must offer isFresh(now, maxAgeSeconds). An unreadable, undecodable or stale file gives
// none in each case, and the file is left where it is.
template <typename Record>
std::optional<Record> ZuvaSuiteTelemetryBus::read(ZuvaSuiteApp app, ZuvaClock::WallTime now,
                                                  double maxAgeSeconds) const {
    const auto text = readRecordFile(statusPath(app));
    if (!text) return std::nullopt;
    auto record = ZuvaSuiteJSON::decode<Record>(*text);
    if (!record || !record->isFresh(now, maxAgeSeconds)) return std::nullopt;
    return record;
}

void ZuvaSuiteTelemetryBus::publishMnemoStatus(const ZuvaMnemoLiveStatus& status, bool notifyPeers) {
    publish(status, ZuvaSuiteApp::zuvaMnemo, notifyPeers);
}
// Vitals and Reap statuses are never announced, so their readers have to read again on their own
// schedule.
void ZuvaSuiteTelemetryBus::publishVitalsStatus(const ZuvaVitalsLiveStatus& status) {
    publish(status, ZuvaSuiteApp::zuvaVitals, false);
}
void ZuvaSuiteTelemetryBus::publishReapStatus(const ZuvaReapLiveStatus& status) {
    publish(status, ZuvaSuiteApp::zuvaReap, false);
}
void ZuvaSuiteTelemetryBus::publishFaderStatus(const ZuvaFaderLiveStatus& status, bool notifyPeers) {
    publish(status, ZuvaSuiteApp::zuvaFader, notifyPeers);
}
void ZuvaSuiteTelemetryBus::publishRefrainStatus(const ZuvaRefrainLiveStatus& status, bool notifyPeers) {
    publish(status, ZuvaSuiteApp::zuvaRefrain, notifyPeers);
}
void ZuvaSuiteTelemetryBus::publishHushStatus(const ZuvaHushLiveStatus& status, bool notifyPeers) {
    publish(status, ZuvaSuiteApp::zuvaHush, notifyPeers);
}
void ZuvaSuiteTelemetryBus::publishChoreStatus(const ZuvaChoreLiveStatus& status, bool notifyPeers) {
    publish(status, ZuvaSuiteApp::zuvaChore, notifyPeers);
}

// This and the readers below must name the same app as the matching publish method, otherwise they
// would decode another app's file.
std::optional<ZuvaMnemoLiveStatus> ZuvaSuiteTelemetryBus::readMnemoStatus(ZuvaClock::WallTime now,
                                                                          double maxAgeSeconds) const {
    return read<ZuvaMnemoLiveStatus>(ZuvaSuiteApp::zuvaMnemo, now, maxAgeSeconds);
}
std::optional<ZuvaVitalsLiveStatus> ZuvaSuiteTelemetryBus::readVitalsStatus(ZuvaClock::WallTime now,
                                                                            double maxAgeSeconds) const {
    return read<ZuvaVitalsLiveStatus>(ZuvaSuiteApp::zuvaVitals, now, maxAgeSeconds);
}
std::optional<ZuvaReapLiveStatus> ZuvaSuiteTelemetryBus::readReapStatus(ZuvaClock::WallTime now,
                                                                        double maxAgeSeconds) const {
    return read<ZuvaReapLiveStatus>(ZuvaSuiteApp::zuvaReap, now, maxAgeSeconds);
}
std::optional<ZuvaFaderLiveStatus> ZuvaSuiteTelemetryBus::readFaderStatus(ZuvaClock::WallTime now,
                                                                          double maxAgeSeconds) const {
    return read<ZuvaFaderLiveStatus>(ZuvaSuiteApp::zuvaFader, now, maxAgeSeconds);
}
std::optional<ZuvaRefrainLiveStatus> ZuvaSuiteTelemetryBus::readRefrainStatus(ZuvaClock::WallTime now,
                                                                              double maxAgeSeconds) const {
    return read<ZuvaRefrainLiveStatus>(ZuvaSuiteApp::zuvaRefrain, now, maxAgeSeconds);
}
std::optional<ZuvaHushLiveStatus> ZuvaSuiteTelemetryBus::readHushStatus(ZuvaClock::WallTime now,
                                                                        double maxAgeSeconds) const {
    return read<ZuvaHushLiveStatus>(ZuvaSuiteApp::zuvaHush, now, maxAgeSeconds);
}
std::optional<ZuvaChoreLiveStatus> ZuvaSuiteTelemetryBus::readChoreStatus(ZuvaClock::WallTime now,
                                                                          double maxAgeSeconds) const {
    return read<ZuvaChoreLiveStatus>(ZuvaSuiteApp::zuvaChore, now, maxAgeSeconds);
}

ZuvaVirtualMemorySummary ZuvaSuiteTelemetryBus::readVirtualMemorySummary(ZuvaClock::WallTime now) const {
    return readVirtualMemorySummary(now, ZuvaVirtualMemorySystem::live());
}

// Takes the system as a parameter, so a caller can supply something other than the live one used
// by the overload above.
ZuvaVirtualMemorySummary ZuvaSuiteTelemetryBus::readVirtualMemorySummary(ZuvaClock::WallTime now,
                                                                         const ZuvaVirtualMemorySystem& system) const {
    // The Mnemo status has its own age limit here, not one chosen by the caller. A missing or
    // stale status is passed on as none, so the reader has to manage with the system alone.
    return ZuvaVirtualMemoryReader::read(readMnemoStatus(now, virtualMemoryStatusMaxAge), system);
}

void ZuvaSuiteTelemetryBus::clearStatus(ZuvaSuiteApp app) const {
    // For an app outside the list the call does nothing.
    if (std::find(publishingApps.begin(), publishingApps.end(), app) == publishingApps.end()) return;
    std::error_code ignored;
    // A file that is already gone is no error. No notification is posted, so others notice the
    // removal at their next read.
    std::filesystem::remove(statusPath(app), ignored);
}

bool ZuvaSuiteTelemetryBus::isPIDAlive(std::int32_t pid) {
    return ZuvaSuiteFreshness::isPIDAlive(pid);
}

// The notification's text is dropped, so the handler is not told what changed. Statuses and tiles
// share one notification name, so it has to read again whatever it shows.
ZuvaSuiteTelemetryBus::Token ZuvaSuiteTelemetryBus::observeTelemetryUpdates(std::function<void()> handler) const {
    return center().addObserver(telemetryUpdatedNotification,
                                [handler = std::move(handler)](const std::optional<std::string>&) { handler(); });
}

void ZuvaSuiteTelemetryBus::postHushDockHoverTarget(const std::optional<std::string>& target) const {
    // No target is sent as the word "none", so that leaving a dock is announced as well.
    center().post(hushDockHoverNotification, target.value_or("none"));
}

ZuvaSuiteTelemetryBus::Token
ZuvaSuiteTelemetryBus::observeHushDockHover(std::function<void(const std::optional<std::string>&)> handler) const {
    return center().addObserver(hushDockHoverNotification,
                                [handler = std::move(handler)](const std::optional<std::string>& object) {
                                    // Only the two known names get through. "none", a missing text
                                    // and any other word reach the handler as no target.
                                    const bool known = object && (*object == "mini" || *object == "studio");
                                    handler(known ? object : std::nullopt);
                                });
}

// A target accepts the frame when it holds the frame's centre or when the overlap covers at least
// 22% of the frame's area. For a 200 by 100 frame whose centre is outside, an overlap of 90 by 48
// is 4320 of 20000, or 0.216, and is refused; 95 by 48 gives 0.228 and is accepted.
std::optional<std::string> ZuvaSuiteTelemetryBus::detectDockDropTarget(const ZuvaRect& draggedFrame,
                                                                       const std::optional<ZuvaRect>& miniTarget,
                                                                       const std::optional<ZuvaRect>& studioTarget) {
    const auto accepts = [&](const std::optional<ZuvaRect>& target) {
        if (!target) return false;
        const double width = draggedFrame.standardizedWidth();
        const double height = draggedFrame.standardizedHeight();
        // Keeps the division below away from a zero area. Written as a negation so that a NaN
        // size, for which every comparison is false, is refused too.
        if (!(width > 1 && height > 1 && target->standardizedWidth() > 1 && target->standardizedHeight() > 1))
            return false;
        if (target->contains(draggedFrame.midX(), draggedFrame.midY())) return true;
        const ZuvaRect overlap = draggedFrame.intersection(*target);
        if (overlap.isNull() || overlap.isEmpty()) return false;
        // Measured against the dragged frame, not the target: a target smaller than 22% of the
        // frame can accept only through the centre test.
        return (overlap.standardizedWidth() * overlap.standardizedHeight()) / (width * height) >= dockOverlapRatio;
    };
    // Mini is asked first, so it wins when both targets accept.
    if (accepts(miniTarget)) return "mini";
    if (accepts(studioTarget)) return "studio";
    return std::nullopt;
}

void ZuvaSuiteTelemetryBus::publishLiveTile(const ZuvaLiveActivityTile& tile, bool notifyPeers) {
    // The file is named after the tile's own app, so a new tile replaces that app's previous one.
    // A tile that cannot be encoded is not announced.
    if (!writeRecord(tilesDirectory() / (appKey(tile.app) + ".json"), tile)) return;
    if (notifyPeers) center().post(telemetryUpdatedNotification);
}

void ZuvaSuiteTelemetryBus::clearLiveTile(ZuvaSuiteApp app) const {
    std::error_code ignored;
    // Must build the same name as publishLiveTile. Unlike clearStatus, it accepts any app.
    std::filesystem::remove(tilesDirectory() / (appKey(app) + ".json"), ignored);
}

std::vector<ZuvaLiveActivityTile> ZuvaSuiteTelemetryBus::readLiveTiles(ZuvaClock::WallTime now,
                                                                       double maxAgeSeconds) const {
    std::vector<ZuvaLiveActivityTile> tiles;
    std::error_code error;
    // The error_code forms keep a missing folder from throwing: the loop is then skipped and the
    // list stays empty. If stepping fails midway, the tiles gathered so far are still sorted and
    // returned.
    for (std::filesystem::directory_iterator it(tilesDirectory(), error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // Hidden names include the atomic writer's temporary files, so a half-written tile is never read.
        if (path.filename().string().starts_with('.')) continue;
        // The extension is compared in lower case, so "A.JSON" counts too.
        if (ZuvaUnicode::lowercased(path.extension().string()) != ".json") continue;
        const auto text = readRecordFile(path);
        if (!text) continue;
        auto tile = ZuvaSuiteJSON::decode<ZuvaLiveActivityTile>(*text);
        // A bad or stale file is skipped without ending the listing. The app shown is the one
        // inside the tile; the file name is not compared with it.
        if (tile && tile->isFresh(now, maxAgeSeconds)) tiles.push_back(std::move(*tile));
    }
    // Higher priority comes first, then the newer tile. Priority 2 at 10:00, 5 at 09:00 and 2 at
    // 10:05 come out as 5, 2 at 10:05, 2 at 10:00. Full ties keep the folder's order, which the
    // file system does not guarantee.
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.timestamp > b.timestamp;
    });
    return tiles;
}

}  // namespace zuva
