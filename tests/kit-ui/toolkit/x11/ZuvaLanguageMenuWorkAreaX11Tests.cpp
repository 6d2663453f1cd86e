// The language menus on an X display whose work area (what a desktop's panels leave of the screen) is shorter than
// the menus: each fits the work area and its wheel, its arrows and the keys reach every entry, whatever the height.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/menu/ZuvaMenuElement.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit-ui/toolkit/ZuvaLanguagePicker.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// The work area a window manager publishes on the root window; the display's own value comes back at the end.
class RootWorkArea {
public:
    RootWorkArea() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const char name[] = "_NET_WORKAREA";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) atom_ = atom->atom;
        std::free(atom);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom_, XCB_ATOM_CARDINAL, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            previous_.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    ~RootWorkArea() {
        if (previous_.empty())
            xcb_delete_property(connection_, root_, atom_);
        else
            write(previous_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }
    RootWorkArea(const RootWorkArea&) = delete;
    RootWorkArea& operator=(const RootWorkArea&) = delete;

    // Published, then waited for until Qt's screen reports it.
    bool set(const QRect& area) {
        write({static_cast<std::uint32_t>(area.x()), static_cast<std::uint32_t>(area.y()),
               static_cast<std::uint32_t>(area.width()), static_cast<std::uint32_t>(area.height())});
        xcb_flush(connection_);
        return test::processEventsUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; });
    }

private:
    void write(const std::vector<std::uint32_t>& values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom_, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    std::vector<std::uint32_t> previous_;
};

struct LanguageMenu {
    std::string name;
    QMenu* menu;
    std::function<void()> open;
};

bool shown(QMenu& menu, QAction* action) {
    return menu.rect().contains(menu.actionGeometry(action));
}

void turnWheel(QMenu& menu, int delta) {
    const QPointF middle = QRectF(menu.rect()).center();
    QWheelEvent wheel(middle, menu.mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&menu, &wheel);
}

void moveMouse(QMenu& menu, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, to, menu.mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
}

// Qt scrolls such a menu in steps that depend on its height to the pixel, so each menu is opened on every work
// area height of a span taller than its tallest entry: one of them puts an entry's bottom exactly on the arrow.
TEST(ZuvaLanguageMenuWorkAreaX11Tests, EveryLanguageMenuScrollsToEachEndOnAWorkAreaOfAnyHeight) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    test::ScopedHome home;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new ZuvaLanguageMenuButton(ZuvaLanguage::en);
    auto* picker = new ZuvaLanguagePicker(ZuvaLanguage::en, true);
    layout->addWidget(button);
    layout->addWidget(picker);
    window.move(0, 0);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    ZuvaAppMenuController controller(ZuvaAppMenuConfiguration{
        .appName = "ZuvaTable",
        .fileMenuItems = {ZuvaMenuElement::languageSubmenu([] { return ZuvaLanguage::en; }, nullptr)},
    });
    QAction* opener = controller.mainMenu()->findChild<QAction*>(QStringLiteral("language"));
    ASSERT_TRUE(opener && opener->menu());
    QMenu* submenu = opener->menu();
    const std::vector<LanguageMenu> menus{
        {"menu button", button->menu(), [&] { button->click(); }},
        {"picker", picker->chip()->menu(), [&] { picker->chip()->menu()->popup(picker->mapToGlobal(QPoint())); }},
        {"studio submenu", submenu, [&] { submenu->popup(QPoint(40, 40)); }},
    };

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int lowest = std::min(600, screen.height());
    RootWorkArea workArea;
    for (const LanguageMenu& each : menus) {
        SCOPED_TRACE(each.name);
        QMenu& menu = *each.menu;
        // The entries are made anew each time the menu opens.
        QAction* first = nullptr;
        QAction* last = nullptr;
        const auto openAt = [&](int height) {
            // A menu that closes hands the input focus back to the window, and the X server's word of that, late
            // on a busy machine, would close a menu opened before it arrives.
            if (!test::processEventsUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
                return false;
            const QRect area(screen.x(), screen.y(), screen.width(), height);
            if (!workArea.set(area)) return false;
            each.open();
            if (!test::processEventsUntil([&] { return menu.isVisible(); })) return false;
            first = menu.findChild<QAction*>(QStringLiteral("language.system"));
            last = menu.findChild<QAction*>(QStringLiteral("language.vi"));
            return first && last;
        };
        ASSERT_TRUE(openAt(lowest));
        ASSERT_GT(menu.sizeHint().height(), lowest) << "the menu fits the work area: nothing to scroll";
        int tallest = 0;
        for (QAction* action : menu.actions()) tallest = std::max(tallest, menu.actionGeometry(action).height());

        // The keys go from the first entry down to the last.
        for (int presses = 0; presses < 100 && menu.activeAction() != last; ++presses) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(&menu, &down);
        }
        EXPECT_EQ(menu.activeAction(), last);
        EXPECT_TRUE(shown(menu, last));
        menu.hide();

        for (int height = lowest; height <= lowest + tallest + 1; ++height) {
            SCOPED_TRACE("work area height " + std::to_string(height));
            ASSERT_TRUE(openAt(height));
            const QRect available = menu.screen()->availableGeometry();
            ASSERT_EQ(available.height(), height);
            EXPECT_TRUE(available.contains(menu.geometry()));
            ASSERT_TRUE(shown(menu, first));
            ASSERT_FALSE(shown(menu, last));

            // Resting on the lower arrow scrolls down.
            const int firstTop = menu.actionGeometry(first).top();
            moveMouse(menu, QPoint(menu.width() / 2, menu.height() - 3));
            EXPECT_TRUE(test::processEventsUntil([&] { return menu.actionGeometry(first).top() < firstTop; }))
                << "the lower arrow scrolls";
            moveMouse(menu, QRect(menu.rect()).center());

            for (int turns = 0; turns < 100 && !shown(menu, last); ++turns) turnWheel(menu, -120);
            EXPECT_TRUE(shown(menu, last)) << "the wheel reaches the last entry";
            for (int turns = 0; turns < 100 && !shown(menu, first); ++turns) turnWheel(menu, 120);
            EXPECT_TRUE(shown(menu, first)) << "the wheel reaches the first entry again";
            menu.hide();
        }
    }
}

}  // namespace
}  // namespace zuva
