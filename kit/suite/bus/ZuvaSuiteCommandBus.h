#pragma once
// The suite's command mailbox: one pending command per target app, the file
// <commandsDirectory>/<key>-cmd.json holding one envelope, announced by the distributed notification
// "com.velquorix.suite.command.<key>". A later write replaces a command the target has not read yet. The
// target listens for its notification, takes the file, and hands a command that is addressed to it and at most
// 25 seconds old (either way) to its handler on the main queue. Files are the only shared state; a
// notification only says "read again".
//
// Sending (execute, send) carries a command to a sibling by the best means its kind allows: the sibling's
// command-line program for headless kinds, else the mailbox of the running sibling, else, for kinds with a
// window, the mailbox and a launch of the sibling.
//
// Failures become false, none or a result: nothing is thrown, nothing is logged. Every member is safe on any
// thread; listeners' handlers run on ZuvaMainQueue, one at a time, so a command is handed over at most once.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"
#include "kit/suite/ZuvaSuiteCommandResult.h"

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
    // once 0.35 s after this call. The mailbox is read off the main queue. Passes of a bus that no longer exists
    // do nothing. Removing the token from ZuvaDistributedNotificationCenter::defaultCenter() stops the passes;
    // stopListening also waits for the one running.
    Token startListening(ZuvaSuiteApp app, Handler handler);
    // Stops the listener of `token` and returns once its reader thread has ended; no pass runs after it.
    void stopListening(Token token);
    // Calls `handler` on the main queue whenever `app` announces that its data changed.
    Token observeDataChanged(ZuvaSuiteApp app, std::function<void()> handler);

    // Carries `kind` from `from` to `to` and reports how: a target PID below 2 is refused before anything is
    // written (exit code 2); a headless kind runs the target's command-line program when there is one (its
    // result as it is), else goes to the mailbox of the running target, else fails with 127 and is never
    // launched; any other kind goes to the target's mailbox, announced when the target runs (and, for a
    // window kind with `bringToFront`, activated), or, with `launchIfNeeded`, written and the installed target
    // started to pick it up (no announcement: its startup pass finds it). Summaries are in the current
    // language, `stderr` in English. Blocks while a program runs: callers run it off the GUI thread.
    ZuvaSuiteCommandResult execute(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                                   std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                   std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                                   const std::vector<std::string>& extraCLISearchDirectories,
                                   double timeoutSeconds) const;
    // Decides at once whether the command can be handed over, as execute does with no extra folders; a found
    // program runs on a background thread with a 45-second limit and its result is dropped. The program's end
    // waits for those runs with finishSends().
    bool send(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to, std::optional<std::int32_t> targetPID,
              std::optional<std::string> targetName, std::optional<std::string> payload, bool launchIfNeeded,
              bool bringToFront) const;
    static constexpr double sendTimeoutSeconds = 45;
    // Returns once every program run that send() started has ended (each within its time limit) and its thread
    // is joined. Called before the program ends, so no such thread outlives main().
    static void finishSends();

private:
    class MailboxReader;

    explicit ZuvaSuiteCommandBus(std::filesystem::path commandsDirectory);
    // The mailbox road of the kinds with a window; none when the command was not delivered.
    std::optional<ZuvaSuiteCommandTransport> deliverToWindow(const ZuvaSuiteCommandEnvelope& envelope,
                                                             bool launchIfNeeded, bool bringToFront) const;
    std::filesystem::path commandsDirectory_;
    std::mutex readersMutex_;
    std::map<Token, std::shared_ptr<MailboxReader>> readers_;
};

}  // namespace zuva
