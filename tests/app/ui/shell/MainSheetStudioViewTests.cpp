/*
 * Drives the studio's main view and its window controller through Qt, and checks what a user would
 * see. The view tests share a fixture holding a model and a view on it. They send commands to the
 * model, or clicks and drag events to the view, then look widgets up by object name and compare
 * visibility, text, geometry or painted pixels. Opening a file, running a query and computing a
 * pivot finish later, so the tests wait for them before checking results. The last two tests stand
 * apart from that fixture and cover how a window frame is fitted, saved and restored.
 */
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDragEnterEvent>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QUrl>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/grid/SheetCellDelegate.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "app/ui/welcome/SheetRecentFileRow.h"
#include "app/ui/welcome/SheetRecentFilesCard.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::part;

// A fresh model and view for each test, with no document open at the start. Tests that need a
// document open one themselves.
class MainSheetStudioViewTests : public ::testing::Test {
protected:
    test::StudioFixture fixture;
    // Must stay below the fixture: members are built in order and destroyed in reverse, so the
    // model exists before the view takes it and outlives the view.
    MainSheetStudioView view{fixture.model};

    void SetUp() override {
        // Wider and taller than the 1060 by 660 minimum, so the layout is not squeezed unless a
        // test resizes the view.
        view.resize(1380, 860);
        view.show();
    }
    // False both for a hidden widget and for a name that matches nothing, so a false result alone
    // does not prove that the widget exists. Visibility is judged relative to the view, which
    // makes a widget inside a hidden parent count as hidden.
    bool shown(const char* name) const {
        QWidget* widget = part(view, name);
        return widget != nullptr && widget->isVisibleTo(&view);
    }
};

TEST_F(MainSheetStudioViewTests, WithoutADocumentEveryModeShowsTheWelcomeScreen) {
    for (SheetWorkspaceMode mode :
         {SheetWorkspaceMode::grid, SheetWorkspaceMode::sql, SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean}) {
        // The mode is changed on the model directly, because the mode buttons are hidden while no
        // document is open.
        fixture.model.perform(studioCommand::showWorkspace(mode));
        EXPECT_TRUE(shown("welcomeView"));
        EXPECT_FALSE(shown("workspaceStack"));
        EXPECT_FALSE(shown("modeButton.grid"));
        EXPECT_TRUE(shown("headerNewSheet"));
        EXPECT_FALSE(shown("headerExport"));
    }
}

TEST_F(MainSheetStudioViewTests, ADocumentShowsTheSwitcherExportAndItsWorkspace) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    EXPECT_FALSE(shown("welcomeView"));
    EXPECT_TRUE(shown("modeButton.sql"));
    EXPECT_TRUE(shown("headerExport"));
    EXPECT_FALSE(shown("headerNewSheet"));
    auto* stack = part<QStackedWidget>(view, "workspaceStack");
    // Kept as a pointer, so the last check can tell the same page from a new one built in its
    // place.
    QWidget* gridPage = stack->currentWidget();
    test::click(part<QAbstractButton>(view, "modeButton.sql"));
    EXPECT_EQ(fixture.model.workspaceMode(), SheetWorkspaceMode::sql);
    EXPECT_NE(stack->currentWidget(), gridPage);
    test::click(part<QAbstractButton>(view, "modeButton.grid"));
    EXPECT_EQ(stack->currentWidget(), gridPage);  // made once, switched back
}

TEST_F(MainSheetStudioViewTests, ProfileAndCleanProfilesOnlyWithoutProfiles) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::click(part<QAbstractButton>(view, "modeButton.clean"));
    EXPECT_EQ(fixture.model.workspaceMode(), SheetWorkspaceMode::clean);
    // Profiling may still be running or may already have ended when the click returns, so either
    // state proves that it was started.
    EXPECT_TRUE(fixture.model.session().isProfiling || !fixture.model.session().columnProfiles.empty());
}

TEST_F(MainSheetStudioViewTests, PivotRecomputesOnEveryClick) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::click(part<QAbstractButton>(view, "modeButton.pivot"));
    // The first result is awaited before the counter is connected. Otherwise the signal of the
    // first computation could be counted as the answer to the second click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.session().pivotResult.has_value(); }));
    int recomputed = 0;
    QObject::connect(&fixture.model, &SheetStudioViewModel::pivotChanged, [&] { ++recomputed; });
    // The pivot mode is already active here, so this click changes no mode and can raise the count
    // only by computing again.
    test::click(part<QAbstractButton>(view, "modeButton.pivot"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recomputed > 0; }));
}

