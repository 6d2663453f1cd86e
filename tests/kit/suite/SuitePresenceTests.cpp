/*
 * Checks how an app is found on the machine, recognised as running, launched, and matched to its
 * command-line program. Desktop entries in the data folders say what is installed; a session bus
 * name or a process in the process table says what is running. launch() joins the two: it
 * activates a running app and otherwise starts the program of its entry. The fixture points home
 * and the data folders at temporary ones, while the bus and the process table are real and shared.
 * Tests that need a bus skip themselves when there is none.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/platform/ZuvaSessionBusThread.h"
#include "kit/suite/ZuvaSuitePresence.h"
#include "support/TestSupport.h"

// POSIX leaves this declaration to the program; the spawned copies get the test's environment
// through it.
extern char** environ;

namespace zuva {
namespace {

namespace fs = std::filesystem;

// Each test uses apps of its own: test programs run in parallel on one session bus and one process table.
class SuitePresence : public ::testing::Test {
protected:
    test::ScopedHome home;
    // Has to stay above dataDirs, which uses its path and is initialised after it.
    test::TemporaryFolder system;
    // The relative folder in the middle must not stop the search, because "usr" behind it still
    // has to be found.
    test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS",
                                     (system / "local").string() + ":relative/share:" + (system / "usr").string()};

    static fs::path entryFile(const fs::path& dataFolder, ZuvaSuiteApp app) {
        return dataFolder / "applications" / (bundleIdentifier(app) + ".desktop");
    }
    // The exec text goes in as it is, so a caller has to quote a path with spaces.
    static void install(const fs::path& dataFolder, ZuvaSuiteApp app, const std::string& exec) {
        test::writeFile(entryFile(dataFolder, app), "[Desktop Entry]\nType=Application\nName=" +
                                                        std::string(rawValue(app)) + "\nExec=" + exec + "\n");
    }
    fs::path userData() const { return home.path() / "data"; }

    static void makeExecutable(const fs::path& path, const std::string& contents = "#!/bin/sh\nexit 0\n") {
        test::writeFile(path, contents);
        fs::permissions(path, fs::perms::owner_all);
    }

    // Pumps the main queue while waiting instead of just sleeping, so that handlers queued there
    // get their turn.
    static bool waitFor(const std::function<bool()>& done) { return ZuvaMainQueue::pumpUntil(done, 20); }
};

// Looks for an address without connecting to it.
bool haveBus() {
    return ZuvaSessionBus::address().has_value();
}

// A copy of `sleep` under another name, running until the guard goes.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& copy) {
        fs::create_directories(copy.parent_path());
        fs::copy_file("/usr/bin/sleep", copy, fs::copy_options::overwrite_existing);
        // argv needs writable characters, so both strings are local copies that live until the
        // spawn call returns.
        std::string program = copy.string();
        std::string duration = "120";
        char* argv[] = {program.data(), duration.data(), nullptr};
        // posix_spawn returns an error number and may leave the PID unspecified on failure, hence
        // the reset to -1, which stop() ignores.
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~RunningCopy() { stop(); }
    void stop() {
        // Essential before the kill: a PID of -1 would address every process the user may signal,
        // and 0 the test's own process group.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Waiting removes the killed process from the process table; otherwise it would linger
        // there as a zombie.
        int status;
        ::waitpid(pid_, &status, 0);
        // Makes a second stop(), such as the one from the destructor, do nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(SuitePresence, TheUserEntryWinsThenTheDataFoldersInOrder) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaLectern;
    EXPECT_EQ(installedURL(app), std::nullopt);
    EXPECT_FALSE(isInstalled(app));

    // The entries are added from the lowest rank to the highest, so each new one must take over
    // from the one before.
    test::writeFile(entryFile(system / "usr", app), "");  // existence is enough
    EXPECT_EQ(installedURL(app), entryFile(system / "usr", app));
    install(system / "local", app, "lectern");
    EXPECT_EQ(installedURL(app), entryFile(system / "local", app));
    install(userData(), app, "lectern");
    EXPECT_EQ(installedURL(app), entryFile(userData(), app));
    EXPECT_TRUE(isInstalled(app));

    fs::remove(entryFile(userData(), app));  // nothing is cached
    EXPECT_EQ(installedURL(app), entryFile(system / "local", app));
}

TEST_F(SuitePresence, ABusNameInAnotherLetterCaseCountsAsRunning) {
    if (!haveBus()) GTEST_SKIP() << "no session bus";
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaMesh;
    EXPECT_FALSE(isRunning(app));
    {
        // The inner block bounds the connection's life: once it is gone its name is free, and the
        // app must count as stopped.
        auto bus = ZuvaSessionBusThread::start();
        ASSERT_TRUE(bus);
        bool owned = false;
        // The flag is read right after this call, so perform() has to finish the work before it
        // returns.
        bus->perform([&](ZuvaSessionBus& connection) { owned = connection.requestName("com.Velquorix.ZUVAMESH"); });
        ASSERT_TRUE(owned);
        EXPECT_TRUE(isRunning(app));
    }
    EXPECT_FALSE(isRunning(app));
}

TEST_F(SuitePresence, AProcessNamedLikeTheAppCountsButNotOneNamedLikeItsPrograms) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaSweep;
    EXPECT_FALSE(isRunning(app));
    {
        RunningCopy cli(system / "bin" / "zuvasweep");  // equals the raw value ignoring case, but is the tool
        RunningCopy cliLong(system / "bin" / "zuvasweep-cli");
        EXPECT_FALSE(isRunning(app));
        // Letter case separates the two: "zuvasweep" is exactly a program name of the app and is
        // ignored, while "ZUVASWEEP" matches just the raw value and counts.
        RunningCopy studio(system / "apps" / "ZUVASWEEP");
        EXPECT_TRUE(isRunning(app));
    }
    EXPECT_FALSE(isRunning(app));
}

TEST_F(SuitePresence, AProcessRunningTheEntrysProgramCounts) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaRoamer;
    // The file name resembles neither the app nor its tools, so the Exec line is the one link
    // between this process and the app. The helper from the same folder shows that sharing a
    // folder is not enough.
    const fs::path program = system / "opt" / "roamer-studio";
    install(userData(), app, "\"" + program.string() + "\" %U");
    RunningCopy other(system / "opt" / "roamer-helper");
    EXPECT_FALSE(isRunning(app));
    RunningCopy running(program);
    EXPECT_TRUE(isRunning(app));
}

TEST_F(SuitePresence, LaunchActivatesAnAppThatOwnsItsBusName) {
    if (!haveBus()) GTEST_SKIP() << "no session bus";
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaRouse;
    // Declared before the registration, whose handler refers to it, so that it outlives the
    // handler.
    int activations = 0;
    auto registration = ZuvaSuiteAppRegistration::make(app, [&] { ++activations; });
    ASSERT_TRUE(registration);
    EXPECT_FALSE(ZuvaSuiteAppRegistration::make(app, [] {})) << "the name is taken";
    EXPECT_TRUE(isRunning(app));

    EXPECT_TRUE(launch(app, false));  // running: nothing to start, and no activation asked for
    EXPECT_TRUE(launch(app));
    // The activation arrives later through the queue. Exactly one after two launches shows that
    // the call with false had asked for none.
    EXPECT_TRUE(waitFor([&] { return activations > 0; }));
    EXPECT_EQ(activations, 1);

    // Dropping the registration gives up the bus name.
    registration.reset();
    EXPECT_FALSE(isRunning(app));
}

TEST_F(SuitePresence, LaunchStartsTheInstalledEntryDetached) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaHitch;
    const fs::path marker = system / "marker";
    const fs::path script = system / "bin" / "start hitch.sh";
    // The script writes its arguments one per line to a temporary file and then renames it, so the
    // marker does not appear half written.
    makeExecutable(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + marker.string() + ".tmp\"\nmv \"" +
                               marker.string() + ".tmp\" \"" + marker.string() + "\"\n");
    install(userData(), app, "\"" + script.string() + "\" %k --name=%c %U");
    EXPECT_FALSE(isRunning(app));
    EXPECT_TRUE(launch(app));
    ASSERT_TRUE(waitFor([&] { return fs::exists(marker); }));
    // %k becomes the entry's path and %c its name, while %U vanishes, which leaves two lines.
    EXPECT_EQ(test::readFile(marker), entryFile(userData(), app).string() + "\n--name=ZuvaHitch\n");
}

TEST_F(SuitePresence, LaunchGivesFalseWhenNothingCanBeStarted) {
    EXPECT_FALSE(launch(ZuvaSuiteApp::zuvaLintel));  // neither running nor installed
    // The entry exists, but its program does not. The next two fail earlier: %x is an invalid
    // code, and the last entry has no Exec line.
    install(userData(), ZuvaSuiteApp::zuvaKiosk, (system / "missing-program").string());
    EXPECT_FALSE(launch(ZuvaSuiteApp::zuvaKiosk));
    install(userData(), ZuvaSuiteApp::zuvaOnion, "onion %x");
    EXPECT_FALSE(launch(ZuvaSuiteApp::zuvaOnion));
    test::writeFile(entryFile(userData(), ZuvaSuiteApp::zuvaWaymark), "[Desktop Entry]\nName=No Exec\n");
    EXPECT_FALSE(launch(ZuvaSuiteApp::zuvaWaymark));
}

TEST_F(SuitePresence, ProgramsAreSearchedFolderByFolder) {
    const fs::path localBin = home.path() / ".local" / "bin";
    const fs::path extraA = system / "extraA";
    const fs::path extraB = system / "extraB";

    // An earlier folder wins whatever the name; within a folder the "-cli" name comes first.
    makeExecutable(localBin / "zuvacascade-cli");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaCascade), localBin / "zuvacascade-cli");
    makeExecutable(extraB / "zuvacascade");
    // The "-cli" program in the home folder still exists, so this also shows that extra folders
    // rank above it. The folder extraA does not exist yet and is passed over.
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaCascade, {extraA.string(), extraB.string()}), extraB / "zuvacascade");
    makeExecutable(extraB / "zuvacascade-cli");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaCascade, {extraA.string(), extraB.string()}),
              extraB / "zuvacascade-cli");

    makeExecutable(extraA / "zuvaterrarium-cli");
    makeExecutable(extraA / "zuvaterrarium");
    // Both names are in the folder, and this app ranks the plain name first.
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaTerrarium, {extraA.string()}), extraA / "zuvaterrarium");
    makeExecutable(extraA / "zuvagatherer-cli");
    makeExecutable(extraA / "zuvagt");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaGatherer, {extraA.string()}), extraA / "zuvagt");

    // A file that is not executable, or not a file, is passed over.
    test::writeFile(extraA / "zuvaseeker-cli", "#!/bin/sh\n");
    // A directory normally has execute permission too, so checking permissions alone would accept
    // this one.
    fs::create_directories(extraA / "zuvaseeker");
    makeExecutable(extraB / "zuvaseeker");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaSeeker, {extraA.string(), extraB.string()}), extraB / "zuvaseeker");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaSeeker, {extraA.string()}), std::nullopt);
    // No extra folders are passed here, so the copy in extraB does not count.
    EXPECT_FALSE(isCLIAvailable(ZuvaSuiteApp::zuvaSeeker));
    makeExecutable(localBin / "zuvaseeker");
    EXPECT_TRUE(isCLIAvailable(ZuvaSuiteApp::zuvaSeeker));
}

TEST_F(SuitePresence, TheInstalledProgramsFolderComesBeforeTheUsersOwnPrograms) {
    const fs::path appFolder = system / "opt" / "dockyard";
    makeExecutable(appFolder / "ZuvaDockyard");
    // Differs from the file above in letter case alone, so the test needs a case-sensitive file
    // system.
    makeExecutable(appFolder / "zuvadockyard");
    makeExecutable(home.path() / ".local" / "bin" / "zuvadockyard-cli");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaDockyard), home.path() / ".local" / "bin" / "zuvadockyard-cli");
    // Installing the entry brings its program's folder into the search, ahead of the home folder.
    // The plain name there beats the "-cli" name further back, because folders rank before names.
    install(system / "usr", ZuvaSuiteApp::zuvaDockyard, (appFolder / "ZuvaDockyard").string() + " %U");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaDockyard), appFolder / "zuvadockyard");
}

TEST_F(SuitePresence, ExtraFoldersAreTakenAsWrittenAndTheSearchPathComesLast) {
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back below. From here "~/bin"
    // leads to a folder literally named "~"; the "-cli" program in the real home would be found if
    // the tilde were expanded.
    fs::current_path(system.path());
    makeExecutable(system / "~" / "bin" / "zuvaknob");
    makeExecutable(home.path() / "bin" / "zuvaknob-cli");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaKnob, {"~/bin"}), fs::path("~/bin/zuvaknob"));
    fs::current_path(previous);

    makeExecutable(system / "path" / "zuvaswell");
    // The program sits in a folder that just PATH names, so finding it proves that PATH is
    // searched.
    test::ScopedEnvironment path("PATH", (system / "path").string() + ":/usr/bin:/bin");
    EXPECT_EQ(cliExecutableURL(ZuvaSuiteApp::zuvaSwell), system / "path" / "zuvaswell");
}

// A suite name of its own, since GoogleTest does not allow TEST and TEST_F in one suite.
TEST(SuitePresenceWithoutBus, NothingIsThereAndNothingIsAutolaunched) {
    test::TemporaryFolder runtime;
    {
        test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        // With no address set, a bus socket in the runtime folder could still be found, so this
        // points to an empty folder.
        test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
        EXPECT_FALSE(ZuvaSessionBus::address());
        EXPECT_FALSE(ZuvaSessionBus::connect());
        EXPECT_FALSE(ZuvaSessionBusThread::start());
        EXPECT_FALSE(ZuvaSuiteAppRegistration::make(ZuvaSuiteApp::zuvaCheckup, [] {}));
        EXPECT_FALSE(isRunning(ZuvaSuiteApp::zuvaCheckup));
    }
    // An autolaunch address asks the client to start a bus; connect() must give nothing instead.
    test::ScopedEnvironment autolaunch("DBUS_SESSION_BUS_ADDRESS", "autolaunch:");
    EXPECT_FALSE(ZuvaSessionBus::connect());
}

}  // namespace
}  // namespace zuva
