#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// The area's own bars are off; thin bars float over the viewport's trailing and bottom edges, show while the
// content scrolls and hide after a pause; moving one scrolls the area.
TEST(ZuvaOverlayScrollBarsTests, ThinBarsOverTheViewportThatHideThemselves) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QScrollArea area;
        area.setLayoutDirection(direction);
        auto* content = new QWidget;
        content->setFixedSize(900, 2000);
        area.setWidget(content);
        ZuvaOverlayScrollBars* bars = ZuvaOverlayScrollBars::attach(area);
        EXPECT_EQ(ZuvaOverlayScrollBars::attach(area), bars) << "one set per area";
        area.resize(400, 300);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The pointer away from the window: a bar under it stays shown.
        QCursor::setPos(area.mapToGlobal(QPoint(area.width() + 200, area.height() + 200)));
        EXPECT_FALSE(area.verticalScrollBar()->isVisible());
        EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
        EXPECT_EQ(area.viewport()->width(), area.contentsRect().width()) << "the bars take no room from the content";
        // Hidden after a pause (the pointer may have entered the window as it was shown).
        ASSERT_TRUE(test::processEventsUntil([&] { return !bars->vertical()->isVisible(); },
                                             ZuvaOverlayScrollBars::idleMs * 4));

        area.verticalScrollBar()->setValue(500);
        ASSERT_TRUE(bars->vertical()->isVisible());
        ASSERT_TRUE(bars->horizontal()->isVisible());
        const QRect vertical = bars->vertical()->geometry();
        EXPECT_EQ(vertical.width(), ZuvaOverlayScrollBars::thickness);
        EXPECT_EQ(direction == Qt::LeftToRight ? vertical.right() : vertical.left(),
                  direction == Qt::LeftToRight ? area.viewport()->geometry().right()
                                               : area.viewport()->geometry().left());
        EXPECT_EQ(bars->horizontal()->geometry().height(), ZuvaOverlayScrollBars::thickness);
        EXPECT_EQ(bars->vertical()->value(), 500);

        bars->vertical()->setValue(800);
        EXPECT_EQ(area.verticalScrollBar()->value(), 800);

        EXPECT_TRUE(test::processEventsUntil([&] { return !bars->vertical()->isVisible(); },
                                             ZuvaOverlayScrollBars::idleMs * 4));
        EXPECT_FALSE(bars->horizontal()->isVisible());
    }
}

}  // namespace
}  // namespace zuva
