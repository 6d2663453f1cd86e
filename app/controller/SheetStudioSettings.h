#pragma once
// The studio's settings as this run has them, and the bookkeeping of their failed writes. The settings load once;
// every change is theirs at once and is saved off the GUI thread (the write locks the defaults file, which another
// process may hold, and syncs it), one write after another, the newest settings last. A failed write, or one not
// made, is reported once per cause, in write order: a cause told is not told again until a write succeeds, and the
// studio goes on with what it has in memory. The last write is waited for as this goes.
//
// Settings that were there but could not be read at start (or decoded: a newer version wrote them) are never
// written over: until they read, the names
// of the fields this run changed are kept (a field set back to its old value too), and once they read, only
// those fields go onto them. GUI thread only, but for the writes and the defaults' failure reports, which reach
// this through the result gate.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/controller/SheetLatestWriter.h"
#include "app/controller/SheetResultGate.h"
#include "core/studio/ZuvaTableSettings.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/platform/ZuvaNotificationCenter.h"

namespace zuva {

class SheetStudioSettings {
public:
    // The cause of a write not made because the stored value could not be read.
    static constexpr std::string_view unreadCause = "unread";

    // Loads the stored settings. `tell` shows a failure to the user; the gate's receiver closes the gate before
    // this goes.
    SheetStudioSettings(std::shared_ptr<SheetResultGate> gate, std::shared_ptr<ZuvaAppLogger> logger,
                        std::function<void()> tell);
    ~SheetStudioSettings();
    SheetStudioSettings(const SheetStudioSettings&) = delete;
    SheetStudioSettings& operator=(const SheetStudioSettings&) = delete;

    const ZuvaTableSettings& current() const { return current_; }
    // Replaces the settings and saves them off the GUI thread (or, while the stored ones could not be read, tells
    // why not).
    void update(const ZuvaTableSettings& settings);
    // Blocks until every write submitted so far has run; what it reports arrives later, through the gate.
    void waitUntilWritten() { writer_.waitUntilWritten(); }
    // A write of `cause` failed, or was not made: logged each time, told once per cause.
    void notSaved(std::string_view cause, const std::string& reason);

private:
    static void logNotSaved(ZuvaAppLogger& logger, const std::string& reason);
    // Tells the user, unless `cause` was told last.
    void tellNotSaved(std::string_view cause);

    std::shared_ptr<SheetResultGate> gate_;
    std::shared_ptr<ZuvaAppLogger> logger_;
    std::function<void()> tell_;
    ZuvaTableSettings current_;
    bool unread_ = false;
    std::set<std::string> changedUnread_;  // while unread_
    std::optional<std::string> told_;      // the cause told last, until a write succeeds
    ZuvaNotificationCenter::Token failures_ = 0;
    SheetLatestWriter writer_;  // last, so it is destroyed first
};

}  // namespace zuva
