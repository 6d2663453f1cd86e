#pragma once
// Live state shared between the suite's apps without a server: each publishing sibling writes its live-status
// record to <baseDirectory>/<key>-live.json and may announce it with "com.velquorix.suite.telemetryUpdated";
// readers accept a record only while it is fresh (ZuvaSuiteFreshness) and never delete stale files. Live tiles
// live in <baseDirectory>/LiveTiles. Also the hover signal between the focus app's HUD and the task app, and
// the geometric test that decides where that HUD was dropped.
//
// Every failure is swallowed: a write that cannot encode (a number that is not finite) or land leaves the
// earlier file; a read that finds nothing usable gives none. Every file is written whole and atomically, its
// temporary name hidden. Safe on any thread; observers run on ZuvaMainQueue.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/platform/ZuvaRect.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/bus/ZuvaLiveActivityTile.h"
#include "kit/suite/status/ZuvaChoreLiveStatus.h"
#include "kit/suite/status/ZuvaFaderLiveStatus.h"
#include "kit/suite/status/ZuvaHushLiveStatus.h"
#include "kit/suite/status/ZuvaMnemoLiveStatus.h"
#include "kit/suite/status/ZuvaReapLiveStatus.h"
#include "kit/suite/status/ZuvaRefrainLiveStatus.h"
#include "kit/suite/status/ZuvaVirtualMemoryReader.h"
#include "kit/suite/status/ZuvaVitalsLiveStatus.h"

namespace zuva {

class ZuvaSuiteTelemetryBus {
public:
    using Token = ZuvaDistributedNotificationCenter::Token;

    static constexpr const char* telemetryUpdatedNotification = "com.velquorix.suite.telemetryUpdated";
    static constexpr const char* hushDockHoverNotification = "com.velquorix.suite.hushDockHover";

    // The process's bus over the default folder; made on first use, never released.
    static ZuvaSuiteTelemetryBus& shared();
    // `baseDirectory` is taken as it is; none gives $XDG_DATA_HOME/Velquorix/SuiteTelemetry. Creates nothing.
    explicit ZuvaSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory = std::nullopt);
    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }

    // The five announcing publishers post whenever `notifyPeers` is true, even when nothing could be written.
    void publishMnemoStatus(const ZuvaMnemoLiveStatus& status, bool notifyPeers);
    void publishVitalsStatus(const ZuvaVitalsLiveStatus& status);  // never announces
    void publishReapStatus(const ZuvaReapLiveStatus& status);      // never announces
    void publishFaderStatus(const ZuvaFaderLiveStatus& status, bool notifyPeers);
    void publishRefrainStatus(const ZuvaRefrainLiveStatus& status, bool notifyPeers);
    void publishHushStatus(const ZuvaHushLiveStatus& status, bool notifyPeers);
    void publishChoreStatus(const ZuvaChoreLiveStatus& status, bool notifyPeers);

    std::optional<ZuvaMnemoLiveStatus> readMnemoStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaVitalsLiveStatus> readVitalsStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaReapLiveStatus> readReapStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaFaderLiveStatus> readFaderStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaRefrainLiveStatus> readRefrainStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaHushLiveStatus> readHushStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::optional<ZuvaChoreLiveStatus> readChoreStatus(ZuvaClock::WallTime now, double maxAgeSeconds) const;

    // The machine's memory as the suite sees it, with the memory app's status when it is fresh at 18 seconds
    // (else its mounted pool images). Never fails; reads afresh on every call.
    static constexpr double virtualMemoryStatusMaxAge = 18;
    ZuvaVirtualMemorySummary readVirtualMemorySummary(ZuvaClock::WallTime now) const;
    ZuvaVirtualMemorySummary readVirtualMemorySummary(ZuvaClock::WallTime now,
                                                      const ZuvaVirtualMemorySystem& system) const;

    // Removes the live-status file of one of the seven publishing apps; for any other app does nothing.
    void clearStatus(ZuvaSuiteApp app) const;
    // The liveness half of the freshness rule.
    static bool isPIDAlive(std::int32_t pid);

    // Calls `handler` on the main queue for each telemetry announcement.
    Token observeTelemetryUpdates(std::function<void()> handler) const;
    // Posts the HUD's hover target, "none" for none.
    void postHushDockHoverTarget(const std::optional<std::string>& target) const;
    // Passes "mini" and "studio" on; anything else, a missing object included, arrives as none.
    Token observeHushDockHover(std::function<void(const std::optional<std::string>&)> handler) const;
    // Where the dragged HUD frame was dropped: "mini", else "studio", else none. A target accepts when both it
    // and the frame are wider and taller than 1 point, and it contains the frame's centre or its overlap covers
    // at least 22 % of the frame's area.
    static std::optional<std::string> detectDockDropTarget(const ZuvaRect& draggedFrame,
                                                           const std::optional<ZuvaRect>& miniTarget,
                                                           const std::optional<ZuvaRect>& studioTarget);

    // Live tiles. Publishing writes LiveTiles/<key>.json and, when asked, announces it; an encoding failure
    // writes nothing and posts nothing.
    void publishLiveTile(const ZuvaLiveActivityTile& tile, bool notifyPeers);
    void clearLiveTile(ZuvaSuiteApp app) const;
    // The fresh tiles of every app, higher priority first, then later timestamp, else in listing order. Hidden
    // files and names whose lower-cased extension is not "json" are skipped; a file that fails to read or
    // decode is skipped alone.
    std::vector<ZuvaLiveActivityTile> readLiveTiles(ZuvaClock::WallTime now, double maxAgeSeconds) const;

private:
    template <typename Record>
    void publish(const Record& record, ZuvaSuiteApp app, bool announce);
    template <typename Record>
    std::optional<Record> read(ZuvaSuiteApp app, ZuvaClock::WallTime now, double maxAgeSeconds) const;
    std::filesystem::path statusPath(ZuvaSuiteApp app) const;
    std::filesystem::path tilesDirectory() const { return baseDirectory_ / "LiveTiles"; }

    std::filesystem::path baseDirectory_;
};

}  // namespace zuva
