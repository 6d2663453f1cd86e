/*
 * Drives the tray item from the outside, as a desktop would: calls go through the shared tray host
 * to the controller, and the results are read from its popover, menu, icon and the model. It is
 * one long scenario, so each step relies on the state left by the one before, including the
 * running count of studio requests.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include "ProgramTestSupport.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/ui/popover/MenuBarSheetController.h"
#include "support/TestSupport.h"

namespace zuva::test {

extern TrayHost* sharedTrayHost;

namespace {

QStringList menuTitles(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) titles << action->text();
    return titles;
}

TEST(MenuBarSheetTrayTests, TheItemAppearsClicksToggleThePopoverAndOpenTheMenu) {
    // The host pointer is null when the private bus or the host did not come up, and without
    // DISPLAY the platform is offscreen.
    if (!sharedTrayHost || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display and the stand-in tray host";
    ScopedHome home;
    SheetStudioViewModel model(std::make_shared<FakeAssistant>(), std::make_shared<RecordingPlatform>());
    model.setLanguage(ZuvaLanguage::en);
    int studioRequests = 0;
    // The callback refers to studioRequests, so the counter must outlive the controller.
    MenuBarSheetController tray(model, [&] { ++studioRequests; });
    ASSERT_TRUE(tray.isInstalled());
    ASSERT_TRUE(QTest::qWaitFor([] { return !sharedTrayHost->items().isEmpty(); }, 10000));
    const QString item = sharedTrayHost->items().last();
    EXPECT_EQ(tray.trayIcon()->toolTip().toStdString(), "ZuvaTable");

    // Left click opens the popover with fresh content; a second closes it.
    sharedTrayHost->callItem(item, "Activate", 20, 20);
    // Host calls take effect through the event loop, so the state is polled for up to 10 seconds
    // rather than read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.isPopoverShown(); }, 10000));
    EXPECT_EQ(tray.popover()->size(), QSize(340, 184));
    EXPECT_NE(tray.popover()->findChild<QWidget*>("popoverView"), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(tray.popover()->geometry()));
    sharedTrayHost->callItem(item, "Activate", 20, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.isPopoverShown(); }, 10000));

    // Right click: the menu, in the current language.
    sharedTrayHost->callItem(item, "ContextMenu", 20, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.menu()->isVisible(); }, 10000));
    EXPECT_EQ(menuTitles(*tray.menu()),
              (QStringList{"Open CSV / XLSX / JSONL…", "New Blank Sheet", "Open ZuvaTable Studio", "Quit ZuvaTable"}));
    // Hidden before the next request; otherwise the wait for a visible menu would pass at once on
    // the old one.
    tray.menu()->hide();
    model.setLanguage(ZuvaLanguage::tr);
    sharedTrayHost->callItem(item, "ContextMenu", 20, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.menu()->isVisible(); }, 10000));
    EXPECT_EQ(menuTitles(*tray.menu()),
              (QStringList{"CSV / XLSX / JSONL Aç…", "Yeni Boş Tablo", "ZuvaTable Stüdyoyu Aç", "ZuvaTable'ten Çık"}));
    tray.menu()->hide();

    // Ctrl+click opens the menu, not the popover.
    tray.handleStatusClick(QSystemTrayIcon::Trigger, Qt::ControlModifier);
    EXPECT_TRUE(tray.menu()->isVisible());
    EXPECT_FALSE(tray.isPopoverShown());
    tray.menu()->hide();

    model.setLanguage(ZuvaLanguage::en);
    // "New Blank Sheet" asks for the studio, then makes the sheet; the icon follows the document.
    tray.menu()->findChild<QAction*>("trayMenuNew")->trigger();
    // The trigger runs its handlers before returning, so the count is already 1; the tooltip is
    // waited for because it may change later.
    EXPECT_EQ(studioRequests, 1);
    ASSERT_FALSE(model.shown().columns.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.trayIcon()->toolTip() != "ZuvaTable"; }));
    EXPECT_EQ(tray.trayIcon()->toolTip().toStdString(), "ZuvaTable · Untitled.csv (20 rows)");
    // The title carries the same row count as the tooltip, after a leading space.
    EXPECT_EQ(tray.status().title, " 20");

    // The popover's Studio button closes it and asks for the studio.
    sharedTrayHost->callItem(item, "Activate", 20, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.isPopoverShown(); }, 10000));
    auto* studio = tray.popover()->findChild<QAbstractButton*>("popoverView.studio");
    ASSERT_NE(studio, nullptr);
    studio->click();
    EXPECT_FALSE(tray.isPopoverShown());
    // One request from the menu action plus one from this button.
    EXPECT_EQ(studioRequests, 2);

    tray.tearDown();
    EXPECT_FALSE(tray.isInstalled());
    // The item's name was taken at the start, so the host can still be asked about it after the
    // teardown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sharedTrayHost->isRegistered(item); }, 10000));
}

}  // namespace
}  // namespace zuva::test
