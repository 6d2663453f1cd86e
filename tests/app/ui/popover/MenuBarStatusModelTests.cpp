/*
 * Checks the tray's texts as plain values first, then the controller that shows them. The status
 * model turns a document flag, a row count and a file name into a symbol, title and tooltip; the
 * controller keeps such a status for the view model and draws its icon from one. No tray exists on
 * the offscreen platform, so clicks are passed straight to handleStatusClick(). Changes to the
 * sheet may reach the status through the event loop, so the checks wait for them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <clocale>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/popover/MenuBarSheetController.h"
#include "app/ui/popover/MenuBarStatusModel.h"

namespace zuva {
namespace {

TEST(MenuBarStatusModelTests, TitleSymbolAndTooltipFollowTheVisibleRows) {
    struct Case {
        bool hasDocument;
        std::size_t rows;
        MenuBarStatusModel expected;
    };
    // The title shortens the count while the tooltip keeps it whole: 999 stays as it is, 1000
    // becomes 1K, 13400 becomes 13K and 2500000 becomes 2.5M. An open document without visible
    // rows still has the title " 0"; an empty title means no document.
    const std::vector<Case> cases = {
        {false, 0, {"tablecells", "", "ZuvaTable"}},
        {true, 0, {"tablecells.fill", " 0", "ZuvaTable · sales.csv (0 rows)"}},
        {true, 742, {"tablecells.fill", " 742", "ZuvaTable · sales.csv (742 rows)"}},
        {true, 999, {"tablecells.fill", " 999", "ZuvaTable · sales.csv (999 rows)"}},
        {true, 1000, {"tablecells.fill", " 1K", "ZuvaTable · sales.csv (1000 rows)"}},
        {true, 13400, {"tablecells.fill", " 13K", "ZuvaTable · sales.csv (13400 rows)"}},
        {true, 999499, {"tablecells.fill", " 999K", "ZuvaTable · sales.csv (999499 rows)"}},
        {true, 2500000, {"tablecells.fill", " 2.5M", "ZuvaTable · sales.csv (2500000 rows)"}},
    };
    // A comma-decimal locale around it must not turn "2.5M" into "2,5M" once the studio holds LC_NUMERIC at C.
    test::ScopedLocale german({"de_DE.UTF-8", "de_DE.utf8"});
    std::setlocale(LC_NUMERIC, "C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(MenuBarStatusModel::make(c.hasDocument, c.rows, "sales.csv"), c.expected);
    }
}

// The whole array is compared, so the order of the entries counts as much as their words.
TEST(MenuBarStatusModelTests, MenuTitlesInBothLanguages) {
    EXPECT_EQ(MenuBarStatusModel::menuTitles(ZuvaLanguage::en),
              (std::array<std::string, 4>{"Open CSV / XLSX / JSONL…", "New Blank Sheet", "Open ZuvaTable Studio",
                                          "Quit ZuvaTable"}));
    EXPECT_EQ(MenuBarStatusModel::menuTitles(ZuvaLanguage::tr),
              (std::array<std::string, 4>{"CSV / XLSX / JSONL Aç…", "Yeni Boş Tablo", "ZuvaTable Stüdyoyu Aç",
                                          "ZuvaTable'ten Çık"}));
}

TEST(MenuBarSheetControllerTests, ThePopoverOpensUnderTheIconOrThePointerAndStaysOnScreen) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* name;
        QRect icon;
        QPoint pointer;
        QPoint expected;
    };
    // An empty icon rectangle means the place is unknown, and the pointer is used instead. The
    // popover is centred on its anchor and starts 4 below it: pointer (400, 10) gives x = 400 -
    // 170 = 230 and y = 14. At the right edge x stops at 1280 - 340 = 940, and at the left edge at
    // 0. Near the bottom the popover flips above the anchor rather than sliding up: 776 - 588 and
    // 795 - 607 are both 188.
    const std::vector<Case> cases = {
        {"under the icon", QRect(600, 0, 24, 24), {}, QPoint(441, 28)},
        {"panel at the bottom", QRect(600, 776, 24, 24), {}, QPoint(441, 588)},
        {"icon at the right edge", QRect(1262, 0, 18, 24), {}, QPoint(940, 28)},
        {"place unknown: at the pointer", QRect(), QPoint(400, 10), QPoint(230, 14)},
        {"pointer in the bottom-left corner", QRect(), QPoint(5, 795), QPoint(0, 607)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarSheetController::popoverPosition(c.icon, c.pointer, screen), c.expected) << c.name;
}

TEST(MenuBarSheetControllerTests, WithoutATrayNothingIsInstalledButThePopoverAndMenuStillWork) {
    test::StudioFixture fixture;
    int studioRequests = 0;
    MenuBarSheetController tray(fixture.model, [&] { ++studioRequests; });
    ASSERT_FALSE(MenuBarSheetController::trayAvailable());  // offscreen has no tray
    EXPECT_FALSE(tray.isInstalled());

    // Each opening builds the content anew.
    tray.handleStatusClick(QSystemTrayIcon::Trigger, {});
    ASSERT_TRUE(tray.isPopoverShown());
    // A QPointer turns null when its widget is deleted, which is how the test sees that closing
    // the popover really discards the content.
    QPointer<QWidget> firstContent = tray.popover()->findChild<QWidget*>("popoverView");
    ASSERT_TRUE(firstContent);
    tray.handleStatusClick(QSystemTrayIcon::Trigger, {});
    EXPECT_FALSE(tray.isPopoverShown());
    // The deletion may come after the click has returned, so the event loop runs until it has
    // happened; content found after the next click is then new.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstContent.isNull(); }));
    tray.handleStatusClick(QSystemTrayIcon::Trigger, {});
    EXPECT_NE(tray.popover()->findChild<QWidget*>("popoverView"), nullptr);

    // A right click closes the popover and opens the menu; "Open CSV…" asks for the studio before the dialog.
    tray.handleStatusClick(QSystemTrayIcon::Context, {});
    EXPECT_FALSE(tray.isPopoverShown());
    EXPECT_TRUE(tray.menu()->isVisible());
    // In the dark glass of the studio's chip menus, not the light stock menu.
    const QImage menu = tray.menu()->grab().toImage();
    // Samples one pixel near the right edge at half height; lightness runs from 0 to 255, so below
    // 90 is dark.
    EXPECT_LT(menu.pixelColor(menu.width() - 8, menu.height() / 2).lightness(), 90);
    tray.menu()->hide();
    tray.menu()->findChild<QAction*>("trayMenuOpen")->trigger();
    EXPECT_EQ(studioRequests, 1);
    EXPECT_EQ(fixture.platform->openDialogs, 1);

    // The status follows documents and searches (visible rows), and stops after tear-down.
    ASSERT_TRUE(fixture.open("sales.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.status().title.empty(); }));
    EXPECT_EQ(tray.status().symbolName, "tablecells.fill");
    test::storeOf(fixture.model).setSearchQuery("zzzz-no-row");
    test::syncFromStore(fixture.model);
    // The search matches no row, so the title goes to " 0" and not to the empty title of a missing
    // document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.status().title == " 0"; }));
    tray.tearDown();
    EXPECT_FALSE(tray.isPopoverShown());
    test::storeOf(fixture.model).setSearchQuery("");
    test::syncFromStore(fixture.model);
    // Clearing the search has brought rows back in the model, so a title that is still " 0" shows
    // that the controller no longer follows it.
    ASSERT_GT(fixture.model.shown().visibleRowCount, 0u);
    // Delivers updates that may still be queued, so that a late change to the status would show in
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(tray.status().title, " 0");
}

TEST(MenuBarSheetControllerTests, TheIconDrawsTheCountAsABadge) {
    const QIcon plain = MenuBarSheetController::drawIcon(MenuBarStatusModel::make(false, 0, ""));
    const QIcon badged = MenuBarSheetController::drawIcon(MenuBarStatusModel::make(true, 13400, "a.csv"));
    // Drawn at size 32, which the pixel position below relies on: (16, 28) is the middle column,
    // close to the bottom edge, and alpha 255 means fully opaque.
    const QImage plainImage = plain.pixmap(32).toImage();
    const QImage badgedImage = badged.pixmap(32).toImage();
    EXPECT_FALSE(plainImage.isNull());
    // The badge fills the lower part with its dark ground; without a title that part holds only the symbol.
    EXPECT_EQ(qAlpha(badgedImage.pixel(16, 28)), 255);
    EXPECT_NE(plainImage, badgedImage);
}

}  // namespace
}  // namespace zuva
