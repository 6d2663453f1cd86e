// The studio window on the offscreen platform: built once and kept, closing hides it with its document when there
// is a tray and quits when there is none, the question before unsaved edits are lost, the minimum size, a
// minimised window brought back, and a saved frame fitted to the screen when the window is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetStudioHeaderBar.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "app/ui/shell/SheetUnsavedEditsView.h"
#include "kit-ui/window/ZuvaWindowButtons.h"
#include "kit/platform/ZuvaParallel.h"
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
    controller.hasTray = [] { return true; };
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
    EXPECT_EQ(fixture.model.shown().metadata.title, "sales.csv");
}

// Edits `sales.csv`, opened in the fixture, so that closing or replacing it must ask first.
void edit(test::StudioFixture& fixture) {
    test::storeOf(fixture.model).clear();  // an edited document from before goes unasked
    test::syncFromStore(fixture.model);
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::storeOf(fixture.model).updateCell(0, 0, "edited");
    test::syncFromStore(fixture.model);
    ASSERT_TRUE(fixture.model.shown().metadata.isDirty);
}

QDialog* openQuestion(const QMainWindow& window) {
    return window.findChild<QDialog*>("unsavedEditsQuestion");
}

TEST_F(StudioWindowTests, WithoutATrayClosingQuitsAfterTheUnsavedEditsQuestion) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    bool tray = false;
    controller.hasTray = [&] { return tray; };
    QSignalSpy quits(&controller, &SheetStudioWindowController::quitRequested);
    controller.show();
    QMainWindow* window = controller.window();

    // Nothing unsaved: the close quits at once.
    window->close();
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(openQuestion(*window), nullptr);

    // Unsaved edits: the question comes first; Cancel keeps the window and the edits.
    edit(fixture);
    window->close();
    EXPECT_EQ(quits.count(), 1);
    QDialog* question = openQuestion(*window);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
    EXPECT_TRUE(question->isModal());
    EXPECT_TRUE(question->windowFlags().testFlag(Qt::FramelessWindowHint)) << "a sheet of the window";
    test::click(test::requiredPart<QAbstractButton>(*question, "unsavedEditsView.cancel"));
    EXPECT_EQ(quits.count(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(fixture.model.shown().metadata.isDirty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openQuestion(*window) == nullptr; }));

    // Escape is Cancel too.
    window->close();
    question = openQuestion(*window);
    ASSERT_NE(question, nullptr);
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_EQ(quits.count(), 1);
    // An answered question goes; its buttons answer no later one.
    QPointer<QAbstractButton> stale = test::requiredPart<QAbstractButton>(*question, "unsavedEditsView.discard");
    window->close();
    if (stale) test::click(stale);
    EXPECT_EQ(quits.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChildren<QDialog*>("unsavedEditsQuestion").size() == 1; }));

    // Discard: the studio quits.
    test::click(test::requiredPart<QAbstractButton>(*openQuestion(*window), "unsavedEditsView.discard"));
    EXPECT_EQ(quits.count(), 2);

    // With a tray the window only hides, edits and all, without a question.
    tray = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return openQuestion(*window) == nullptr; }));  // the answered one went
    EXPECT_EQ(quits.count(), 2);
    EXPECT_TRUE(fixture.model.shown().metadata.isDirty);
}

TEST_F(StudioWindowTests, TheUnsavedEditsQuestionBringsTheWindowUpAndEachButtonAnswers) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.hasTray = [] { return true; };
    test::writeFile(fixture.home.path() / "other.csv", "x,y\n1,2\n");
    const struct {
        const char* button;
        bool replaced;
        bool exportSheet;
    } cases[] = {
        {"unsavedEditsView.cancel", false, false},
        {"unsavedEditsView.discard", true, false},
        {"unsavedEditsView.export", false, true},
    };
    for (const auto& c : cases) {
        edit(fixture);
        fixture.model.perform(studioCommand::showExportSheet(false));
        if (controller.window()) controller.window()->hide();
        // A link while the window is hidden: the window comes up with the question over it.
        fixture.model.handleURLCommand(SheetURLCommand::openFile((fixture.home.path() / "other.csv").string()));
        QMainWindow* window = controller.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible()) << c.button;
        QDialog* question = openQuestion(*window);
        ASSERT_NE(question, nullptr) << c.button;
        EXPECT_EQ(test::requiredPart<QLabel>(*question, "unsavedEditsView.title")->text(),
                  QStringLiteral("“⁨sales.csv⁩” has unsaved edits"));
        test::click(test::requiredPart<QAbstractButton>(*question, c.button));
        EXPECT_TRUE(QTest::qWaitFor([&] { return openQuestion(*window) == nullptr; })) << c.button;
        if (c.replaced)
            EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.model.shown().metadata.title == "other.csv"; }))
                << c.button;
        else
            EXPECT_EQ(fixture.model.shown().metadata.title, "sales.csv") << c.button;
        EXPECT_EQ(fixture.model.exportChoices().showSheet, c.exportSheet) << c.button;
    }
}

