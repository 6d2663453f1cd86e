// The Open and Save panels on an X display without a window manager: once a panel closes, the window it was asked
// from has the keyboard again, so the next shortcut reaches it without a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

#include "app/ui/platform/SheetQtStudioPlatform.h"
#include "kit-ui/window/ZuvaWindowActions.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// The window with the X server's input focus.
xcb_window_t inputFocus() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focused = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    xcb_disconnect(connection);
    return focused;
}

bool hasFocus(const QWidget& window) {
    return inputFocus() == static_cast<xcb_window_t>(window.winId());
}

// Closes the panel (Cancel) once it is shown and has the keyboard.
void cancelThePanelOnceShown() {
    QTimer::singleShot(20, [] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible() || !hasFocus(*panel)) return cancelThePanelOnceShown();
        panel->reject();
    });
}

TEST(SheetFilePanelFocusX11Tests, TheWindowHasTheKeyboardAgainOnceAPanelCloses) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    test::TemporaryFolder folder;
    QWidget window;
    window.setWindowTitle(QStringLiteral("studio"));
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SheetQtStudioPlatform platform;
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"open", [&] { EXPECT_EQ(platform.chooseFileToOpen(folder.path()), std::nullopt); }},
        {"save", [&] { EXPECT_EQ(platform.chooseSaveLocation(folder / "plan.csv"), std::nullopt); }},
    };
    for (const auto& [name, choose] : panels) {
        SCOPED_TRACE(name);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(window) && QApplication::activeWindow() == &window; }));
        cancelThePanelOnceShown();
        choose();
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocus(window); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    }
}

// A panel closed before Qt heard that it had the X focus: Qt still counts the window as active, while the X focus
// went with the panel to the root window. The window is asked for the keyboard all the same.
TEST(SheetFilePanelFocusX11Tests, AWindowQtStillCountsActiveGetsTheKeyboardBack) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QWidget window, panel;
    window.resize(500, 400);
    window.show();
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(window) && QApplication::activeWindow() == &window; }));
    // From here on no event reaches Qt: the X server alone is asked where the focus is.
    const auto xFocusLeaves = [](const auto& left) {
        for (int tries = 0; tries < 500 && left(); ++tries) QThread::msleep(10);
        return !left();
    };
    panel.activateWindow();
    ASSERT_TRUE(xFocusLeaves([&] { return !hasFocus(panel); }));
    panel.hide();
    ASSERT_TRUE(xFocusLeaves([&] { return hasFocus(panel); }));
    ASSERT_FALSE(hasFocus(window));
    ASSERT_EQ(QApplication::activeWindow(), &window);
    ZuvaWindowActions::giveKeyboardBack(window, &panel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocus(window); }));
}

}  // namespace
}  // namespace zuva
