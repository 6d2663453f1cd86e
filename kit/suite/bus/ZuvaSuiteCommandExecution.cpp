// The sending side of the command bus: execute and send.
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/suite/ZuvaSuiteCLIBridge.h"
#include "kit/suite/ZuvaSuitePresence.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

using Transport = ZuvaSuiteCommandTransport;

// The program runs that send() handed to a thread of their own, until finishSends() has joined them. Never
// destroyed: a run may end while the program's statics go.
struct RunningSends {
    // One program run: its thread and a flag the thread sets as its last step. The flag is shared,
    // so the thread keeps a valid copy while the Run itself is moved into the list.
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    };
    // Guards runs. It is held while a run is started and listed, but not while finishSends joins
    // one.
    std::mutex mutex;
    std::list<Run> runs;
};

// Made on the first call. Initialising a local static is thread-safe, so send and finishSends may
// arrive here at the same time.
RunningSends& runningSends() {
    static auto* sends = new RunningSends;
    return *sends;
}

// No PID means the command names no process and passes. A given one must be at least 2, so 1, 0
// and negative numbers are refused.
bool isValidTargetPID(const std::optional<std::int32_t>& pid) {
    return !pid || *pid >= 2;
}

// Gives each command a fresh id and stamps it with the current time. The stamp is taken before any
// program run or launch, so time spent on those counts towards the command's age. The designated
// initialisers must stay in the order in which the envelope declares its fields.
ZuvaSuiteCommandEnvelope makeEnvelope(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                                      std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                      std::optional<std::string> payload) {
    return {.id = ZuvaIdentifiers::uuidString(),
            .timestamp = ZuvaClock::now(),
            .sourceApp = from,
            .targetApp = to,
            .kind = kind,
            .targetPID = targetPID,
            .targetName = std::move(targetName),
            .payload = std::move(payload)};
}

// Call this only after enqueue has succeeded: the notification carries no command, so a target
// woken earlier could find an empty or outdated mailbox.
void announce(ZuvaSuiteApp to) {
    ZuvaDistributedNotificationCenter::defaultCenter().post(ZuvaSuiteCommandBus::notificationName(to));
}

// Leaves stdout empty, because these results describe a delivery and not a program's output. A
// program's own result does not pass through here.
ZuvaSuiteCommandResult outcome(bool succeeded, std::int32_t exitCode, Transport transport, std::string stderrText,
                               std::string summary) {
    return {.succeeded = succeeded,
            .exitCode = exitCode,
            .stdout = "",
            .stderr = std::move(stderrText),
            .transport = std::move(transport),
            .summary = std::move(summary)};
}

ZuvaSuiteCommandResult invalidPID() {
    return outcome(false, 2, Transport::unavailable(), "Invalid target PID.",
                   zuvaText("Invalid target process ID.", "Geçersiz hedef süreç kimliği."));
}

ZuvaSuiteCommandResult dispatched(Transport transport, ZuvaSuiteCommandKind kind, const std::string& app) {
    return outcome(
        true, 0, std::move(transport), "",
        zuvaText("Dispatched " + std::string(rawValue(kind)) + " to " + app + ".", app + " uygulamasına iletildi."));
}

ZuvaSuiteCommandResult notInstalled(const std::string& app) {
    return outcome(false, 1, Transport::unavailable(), app + " is not installed or unavailable.",
                   zuvaText(app + " is not installed.", app + " kurulu değil."));
}

// Success means that the command was written and announced, not that the target has read or
// carried it out.
ZuvaSuiteCommandResult sentSilently(ZuvaSuiteCommandKind kind, const std::string& app) {
    return outcome(true, 0, Transport::liveDaemonSilentIPC(), "",
                   zuvaText("Sent " + std::string(rawValue(kind)) + " silently to running " + app + ".",
                            app + " arka plan işlemine sessizce iletildi."));
}

// Names the mailbox as transport although nothing arrived, since that was the road tried.
ZuvaSuiteCommandResult mailboxWriteFailed(const std::string& app) {
    return outcome(false, 1, Transport::liveDaemonSilentIPC(), "Failed to enqueue silent IPC command.",
                   zuvaText("Failed to send command to " + app + ".", app + " uygulamasına komut gönderilemedi."));
}

// 127 is the code a shell gives for a command it cannot find.
ZuvaSuiteCommandResult noProgramNotRunning(const std::string& app) {
    return outcome(false, 127, Transport::unavailable(), app + " CLI is unavailable and " + app + " is not running.",
                   zuvaText(app + " CLI not found and app is not running in background.",
                            app + " CLI bulunamadı ve arka planda çalışmıyor."));
}

}  // namespace

