/*
 * Checks the gesture that tears something out of its window by dragging. Host shows a window with
 * a drag region, sends it mouse events at global points, and gathers state changes, drops and
 * haptic ticks in one log, so a test can compare their order as well as their number. The tests
 * cover the distance that starts a drag, the reports on leaving and returning, and the exact edge
 * of the host.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit-ui/window/ZuvaHapticFeedback.h"
#include "kit-ui/window/ZuvaTearOffDragRegion.h"

namespace zuva {
namespace {

// A shown host window with its frame at (100, 100), 400 × 300, and a tear-off region in it; the region's
// callbacks and the haptic ticks write to `log`.
struct Host {
    // Declared before the region, whose initializer passes this window as the parent. The window
    // deletes the region as its child, so the raw pointer needs no delete.
    QWidget window{nullptr, Qt::FramelessWindowHint};
    ZuvaTearOffDragRegion* region = new ZuvaTearOffDragRegion({}, {}, &window);
    std::vector<std::string> log;

    Host() {
        window.setGeometry(100, 100, 400, 300);
        region->setGeometry(10, 10, 120, 30);
        region->onTearOffStateChanged = [this](bool outside) { log.push_back(outside ? "outside" : "inside"); };
        region->onTearOffDropped = [this](QPointF point) {
            log.push_back("dropped " + std::to_string(int(point.x())) + "," + std::to_string(int(point.y())));
        };
        ZuvaHapticFeedback::setPerformer([this](ZuvaHapticFeedback::Pattern pattern) {
            log.push_back(pattern == ZuvaHapticFeedback::Pattern::alignment ? "tick alignment" : "tick level");
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The performer is set on the class rather than on the region and captures this. Left in
    // place, it would write to a destroyed log at the next tick.
    ~Host() { ZuvaHapticFeedback::setPerformer({}); }

    // Mouse events at a global point; the local one does not matter to the region.
    void send(QEvent::Type type, QPointF global) {
        // Qt reports a move with no causing button, only held ones, and a release with the button
        // already gone from the held set.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, region->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(region, &event);
    }
    void press(QPointF global) { send(QEvent::MouseButtonPress, global); }
    void moveTo(QPointF global) { send(QEvent::MouseMove, global); }
    void release(QPointF global) { send(QEvent::MouseButtonRelease, global); }
};

TEST(ZuvaTearOffDragRegionTests, BelowEightPixelsNothingHappens) {
    Host host;
    EXPECT_EQ(host.region->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(host.region->objectName(), QStringLiteral("tearOffRegion"));
    host.press({150, 120});
    // Both moves end 7 px from the press, although the path between them is longer than 8 px: the
    // distance is measured from the press point and not added up.
    host.moveTo({157, 120});
    host.moveTo({150, 127});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "7 px: the cursor stays";
    host.release({157, 120});
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(host.region->isTracking());
}

TEST(ZuvaTearOffDragRegionTests, LeavingReturningAndLeavingReportTrueFalseTrueThenTheDropInOrder) {
    Host host;
    host.press({150, 120});
    // 10 px from the press starts the drag, which shows in the closed hand, but the point is still
    // over the window and so nothing is logged.
    host.moveTo({160, 120});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    EXPECT_TRUE(host.log.empty()) << "still inside";
    host.moveTo({650, 120});
    host.moveTo({300, 200});
    host.moveTo({650, 130});
    // Releasing outside first reports the return to inside, then ticks, then delivers the drop, so
    // a listener has left the outside state before it handles the drop.
    host.release({650, 130});
    EXPECT_EQ(host.log, (std::vector<std::string>{"tick alignment", "outside", "inside", "tick alignment", "outside",
                                                  "inside", "tick level", "dropped 650,130"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored once";

    host.log.clear();
    // A second gesture on the same region starts clean: its first exit ticks and reports again.
    host.press({150, 120});
    host.moveTo({650, 120});
    host.moveTo({300, 200});
    host.release({300, 200});
    EXPECT_EQ(host.log, (std::vector<std::string>{"tick alignment", "outside", "inside"}))
        << "a release inside after coming back adds nothing";
}

TEST(ZuvaTearOffDragRegionTests, TheHostReachesFourPixelsBeyondItsFrameHalfOpen) {
    // The frame spans [100, 500) × [100, 400); enlarged by 4 px it spans [96, 504) × [96, 404). Pointer positions
    // are whole pixels.
    struct Case {
        QPointF point;
        bool outside;
    };
    const Case cases[] = {
        {{503, 200}, false}, {{504, 200}, true}, {{96, 200}, false}, {{95, 200}, true},
        {{300, 403}, false}, {{300, 404}, true}, {{300, 96}, false}, {{300, 95}, true},
    };
    for (const Case& c : cases) {
        // A new host for each point, so no state carries over. The press goes straight to the
        // region even though (300, 250) lies outside its rectangle, and each point is far more
        // than 8 px away.
        Host host;
        host.press({300, 250});
        host.moveTo(c.point);
        // Read before the release, because releasing outside sets the state back to inside.
        EXPECT_EQ(host.region->isOutsideHost(), c.outside) << c.point.x() << "," << c.point.y();
        host.release(c.point);
    }
}

}  // namespace
}  // namespace zuva
