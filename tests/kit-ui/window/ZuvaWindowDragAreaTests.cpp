/*
 * Sends hand-made mouse events to the drag area and the edge grips and checks where the window
 * ends up. The events go straight to the widget, so no real pointer is involved and a gesture is
 * just the order in which press, movement and release are sent. The fixture window stands at (100,
 * 100) and measures 400 by 300, and the expected positions are worked out from that. A setting
 * that decides what a double click does has to be written before the clicks that depend on it.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/window/ZuvaUnifiedTitlebar.h"
#include "kit-ui/window/ZuvaWindowActions.h"
#include "kit-ui/window/ZuvaWindowDragArea.h"
#include "kit-ui/window/ZuvaWindowEdgeGrip.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// Sends a mouse event to `widget` at `local`, its global position from the widget's place on the screen (the
// offscreen platform places a window exactly where it is asked to).
bool sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons = Qt::LeftButton) {
    // Qt names no causing button for a movement; the buttons held down travel separately in
    // `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global point is taken when the event is sent, so it follows a window that has moved. At
    // the start (50, 20) in the fixture's area is (250, 120) on the screen: 100 for the window,
    // 100 for the area, 50 for the point.
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

void click(QWidget& widget, QPoint at) {
    sendMouse(widget, QEvent::MouseButtonPress, at);
    // `buttons` describes the state after the event, so a release of the one held button passes
    // none.
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Qt delivers the second press of a double click as MouseButtonDblClick in place of a normal
// press, so the sequence is press, release, double click, release.
void doubleClick(QWidget& widget, QPoint at) {
    click(widget, at);
    sendMouse(widget, QEvent::MouseButtonDblClick, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A shown frameless window with a header-like drag area across its top.
struct Window {
    QWidget window;
    // A child of the window, which deletes it; the window must therefore be declared first.
    ZuvaWindowDragArea* area = new ZuvaWindowDragArea(&window);

    Window() {
        window.setGeometry(100, 100, 400, 300);
        zuvaConfigureUnifiedTitlebar(&window, ZuvaUnifiedTitlebarMode::unifiedHeader);
        // Starts 100 pixels in and reaches the right edge at 400. The points the tests pass are
        // relative to this corner.
        area->setGeometry(100, 0, 300, 52);
        window.show();
        // The drag area treats a press differently when its window is not on screen. EXPECT is
        // used because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(ZuvaWindowDragAreaTests, ADoubleClickActsByTheUsersSetting) {
    test::ScopedHome home;
    struct Case {
        std::optional<std::string> setting;
        bool maximized, minimized;
    };
    const Case cases[] = {
        {std::nullopt, true, false},  // absent means "Maximize"
        {"Maximize", true, false},   {"Minimize", false, true},
        {"None", false, false},      {"Fill", true, false},  // anything unrecognised zooms
    };
    for (const Case& c : cases) {
        auto& defaults = ZuvaUserDefaults::standard();
        // The defaults outlive one turn of the loop, so the absent case has to remove the key, not
        // merely leave it unwritten.
        if (c.setting)
            defaults.setString(ZuvaWindowActions::doubleClickActionKey, *c.setting);
        else
            defaults.remove(ZuvaWindowActions::doubleClickActionKey);
        // A new window for each setting, so a maximized or minimized state is not carried into the
        // next case.
        Window w;
        doubleClick(*w.area, {50, 20});
        const std::string name = c.setting.value_or("absent");
        EXPECT_EQ(w.window.isMaximized(), c.maximized) << name;
        EXPECT_EQ(w.window.isMinimized(), c.minimized) << name;
        EXPECT_EQ(w.window.pos(), QPoint(100, 100)) << name << ": the press of a double click moves nothing";
        if (c.maximized) {
            doubleClick(*w.area, {50, 20});
            EXPECT_FALSE(w.window.isMaximized()) << name << ": a second double click restores";
        }
    }
}

TEST(ZuvaWindowDragAreaTests, TheFirstMovementDragsTheWindowAndAThirdPressDragsAgain) {
    test::ScopedHome home;
    // With "None" the double click further down leaves the window's size and place alone, and the
    // positions stay comparable.
    ZuvaUserDefaults::standard().setString(ZuvaWindowActions::doubleClickActionKey, "None");
    Window w;
    sendMouse(*w.area, QEvent::MouseButtonPress, {50, 20});
    EXPECT_EQ(w.window.pos(), QPoint(100, 100)) << "the press alone moves nothing";
    // From (50, 20) to (80, 35) is 30 right and 15 down, which takes the window from (100, 100) to
    // (130, 115).
    sendMouse(*w.area, QEvent::MouseMove, {80, 35});
    EXPECT_EQ(w.window.pos(), QPoint(130, 115)) << "the bare X server refuses a system move: the window follows";
    sendMouse(*w.area, QEvent::MouseButtonRelease, {80, 35}, Qt::NoButton);
    sendMouse(*w.area, QEvent::MouseMove, {10, 10}, Qt::NoButton);
    EXPECT_EQ(w.window.pos(), QPoint(130, 115)) << "a movement without the button moves nothing";

    doubleClick(*w.area, {50, 20});
    sendMouse(*w.area, QEvent::MouseButtonPress, {50, 20});
    // The pointer goes 10 left and 10 down from the press, so the window goes from (130, 115) to
    // (120, 125).
    sendMouse(*w.area, QEvent::MouseMove, {40, 30});
    sendMouse(*w.area, QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton);
    EXPECT_EQ(w.window.pos(), QPoint(120, 125)) << "the third press drags";
}

TEST(ZuvaWindowDragAreaTests, APressOutsideAWindowGoesToTheParent) {
    // Counts what the drag area lets through: QApplication offers a mouse event that a widget
    // ignores to its parent.
    struct Parent : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    Parent parent;  // never shown: no window on screen
    auto* area = new ZuvaWindowDragArea(&parent);
    area->setGeometry(0, 0, 100, 40);
    sendMouse(*area, QEvent::MouseButtonPress, {10, 10});
    EXPECT_EQ(parent.presses, 1);

    Window w;
    Parent* inside = new Parent;
    inside->setParent(&w.window);
    auto* shownArea = new ZuvaWindowDragArea(inside);
    shownArea->setGeometry(0, 0, 100, 40);
    // A child given to a window that is already visible stays hidden until it is shown; this shows
    // the area inside it as well.
    inside->show();
    sendMouse(*shownArea, QEvent::MouseButtonPress, {10, 10});
    EXPECT_EQ(inside->presses, 0) << "in a shown window the drag area keeps the press";
}

TEST(ZuvaWindowEdgeGripTests, EdgesResizeTheWindowDownToItsMinimum) {
    struct Case {
        Qt::Edges edges;
        QPoint drag;
        QRect expected;
    };
    // The edge opposite the dragged one stays put. Dragging the left edge by -20 gives x 80 and
    // width 420, so the right side remains at 500. Dragging the top down by 500 is cut to 200,
    // because the height may not go below 100 and the bottom stays at 400.
    const Case cases[] = {
        {Qt::RightEdge, {30, 0}, {100, 100, 430, 300}},
        {Qt::LeftEdge, {-20, 0}, {80, 100, 420, 300}},
        {Qt::BottomEdge | Qt::RightEdge, {10, 40}, {100, 100, 410, 340}},
        {Qt::TopEdge, {0, 500}, {100, 300, 400, 100}},  // stops at the minimum height
    };
    for (const Case& c : cases) {
        Window w;
        w.window.setMinimumSize(200, 100);
        // The fixture does not create the grips by name, so the one for these edges is looked up
        // among the window's children.
        ZuvaWindowEdgeGrip* grip = nullptr;
        for (auto* candidate : w.window.findChildren<ZuvaWindowEdgeGrip*>())
            if (candidate->edges() == c.edges) grip = candidate;
        ASSERT_NE(grip, nullptr);
        sendMouse(*grip, QEvent::MouseButtonPress, {1, 1});
        // The local point stays at (1, 1) and the global one alone carries the drag, so the resize
        // has to be computed from screen positions.
        const QPoint global = grip->mapToGlobal(QPoint(1, 1)) + c.drag;
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(global), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        EXPECT_EQ(w.window.geometry(), c.expected) << int(c.edges);
    }
}

}  // namespace
}  // namespace zuva
