#include <gtest/gtest.h>

#include "PostedSignalRecorder.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/ZuvaSuitePresence.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using K = ZuvaSuiteCommandKind;
using A = ZuvaSuiteApp;
using Transport = ZuvaSuiteCommandTransport;

// Fake siblings: desktop entries in a private data home whose Exec is a script leaving a marker, and bus
// names owned by the test for "running". Each test uses target apps of its own (test programs share the bus).
class CommandExecution : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, so no test meets the recorder while
        // it is still null.
        if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
        recorder = std::make_unique<test::PostedSignalRecorder>();
    }

    // The order of these members matters: dataDirs and bus are both initialised from folder, so
    // folder has to be declared before them.
    test::ScopedHome home;
    test::TemporaryFolder folder;
    // Points the system-wide data search at a folder that is never created, so desktop entries
    // installed on the machine cannot be mistaken for a sibling.
    test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS", (folder / "none").string()};
    // The fixture does not create "suite", which lets tests take a missing commands directory as
    // proof that nothing was written.
    std::shared_ptr<ZuvaSuiteCommandBus> bus = ZuvaSuiteCommandBus::make(folder / "suite");
    std::unique_ptr<test::PostedSignalRecorder> recorder;

    fs::path marker(A app) const { return folder / (appKey(app) + ".started"); }

    // Returns the path so that it can go straight into an Exec line. Writing the text alone is not
    // enough: without the owner's execute permission the script could not be started.
    fs::path script(const fs::path& path, const std::string& body) {
        test::writeFile(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // Installs `app` with an entry whose script leaves its marker.
    void install(A app) {
        const auto program = script(folder / "apps" / std::string(rawValue(app)),
                                    "touch \"" + marker(app).string() + ".tmp\" && mv \"" + marker(app).string() +
                                        ".tmp\" \"" + marker(app).string() + "\"");
        // The program's path is quoted because it may contain spaces, and %U is the desktop entry
        // field that a launcher replaces with the URLs to open, or drops when there are none.
        test::writeFile(home.path() / "data" / "applications" / (bundleIdentifier(app) + ".desktop"),
                        "[Desktop Entry]\nType=Application\nExec=\"" + program.string() + "\" %U\n");
    }

    // Fixes the sender, the payload and the final argument so that a test spells out just what it
    // varies. The two flags are easy to swap: launchIfNeeded comes first, then bringToFront.
    ZuvaSuiteCommandResult execute(K kind, A to, bool launchIfNeeded, bool bringToFront,
                                   std::optional<std::int32_t> pid = std::nullopt,
                                   std::vector<std::string> extraFolders = {}) {
        return bus->execute(kind, A::zuvaTable, to, pid, std::nullopt, "payload", launchIfNeeded, bringToFront,
                            extraFolders, 10);
    }
    // Peeks rather than consumes, so a test may look at the same command repeatedly. The result is
    // empty when the file is absent, too far from the current time or meant for another app.
    std::optional<ZuvaSuiteCommandEnvelope> pending(A app) {
        return bus->peekPendingCommand(app, ZuvaClock::now(), 25);
    }
    // How many command notifications for `app` this process has posted.
    std::size_t announcements(A app) {
        // Syncs before counting, so that the count is not read from a recorder that lags behind.
        // The count adds up over the whole test: two sends to one app give 1 and then 2.
        recorder->sync();
        return recorder->ownPosts(ZuvaSuiteCommandBus::notificationName(app)).size();
    }
    static bool eventually(const std::function<bool()>& done) { return ZuvaMainQueue::pumpUntil(done, 20); }
};

TEST_F(CommandExecution, ATargetPIDBelowTwoIsRefusedBeforeAnythingIsWritten) {
    // These values lie just below the limit, at zero and under zero. Launching and bringing
    // forward are both allowed here, so the refusal can come from nothing but the PID.
    for (std::int32_t pid : {1, 0, -5}) {
        const auto result = execute(K::mnemoOpenDiskLab, A::zuvaEyepiece, true, true, pid);
        EXPECT_EQ(result, (ZuvaSuiteCommandResult{false, 2, "", "Invalid target PID.", Transport::unavailable(),
                                                  "Invalid target process ID."}));
        EXPECT_FALSE(
            bus->send(K::mnemoOpenDiskLab, A::zuvaTable, A::zuvaEyepiece, pid, std::nullopt, std::nullopt, true, true));
    }
    // Checked after the loop, so it covers execute and send for the three refused values together.
    EXPECT_FALSE(fs::exists(bus->commandsDirectory()));
    // The language is shared state that outlasts this block, and other tests compare English
    // summaries. The check between the two calls is an EXPECT, so a mismatch still reaches the
    // line that sets English again.
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    EXPECT_EQ(execute(K::mnemoOpenDiskLab, A::zuvaEyepiece, true, true, 1).summary, "Geçersiz hedef süreç kimliği.");
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    // 2 passes: the target is simply not there.
    EXPECT_EQ(execute(K::mnemoOpenDiskLab, A::zuvaEyepiece, true, true, 2).exitCode, 1);
}

TEST_F(CommandExecution, AWindowKindReachesARunningTargetAndBringsItForward) {
    int activations = 0;
    auto sketchpad = ZuvaSuiteAppRegistration::make(A::zuvaSketchpad, [&] { ++activations; });
    ASSERT_TRUE(sketchpad);
    // Launching is not allowed, so success here depends on the registration above making the
    // target count as running.
    const auto result = execute(K::sketchpadNewBoard, A::zuvaSketchpad, false, true);
    EXPECT_EQ(result, (ZuvaSuiteCommandResult{true, 0, "", "", Transport::liveDaemonSilentIPC(),
                                              "Dispatched sketchpadNewBoard to ZuvaSketchpad."}));
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(pending(A::zuvaSketchpad));
    EXPECT_EQ(pending(A::zuvaSketchpad)->kind, K::sketchpadNewBoard);
    EXPECT_EQ(announcements(A::zuvaSketchpad), 1u);
    // Activation is a call answered by the target, which queues its handler before it answers.
    ZuvaMainQueue::pump();
    EXPECT_EQ(activations, 1);

    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    // The same kind without bringToFront: the summary is still the one for a delivered command,
    // this time in Turkish.
    EXPECT_EQ(execute(K::sketchpadNewBoard, A::zuvaSketchpad, false, false).summary,
              "ZuvaSketchpad uygulamasına iletildi.");
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
}

TEST_F(CommandExecution, AnOverlayKindIsNeverBroughtForward) {
    int activations = 0;
    auto gridline = ZuvaSuiteAppRegistration::make(A::zuvaGridline, [&] { ++activations; });
    ASSERT_TRUE(gridline);
    // Asks for bringToFront on purpose: the kind overrides the flag, so the command is delivered
    // and announced but activates nothing.
    const auto result = execute(K::gridlineToggleRuler, A::zuvaGridline, true, true);
    EXPECT_EQ(result.transport, Transport::liveDaemonSilentIPC());
    EXPECT_TRUE(pending(A::zuvaGridline));
    EXPECT_EQ(announcements(A::zuvaGridline), 1u);
    ZuvaMainQueue::pump();  // an activation would have been queued before execute returned
    EXPECT_EQ(activations, 0);
    // The counter-check: a window kind sent to the same target does activate it. The earlier zero
    // therefore came from the kind, not from a handler that never runs.
    execute(K::sketchpadNewBoard, A::zuvaGridline, false, true);
    ZuvaMainQueue::pump();
    EXPECT_EQ(activations, 1);
}

TEST_F(CommandExecution, AnInstalledTargetIsLaunchedOnlyWhenAllowed) {
    install(A::zuvaScreening);
    const auto refused = execute(K::screeningOpenMediaURL, A::zuvaScreening, false, true);
    EXPECT_EQ(refused, (ZuvaSuiteCommandResult{false, 1, "", "ZuvaScreening is not installed or unavailable.",
                                               Transport::unavailable(), "ZuvaScreening is not installed."}));
    // A refused launch must leave no file behind, or the app would find a command reported as
    // failed when it next starts.
    EXPECT_FALSE(fs::exists(bus->mailboxPath(A::zuvaScreening)));

    const auto launched = execute(K::screeningOpenMediaURL, A::zuvaScreening, true, true);
    EXPECT_EQ(launched, (ZuvaSuiteCommandResult{true, 0, "", "", Transport::guiLaunch(),
                                                "Dispatched screeningOpenMediaURL to ZuvaScreening."}));
    EXPECT_TRUE(pending(A::zuvaScreening)) << "the launched app picks it up with its startup pass";
    EXPECT_TRUE(eventually([&] { return fs::exists(marker(A::zuvaScreening)); }));
    // A launched target gets no notification, in contrast to a running one. The count is read
    // after the marker has appeared, when the launch is known to have happened.
    EXPECT_EQ(announcements(A::zuvaScreening), 0u);
}

TEST_F(CommandExecution, AnEntryThatCannotStartLeavesTheCommandInTheMailbox) {
    test::writeFile(home.path() / "data" / "applications" / (bundleIdentifier(A::zuvaInnkeeper) + ".desktop"),
                    "[Desktop Entry]\nExec=" + (folder / "missing-program").string() + "\n");
    // Here failure does not mean that nothing was written: the launch fails, yet the command stays
    // pending. This differs from a refused launch, which leaves the mailbox empty, although both
    // return exit code 1.
    const auto result = execute(K::innkeeperOpenSite, A::zuvaInnkeeper, true, true);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.transport, Transport::unavailable());
    EXPECT_TRUE(pending(A::zuvaInnkeeper));
    EXPECT_FALSE(bus->send(K::innkeeperOpenSite, A::zuvaTable, A::zuvaInnkeeper, std::nullopt, std::nullopt,
                           std::nullopt, true, false));
}

