// The Open and Save panels on an X display without a window manager: once a panel closes, the window it was asked
// from has the keyboard again, so the next shortcut reaches it without a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

#include "app/ui/platform/SheetQtStudioPlatform.h"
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

}  // namespace
}  // namespace zuva
