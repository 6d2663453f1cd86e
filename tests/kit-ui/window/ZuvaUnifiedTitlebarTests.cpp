/*
 * Checks a window whose title bar is merged with its content. The plain calculation is tested
 * first, then the measuring of the window's own buttons, then the observer that reports changed
 * metrics, and last the source that passes them on to header rows, sidebars and the menu bar. Most
 * expected values follow from three 14 px buttons whose last right edge is at 79 and whose bottom
 * is at 33 or, in the sidebar mode, 21. Reports may be queued, so tests call flushEvents after a
 * change of window state before they compare.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"
#include "kit-ui/window/ZuvaTitlebarObserver.h"
#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"
#include "kit-ui/window/ZuvaUnifiedTitlebar.h"
#include "kit-ui/window/ZuvaWindowButtons.h"
#include "kit-ui/window/ZuvaWindowDragArea.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {

// Lets GoogleTest print readable metrics when a comparison fails. It is found by
// argument-dependent lookup, so it must stand in the namespace of the metrics type and not in the
// unnamed one below.
void PrintTo(const ZuvaUnifiedTitlebarMetrics& m, std::ostream* out) {
    *out << "(" << m.leadingClearance << ", " << m.trafficLightCenterY << ", " << m.trafficLightBottomY << ", "
         << m.sidebarTopClearance << ", " << (m.isFullScreen ? "full screen" : "windowed") << ")";
}

namespace {

using Metrics = ZuvaUnifiedTitlebarMetrics;
using Mode = ZuvaUnifiedTitlebarMode;

constexpr qreal nan = std::numeric_limits<qreal>::quiet_NaN();

// Delivers events already posted, then lets the event loop handle what is pending, so queued
// reports and layout requests have run before a test reads results.
void flushEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Returns a list rather than the first match, so a test can tell one marker from two. Only direct
// children count, which keeps markers deeper in the content out of the result.
QList<QObject*> markers(const QWidget& window) {
    return window.findChildren<QObject*>(QString::fromLatin1(zuvaUnifiedTitlebarMarkerName),
                                         Qt::FindDirectChildrenOnly);
}

// Null until the window has been configured; tests that dereference the result configure the
// window first.
ZuvaWindowButtons* buttonsOf(const QWidget& window) {
    return window.findChild<ZuvaWindowButtons*>(QStringLiteral("windowButtons"), Qt::FindDirectChildrenOnly);
}

TEST(ZuvaUnifiedTitlebarMetricsTests, DefaultsAndConstants) {
    // The order is leading clearance, button centre, button bottom, sidebar clearance, full
    // screen. These are the values used before anything is measured; they differ from a
    // calculation without measurements, which gives a bottom of 23.
    EXPECT_EQ(Metrics::defaults(), (Metrics{93, 26, 33, 37, false}));
    EXPECT_EQ(Metrics::standardHeight, 52);
    EXPECT_EQ(Metrics::fallbackLeadingClearance, 93);
    EXPECT_EQ(Metrics::fullscreenLeadingMargin, 16);
    EXPECT_EQ(Metrics::trafficLightGap, 14);
    EXPECT_EQ(Metrics::sidebarTrafficLightVerticalGap, 14);
}

TEST(ZuvaUnifiedTitlebarMetricsTests, CalculateRoundsUpAndFallsBack) {
    struct Case {
        const char* name;
        qreal maxX, centre, bottom;
        bool fullScreen;
        Metrics expected;
    };
    // Clearance is the right edge plus 14, rounded up: 79 + 14 = 93, and 70.3 + 14 = 84.3 becomes
    // 85. The sidebar clearance does the same with the bottom: 23.5 + 14 = 37.5 becomes 38.
    // Without a usable bottom, 23 is taken, giving 37.
    const Case cases[] = {
        {"the kit's buttons", 79, 26, 33, false, {93, 26, 33, 47, false}},
        {"clearance rounds up", 70.3, 26, 33, false, {85, 26, 33, 47, false}},
        {"sidebar clearance rounds up", 79, 26, 23.5, false, {93, 26, 23.5, 38, false}},
        {"centre and bottom are kept unrounded", 79, 25.5, 33.25, false, {93, 25.5, 33.25, 48, false}},
        {"nothing measured", 0, 0, 0, false, {93, 26, 23, 37, false}},
        {"negative values fall back", -5, -1, -2, false, {93, 26, 23, 37, false}},
        {"NaN falls back", nan, nan, nan, false, {93, 26, 23, 37, false}},
        // In full screen nothing measured counts.
        {"full screen", 79, 26, 33, true, {16, 26, 0, 16, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Metrics::calculate(c.maxX, c.centre, c.bottom, c.fullScreen), c.expected) << c.name;
    // The optional arguments are the full-screen margin, the gap beside the buttons and the gap
    // below them. Here the margin sets both clearances; in the next check 79 + 10 = 89 and 33 + 4
    // = 37.
    EXPECT_EQ(Metrics::calculate(79, 26, 33, true, 20, 14), (Metrics{20, 26, 0, 20, true})) << "own full-screen margin";
    EXPECT_EQ(Metrics::calculate(79, 26, 33, false, 16, 10, 4), (Metrics{89, 26, 33, 37, false})) << "own gaps";
}

TEST(ZuvaUnifiedTitlebarTests, MeasuringTheKitButtonsGivesThePartFigures) {
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(QWidget&)> change;
        Metrics expected;
    };
    // With zoom hidden or empty, minimize is the last button: 45 + 14 + 14 = 73, while the bottom
    // stays at 33. With the whole group hidden the fallbacks apply. In the sidebar mode the bottom
    // is 21, so the clearance is 21 + 14 = 35.
    const Case cases[] = {
        {"unified header", Mode::unifiedHeader, [](QWidget&) {}, {93, 26, 33, 47, false}},
        {"full-height sidebar", Mode::fullHeightSidebar, [](QWidget&) {}, {93, 14, 21, 35, false}},
        {"buttons hidden", Mode::unifiedHeader, [](QWidget& w) { buttonsOf(w)->hide(); }, {93, 26, 23, 37, false}},
        {"zoom hidden: the last measured is minimize",
         Mode::unifiedHeader,
         [](QWidget& w) { buttonsOf(w)->zoomButton()->hide(); },
         {73, 26, 33, 47, false}},
        {"a button with no area is skipped",
         Mode::unifiedHeader,
         [](QWidget& w) { buttonsOf(w)->zoomButton()->setFixedSize(0, 14); },
         {73, 26, 33, 47, false}},
        {"full screen reads no button",
         Mode::unifiedHeader,
         [](QWidget& w) { w.setWindowState(Qt::WindowFullScreen); },
         {16, 26, 0, 16, true}},
    };
    for (const Case& c : cases) {
        // The window is never shown, so isVisible() is false for every button in it. Measuring
        // must therefore tell a button hidden on purpose from one whose window is not on screen
        // yet.
        QWidget window;
        window.resize(720, 360);
        zuvaConfigureUnifiedTitlebar(&window, c.mode);
        // Runs after configuring, because the buttons it changes do not exist before.
        c.change(window);
        EXPECT_EQ(zuvaMeasureTitlebarMetrics(&window), c.expected) << c.name;
    }
    QWidget bare;
    EXPECT_EQ(zuvaMeasureTitlebarMetrics(&bare), (Metrics{93, 26, 23, 37, false}))
        << "a window without the kit's buttons";
    QWidget fullScreen;
    zuvaConfigureUnifiedTitlebar(&fullScreen, Mode::unifiedHeader);
    fullScreen.setWindowState(Qt::WindowFullScreen);
    EXPECT_EQ(zuvaMeasureTitlebarMetrics(&fullScreen, 24, 14), (Metrics{24, 26, 0, 24, true}));
}

TEST(ZuvaUnifiedTitlebarTests, ButtonsSitAt25_45_65OnTheLeftInEveryDirection) {
    // Qt mirrors layouts in a right-to-left window. The same rectangles are expected for both
    // directions, so the buttons must not take part in that.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(720, 360);
        zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
        const ZuvaWindowButtons* buttons = buttonsOf(window);
        ASSERT_NE(buttons, nullptr);
        std::vector<QRect> rects;
        for (const QAbstractButton* button : {buttons->closeButton(), buttons->minimizeButton(), buttons->zoomButton()})
            rects.push_back(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()));
        // A top of 19 puts the centre of a 14 px button at 19 + 7 = 26, the centre the metrics
        // report.
        EXPECT_EQ(rects, (std::vector<QRect>{{25, 19, 14, 14}, {45, 19, 14, 14}, {65, 19, 14, 14}})) << direction;
        EXPECT_EQ(buttons->closeButton()->objectName(), QStringLiteral("windowButtons.close"));
        EXPECT_EQ(buttons->minimizeButton()->objectName(), QStringLiteral("windowButtons.minimize"));
        EXPECT_EQ(buttons->zoomButton()->objectName(), QStringLiteral("windowButtons.zoom"));
    }
}

TEST(ZuvaUnifiedTitlebarTests, ConfiguringTwiceLeavesOneMarkerAndTheSidebarModeRemovesOnlyIt) {
    QWidget window;
    // A tool bar and a named object that belong to the window's owner; switching modes must remove
    // the marker alone and leave these two in place.
    auto* ownToolBar = new QToolBar(&window);
    ownToolBar->setObjectName(QStringLiteral("ownToolBar"));
    auto* foreign = new QObject(&window);
    foreign->setObjectName(QStringLiteral("com.example.otherTitlebar"));

    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    // Configuring again must reuse what the first call made, since a window can be configured more
    // than once in its life.
    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    EXPECT_EQ(markers(window).size(), 1);
    EXPECT_EQ(window.findChildren<ZuvaWindowButtons*>().size(), 1) << "one set of buttons";
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(buttonsOf(window)->geometry().top(), 19);

    zuvaConfigureUnifiedTitlebar(&window, Mode::fullHeightSidebar);
    EXPECT_TRUE(markers(window).isEmpty());
    EXPECT_EQ(buttonsOf(window)->geometry().top(), 7) << "buttons centred at y 14";
    EXPECT_EQ(window.findChild<QToolBar*>(QStringLiteral("ownToolBar")), ownToolBar);
    EXPECT_EQ(window.findChild<QObject*>(QStringLiteral("com.example.otherTitlebar")), foreign);

    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    EXPECT_EQ(markers(window).size(), 1);
}

TEST(ZuvaUnifiedTitlebarTests, AVisibleWindowStaysVisibleAndTheButtonsHideInFullScreen) {
    QWidget window;
    window.resize(400, 300);
    // Shown before configuring on purpose: changing the flags of a visible window hides it in Qt,
    // so configuring has to show it again.
    window.show();
    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(buttonsOf(window)->isVisible());
    const auto gripsVisible = [&window] {
        const auto grips = window.findChildren<QWidget*>(QStringLiteral("windowEdgeGrip"));
        // The check for an empty list is needed because all_of is true for no elements, which
        // would let a window without grips pass.
        return !grips.isEmpty() && std::all_of(grips.begin(), grips.end(), [](QWidget* g) { return g->isVisible(); });
    };
    EXPECT_TRUE(gripsVisible());
    window.showFullScreen();
    EXPECT_FALSE(buttonsOf(window)->isVisible());
    EXPECT_FALSE(gripsVisible());
    window.showNormal();
    EXPECT_TRUE(buttonsOf(window)->isVisible());
    // Maximized differs from full screen: the buttons stay and only the grips go.
    window.showMaximized();
    EXPECT_TRUE(buttonsOf(window)->isVisible());
    EXPECT_FALSE(gripsVisible()) << "a maximized window is not resized by its edges";
    window.showNormal();
    EXPECT_TRUE(gripsVisible());

    EXPECT_FALSE(buttonsOf(window)->showsSymbols());
    // Sent directly to the button group, so the test does not depend on where the real pointer is.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(buttonsOf(window), &enter);
    EXPECT_TRUE(buttonsOf(window)->showsSymbols()) << "symbols while the pointer is over the buttons";
    QApplication::sendEvent(buttonsOf(window), &leave);
    EXPECT_FALSE(buttonsOf(window)->showsSymbols());
}

TEST(ZuvaUnifiedTitlebarTests, TheButtonsStayAboveChildrenAddedLater) {
    QWidget window;
    window.resize(400, 300);
    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    // Added after the buttons and covering the whole window. A later sibling is normally stacked
    // on top, so it would take the clicks unless the buttons are raised again.
    auto* content = new QWidget(&window);
    content->setGeometry(0, 0, 400, 300);
    window.show();
    // The point (30, 26) lies inside the close button, which spans x 25 to 38 and y 19 to 32.
    EXPECT_EQ(window.childAt(30, 26), buttonsOf(window)->closeButton());
}

TEST(ZuvaUnifiedTitlebarTests, TheButtonsCloseMinimizeAndToggleMaximized) {
    QWidget window;
    window.resize(400, 300);
    zuvaConfigureUnifiedTitlebar(&window, Mode::unifiedHeader);
    window.show();
    ZuvaWindowButtons& buttons = *buttonsOf(window);
    buttons.zoomButton()->click();
    EXPECT_TRUE(window.isMaximized());
    // The second click must restore the window, so the button acts on the current state instead of
    // always maximizing.
    buttons.zoomButton()->click();
    EXPECT_FALSE(window.isMaximized());
    buttons.minimizeButton()->click();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    // The window lives on the stack and is not set to delete itself on close, so closing only
    // hides it and it can still be read.
    buttons.closeButton()->click();
    EXPECT_FALSE(window.isVisible());
}

// Keeps the reports in order of arrival, so a test can compare their sequence and see repeated
// ones. The callback captures this, so the recorder must not be moved once attached.
struct Recorder {
    std::vector<Metrics> reports;
    void attachTo(ZuvaTitlebarObserver& observer) {
        observer.onMetricsChange = [this](const Metrics& m) { reports.push_back(m); };
    }
};

TEST(ZuvaTitlebarObserverTests, ReportsOnlyChangesAndFollowsFullScreen) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    ZuvaTitlebarObserver observer;
    Recorder recorder;
    // Connected before attach, because attaching already reports and that first report would be
    // missed otherwise.
    recorder.attachTo(observer);
    observer.attach(&window);
    flushEvents();
    EXPECT_FALSE(markers(window).isEmpty()) << "attaching configures the window";
    ASSERT_EQ(recorder.reports, (std::vector<Metrics>{{93, 26, 33, 47, false}})) << "the queued report adds nothing";

    // Each resize is flushed by itself, so two changes cannot merge into one. The size does not
    // enter the metrics, and neither resize adds a report.
    window.resize(700, 420);
    flushEvents();
    window.resize(640, 400);
    flushEvents();
    observer.attach(&window);
    EXPECT_EQ(recorder.reports.size(), 1u) << "identical metrics are not reported again";

    window.showFullScreen();
    // Flushed before going back to normal, so that the full-screen metrics are reported and not
    // skipped.
    flushEvents();
    window.showNormal();
    flushEvents();
    EXPECT_EQ(recorder.reports,
              (std::vector<Metrics>{{93, 26, 33, 47, false}, {16, 26, 0, 16, true}, {93, 26, 33, 47, false}}));
}

TEST(ZuvaTitlebarObserverTests, MovingToAnotherWindowOrNoneStopsWatchingTheOldOne) {
    QWidget first, second;
    first.resize(400, 300);
    second.resize(400, 300);
    ZuvaTitlebarObserver observer;
    // Set before attaching, since attaching is what configures the window.
    observer.mode = Mode::fullHeightSidebar;
    Recorder recorder;
    recorder.attachTo(observer);
    observer.attach(&first);
    observer.attach(&second);
    EXPECT_EQ(observer.observedWindow(), &second);
    EXPECT_TRUE(markers(second).isEmpty()) << "configured in the observer's mode";
    // Without this check the missing marker could just mean that the window was never configured.
    ASSERT_NE(buttonsOf(second), nullptr);
    flushEvents();
    // A snapshot, so the checks below do not depend on how many reports the two attachments made.
    // Full screen would change the metrics, so a window still being watched would add to it.
    const auto reportsBefore = recorder.reports;

    first.setWindowState(Qt::WindowFullScreen);
    flushEvents();
    EXPECT_EQ(recorder.reports, reportsBefore) << "the old window is not watched";

    // Attaching to null stops the watching and leaves the observer without a window.
    observer.attach(nullptr);
    second.setWindowState(Qt::WindowFullScreen);
    flushEvents();
    EXPECT_EQ(recorder.reports, reportsBefore) << "no window is watched";
    EXPECT_EQ(observer.observedWindow(), nullptr);
}

// A header row: a title, then empty space.
QWidget* headerRow(QLabel* title) {
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    return header;
}

TEST(ZuvaTitlebarMetricsSourceTests, HeaderBarAndSidebarFollowTheirWindow) {
    QWidget window;
    window.resize(720, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = headerRow(new QLabel(QStringLiteral("Sheet")));
    auto* sidebar = new QWidget;
    // A margin of the sidebar's own. It must survive each update: the top is worked out from 5 +
    // 10 plus the current clearance, giving 52, then 62, then 31, and does not grow from one
    // update to the next.
    sidebar->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(header);
    layout->addWidget(sidebar, 1);

    // Set up before the window publishes its metrics: the defaults first.
    ZuvaWindowDragArea* dragArea = zuvaUnifiedHeaderBar(header);
    zuvaSidebarTitlebarClearance(sidebar, 10);
    // Left is the leading clearance, right the horizontal padding of 14, top and bottom the
    // vertical padding of 8.
    EXPECT_EQ(header->contentsMargins(), QMargins(93, 8, 14, 8));
    EXPECT_EQ(sidebar->contentsMargins().top(), 5 + 10 + 37);

    // Created after the header bar and the sidebar were set up, so both must notice a source that
    // appears later and move from the defaults to the measured values.
    ZuvaTitlebarMetricsSource* source = zuvaUnifiedTitlebarWindow(&window, Mode::unifiedHeader, 16, 14);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ZuvaTitlebarMetricsSource::find(header), source);
    EXPECT_EQ(source->metrics(), (Metrics{93, 26, 33, 47, false}));
    EXPECT_EQ(sidebar->contentsMargins().top(), 5 + 10 + 47);
    EXPECT_EQ(header->minimumSizeHint().height(), 52);

    window.show();
    window.showFullScreen();
    flushEvents();
    EXPECT_EQ(header->contentsMargins(), QMargins(16, 8, 14, 8));
    EXPECT_EQ(sidebar->contentsMargins().top(), 5 + 10 + 16);
    window.showNormal();
    flushEvents();
    EXPECT_EQ(header->contentsMargins().left(), 93);

    ASSERT_NE(dragArea, nullptr);
    EXPECT_EQ(dragArea->objectName(), QStringLiteral("windowDragArea"));
    EXPECT_EQ(dragArea->geometry(), header->rect()) << "the drag area covers the whole row";
    // The point is in the stretch near the right end, where no child of the row lies, so the drag
    // area beneath receives it. Over the title the label would be found instead.
    EXPECT_EQ(header->childAt(header->width() - 20, header->height() / 2), dragArea) << "behind the row's children";
    EXPECT_EQ(zuvaUnifiedHeaderBar(header), dragArea) << "applying again reuses it";
}

// A crowded window never squeezes the row below its content: a tall action keeps its height and the row grows
// around it; a row of short content keeps the minimum height; a second call changes that minimum.
TEST(ZuvaTitlebarMetricsSourceTests, TheHeaderBarIsAtLeastItsMinimumAndNeverShorterThanItsContent) {
    // The row needs 20 + 16 + 10 = 46 px for the short action, so the minimum of 52 wins; for the
    // tall one it needs 48 + 16 + 10 = 74.
    for (const int actionHeight : {20, 48}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* action = new QWidget;
        action->setFixedSize(80, actionHeight);
        auto* header = headerRow(new QLabel(QStringLiteral("Sheet")));
        header->layout()->setContentsMargins(0, 5, 0, 5);  // the layout's own margins come on top of the padding
        header->layout()->addWidget(action);
        auto* content = new QWidget;
        content->setMinimumHeight(300);
        layout->addWidget(header);
        layout->addWidget(content, 1);
        zuvaUnifiedHeaderBar(header, 52, 14, 8);
        window.resize(600, 200);  // less than the content asks for
        window.show();
        flushEvents();
        const int expected = std::max(52, actionHeight + 2 * 8 + 2 * 5);
        EXPECT_EQ(header->height(), expected) << actionHeight;
        EXPECT_EQ(action->height(), actionHeight);

        // 90 is more than both 52 and 74, so the new minimum decides in either round.
        zuvaUnifiedHeaderBar(header, 90, 14, 8);
        flushEvents();
        EXPECT_EQ(header->height(), 90) << "the second call's minimum";
        // A strut added by each call would make the count 5, so the second call must change the
        // existing one.
        EXPECT_EQ(header->layout()->count(), 4) << "one strut: title, stretch, action and the strut";
    }
}

TEST(ZuvaTitlebarMetricsSourceTests, TheHeaderBarPaintsItsColourAndKeepsItsClearanceLeftInRightToLeft) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(400, 52);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Sheet"));
    auto* header = headerRow(title);
    layout->addWidget(header);
    zuvaUnifiedTitlebarWindow(&window);
    zuvaUnifiedHeaderBar(header, 52, 14, 8, Qt::red);
    window.show();
    flushEvents();
    // The row is 400 px wide and keeps 14 px free at its right end. The extra 1 is there because
    // QRect::right() names the last column inside the rectangle.
    EXPECT_EQ(title->geometry().right(), 400 - 14 - 1) << "the title leads from the right";
    // Rendered over black, so red can only come from the bar. The pixel at x = 5 lies inside the
    // 93 px kept free on the left, where no child of the row is placed.
    const QImage image = test::renderWidget(*header, Qt::black);
    EXPECT_TRUE(test::nearColor(image.pixelColor(5, 45), Qt::red)) << "the colour reaches under the clearance";
}

TEST(ZuvaTitlebarMetricsSourceTests, TheSourceFollowsItsRootIntoAnotherWindow) {
    QWidget first, second;
    // The source is set up on a child rather than on the window, so the window to observe is the
    // one the child is in at the time.
    auto* root = new QWidget(&first);
    ZuvaTitlebarMetricsSource* source = zuvaUnifiedTitlebarWindow(root, Mode::unifiedHeader);
    EXPECT_EQ(source->observer().observedWindow(), &first);
    // The change of parent is followed at once, without flushing events.
    root->setParent(&second);
    EXPECT_EQ(source->observer().observedWindow(), &second);
    EXPECT_EQ(markers(second).size(), 1) << "the new window is configured";
    // The old window changes first, which must not reach the source; the same change in the new
    // window must.
    first.setWindowState(Qt::WindowFullScreen);
    flushEvents();
    EXPECT_FALSE(source->metrics().isFullScreen);
    second.setWindowState(Qt::WindowFullScreen);
    flushEvents();
    EXPECT_TRUE(source->metrics().isFullScreen);
    // The source left with its root, so a lookup from the first window finds none and returns the
    // defaults, not the last values measured there.
    EXPECT_EQ(ZuvaTitlebarMetricsSource::metricsFor(&first), Metrics::defaults()) << "outside any source";
}

TEST(ZuvaTitlebarMetricsSourceTests, TheMenuBarSitsDirectlyBelowTheHeaderRow) {
    struct Case {
        const char* name;
        bool mainWindow;
        Mode mode;
    };
    for (const Case c :
         {Case{"window with a layout", false, Mode::unifiedHeader}, Case{"main window", true, Mode::unifiedHeader},
          Case{"full-height sidebar: left at the top", false, Mode::fullHeightSidebar}}) {
        std::unique_ptr<QWidget> window(c.mainWindow ? new QMainWindow : new QWidget);
        window->resize(600, 400);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = headerRow(new QLabel(QStringLiteral("Sheet")));
        column->addWidget(header);
        column->addWidget(new QWidget, 1);
        auto* menuBar = new QMenuBar;
        // A native menu bar would be drawn by the platform outside the window, and its position
        // inside could not be checked.
        menuBar->setNativeMenuBar(false);
        menuBar->addMenu(QStringLiteral("File"));
        // A main window has its own layout with a place for the menu bar, while a plain window
        // takes it through its layout's setMenuBar. In both branches the menu bar comes last,
        // after the window is shown, so it has to be moved when it arrives.
        if (auto* main = qobject_cast<QMainWindow*>(window.get())) {
            main->setCentralWidget(content);
            zuvaUnifiedTitlebarWindow(window.get(), c.mode);
            zuvaUnifiedHeaderBar(header);
            window->show();
            main->setMenuBar(menuBar);  // as a launcher does when the window first shows
        } else {
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(content);
            zuvaUnifiedTitlebarWindow(window.get(), c.mode);
            zuvaUnifiedHeaderBar(header);
            window->show();
            layout->setMenuBar(menuBar);
        }
        flushEvents();
        // Both layouts are brought up to date, the outer one before the column inside it, so the
        // positions read next are final.
        window->layout()->activate();
        column->activate();
        const QPoint headerTop = header->mapTo(window.get(), QPoint(0, 0));
        const QPoint menuTop = menuBar->mapTo(window.get(), QPoint(0, 0));
        // With a unified header the menu bar becomes the column's second item, right after the row
        // at index 0. In the sidebar mode it keeps its usual place at the top and pushes the row
        // down by its height.
        if (c.mode == Mode::unifiedHeader) {
            EXPECT_EQ(headerTop.y(), 0) << c.name;
            EXPECT_EQ(column->indexOf(menuBar), 1) << c.name;
            EXPECT_EQ(menuTop.y(), header->height()) << c.name;
            EXPECT_TRUE(menuBar->isVisible()) << c.name;
        } else {
            EXPECT_EQ(menuTop.y(), 0) << c.name;
            EXPECT_EQ(headerTop.y(), menuBar->height()) << c.name;
        }
    }
}

}  // namespace
}  // namespace zuva