TEST_F(CommandExecution, AHeadlessKindIsNeverLaunched) {
    install(A::zuvaPlatter);  // installed, not running, no command-line program anywhere
    // Both flags are set and an entry is installed, yet the kind rules out a launch. Exit code 127
    // sets this apart from the 1 given for an app that is not installed.
    const auto result = execute(K::platterRefreshDrives, A::zuvaPlatter, true, true);
    EXPECT_EQ(result,
              (ZuvaSuiteCommandResult{false, 127, "", "ZuvaPlatter CLI is unavailable and ZuvaPlatter is not running.",
                                      Transport::unavailable(),
                                      "ZuvaPlatter CLI not found and app is not running in background."}));
    EXPECT_FALSE(fs::exists(bus->mailboxPath(A::zuvaPlatter)));
    EXPECT_FALSE(bus->send(K::platterRefreshDrives, A::zuvaTable, A::zuvaPlatter, std::nullopt, std::nullopt,
                           std::nullopt, true, true));
    // The condition never holds, so this waits out the full half second. Checking for the marker
    // at once would pass even if a script had just been started.
    ZuvaMainQueue::pumpUntil([] { return false; }, 0.5);  // a launched script would have left its marker
    EXPECT_FALSE(fs::exists(marker(A::zuvaPlatter)));
}