TEST_F(MainSheetStudioViewTests, OnlyLocalFileDragsAreAccepted) {
    // One dragged payload and whether the view should take it. A single local file among the links
    // is enough, as the last case shows.
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QString text;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"text", {}, "a,b\n1,2", false},
        {"web link", {QUrl("https://example.com/a.csv")}, {}, false},
        {"file", {QUrl::fromLocalFile("/tmp/a.csv")}, {}, true},
        {"link then file", {QUrl("https://example.com/a.csv"), QUrl::fromLocalFile("/tmp/a.csv")}, {}, true},
    };
    for (const Case& c : cases) {
        // The event keeps only a pointer to this data, so the data must outlive the event. Both
        // live for one round of the loop.
        QMimeData data;
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(view.isDropTargeted(), c.accepted) << c.name;
        EXPECT_EQ(shown("dropHighlight"), c.accepted) << c.name;
        // Ends the drag, so that the next case does not start with the highlight of this one.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&view, &leave);
        EXPECT_FALSE(shown("dropHighlight")) << c.name;
    }
}

// While a file is dragged over the window its content recedes under an even veil, and the highlight's outline
// keeps to the middle: clear of the header and of the bar along the bottom edge, whose texts it would strike
// through.
TEST_F(MainSheetStudioViewTests, TheDropOutlineKeepsClearOfTheHeaderAndTheFooter) {
    // The welcome screen comes first, because the document opened in the second round stays open.
    for (const bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(fixture.open("sales.csv"));
        }
        // Lets the layout settle after the open, since the header and footer heights are read
        // below.
        QCoreApplication::processEvents();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/a.csv")});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QWidget* highlight = part(view, "dropHighlight");
        ASSERT_TRUE(highlight && highlight->isVisible());
        // Rendered alone onto a transparent image, so the pixels hold the highlight's own paint
        // and nothing of the content beneath it.
        QImage image(highlight->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        highlight->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QWidget* footer = part(view, open ? "gridWorkspace.footer" : "welcomeView.footer");
        const int header = part(view, "studioHeader")->height();
        // The reference colour, taken near the top edge at mid-width, where only the veil should
        // be. The alpha check after it makes sure that there is a veil at all: without it, an
        // unpainted header and footer would pass as even.
        const QColor veil = image.pixelColor(image.width() / 2, 1);
        EXPECT_GT(veil.alpha(), 0);
        // True when each pixel in the rows from top up to, but not including, bottom has exactly
        // the veil's colour. One pixel of the outline makes it false.
        const auto even = [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != veil) return false;
            return true;
        };
        const char* state = open ? "with a document" : "on the welcome screen";
        EXPECT_TRUE(even(0, header)) << "the header " << state;
        EXPECT_TRUE(even(image.height() - footer->height(), image.height())) << "the footer " << state;
        // The counterpart of the two checks above: something other than the veil must be painted
        // between header and footer, or a missing outline would pass.
        EXPECT_FALSE(even(header, image.height() - footer->height())) << "an outline " << state;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&view, &leave);
    }
}

// A drop on the window opens the last file dropped; the others are not opened.
TEST_F(MainSheetStudioViewTests, ADropOnTheWindowOpensTheLastFile) {
    const auto first = test::studioFixture("regional-sales.csv");
    const auto second = test::studioFixture("sales.csv");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first.string())),
                  QUrl::fromLocalFile(QString::fromStdString(second.string()))});
    // The enter event precedes the drop, in the order a real drag delivers them.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Looks for the path in the recent files, which serve here as the record of what was opened.
    const auto opened = [&](const std::filesystem::path& file) {
        const auto& recent = fixture.model.recentFiles().files();
        return std::find(recent.begin(), recent.end(), file) != recent.end();
    };
    // Waits for both conditions: the file is listed and no open is still under way. The checks on
    // the title, the columns and the other file therefore see the final state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(second) && !fixture.model.openInFlight().isLoading(); }));
    EXPECT_EQ(fixture.model.shown().metadata.title, second.filename().string());
    EXPECT_FALSE(opened(first));
    EXPECT_FALSE(fixture.model.shown().columns.empty());
}

