// The tray watch on an X display: an X11 (XEmbed) tray that starts after the studio is heard, as a
// status-notifier host is.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

#include "app/ui/popover/MenuBarTrayHostWatch.h"

namespace zuva {
namespace {

// A tray as X11 panels start one: on a connection of its own it takes the screen's tray selection and tells the
// root window's listeners with a MANAGER message.
class LateXEmbedTray {
public:
    LateXEmbedTray() : connection_(xcb_connect(nullptr, &screenNumber_)) {}
    ~LateXEmbedTray() { xcb_disconnect(connection_); }
    LateXEmbedTray(const LateXEmbedTray&) = delete;
    LateXEmbedTray& operator=(const LateXEmbedTray&) = delete;

    void start() {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int index = screenNumber_; index > 0 && screens.rem > 1; --index) xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        const xcb_window_t tray = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, tray, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber_));
        xcb_set_selection_owner(connection_, tray, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = tray;
        xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    int screenNumber_ = 0;
    xcb_connection_t* connection_;
};

TEST(MenuBarTrayHostWatchX11Tests, AnXEmbedTrayStartedLaterIsHeard) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (MenuBarTrayHostWatch::xembedTrayPresent()) GTEST_SKIP() << "a tray is there already";
    MenuBarTrayHostWatch watch;
    QSignalSpy appeared(&watch, &MenuBarTrayHostWatch::hostAppeared);
    LateXEmbedTray tray;
    tray.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !appeared.isEmpty(); }));
    EXPECT_TRUE(MenuBarTrayHostWatch::xembedTrayPresent());
}

}  // namespace
}  // namespace zuva
