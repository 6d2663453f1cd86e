/*
 * Runs the activation delegate and the launcher against real Qt windows and checks what launching
 * and reopening do to them. The delegate tests put windows into a known state, call a delegate
 * method directly and then read window state, the newest log entry or the number of posted reopen
 * requests. The launcher test hands a recording delegate to the real event loop and reads what it
 * stored after the loop has ended. Window state changes arrive through the event loop, so a test
 * waits for a window to be minimized before it acts on it.
 */
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "kit-ui/menu/ZuvaAppActivationDelegate.h"
#include "kit-ui/menu/ZuvaAppKitLauncher.h"
#include "kit-ui/menu/ZuvaAppWindows.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/logging/ZuvaLaunchLine.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Counts the reopen requests posted while it lives.
class ReopenRequests {
public:
    ReopenRequests() {
        token_ = ZuvaNotificationCenter::shared().addObserver(std::string(zuvaReopenStudioWindow),
                                                              [this](const ZuvaNotification&) { ++count; });
    }
    // The observer captures this, so it must be removed before the object goes; a later post would
    // otherwise count into a destroyed object.
    ~ReopenRequests() { ZuvaNotificationCenter::shared().removeObserver(token_); }
    int count = 0;

private:
    ZuvaNotificationCenter::Token token_;
};

TEST(AppActivationDelegate, LaunchWritesTheLaunchLineAndFrontsTheMinimizedMainWindow) {
    test::ScopedHome home;
    QMainWindow window;
    window.show();
    window.showMinimized();
    // Without this wait the last check could pass at once, simply because the window was not
    // minimized yet.
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isMinimized(); }));

    ZuvaAppActivationDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const ZuvaBundle& bundle = ZuvaBundle::main();
    const std::string name = bundle.resolvedName(bundle.identifier);
    const auto entries = ZuvaAppLogger::shared(name)->recentEntries(1, ZuvaLogLevel::info);
    // A fatal check, because the lines below read entries[0].
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "lifecycle");
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    // The release is read from the running kernel, so the expected ending fits whatever machine
    // runs the test.
    const std::string ending = std::string(" launched (Linux ") + system.release + ")";
    EXPECT_EQ(entries[0].message.rfind(name + " v", 0), 0u) << entries[0].message;
    EXPECT_EQ(entries[0].message.substr(entries[0].message.size() - ending.size()), ending);

    // The fronting comes shortly after, from the event loop.
    EXPECT_TRUE(test::processEventsUntil([&] { return !window.isMinimized(); }));
}

TEST(AppActivationDelegate, ReopenWithoutVisibleWindowsPostsOneRequestAndFrontsNothing) {
    QMainWindow hidden;
    hidden.show();
    // Showing and then hiding leaves a window that exists but is not visible, so a wrong fronting
    // would have something to bring back.
    hidden.hide();
    ReopenRequests requests;
    ZuvaAppActivationDelegate delegate;
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    // Lets work deferred to the event loop happen first, so a late second request or a late
    // fronting would be caught too.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 1);
    EXPECT_FALSE(hidden.isVisible());
}

TEST(AppActivationDelegate, ReopenWithAVisibleWindowFrontsItWithoutARequest) {
    QMainWindow window;
    window.show();
    window.showMinimized();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isMinimized(); }));
    ReopenRequests requests;
    ZuvaAppActivationDelegate delegate;
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(requests.count, 0);
    // Read without running the event loop: on reopen the window is restored within the call, while
    // at launch the fronting comes later.
    EXPECT_FALSE(window.isMinimized());
}

TEST(AppActivationDelegate, FrontingSkipsToolWindowsAndRestoresAMinimizedWindow) {
    QWidget panel(nullptr, Qt::Tool);
    // The panel and the dialog are visible while the main window is minimized, so a choice by
    // visibility alone would pick one of them.
    panel.show();
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.show();
    QMainWindow window;
    window.show();
    window.showMinimized();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isMinimized(); }));
    EXPECT_FALSE(ZuvaAppWindows::canBecomeMain(panel));
    EXPECT_FALSE(ZuvaAppWindows::canBecomeMain(dialog));

    ZuvaAppActivationDelegate::bringStudioWindowToFront();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(panel.isVisible());
}

// The launcher runs the loop: the delegate's launch step shows a window, which gets the menu bar.
class RecordingDelegate : public ZuvaApplicationDelegate {
public:
    void applicationDidFinishLaunching() override {
        ++launches;
        window = std::make_unique<QMainWindow>();
        window->show();
        // The checks run from the event loop, after this method has returned. exit() also needs
        // the running loop: called before the loop starts it has no effect.
        QTimer::singleShot(0, [this] {
            menuBarPlaced = window->menuBar() == ZuvaAppKitLauncher::menuController()->mainMenu();
            reopened = ZuvaAppKitLauncher::reopen();
            QCoreApplication::exit(7);
        });
    }
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override {
        // Kept for the test to read after the loop has ended; the window shown at launch should
        // make it true.
        visibleAtReopen = hasVisibleWindows;
        return true;
    }

    int launches = 0;
    bool menuBarPlaced = false;
    bool reopened = false;
    bool visibleAtReopen = false;
    std::unique_ptr<QMainWindow> window;
};

TEST(AppKitLauncher, RunsTheLoopCallsTheLaunchStepOnceAndPlacesTheMenuBar) {
    auto delegate = std::make_shared<RecordingDelegate>();
    const int status = ZuvaAppKitLauncher::run(delegate, {.appName = "ZuvaTable", .closeWindowKeyEquivalent = "w"});
    // The value passed to exit(), chosen unlike 0 so that an ordinary successful end cannot be
    // mistaken for it.
    EXPECT_EQ(status, 7);
    EXPECT_EQ(delegate->launches, 1);
    EXPECT_TRUE(delegate->menuBarPlaced);
    EXPECT_TRUE(delegate->reopened);
    EXPECT_TRUE(delegate->visibleAtReopen);
    EXPECT_EQ(ZuvaAppKitLauncher::delegate(), delegate.get());
    // The launcher still reports this delegate after run(), so its window is destroyed here and
    // does not stay around for as long as the delegate does.
    delegate->window.reset();
}

}  // namespace
}  // namespace zuva