// Each sheet is a window-modal dialog while its flag is set; however it is closed, the flag follows.
TEST_F(MainSheetStudioViewTests, SheetsAreWindowModalDialogsWhileTheirFlagIsSet) {
    // The settings card may refresh the model catalog: it reaches nothing beyond this machine.
    test::ScopedEnvironment catalog{"VELQUORIX_AI_MODELS_URL", "http://127.0.0.1:9/models.json"};
    // One sheet with the names of its parts, its flag in the model, the command that sets the flag
    // and the view's accessor for the dialog. The lambdas in the table capture nothing, which lets
    // them convert to the plain function pointer used here.
    struct Case {
        const char* dialog;
        const char* content;
        const char* closeButton;
        bool (*flag)(const SheetStudioViewModel&);
        SheetStudioCommand (*show)(bool);
        QDialog* (MainSheetStudioView::*shown)() const;
    };
    const std::vector<Case> cases = {
        {"exportSheet", "exportView", "exportView.cancel",
         [](const SheetStudioViewModel& m) { return m.exportChoices().showSheet; }, &studioCommand::showExportSheet,
         &MainSheetStudioView::exportSheet},
        {"settingsSheet", "settingsView", "settingsView.done",
         [](const SheetStudioViewModel& m) { return m.showSettingsSheet(); }, &studioCommand::showSettingsSheet,
         &MainSheetStudioView::settingsSheet},
    };
    for (const Case& c : cases) {
        // The accessor must give null before the sheet is shown and again after each way of
        // closing it, so a dialog left over from an earlier close would be noticed.
        EXPECT_EQ((view.*c.shown)(), nullptr) << c.dialog;
        fixture.model.perform(c.show(true));
        QDialog* dialog = (view.*c.shown)();
        ASSERT_NE(dialog, nullptr) << c.dialog;
        EXPECT_EQ(dialog->objectName(), QString::fromLatin1(c.dialog));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << c.dialog;
        // No window manager's title bar over the sheet's own look.
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) << c.dialog;
        EXPECT_TRUE(dialog->isVisible()) << c.dialog;
        ASSERT_NE(part(*dialog, c.content), nullptr) << c.dialog;
        // First way to close: the sheet's own button. The flag and the accessor are checked right
        // after the click, with no wait in between.
        test::click(part<QAbstractButton>(*dialog, c.closeButton));
        EXPECT_FALSE(c.flag(fixture.model)) << c.dialog;
        EXPECT_EQ((view.*c.shown)(), nullptr) << c.dialog;

        // Escape or the window's close button.
        fixture.model.perform(c.show(true));
        ASSERT_NE((view.*c.shown)(), nullptr) << c.dialog;
        (view.*c.shown)()->reject();
        EXPECT_FALSE(c.flag(fixture.model)) << c.dialog;
        EXPECT_EQ((view.*c.shown)(), nullptr) << c.dialog;
    }
    // The header's export button shows only with a document open, so one is opened before clicking
    // it. The loop above could show the sheet without a document because it used the command.
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::click(part<QAbstractButton>(view, "headerExport"));
    ASSERT_NE(view.exportSheet(), nullptr);
    EXPECT_EQ(view.exportSheet()->size(), QSize(540, 290));
}

// Figures follow the chosen language wherever the views write them: a German window writes a decimal comma.
TEST_F(MainSheetStudioViewTests, FiguresFollowTheChosenLanguage) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    fixture.model.setSQLText("SELECT * FROM sheet;");
    // The result line holds the query's time in milliseconds, which is the figure examined below.
    ASSERT_TRUE(test::finish(fixture.model.perform({SheetStudioCommandKind::runQuery})));
    // Matches a digit, a comma, a digit and the unit, as in "1,2 ms". A comma that groups
    // thousands in a row count does not match, because no unit follows it.
    const QRegularExpression decimalComma(QStringLiteral("\\d,\\d ms"));
    // English comes second, which checks the switch back as well and leaves the process on English
    // number formats for the tests that follow.
    for (const auto& [language, comma] : {std::pair{ZuvaLanguage::de, true}, std::pair{ZuvaLanguage::en, false}}) {
        fixture.model.setLanguage(language);
        const QString line = part<QLabel>(view, "sqlWorkbench.resultLine")->text();
        EXPECT_EQ(line.contains(decimalComma), comma) << line.toStdString();
        // A default-constructed QLocale takes the application's default locale, so this shows that
        // the switch reaches beyond the view's own labels.
        EXPECT_EQ(QLocale().decimalPoint() == QStringLiteral(","), comma);
    }
}

