// The studio window on the offscreen platform: built once and kept, closing hides it with its document, the
// minimum size, a minimised window brought back, and a saved frame fitted to the screen when the window is made.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

using test::part;

class StudioWindowTests : public ::testing::Test {
protected:
    test::StudioFixture fixture;
    ZuvaUserDefaults defaults{"com.velquorix.zuvatable.tests"};
};

TEST_F(StudioWindowTests, ClosingHidesAndShowBringsTheSameDocumentBack) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.show();
    QMainWindow* window = controller.window();
    ASSERT_TRUE(fixture.open("sales.csv"));
    QTest::mouseClick(part<QAbstractButton>(*window, "modeButton.sql"), Qt::LeftButton);
    QWidget* page = part<QStackedWidget>(*window, "workspaceStack")->currentWidget();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ZuvaTable — by Velquorix"));

    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(part<QStackedWidget>(*window, "workspaceStack")->currentWidget(), page);
    EXPECT_FALSE(part(*window, "welcomeView")->isVisibleTo(window));
    EXPECT_EQ(fixture.model.metadata().title, "sales.csv");
}

TEST_F(StudioWindowTests, TheWindowCannotBeMadeSmallerThanItsMinimum) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.show();
    QMainWindow* window = controller.window();
    for (const QSize asked : {QSize(300, 200), QSize(1059, 900), QSize(1400, 659)}) {
        window->resize(asked);
        EXPECT_EQ(window->size(), asked.expandedTo(SheetStudioWindowController::minimumSize)) << asked.width();
    }
}

TEST_F(StudioWindowTests, ShowBringsBackAMinimisedWindow) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.show();
    controller.window()->showMinimized();
    ASSERT_TRUE(controller.window()->isMinimized());
    controller.show();
    EXPECT_FALSE(controller.window()->isMinimized());
    EXPECT_TRUE(controller.window()->isVisible());
}

TEST_F(StudioWindowTests, ASavedFrameIsFittedToTheScreenWhenTheWindowIsMade) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect saved;
    };
    const std::vector<Case> cases = {
        {"far off to the right and below", QRect(screen.right() + 4000, screen.bottom() + 3000, 1100, 700)},
        {"far off to the left and above", QRect(screen.left() - 5000, screen.top() - 2000, 1100, 700)},
        {"below the minimum", QRect(screen.left() + 10, screen.top() + 10, 200, 100)},
    };
    for (const Case& c : cases) {
        defaults.setDictionary(
            SheetStudioWindowController::frameKey,
            {{"x", c.saved.x()}, {"y", c.saved.y()}, {"width", c.saved.width()}, {"height", c.saved.height()}});
        SheetStudioWindowController controller(fixture.model, &defaults);
        controller.show();
        const QRect frame = controller.window()->geometry();
        EXPECT_EQ(frame, SheetStudioWindowController::fittedFrame(c.saved, screen)) << c.name;
        EXPECT_TRUE(screen.intersects(frame)) << c.name;
        EXPECT_GE(frame.width(), SheetStudioWindowController::minimumSize.width()) << c.name;
        EXPECT_GE(frame.height(), SheetStudioWindowController::minimumSize.height()) << c.name;
    }
}

TEST_F(StudioWindowTests, AFrameMovedInOneRunOpensInTheNext) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(screen.left() + 20, screen.top() + 30, 1100, 700);
    QRect left;
    {
        SheetStudioWindowController controller(fixture.model, &defaults);
        controller.show();
        controller.window()->setGeometry(moved);
        left = controller.window()->geometry();
        // Saved once the moves settle, without a quit.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto saved = defaults.dictionary(SheetStudioWindowController::frameKey);
            return saved && (*saved)["width"] == left.width() && (*saved)["height"] == left.height() &&
                   (*saved)["x"] == left.x() && (*saved)["y"] == left.y();
        }));
    }
    SheetStudioWindowController next(fixture.model, &defaults);
    next.show();
    EXPECT_EQ(next.window()->geometry(), SheetStudioWindowController::fittedFrame(left, screen));
}

// A frame saved on a second screen stays there; one on no screen goes to the primary screen.
TEST(StudioWindowScreenTests, TheFrameIsFittedToTheScreenItLiesOn) {
    const QRect primary(0, 0, 1920, 1050), right(1920, 0, 2560, 1400), above(0, -1080, 1920, 1050);
    const QList<QRect> screens = {primary, right, above};
    struct Case {
        const char* name;
        std::optional<QRect> saved;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {"nothing saved", std::nullopt, primary},
        {"on the right screen", QRect(2100, 100, 1200, 800), right},
        {"mostly on the right screen", QRect(1500, 100, 1200, 800), right},
        {"mostly on the primary screen", QRect(1000, 100, 1200, 800), primary},
        {"on the screen above", QRect(100, -900, 1200, 700), above},
        {"on no screen", QRect(9000, 9000, 1200, 800), primary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetStudioWindowController::screenAreaFor(c.saved, screens, primary), c.expected) << c.name;
}

}  // namespace
}  // namespace zuva
