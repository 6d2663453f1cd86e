/*
 * Drives a shown panel with mouse and key events and checks when a press becomes a drag, what the
 * content still receives and what ends the drag. A fixture holds the panel, a recording child, a
 * log filled by the callbacks and a pointer position moved by hand. Each test presses first, then
 * moves, then releases or cancels, and compares the log, the panel's position and sometimes the
 * override cursor. The pointer sets the distance dragged, while the event's own position decides
 * which child is hit.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit-ui/window/ZuvaCustomDragTrackingView.h"
#include "kit-ui/window/ZuvaDraggableFloatingPanel.h"
#include "kit-ui/window/ZuvaTearOffDragRegion.h"

namespace zuva {
namespace {

// A child that records the mouse events it gets, in its own coordinates.
class Target : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, QPointF>> events;

protected:
    // The handlers do not call the base class, which would ignore the event and let it travel on
    // to the panel as a second delivery.
    void mousePressEvent(QMouseEvent* event) override { events.emplace_back(event->type(), event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override { events.emplace_back(event->type(), event->position()); }
    void mouseReleaseEvent(QMouseEvent* event) override { events.emplace_back(event->type(), event->position()); }
};

// Differs from a plain QWidget only by its second base, so that base alone has to keep the panel
// still.
class Marked : public QWidget, public ZuvaCustomDragTrackingView {
public:
    using QWidget::QWidget;
};

std::string frameText(const QRect& frame) {
    return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" +
           std::to_string(frame.height());
}

// A shown panel at (200, 200), 300 × 200, whose callbacks write to `log`, and whose pointer is `pointer` (the
// provider the drag arithmetic reads), moved by hand alongside the events sent to the panel's window.
struct Panel {
    ZuvaDraggableFloatingPanel panel{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    // Owned by the panel as its child, so it is not deleted here. The panel must stay declared
    // above it, because this initializer takes its address.
    Target* target = new Target(&panel);
    std::vector<std::string> log;
    QPointF pointer;

    Panel() {
        panel.setGeometry(200, 200, 300, 200);
        // Covers x 150 to 249 and y 10 to 49 of the panel: a press at (160, 20) hits it, one at
        // (40, 100) misses it.
        target->setGeometry(150, 10, 100, 40);
        // The callbacks capture this, so a fixture must stay where it was built and not be copied
        // or moved.
        panel.onDragBegan = [this](const QRect& frame) { log.push_back("began " + frameText(frame)); };
        panel.onDragMoved = [this](const QRect& frame) { log.push_back("moved " + frameText(frame)); };
        panel.onDragEnded = [this](const QPoint& origin) {
            log.push_back("ended " + std::to_string(origin.x()) + "," + std::to_string(origin.y()));
        };
        panel.onDragCancelled = [this] { log.push_back("cancelled"); };
        panel.onEscapePressed = [this] { log.push_back("escape"); };
        panel.screenMouseLocationProvider = [this] { return pointer; };
        panel.show();
        // The events go to the window handle, so the window has to be on screen before a test
        // sends the first one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    QWindow* window() { return panel.windowHandle(); }
    // Presses at `local` (panel coordinates), the pointer at 1000, 1000 on the screen.
    void press(QPoint local) {
        pointer = {1000, 1000};
        QTest::mousePress(window(), Qt::LeftButton, {}, local);
    }
    // The offset counts from the press, not from the previous call: {4, 0} followed by {30, 12}
    // leaves the panel 30, 12 from its start. It may be fractional, which the event's whole-pixel
    // position could not express.
    void dragBy(QPointF offset, QPoint local) {
        pointer = QPointF(1000, 1000) + offset;
        QTest::mouseMove(window(), local);
    }
};

// Without an override the answer is BitmapCursor, which no test expects, so a missing cursor fails
// the comparison instead of dereferencing null.
Qt::CursorShape overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;
}

TEST(ZuvaDraggableFloatingPanelTests, FourPixelsStartTheDragAndTheContentGetsItsReleaseFarOutside) {
    Panel p;
    p.press({160, 20});
    p.dragBy({3.9, 0}, {164, 20});
    EXPECT_EQ(p.panel.pos(), QPoint(200, 200)) << "3.9 px: still a click";
    EXPECT_TRUE(p.log.empty());
    EXPECT_EQ(p.target->events.size(), 2u) << "the press and the movement reached the content";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Exactly 4 px is enough. The panel moves before the first report, so "began" already carries
    // x 204, and a "moved" with the same frame follows at once.
    p.dragBy({4, 0}, {165, 20});
    EXPECT_EQ(p.log, (std::vector<std::string>{"began 204,200 300x200", "moved 204,200 300x200"}));
    EXPECT_EQ(overrideShape(), Qt::ClosedHandCursor);
    p.dragBy({30, 12}, {190, 32});
    EXPECT_EQ(p.panel.pos(), QPoint(230, 212));
    EXPECT_EQ(p.target->events.size(), 2u) << "movements of a drag do not reach the content";

    QTest::mouseRelease(p.window(), Qt::LeftButton, {}, {190, 32});
    // The number of "moved" entries is left open, so the checks read the log from its end.
    ASSERT_GE(p.log.size(), 4u);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "began 204,200 300x200"), 1) << "began once";
    EXPECT_EQ(p.log[p.log.size() - 2], "moved 230,212 300x200");
    EXPECT_EQ(p.log.back(), "ended 230,212");
    ASSERT_EQ(p.target->events.size(), 3u);
    EXPECT_EQ(p.target->events.back().first, QEvent::MouseButtonRelease);
    // With the target at (150, 10) this comes to (-10150, -10010).
    EXPECT_EQ(p.target->events.back().second, ZuvaDraggableFloatingPanel::releaseOutsidePoint - QPointF(150, 10))
        << "the release at (-10000, -10000) of the window, in the target's coordinates";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored once";
    EXPECT_FALSE(p.panel.isDragging());
}

TEST(ZuvaDraggableFloatingPanelTests, AClickWithoutADragGoesThroughWhole) {
    Panel p;
    auto* button = new QPushButton(QStringLiteral("Go"), &p.panel);
    button->setGeometry(10, 10, 80, 30);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    p.press({20, 20});
    // The offset (2, 2) is about 2.8 px long and stays a click, although its two parts add up to
    // 4.
    p.dragBy({2, 2}, {22, 22});
    QTest::mouseRelease(p.window(), Qt::LeftButton, {}, {22, 22});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(p.log.empty());

    p.press({20, 20});
    p.dragBy({10, 0}, {30, 20});
    QTest::mouseRelease(p.window(), Qt::LeftButton, {}, {30, 20});
    EXPECT_EQ(clicks, 1) << "after a drag the button sees its release far outside: no click";
}

TEST(ZuvaDraggableFloatingPanelTests, ControlsThatTrackTheirOwnDragsNeverMoveThePanel) {
    struct Case {
        const char* name;
        // Returns the widget to press on, which may sit one level below the panel, inside a parent
        // made along with it.
        std::function<QWidget*(QWidget*)> make;
    };
    const Case cases[] = {
        {"line edit", [](QWidget* parent) { return new QLineEdit(parent); }},
        {"text edit", [](QWidget* parent) { return new QTextEdit(parent); }},
        {"plain text edit", [](QWidget* parent) { return new QPlainTextEdit(parent); }},
        {"slider", [](QWidget* parent) { return new QSlider(Qt::Horizontal, parent); }},
        {"scroll bar", [](QWidget* parent) { return new QScrollBar(Qt::Horizontal, parent); }},
        {"marked widget", [](QWidget* parent) { return new Marked(parent); }},
        {"inside a marked widget", [](QWidget* parent) { return new QWidget(new Marked(parent)); }},
        {"tear-off region", [](QWidget* parent) { return new ZuvaTearOffDragRegion({}, {}, parent); }},
    };
    for (const Case& c : cases) {
        Panel p;
        QWidget* control = c.make(&p.panel);
        control->setGeometry(0, 0, 120, 60);
        // A nested control stays at (0, 0) and its parent is placed instead. Either way the
        // control covers (10, 80) to (129, 139) of the panel, so the press at (40, 100) and the
        // release at (80, 100) both fall on it.
        if (control->parentWidget() != &p.panel)
            control->parentWidget()->setGeometry(10, 80, 120, 60);
        else
            control->move(10, 80);
        // A child added to a parent already visible stays hidden until shown. For a direct child
        // this parent is the panel, where the call changes nothing.
        control->parentWidget()->show();
        control->show();
        p.press({40, 100});
        // 40 px is ten times the drag threshold, so only the kind of control can explain a panel
        // that stays put.
        p.dragBy({40, 0}, {80, 100});
        QTest::mouseRelease(p.window(), Qt::LeftButton, {}, {80, 100});
        EXPECT_EQ(p.panel.pos(), QPoint(200, 200)) << c.name;
        EXPECT_TRUE(p.log.empty()) << c.name;
    }
}

TEST(ZuvaDraggableFloatingPanelTests, EscapeCancelsTheDragFirst) {
    Panel p;
    QTest::keyClick(&p.panel, Qt::Key_Escape);
    EXPECT_EQ(p.log, (std::vector<std::string>{"escape"})) << "without a drag only Escape is reported";

    p.log.clear();
    p.press({40, 100});
    p.dragBy({10, 0}, {50, 100});
    // One key press gives two entries in a fixed order, the cancel before the escape. The panel
    // stays at x 210 and does not return to 200.
    QTest::keyClick(&p.panel, Qt::Key_Escape);
    EXPECT_EQ(p.log,
              (std::vector<std::string>{"began 210,200 300x200", "moved 210,200 300x200", "cancelled", "escape"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The button is still down, as no release was sent, so this also shows that the same press
    // cannot start a second drag.
    p.dragBy({30, 0}, {70, 100});
    EXPECT_EQ(p.panel.pos(), QPoint(210, 200)) << "after a cancel the movement moves nothing";
}

TEST(ZuvaDraggableFloatingPanelTests, DeactivationAndHidingCancelOnce) {
    Panel p;
    p.press({40, 100});
    p.dragBy({10, 0}, {50, 100});
    // Sent straight to the panel, so the test does not depend on a window manager taking the focus
    // away. Hiding then finds no drag left, and "cancelled" appears once.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&p.panel, &deactivate);
    p.panel.hide();
    EXPECT_EQ(p.log, (std::vector<std::string>{"began 210,200 300x200", "moved 210,200 300x200", "cancelled"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    p.log.clear();
    p.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    // No movement follows the press, so no drag is under way when the panel hides.
    p.press({40, 100});
    p.panel.hide();
    EXPECT_TRUE(p.log.empty()) << "a press that never became a drag cancels nothing";
}

}  // namespace
}  // namespace zuva
