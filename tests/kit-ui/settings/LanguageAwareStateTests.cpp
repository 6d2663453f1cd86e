/*
 * Covers the counter that tells views the language has changed, and the thin progress bar. A
 * language notification does not raise the counter on the spot; it queues a call that the event
 * loop runs later on the GUI thread. The tests therefore post first, then process events, then
 * read the counter. The bar is checked twice, by the width it computes and by the pixels it
 * paints.
 */
#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "kit-ui/settings/ZuvaCompactProgressBar.h"
#include "kit-ui/settings/ZuvaLanguageAwareUIState.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

void postLanguageChange() {
    ZuvaNotificationCenter::shared().post(zuvaLanguageDidChange);
}

TEST(LanguageAwareUIState, EachNotificationAddsOneLaterOnTheGUIThread) {
    ZuvaLanguageAwareUIState state;
    postLanguageChange();
    EXPECT_EQ(state.languageRevision(), 0) << "never inside the notification";
    // Two posts before the loop runs are not merged into one, so the counter goes from 0 straight
    // to 2.
    postLanguageChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(state.languageRevision(), 2);

    // A post from another thread lands on the GUI thread.
    std::thread poster(postLanguageChange);
    // After the join the post itself is over, and what is left is the call it queued for this
    // thread, which the wait below runs.
    poster.join();
    EXPECT_TRUE(test::processEventsUntil([&] { return state.languageRevision() == 3; }));
}

TEST(LanguageAwareUIState, AStateDestroyedBeforeItsCallRunsIsNotTouched) {
    ZuvaLanguageAwareUIState survivor;
    auto gone = std::make_unique<ZuvaLanguageAwareUIState>();
    int goneChanges = 0;
    QObject::connect(gone.get(), &ZuvaLanguageAwareUIState::languageRevisionChanged, [&] { ++goneChanges; });
    postLanguageChange();
    // Destroyed after the post but before the loop runs, so its call is still pending at this
    // point. That call must not raise the signal counted above, while the survivor still gets its
    // own.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(survivor.languageRevision(), 1);
    EXPECT_EQ(goneChanges, 0);
    // Unregistered: later posts reach only the survivor.
    postLanguageChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(survivor.languageRevision(), 2);
}

TEST(CompactProgressBar, FillWidths) {
    struct Case {
        double ratio;
        double width;
        double fill;
    };
    // The fill is ratio times width, with the ratio held between 0 and 1. A positive ratio gets at
    // least 4: 0.001 of 200 is 0.2 and becomes 4. The track's width is the last limit, so on a
    // track of 3 that minimum shrinks to 3.
    const Case cases[] = {
        {0.001, 200, 4},  // a tiny spend stays visible
        {0.5, 200, 100}, {1.7, 200, 200},        {-1, 200, 0},
        {0, 200, 0},     {std::nan(""), 200, 0}, {0.01, 3, 3},  // never wider than the track
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ZuvaCompactProgressBar::fillWidth(c.ratio, c.width), c.fill) << c.ratio << " " << c.width;
}

TEST(CompactProgressBar, PaintsTheFillFromTheLeadingEdgeOverTheTrack) {
    const QColor tint = ZuvaGlassTokens::danger;
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ZuvaCompactProgressBar bar(0.25, tint);
        bar.setLayoutDirection(direction);
        bar.resize(200, ZuvaCompactProgressBar::barHeight);
        const QImage image = test::renderWidget(bar, Qt::black);
        const int y = ZuvaCompactProgressBar::barHeight / 2;
        // A quarter of 200 is a fill 50 wide. From the left it covers 0 to 50, with 25 in its
        // middle; from the right it covers 150 to 200, with 175 in its middle. Each sample point
        // is thus inside for one direction and outside for the other.
        const int inside = direction == Qt::LeftToRight ? 25 : 175;
        const int outside = direction == Qt::LeftToRight ? 175 : 25;
        EXPECT_TRUE(test::nearColor(image.pixelColor(inside, y), tint, 2)) << direction;
        EXPECT_FALSE(test::nearColor(image.pixelColor(outside, y), tint, 40)) << direction;
        // The widget is rendered over black, so any other color at this point has to come from the
        // track.
        EXPECT_NE(image.pixelColor(outside, y), QColor(Qt::black)) << "the track is drawn";
    }
}

}  // namespace
}  // namespace zuva