TEST(SheetUnsavedEditsViewTests, TheQuestionSpeaksEnglishAndTurkish) {
    const struct {
        ZuvaLanguage language;
        QString title, message, discard, cancel, exportFirst;
    } cases[] = {
        {ZuvaLanguage::en, QStringLiteral("“⁨Satışlar.csv⁩” has unsaved edits"),
         QStringLiteral("Export the sheet to keep your edits, or discard them. Discarded edits cannot be brought "
                        "back."),
         "Discard", "Cancel", "Export…"},
        {ZuvaLanguage::tr, QStringLiteral("“⁨Satışlar.csv⁩” tablosunda kaydedilmemiş değişiklikler var"),
         QStringLiteral("Değişikliklerinizi korumak için tabloyu dışa aktarın ya da değişiklikleri atın. Atılan "
                        "değişiklikler geri getirilemez."),
         "Değişiklikleri At", "İptal", "Dışa Aktar…"},
    };
    for (const auto& c : cases) {
        SheetUnsavedEditsView view("Satışlar.csv", c.language);
        EXPECT_EQ(test::requiredPart<QLabel>(view, "unsavedEditsView.title")->text(), c.title);
        EXPECT_EQ(test::requiredPart<QLabel>(view, "unsavedEditsView.message")->text(), c.message);
        EXPECT_EQ(test::requiredPart<QAbstractButton>(view, "unsavedEditsView.discard")->text(), c.discard);
        EXPECT_EQ(test::requiredPart<QAbstractButton>(view, "unsavedEditsView.cancel")->text(), c.cancel);
        EXPECT_EQ(test::requiredPart<QAbstractButton>(view, "unsavedEditsView.export")->text(), c.exportFirst);
    }
}

// The quotes around the file name are the language's own, from its template, around the isolated name.
TEST(SheetUnsavedEditsViewTests, EachLanguageQuotesTheFileNameItsOwnWay) {
    const std::pair<ZuvaLanguage, const char*> cases[] = {
        {ZuvaLanguage::ja, "「⁨Satışlar.csv⁩」"},
        {ZuvaLanguage::zhHant, "「⁨Satışlar.csv⁩」"},
        {ZuvaLanguage::de, "„⁨Satışlar.csv⁩“"},
        {ZuvaLanguage::ru, "«⁨Satışlar.csv⁩»"},
        {ZuvaLanguage::fr, "«\u00A0⁨Satışlar.csv⁩\u00A0»"},
        {ZuvaLanguage::pl, "„⁨Satışlar.csv⁩”"},
    };
    for (const auto& [language, quoted] : cases) {
        SheetUnsavedEditsView view("Satışlar.csv", language);
        const QString title = test::requiredPart<QLabel>(view, "unsavedEditsView.title")->text();
        EXPECT_TRUE(title.contains(QString::fromUtf8(quoted))) << rawValue(language) << ": " << title.toStdString();
        EXPECT_FALSE(title.contains(QStringLiteral("has unsaved edits"))) << rawValue(language);
    }
}

