/*
 * Checks where a floating panel is placed and how it is shown, hidden and dragged. The placement
 * test passes plain screen rectangles to centeredOrigin, so its table covers layouts the test
 * machine does not have. The controller tests build a real panel through a content callback, send
 * events straight to it or to its children, and read back its geometry, its visibility and the
 * number of dismiss calls. Dismissals holds that number, and its callback writes into it from
 * inside the controller.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "kit-ui/window/ZuvaFirstClickHostingView.h"
#include "kit-ui/window/ZuvaFloatingPanelController.h"
#include "kit-ui/window/ZuvaFloatingPanelPlacement.h"

namespace zuva {
namespace {

using Screen = ZuvaFloatingPanelPlacement::Screen;

TEST(ZuvaFloatingPanelPlacementTests, CentresOnTheScreenUnderThePointer) {
    // The second rectangle is the one the panel is centred in: for the laptop the centre is 875 /
    // 2 = 437.5, not 900 / 2 = 450. The last value marks the primary screen.
    const Screen laptop{{0, 0, 1440, 900}, {0, 0, 1440, 875}, true};
    const Screen low{{0, 0, 1440, 200}, {0, 0, 1440, 200}, true};
    const Screen external{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}, false};
    // The same two screens with the primary flag swapped. The fallback case lists the primary
    // second, so it passes only if the flag decides and not the order.
    const Screen externalPrimary{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}, true};
    const Screen laptopSecondary{{0, 0, 1440, 900}, {0, 0, 1440, 875}, false};
    struct Case {
        const char* name;
        std::vector<Screen> screens;
        QPointF pointer;
        QSize size;
        std::optional<QPoint> expected;
    };
    // On the external screen left = 1440 + 1920 / 2 - 200 = 2200 and top = 1050 / 2 - 150 - 40 =
    // 335. A pointer at x = 1440 belongs to it, because the laptop covers x from 0 up to but not
    // including 1440.
    const Case cases[] = {
        // top = min(437.5 - 150 - 40, 875 - 300 - 24) = 247.5, rounded.
        {"one screen", {laptop}, {700, 400}, {400, 300}, QPoint(520, 248)},
        // top = min(100 - 150 - 40, 200 - 300 - 24): the bottom margin wins.
        {"a low screen keeps 24 px from the bottom", {low}, {700, 100}, {400, 300}, QPoint(520, -124)},
        {"the pointer's screen, not the primary", {laptop, external}, {2000, 500}, {400, 300}, QPoint(2200, 335)},
        {"frames hold the pointer half-open", {laptop, external}, {1440, 10}, {400, 300}, QPoint(2200, 335)},
        {"off every screen: the primary",
         {laptopSecondary, externalPrimary},
         {-50, -50},
         {400, 300},
         QPoint(2200, 335)},
        {"no primary: the first", {laptopSecondary, external}, {-50, -50}, {400, 300}, QPoint(520, 248)},
        {"no screen: no place", {}, {0, 0}, {400, 300}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZuvaFloatingPanelPlacement::centeredOrigin(c.screens, c.pointer, c.size), c.expected) << c.name;
}

// The callback captures this, so the object must stay where it is and outlive the controller. The
// tests declare it before the controller, which destroys it after.
struct Dismissals {
    int count = 0;
    std::function<void()> callback() {
        return [this] { ++count; };
    }
};

TEST(ZuvaFloatingPanelControllerTests, HideCallsOnDismissEvenWithoutAPanel) {
    Dismissals dismissals;
    ZuvaFloatingPanelController controller({300, 200}, false, dismissals.callback());
    controller.hide();
    EXPECT_EQ(dismissals.count, 1);
    EXPECT_EQ(controller.panel(), nullptr) << "hiding makes no panel";
    EXPECT_FALSE(controller.isVisible());
}

TEST(ZuvaFloatingPanelControllerTests, ShowBuildsTheContentAfreshAndAnAnchorWins) {
    Dismissals dismissals;
    ZuvaFloatingPanelController controller({300, 200}, false, dismissals.callback());
    int builds = 0;
    // A QPointer becomes null when its label is deleted, which is how the test sees that the
    // second build replaced the first content.
    QPointer<QLabel> firstContent;
    const auto content = [&]() -> QWidget* {
        auto* label = new QLabel(QStringLiteral("Panel %1").arg(++builds));
        if (!firstContent) firstContent = label;
        return label;
    };
    // Centring is asked for and an anchor is given as well; the anchor takes precedence. Only its
    // top-left corner counts, its 10 × 10 size does not.
    controller.show(true, QRect(320, 140, 10, 10), content);
    QWidget* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(panel->objectName(), QStringLiteral("floatingPanel"));
    EXPECT_EQ(panel->geometry(), QRect(320, 140, 300, 200)) << "the anchor's origin, the controller's size";
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel->windowType(), Qt::Tool);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));

    // Hiding through toggle does not call the content builder: the count is 2 after the next
    // toggle, not 3.
    controller.toggle(true, std::nullopt, content);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(dismissals.count, 1) << "toggling a visible panel hides it";

    controller.setSize({400, 300});
    controller.toggle(false, std::nullopt, content);
    EXPECT_EQ(controller.panel(), panel) << "the panel is kept";
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(firstContent.isNull()) << "the old content is gone";
    EXPECT_EQ(panel->geometry(), QRect(320, 140, 400, 300)) << "neither anchored nor centred: left where it was";

    // For a 400 × 300 panel, 200 and 150 are half its width and height; it sits 40 px above the
    // centre unless the 24 px bottom margin asks for less. The primary screen is taken to be the
    // pointer's, so this needs a machine with one screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    controller.show(true, std::nullopt, content);
    const int expectedTop =
        qMin(available.y() + available.height() / 2 - 150 - 40, available.y() + available.height() - 300 - 24);
    EXPECT_EQ(panel->pos(), QPoint(available.x() + available.width() / 2 - 200, expectedTop))
        << "centred on the only screen";
}

TEST(ZuvaFloatingPanelControllerTests, EscapeHidesAndDeactivationOnlyWhenAsked) {
    for (const bool dismissOnResignKey : {true, false}) {
        Dismissals dismissals;
        ZuvaFloatingPanelController controller({300, 200}, dismissOnResignKey, dismissals.callback());
        const auto content = [] { return new QLabel(QStringLiteral("Panel")); };
        controller.show(false, QRect(100, 100, 0, 0), content);
        // Sent by hand, so the result does not depend on whether the platform really moves the
        // focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(controller.panel(), &deactivate);
        EXPECT_EQ(controller.isVisible(), !dismissOnResignKey) << dismissOnResignKey;
        EXPECT_EQ(dismissals.count, dismissOnResignKey ? 1 : 0) << dismissOnResignKey;
        QApplication::sendEvent(controller.panel(), &deactivate);
        EXPECT_EQ(dismissals.count, dismissOnResignKey ? 1 : 0) << "a hidden panel is not hidden again";

        // Shown again so that Escape finds a visible panel in both rounds. The count then ends at
        // 1 + 1 = 2 with the flag set and at 0 + 1 = 1 without it.
        controller.show(false, std::nullopt, content);
        QTest::keyClick(controller.panel(), Qt::Key_Escape);
        EXPECT_FALSE(controller.isVisible()) << dismissOnResignKey;
        EXPECT_EQ(dismissals.count, dismissOnResignKey ? 2 : 1) << dismissOnResignKey;
    }
}

// Sends a press at `local` of `widget`, then a movement of the pointer by `offset` with the button held.
void pressAndDrag(QWidget& widget, QPoint local, QPoint offset) {
    // Taken once, before the press, and the offset is added to it, so a panel that follows the
    // drag does not shift the later positions. QApplication passes a mouse event that a widget
    // ignores on to its parent, which is how a press on a label can reach the panel.
    const QPointF global = widget.mapToGlobal(QPointF(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(local + offset), global + QPointF(offset), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local + offset), global + QPointF(offset), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

TEST(ZuvaFloatingPanelControllerTests, TheBackgroundMovesThePanelButAFirstClickHostingViewNever) {
    ZuvaFloatingPanelController controller({300, 200}, false);
    QLabel* bare = nullptr;
    QLabel* hosted = nullptr;
    // The two labels lie in separate halves, the bare one in the upper 100 px and the hosted one
    // below it, so each drag meets only one kind of content.
    controller.show(false, QRect(100, 100, 0, 0), [&] {
        auto* content = new QWidget;
        bare = new QLabel(QStringLiteral("Background"), content);
        bare->setGeometry(0, 0, 300, 100);
        hosted = new QLabel(QStringLiteral("Hosted"));
        auto* host = new ZuvaFirstClickHostingView(hosted, content);
        host->setGeometry(0, 100, 300, 100);
        return content;
    });
    QWidget& panel = *controller.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The hosted label goes first, so its check compares with the untouched origin. The second
    // drag then adds (40, 30) to (100, 100).
    pressAndDrag(*hosted, {20, 20}, {40, 30});
    EXPECT_EQ(panel.pos(), QPoint(100, 100)) << "the hosting view keeps its presses";
    pressAndDrag(*bare, {20, 20}, {40, 30});
    EXPECT_EQ(panel.pos(), QPoint(140, 130)) << "a press the content leaves alone moves the panel";
}

}  // namespace
}  // namespace zuva