TEST_F(CommandExecution, AHeadlessKindWithoutProgramGoesSilentlyToTheRunningTarget) {
    auto tunnel = ZuvaSuiteAppRegistration::make(A::zuvaTunnel, [] {});
    ASSERT_TRUE(tunnel);
    const auto result = execute(K::tunnelConnect, A::zuvaTunnel, false, false);
    EXPECT_EQ(result, (ZuvaSuiteCommandResult{true, 0, "", "", Transport::liveDaemonSilentIPC(),
                                              "Sent tunnelConnect silently to running ZuvaTunnel."}));
    EXPECT_EQ(pending(A::zuvaTunnel)->kind, K::tunnelConnect);
    EXPECT_EQ(announcements(A::zuvaTunnel), 1u);
    EXPECT_TRUE(bus->send(K::tunnelDisconnect, A::zuvaTable, A::zuvaTunnel, std::nullopt, std::nullopt, std::nullopt,
                          false, false));
    // The mailbox has one slot, so the disconnect has replaced the unread connect, while the
    // notification count still rises from 1 to 2.
    EXPECT_EQ(pending(A::zuvaTunnel)->kind, K::tunnelDisconnect);
    EXPECT_EQ(announcements(A::zuvaTunnel), 2u);

    // The mailbox cannot be written: the running target gets nothing.
    test::writeFile(folder / "blocked", "");
    // The bus is rooted at a regular file, beneath which no commands directory can be made. The
    // result still names the silent route, so transport tells which way was chosen and not whether
    // it worked.
    const auto blocked = ZuvaSuiteCommandBus::make(folder / "blocked")
                             ->execute(K::tunnelConnect, A::zuvaTable, A::zuvaTunnel, std::nullopt, std::nullopt,
                                       std::nullopt, false, false, {}, 10);
    EXPECT_EQ(blocked,
              (ZuvaSuiteCommandResult{false, 1, "", "Failed to enqueue silent IPC command.",
                                      Transport::liveDaemonSilentIPC(), "Failed to send command to ZuvaTunnel."}));
}

