/*
 * Renders brand mark widgets to images and compares their pixels with a reference painted
 * directly, or with a bare emblem widget of the same size. A mark shows either the suite mark or a
 * child widget named appEmblem, and shownApp is empty in the first case. For the current app style
 * the choice follows the main bundle, which is shared state, so the test that swaps it puts the
 * former one back.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "kit-ui/brand/ZuvaAppEmblem.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/brand/ZuvaEmblemRenderer.h"
#include "kit/platform/ZuvaBundle.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using A = ZuvaAppIdentity;

// Paints the reference without a widget. The fill matters because a new QImage holds uninitialised
// pixels, which would show wherever the mark paints nothing.
QImage suiteMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ZuvaBrandMark::paintSuiteMark(painter, size, size);
    return image;
}

TEST(ZuvaBrandMarkTests, SuiteMarkCornersScaleWithTheSize) {
    struct Case {
        int size;
        // At 64 the corner's y is 3.93: row 2 ends at 3, above it, and row 6 starts below it. At
        // 32 the y is 1.965, and rows 0 and 3 keep clear of it likewise.
        QPoint inside, outside;  // just below and just above the first corner of the top-right piece
    };
    // The corner sits at (31.95, 3.93) of 64, so at (15.975, 1.965) of 32.
    for (const Case& c : {Case{64, {32, 6}, {32, 2}}, Case{32, {16, 3}, {16, 0}}}) {
        ZuvaBrandMark mark(c.size, ZuvaBrandMarkStyle::velquorSuite());
        const QImage image = test::renderWidget(mark);
        EXPECT_EQ(image, suiteMark(c.size)) << c.size;
        EXPECT_GT(qAlpha(image.pixel(c.inside)), 200) << c.size;
        EXPECT_EQ(qAlpha(image.pixel(c.outside)), 0) << c.size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.size;
        const QColor base = image.pixelColor(c.inside);
        EXPECT_GT(base.red(), 220) << "silver, near white at the top";
        EXPECT_FALSE(mark.shownApp().has_value());
    }
    // The left piece's lowest corner, (13.71, 59.01) of 64.
    const QImage large = suiteMark(64);
    EXPECT_GT(qAlpha(large.pixel(12, 57)), 200);
    EXPECT_EQ(qAlpha(large.pixel(13, 62)), 0);
}

TEST(ZuvaBrandMarkTests, CurrentAppIsThisProductsEmblemAndTheSuiteMarkForAnUnknownProgram) {
    const ZuvaBundle own = ZuvaBundle::main();
    {
        ZuvaBrandMark mark(58, ZuvaBrandMarkStyle::currentApp());
        EXPECT_EQ(mark.shownApp(), A::zuvaTable);
        auto* emblem = mark.findChild<ZuvaAppEmblem*>("appEmblem");
        ASSERT_NE(emblem, nullptr);
        EXPECT_EQ(emblem->app(), A::zuvaTable);
        EXPECT_FALSE(emblem->asTemplate());
        ZuvaAppEmblem direct(A::zuvaTable, 58, false);
        EXPECT_EQ(test::renderWidget(mark), test::renderWidget(direct));
    }
    // A copy that differs in name and identifier alone, so the fall back to the suite mark rests
    // on those two.
    ZuvaBundle stranger = own;
    stranger.name = "Nothing Known";
    stranger.identifier = "org.example.nothingknown";
    ZuvaBundle::setMain(stranger);
    {
        ZuvaBrandMark mark(58, ZuvaBrandMarkStyle::currentApp());
        EXPECT_FALSE(mark.shownApp().has_value());
        EXPECT_EQ(mark.findChild<ZuvaAppEmblem*>(), nullptr);
        EXPECT_EQ(test::renderWidget(mark), suiteMark(58));
    }
    // Reached even when a check above fails, since EXPECT carries on; an ASSERT after the swap
    // could return early and leave the stranger to later tests.
    ZuvaBundle::setMain(own);
}

TEST(ZuvaBrandMarkTests, AppStyleShowsThatEmblemAsAnOrdinaryImage) {
    ZuvaBrandMark mark(32, ZuvaBrandMarkStyle::app(A::zuvaSeeker));
    EXPECT_EQ(mark.objectName(), "brandMark");
    EXPECT_EQ(mark.size(), QSize(32, 32));
    auto* emblem = mark.findChild<ZuvaAppEmblem*>("appEmblem");
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(emblem->app(), A::zuvaSeeker);
    EXPECT_FALSE(emblem->asTemplate());
}

TEST(ZuvaBrandMarkTests, TemplateEmblemIsItsAlphaInTheTextColour) {
    const QColor amber(255, 179, 64);
    ZuvaAppEmblem tinted(A::zuvaSibyl, 48, true);
    QPalette palette = tinted.palette();
    palette.setColor(QPalette::WindowText, amber);
    tinted.setPalette(palette);
    ZuvaAppEmblem plain(A::zuvaSibyl, 48, false);
    EXPECT_EQ(tinted.size(), QSize(48, 48));

    const QImage tintedImage = test::renderWidget(tinted);
    const QImage plainImage = test::renderWidget(plain);
    int opaque = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int alpha = qAlpha(plainImage.pixel(x, y));
            ASSERT_NEAR(qAlpha(tintedImage.pixel(x, y)), alpha, 1) << x << "," << y;
            // Colour is compared at nearly full coverage. On faint pixels, rounding in a
            // premultiplied bitmap can shift the straight colour by far more than 2: at alpha 10
            // one step is about 25.
            if (alpha < 250) continue;
            ++opaque;
            QColor expected = amber;
            expected.setAlpha(qAlpha(tintedImage.pixel(x, y)));
            EXPECT_TRUE(test::nearColor(tintedImage.pixelColor(x, y), expected, 2)) << x << "," << y;
        }
    // Without this, an emblem with no pixel of alpha 250 or more would pass with no colour
    // compared.
    EXPECT_GT(opaque, 100);
}

}  // namespace
}  // namespace zuva