// A switch in the studio makes Han take the chosen language's forms at once, in the grid's cells as in its labels.
TEST_F(MainSheetStudioViewTests, HanFollowsTheChosenLanguage) {
    // Lays out a single Han character and reads the family of the font that really drew it. The
    // QFont would only name the family asked for, not the one chosen by fallback. The result is
    // empty unless exactly one glyph run comes out, and an empty name fails the comparisons.
    const auto drawnBy = [](const QFont& font) {
        QTextLayout layout(QStringLiteral("骨"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // In lower case, as Qt names a family it reached through a substitution.
        return runs.size() == 1 ? runs.front().rawFont().familyName().toLower() : QString();
    };
    const std::pair<ZuvaLanguage, const char*> cases[] = {
        {ZuvaLanguage::zhHans, "sc"}, {ZuvaLanguage::ja, "jp"}, {ZuvaLanguage::zhHant, "tc"}};
    for (const auto& [language, region] : cases) {
        fixture.model.setLanguage(language);
        // For Japanese, for example, the cell must be drawn by "noto sans mono cjk jp" and the
        // button by "noto sans cjk jp".
        EXPECT_EQ(drawnBy(SheetCellDelegate::cellFont()), QStringLiteral("noto sans mono cjk ") + region);
        EXPECT_EQ(drawnBy(part<QAbstractButton>(view, "headerOpen")->font()),
                  QStringLiteral("noto sans cjk ") + region);
    }
    fixture.model.setLanguage(ZuvaLanguage::en);
}

// No document is open, so the mode button is hidden here, yet its text must follow the language
// all the same.
TEST_F(MainSheetStudioViewTests, TurkishTexts) {
    fixture.model.setLanguage(ZuvaLanguage::tr);
    EXPECT_EQ(part<QAbstractButton>(view, "headerNewSheet")->text(), QStringLiteral("Boş Tablo"));
    EXPECT_EQ(part<QAbstractButton>(view, "headerOpen")->text(), QStringLiteral("Aç"));
    EXPECT_EQ(part<QAbstractButton>(view, "modeButton.sql")->text(), QStringLiteral("SQL & AI"));
    EXPECT_EQ(part<QAbstractButton>(view, "headerSettings")->toolTip(), QStringLiteral("Ayarlar"));
}

// At the window's minimum size every mode fits in English, Turkish and Arabic, with a query's result shown and
// with a full list of recent files on the welcome screen, every one of them in view.
TEST_F(MainSheetStudioViewTests, EveryModeFitsTheMinimumWindowInEveryLanguage) {
    const QSize minimum = SheetStudioWindowController::minimumSize;
    for (std::size_t index = 0; index < SheetStudioViewModel::recentFileLimit; ++index) {
        const auto file = fixture.home.path() / ("recent-file-with-a-long-name-" + std::to_string(index) + ".csv");
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the file is opened. The index in the name makes each path different, giving
        // the list as many entries as its limit.
        std::ofstream(file) << "a,b\n1,2\n";
        ASSERT_TRUE(test::finish(fixture.model.perform(studioCommand::openFile(file))));
    }
    ASSERT_EQ(fixture.model.recentFiles().files().size(), SheetStudioViewModel::recentFileLimit);
    for (const ZuvaLanguage language : {ZuvaLanguage::en, ZuvaLanguage::tr, ZuvaLanguage::ar}) {
        fixture.model.setLanguage(language);
        applyZuvaLanguage(view, language);
        // Returns to the welcome screen: a file is open at this point in each round, either the
        // last one from the loop above or the one opened at the end of the previous round.
        fixture.model.perform({SheetStudioCommandKind::closeSheet});
        view.resize(minimum);
        QCoreApplication::processEvents();
        // The least size the layout asks for with the current texts. If it exceeded the window's
        // minimum, something would be cut or the window forced to grow.
        const QSize welcome = view.minimumSizeHint();
        EXPECT_LE(welcome.width(), minimum.width()) << rawValue(language);
        EXPECT_LE(welcome.height(), minimum.height()) << rawValue(language) << " welcome";
        // The viewport is the part of the scroll area that can be seen, so a row wholly inside its
        // rectangle needs no scrolling.
        const QWidget* recentView = part<QScrollArea>(view, "welcomeView.recentScroll")->viewport();
        const auto rows = part<SheetRecentFilesCard>(view, "welcomeRecentFiles")->rows();
        ASSERT_EQ(rows.size(), SheetStudioViewModel::recentFileLimit);
        for (const SheetRecentFileRow* row : rows)
            EXPECT_TRUE(recentView->rect().contains(QRect(row->mapTo(recentView, QPoint()), row->size())))
                << rawValue(language) << " " << row->fileName().toStdString();
        // The header is never squeezed: its buttons keep their height.
        for (const QAbstractButton* button : part(view, "studioHeader")->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&view)) {
                EXPECT_GE(button->height(), button->sizeHint().height())
                    << rawValue(language) << " " << button->objectName().toStdString();
            }

        ASSERT_TRUE(fixture.open("sales.csv"));
        // Run before the modes are visited, so the SQL workspace is measured with a result in it.
        fixture.model.setSQLText("SELECT * FROM sheet;");
        ASSERT_TRUE(test::finish(fixture.model.perform({SheetStudioCommandKind::runQuery})));
        for (const SheetWorkspaceMode mode : {SheetWorkspaceMode::grid, SheetWorkspaceMode::sql,
                                              SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean}) {
            fixture.model.perform(studioCommand::showWorkspace(mode));
            // Waits for profiling to end, so that the size is measured on settled content.
            test::processEventsUntil([&] { return !fixture.model.session().isProfiling; });
            QCoreApplication::processEvents();
            const QSize needed = view.minimumSizeHint();
            EXPECT_LE(needed.width(), minimum.width()) << rawValue(language) << " " << rawValue(mode);
            EXPECT_LE(needed.height(), minimum.height()) << rawValue(language) << " " << rawValue(mode);
        }
    }
}

// A frame is first raised to the minimum size, then moved until it lies on the screen. With no
// saved frame, 1380 by 860 is centred on 1440 by 900: (1440 - 1380) / 2 = 30 and (900 - 860) / 2 =
// 20. A frame too far right and down stops at 1440 - 1200 = 240 and 900 - 700 = 200, one too far
// left and up at 0, 0. A frame of 300 by 200 grows to 1060 by 660 and keeps its corner, since it
// still fits there.
TEST(SheetStudioWindowFrameTests, SavedFramesAreFittedToTheScreenAndTheMinimum) {
    const QRect screen(0, 0, 1440, 900);
    struct Case {
        const char* name;
        std::optional<QRect> saved;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {"nothing saved: centred", std::nullopt, QRect(30, 20, 1380, 860)},
        {"inside", QRect(10, 20, 1200, 700), QRect(10, 20, 1200, 700)},
        {"off screen to the right", QRect(5000, 3000, 1200, 700), QRect(240, 200, 1200, 700)},
        {"off screen to the left", QRect(-4000, -100, 1200, 700), QRect(0, 0, 1200, 700)},
        {"below the minimum", QRect(10, 10, 300, 200), QRect(10, 10, 1060, 660)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SheetStudioWindowController::fittedFrame(c.saved, screen), c.expected) << c.name;
    }
}

TEST(SheetStudioWindowTests, BuiltOnceClosingHidesAndTheFrameIsKept) {
    test::StudioFixture fixture;
    ZuvaUserDefaults& defaults = ZuvaUserDefaults::standard();
    {
        // Lives in its own block, so it is gone before the second controller reads the saved
        // frame, as after a restart. The two share only the model and the defaults.
        SheetStudioWindowController controller(fixture.model, &defaults);
        controller.hasTray = [] { return true; };  // closing hides only while a tray can bring it back
        // The window is built by the first show, not by the constructor.
        EXPECT_EQ(controller.window(), nullptr);
        controller.show();
        QMainWindow* window = controller.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QStringLiteral("studioWindow"));
        EXPECT_GE(window->minimumWidth(), 1060);
        EXPECT_GE(window->minimumHeight(), 660);
        window->close();
        EXPECT_FALSE(window->isVisible());
        controller.show();
        // The same pointer proves that closing only hid the window and that showing it again built
        // no second one.
        EXPECT_EQ(controller.window(), window);
        EXPECT_TRUE(window->isVisible());
        window->setGeometry(40, 50, 1100, 700);
        controller.saveFrame();
    }
    const auto saved = defaults.dictionary(SheetStudioWindowController::frameKey);
    ASSERT_TRUE(saved.has_value());
    const QRect savedFrame((*saved)["x"].get<int>(), (*saved)["y"].get<int>(), (*saved)["width"].get<int>(),
                           (*saved)["height"].get<int>());
    // Only the size is compared with the values set above, not the position.
    EXPECT_EQ(savedFrame.size(), QSize(1100, 700));
    SheetStudioWindowController next(fixture.model, &defaults);
    next.show();
    // The expected size goes through the same fitting as the restored window, because the screen
    // running the test may be too small for the saved frame.
    EXPECT_EQ(next.window()->size(), SheetStudioWindowController::fittedFrame(
                                         savedFrame, QGuiApplication::primaryScreen()->availableGeometry())
                                         .size());
}

}  // namespace
}  // namespace zuva