std::optional<ZuvaSuiteCommandTransport> ZuvaSuiteCommandBus::deliverToWindow(const ZuvaSuiteCommandEnvelope& envelope,
                                                                              bool launchIfNeeded,
                                                                              bool bringToFront) const {
    const ZuvaSuiteApp to = envelope.targetApp;
    // Only a window kind is brought to the front; an overlay or mini panel shows by itself.
    const bool activate = executionStyle(envelope.kind) == ZuvaSuiteCommandExecutionStyle::openUI && bringToFront;
    // A running target is served through its mailbox whatever launchIfNeeded says.
    if (isRunning(to)) {
        if (!enqueue(envelope)) return std::nullopt;
        announce(to);
        // The result is ignored: the command is already written and announced, so a failed
        // activation does not undo the delivery.
        if (activate) launch(to, true);
        return Transport::liveDaemonSilentIPC();
    }
    // Both conditions are tested before the write, so no command is left behind for an app that
    // will not be started.
    if (!launchIfNeeded || !isInstalled(to)) return std::nullopt;
    // Written before the launch, because the new process makes a single startup pass and would
    // miss a command that came after it.
    if (!enqueue(envelope)) return std::nullopt;
    // The started app finds the command with its startup pass; when it cannot be started at all the command
    // stays in the mailbox and expires there.
    if (!launch(to, activate)) return std::nullopt;
    return Transport::guiLaunch();
}

ZuvaSuiteCommandResult
ZuvaSuiteCommandBus::execute(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                             std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                             std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                             const std::vector<std::string>& extraCLISearchDirectories, double timeoutSeconds) const {
    if (!isValidTargetPID(targetPID)) return invalidPID();
    const auto envelope = makeEnvelope(kind, from, to, targetPID, std::move(targetName), std::move(payload));
    const std::string app(rawValue(to));
    if (isHeadlessFeature(kind)) {
        // Any result ends the call, even a failed one, so a command that a program has already
        // tried is not sent again through the mailbox. Only none leads on to the running target.
        if (auto result = ZuvaSuiteCLIBridge::runCLI(envelope, extraCLISearchDirectories, timeoutSeconds))
            return *result;
        // Never launched for a headless kind, whatever `launchIfNeeded` says.
        if (!isRunning(to)) return noProgramNotRunning(app);
        if (!enqueue(envelope)) return mailboxWriteFailed(app);
        announce(to);
        return sentSilently(kind, app);
    }
    if (auto transport = deliverToWindow(envelope, launchIfNeeded, bringToFront))
        return dispatched(std::move(*transport), kind, app);
    return notInstalled(app);
}

bool ZuvaSuiteCommandBus::send(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                               std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                               std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront) const {
    if (!isValidTargetPID(targetPID)) return false;
    const auto envelope = makeEnvelope(kind, from, to, targetPID, std::move(targetName), std::move(payload));
    if (!isHeadlessFeature(kind)) return deliverToWindow(envelope, launchIfNeeded, bringToFront).has_value();

    // The program looked for is the one the run would use: that of the app owning the kind.
    const auto invocation = ZuvaSuiteCLIBridge::invocation(envelope);
    // The lookup happens on the caller's thread, so the answer is known at once. Here the app
    // comes from the invocation and may differ from `to`, while the mailbox road below uses `to`.
    if (invocation && cliExecutableURL(invocation->targetApp)) {
        auto& sends = runningSends();
        // Held until the new run is in the list, so finishSends cannot see an empty list while a
        // thread is starting.
        std::lock_guard lock(sends.mutex);
        // Clears out finished runs so that the list does not grow with each send. Joining under
        // the lock is brief, because the flag is set only when the thread has nothing else left to
        // do.
        sends.runs.remove_if([](RunningSends::Run& run) {
            if (!*run.ended) return false;
            run.thread.join();
            return true;
        });
        RunningSends::Run run;
        // The thread owns copies of the envelope and the flag and uses nothing of the bus object,
        // so it may outlive the call. It looks the program up again, and if that has gone in the
        // meantime the run ends without effect.
        run.thread = std::thread([envelope, ended = run.ended] {
            if (const auto command = ZuvaSuiteCLIBridge::invocation(envelope))
                if (const auto program = cliExecutableURL(command->targetApp))
                    ZuvaSuiteCLIBridge::runExecutable(*program, command->arguments, sendTimeoutSeconds);
            *ended = true;
        });
        sends.runs.push_back(std::move(run));
        return true;
    }
    // The order matters: a target that is not running gets no file, since nothing here would start
    // it to read one.
    if (!isRunning(to) || !enqueue(envelope)) return false;
    announce(to);
    return true;
}

void ZuvaSuiteCommandBus::finishSends() {
    auto& sends = runningSends();
    // Takes one run per round until the list is empty, so a run added by a send during a join is
    // waited for too.
    for (;;) {
        std::thread thread;
        {
            std::lock_guard lock(sends.mutex);
            if (sends.runs.empty()) return;
            // The thread is moved out before its entry is dropped, as destroying a joinable
            // std::thread terminates the program. The join then happens without the lock, so a
            // concurrent send is not held up for the length of a run.
            thread = std::move(sends.runs.front().thread);
            sends.runs.pop_front();
        }
        thread.join();
    }
}

}  // namespace zuva