TEST_F(CommandExecution, AHeadlessKindRunsTheProgramFoundAndReturnsItsResult) {
    // The echo ends its line with a newline that the expected stdout lacks, so execute trims it.
    // The summary "3 containers" is taken from the JSON field of that name.
    script(folder / "bin" / "zuvadockyard-cli", R"(echo '{"summary":"3 containers"}')");
    const auto result =
        execute(K::dockyardRefresh, A::zuvaDockyard, false, false, std::nullopt, {(folder / "bin").string()});
    EXPECT_EQ(result, (ZuvaSuiteCommandResult{true, 0, R"({"summary":"3 containers"})", "",
                                              Transport::cli("zuvadockyard-cli"), "3 containers"}));
    EXPECT_FALSE(fs::exists(bus->commandsDirectory()));
}

TEST_F(CommandExecution, ASiblingRunsSQLThroughThisProductsTool) {
    test::writeFile(folder / "cities.csv", "name,population\nAnkara,5700000\nIzmir,4400000\n");
    // The CSV path travels in the target name argument and the SQL in the payload. Sorting by name
    // puts Ankara before Izmir, whatever order the file has.
    const auto result =
        bus->execute(K::tableRunSQL, A::zuvaAlmanac, A::zuvaTable, std::nullopt, (folder / "cities.csv").string(),
                     "SELECT name FROM sheet ORDER BY name", true, true, {test::binaryFolder().string()}, 30);
    EXPECT_EQ(result.transport, Transport::cli("zuvatable"));
    EXPECT_EQ(result.exitCode, 0) << result.stderr;
    const auto json = nlohmann::json::parse(result.stdout);
    EXPECT_EQ(json["rows"], nlohmann::json::parse(R"([["Ankara"],["Izmir"]])"));
    EXPECT_EQ(result.summary, json["summary"].get<std::string>());
    EXPECT_FALSE(fs::exists(bus->commandsDirectory()));
}

TEST_F(CommandExecution, SendHandsAProgramRunOverAtOnce) {
    // Found without extra folders: in the user's own programs.
    const fs::path done = folder / "handset.done";
    // The sleep leaves time to see that send returned first. The arguments are written under a
    // temporary name and then renamed, so a reader that sees the final name finds the whole text.
    // Since printf adds a space after each argument, "scan" and "--json" become "scan --json ".
    script(home.path() / ".local" / "bin" / "zuvahandset-cli", "sleep 2; printf '%s ' \"$@\" > \"" + done.string() +
                                                                   ".tmp\"; mv \"" + done.string() + ".tmp\" \"" +
                                                                   done.string() + "\"");
    EXPECT_TRUE(bus->send(K::handsetScanDevices, A::zuvaTable, A::zuvaHandset, std::nullopt, std::nullopt, std::nullopt,
                          false, false));
    EXPECT_FALSE(fs::exists(done)) << "send returned while the program still runs";
    ASSERT_TRUE(eventually([&] { return fs::exists(done); }));
    EXPECT_EQ(test::readFile(done), "scan --json ");
    EXPECT_FALSE(fs::exists(bus->commandsDirectory()));
}

// The program's end waits for the runs that send() handed over, each within its time limit, so that no thread
// of theirs outlives main().
TEST_F(CommandExecution, TheProgramsEndWaitsForTheRunsSendStarted) {
    const fs::path done = folder / "handset.done";
    script(home.path() / ".local" / "bin" / "zuvahandset-cli",
           "sleep 1; touch \"" + done.string() + ".tmp\"; mv \"" + done.string() + ".tmp\" \"" + done.string() + "\"");
    ASSERT_TRUE(bus->send(K::handsetScanDevices, A::zuvaTable, A::zuvaHandset, std::nullopt, std::nullopt, std::nullopt,
                          false, false));
    // Blocks until the run has ended, which is why the marker is checked directly afterwards
    // without pumping the main queue.
    ZuvaSuiteCommandBus::finishSends();
    EXPECT_TRUE(fs::exists(done)) << "finishSends returned while the program still ran";
}

}  // namespace
}  // namespace zuva