// The engine's workers run below the GUI thread, so that the threads helping it paint win the CPU over long work.
TEST_F(StudioWindowTests, TheEnginesWorkersRunAtALowerPriorityThanTheGUIThread) {
    if (ZuvaParallel::threadCount() < 2) GTEST_SKIP() << "one thread: every part runs on the GUI thread";
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.show();
    const auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    const pid_t gui = gettid();
    const int guiNice = niceOfThisThread();
    if (guiNice >= 19) GTEST_SKIP() << "the tests already run at the least priority";
    std::mutex lock;
    std::condition_variable entered;
    std::set<pid_t> threads;
    std::vector<int> workerNices;
    ZuvaParallel::forRanges(ZuvaParallel::threadCount(), 1, [&](auto, auto, auto) {
        std::unique_lock guard(lock);
        threads.insert(gettid());
        if (gettid() != gui) workerNices.push_back(niceOfThisThread());
        // Each waiting thread holds one part, so the others go to a second thread: a worker runs at least one.
        entered.notify_all();
        entered.wait(guard, [&] { return threads.size() >= 2; });
    });
    ASSERT_FALSE(workerNices.empty());
    for (const int workerNice : workerNices) EXPECT_GT(workerNice, guiNice);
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

// The header row keeps one height with or without a document, and its controls share the window buttons' centre.
TEST_F(StudioWindowTests, TheHeaderKeepsItsHeightWithItsControlsOnTheWindowButtonsCentre) {
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.show();
    QMainWindow* window = controller.window();
    QWidget* header = test::requiredPart(*window, "studioHeader");
    const auto* buttons = window->findChild<ZuvaWindowButtons*>();
    ASSERT_TRUE(header && buttons);
    const auto centre = [window](const QWidget* widget) {
        return widget->mapTo(window, QPoint()).y() + widget->height() / 2.0;
    };
    EXPECT_EQ(centre(buttons), ZuvaWindowButtons::unifiedHeaderCenterY);
    for (const bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(fixture.open("sales.csv"));
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(header->mapTo(window, QPoint()).y(), 0);
        EXPECT_EQ(header->height(), SheetStudioHeaderBar::minHeight) << (open ? "with" : "without") << " a document";
        // Each control at its own height, or that of the header's tallest button beside it: none stretched to the
        // row's full height.
        int tallestButton = 0;
        for (const QAbstractButton* button : header->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(window)) tallestButton = std::max(tallestButton, button->sizeHint().height());
        for (const char* name : {"headerTitle", "headerOpen", "headerSettings", "creditsPill", "modeSwitcher"}) {
            const QWidget* control = test::requiredPart(*header, name);
            if (!control || !control->isVisibleTo(window)) continue;
            EXPECT_NEAR(centre(control), centre(buttons), 1) << name << (open ? " with" : " without") << " a document";
            EXPECT_LE(control->height(), std::max(control->sizeHint().height(), tallestButton)) << name;
        }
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

// The settings file is shared with other processes, which lock it while they write: a frame saved meanwhile is
// written once the lock goes, and the window does not wait for it.
TEST_F(StudioWindowTests, AFrameSavedWhileTheSettingsAreLockedLeavesTheWindowFree) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(screen.left() + 40, screen.top() + 50, 1120, 710);
    const std::filesystem::path file = defaults.filePath();
    std::filesystem::create_directories(file.parent_path());
    const auto lockPath = file.parent_path() / ("." + file.filename().string() + ".lock");
    QRect left;
    {
        SheetStudioWindowController controller(fixture.model, &defaults);
        controller.show();
        controller.window()->setGeometry(moved);
        left = controller.window()->geometry();
        // Another process's write, held until the window went on (or, should the window wait, for a while).
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        std::promise<void> wentOn;
        std::atomic<bool> released = false;
        std::thread other([lock, &released, wentOn = wentOn.get_future()] {
            (void)wentOn.wait_for(std::chrono::seconds(5));
            released = true;
            ::close(lock);
        });
        controller.saveFrame();
        EXPECT_FALSE(released) << "the window waited for the settings file";
        wentOn.set_value();
        other.join();
    }
    const auto saved = defaults.dictionary(SheetStudioWindowController::frameKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["x"], left.x());
    EXPECT_EQ((*saved)["y"], left.y());
    EXPECT_EQ((*saved)["width"], left.width());
    EXPECT_EQ((*saved)["height"], left.height());
}

// A settings file that cannot be written (a link loop at its path, which fails for root too) costs the frame
// only: moving, resizing and closing go on, and the failure is told once, not once per move.
TEST_F(StudioWindowTests, AFrameThatCannotBeSavedIsToldOnceAndTheWindowGoesOn) {
    const std::filesystem::path file = defaults.filePath();
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(file.filename(), file);
    SheetStudioWindowController controller(fixture.model, &defaults);
    controller.hasTray = [] { return true; };
    controller.show();
    QSignalSpy toasts(&fixture.model, &SheetStudioViewModel::toastChanged);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int i = 1; i <= 3; ++i) {
        controller.window()->setGeometry(screen.left() + 10 * i, screen.top() + 10 * i, 1100 + i, 700);
        EXPECT_NO_THROW(controller.saveFrame());
    }
    EXPECT_NO_THROW(controller.window()->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts.count(), 1);
    ASSERT_TRUE(fixture.model.toast().message());
    EXPECT_EQ(*fixture.model.toast().message(), "Settings could not be saved. Your changes last until you quit.");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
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
