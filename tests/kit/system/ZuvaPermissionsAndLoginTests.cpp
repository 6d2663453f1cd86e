/*
 * Checks how permission kinds map to System Settings panes, how the permission answers follow from
 * the session's environment variables, and how launch at login is kept as a desktop entry in the
 * autostart folder. The opener's handler and the environment are shared by the whole process, so
 * the tests set them only for as long as they need them. The login tests create a ScopedHome
 * before asking for a path, because the configuration folder lies inside it.
 */
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/process/ZuvaOpener.h"
#include "kit/system/ZuvaLaunchAtLogin.h"
#include "kit/system/ZuvaPermissionCenter.h"
#include "kit/system/ZuvaSystemPermissionKind.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

using namespace zuva;
namespace fs = std::filesystem;

TEST(ZuvaSystemPermissionKind, RawValuesAndSettingsLocations) {
    struct Case {
        ZuvaSystemPermissionKind kind;
        const char* raw;
        const char* url;
    };
    const std::vector<Case> cases{
        {ZuvaSystemPermissionKind::accessibility, "accessibility",
         "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"},
        {ZuvaSystemPermissionKind::screenRecording, "screenRecording",
         "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"},
        {ZuvaSystemPermissionKind::systemAudio, "systemAudio",
         "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture"},
    };
    // The table follows the order of allCases, so a new kind needs its row at the same position.
    // The size is asserted first because all[i] is indexed by the table's length.
    const auto all = allCases<ZuvaSystemPermissionKind>();
    ASSERT_EQ(all.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(all[i], cases[i].kind);
        EXPECT_EQ(rawValue(cases[i].kind), cases[i].raw);
        EXPECT_EQ(enumFromRaw<ZuvaSystemPermissionKind>(std::string_view(cases[i].raw)), cases[i].kind);
        const auto url = settingsURL(cases[i].kind);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->string(), cases[i].url);
    }
    // Raw values match by letter case: the capital S alone gives nullopt.
    EXPECT_EQ(enumFromRaw<ZuvaSystemPermissionKind>(std::string_view("ScreenRecording")), std::nullopt);
}

TEST(ZuvaPermissionCenter, OpeningSettingsHandsThePaneToTheOpener) {
    std::vector<std::string> opened;
    // The handler returns false, yet exactly one URL is expected below, so a refused pane must not
    // be handed over a second time.
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return false;
    });
    ZuvaPermissionCenter::openSystemSettings(ZuvaSystemPermissionKind::systemAudio);
    // The handler refers to the local vector, so it has to go before the vector does.
    ZuvaOpener::setHandler({});
    EXPECT_EQ(opened,
              std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture"});
}

TEST(ZuvaPermissionCenter, GrantedInAnX11SessionOnly) {
    struct Case {
        std::optional<std::string> display, waylandDisplay, sessionType;
        bool granted;
    };
    // Granted needs DISPLAY, no WAYLAND_DISPLAY and a session type other than wayland. With ":99"
    // and "wayland-0" the answer is false even though no session type is given.
    const std::vector<Case> cases{
        {":99", std::nullopt, std::nullopt, true},  {":99", std::nullopt, "x11", true},
        {std::nullopt, std::nullopt, "x11", false}, {":99", "wayland-0", std::nullopt, false},
        {":99", std::nullopt, "wayland", false},
    };
    for (const auto& c : cases) {
        test::ScopedEnvironment display("DISPLAY", c.display);
        test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        test::ScopedEnvironment session("XDG_SESSION_TYPE", c.sessionType);
        // Asking with a prompt must not change the answer.
        for (const bool prompt : {false, true})
            EXPECT_EQ(ZuvaPermissionCenter::isAccessibilityGranted(prompt), c.granted);
        EXPECT_EQ(ZuvaPermissionCenter::isScreenRecordingGranted(), c.granted);
    }
}

TEST(ZuvaLaunchAtLogin, WritesAndRemovesTheAutostartEntry) {
    test::ScopedHome home;
    const auto entry = home.path() / "config" / "autostart" / "com.velquorix.zuvatable.desktop";
    // Stops the test before setEnabled could write an entry outside the scoped home.
    ASSERT_EQ(ZuvaFolders::configHome() / "autostart" / entry.filename(), entry);
    EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled());

    EXPECT_TRUE(ZuvaLaunchAtLogin::setEnabled(true));
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_TRUE(ZuvaLaunchAtLogin::isEnabled());
    // The quotes keep an executable path with spaces a single argument of Exec.
    EXPECT_EQ(test::readFile(entry), "[Desktop Entry]\nType=Application\nName=ZuvaTable\nExec=\"" +
                                         ZuvaBundle::executablePath().string() + "\"\n");

    EXPECT_TRUE(ZuvaLaunchAtLogin::setEnabled(false));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled());
    // Turning it off when no entry is left still counts as success.
    EXPECT_TRUE(ZuvaLaunchAtLogin::setEnabled(false));
}

TEST(ZuvaLaunchAtLogin, AnEntryTurnedOffByTheDesktopIsNotEnabled) {
    test::ScopedHome home;
    const auto entry = ZuvaFolders::configHome() / "autostart" / "com.velquorix.zuvatable.desktop";
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        ASSERT_TRUE(ZuvaLaunchAtLogin::setEnabled(true));
        // The entry ends in a newline and has one group, so the added line becomes a key of
        // [Desktop Entry]. In the second pass setEnabled(true) has to succeed over an entry
        // already marked Hidden=true.
        test::writeFile(entry, test::readFile(entry) + line + "\n");
        EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled()) << line;
    }
}

// A FIFO in the entry's place (nobody writes to it) is no entry, and asking does not wait for a writer.
TEST(ZuvaLaunchAtLogin, AFIFOInTheEntrysPlaceIsNotEnabledAndStallsNothing) {
    test::ScopedHome home;
    const auto entry = ZuvaFolders::configHome() / "autostart" / "com.velquorix.zuvatable.desktop";
    fs::create_directories(entry.parent_path());
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so the question is asked in
    // a child that the parent can kill.
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers inherited from the test program. Code 0
    // means not enabled.
    if (child == 0) _exit(ZuvaLaunchAtLogin::isEnabled() ? 1 : 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on an
    // error, so both of the latter leave the loop.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child) << "the read waited for a writer";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ZuvaLaunchAtLogin, AFolderThatCannotBeWrittenReportsFailure) {
    test::ScopedHome home;
    // A file where the autostart folder should be.
    test::writeFile(ZuvaFolders::configHome() / "autostart", "");
    // A regular file in the folder's place blocks even root, which permission bits would not. The
    // failure must come back as false, not as an exception.
    EXPECT_FALSE(ZuvaLaunchAtLogin::setEnabled(true));
    EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled());
}
