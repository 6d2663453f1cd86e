#pragma once
// The suite's command mailbox: one pending command per target app, the file
// <commandsDirectory>/<key>-cmd.json holding one envelope, announced by the distributed notification
// "com.velquorix.suite.command.<key>". A later write replaces a command the target has not read yet. The
// target listens for its notification, takes the file, and hands a command that is addressed to it and at most
// 25 seconds old (either way) to its handler on the main queue. Files are the only shared state; a
// notification only says "read again".
//
// Failures become false or none: nothing is thrown, nothing is logged. enqueue, peek and consume are safe on
// any thread; handlers run on ZuvaMainQueue, one at a time, so a command is handed over at most once.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"

namespace zuva {

class ZuvaSuiteCommandBus : public std::enable_shared_from_this<ZuvaSuiteCommandBus> {
public:
    using Token = ZuvaDistributedNotificationCenter::Token;
    using Handler = std::function<void(const ZuvaSuiteCommandEnvelope&)>;

    // How old (or how far in the future) a command a listener accepts may be.
    static constexpr double listenerMaxAgeSeconds = 25;
    // The one pass after listening starts, for a command written before (by a sender that launched the app).
    static constexpr std::chrono::milliseconds startupPassDelay{350};

    // The process's bus over the default folder; made on first use, never released.
    static ZuvaSuiteCommandBus& shared();
    // `baseDirectory` F gives the mailbox folder F/Commands; none gives $XDG_DATA_HOME/Velquorix/SuiteTelemetry/
    // Commands. Nothing is created before the first enqueue.
    static std::shared_ptr<ZuvaSuiteCommandBus> make(std::optional<std::filesystem::path> baseDirectory = std::nullopt);

    const std::filesystem::path& commandsDirectory() const { return commandsDirectory_; }
    std::filesystem::path mailboxPath(ZuvaSuiteApp app) const;
    // "com.velquorix.suite.command." and the app's key.
    static std::string notificationName(ZuvaSuiteApp app);

    // Writes the envelope into its target's mailbox, whole and atomically; true when written. Announcing it is
    // the sender's business.
    bool enqueue(const ZuvaSuiteCommandEnvelope& envelope) const;
    // The app's pending command when it is readable, addressed to the app and within the age; the file stays.
    std::optional<ZuvaSuiteCommandEnvelope> peekPendingCommand(ZuvaSuiteApp app, ZuvaClock::WallTime now,
                                                               double maxAgeSeconds) const;
    // As peek, but takes the file: undecodable, foreign and stale files go too; an unreadable one stays.
    std::optional<ZuvaSuiteCommandEnvelope> consumePendingCommand(ZuvaSuiteApp app, ZuvaClock::WallTime now,
                                                                  double maxAgeSeconds) const;

    // Hands each fresh command for `app` to `handler` on the main queue: on every command notification, and
    // once 0.35 s after this call. Passes of a bus that no longer exists do nothing. The token is removed
    // from ZuvaDistributedNotificationCenter::defaultCenter() to stop.
    Token startListening(ZuvaSuiteApp app, Handler handler);
    // Calls `handler` on the main queue whenever `app` announces that its data changed.
    Token observeDataChanged(ZuvaSuiteApp app, std::function<void()> handler);

private:
    explicit ZuvaSuiteCommandBus(std::filesystem::path commandsDirectory);
    std::filesystem::path commandsDirectory_;
};

}  // namespace zuva
