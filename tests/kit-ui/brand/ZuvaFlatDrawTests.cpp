/*
 * Draws the shared emblem shapes into small images and probes single points, given in design
 * coordinates with the centre line at x = 50. Alpha tells apart solid parts, translucent parts and
 * gaps, and colours are read where the flat tone matters. The last test checks the painter's state
 * instead of the picture.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <string>

#include "EmblemTestSupport.h"
#include "kit-ui/brand/ZuvaFlatDraw.h"
#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {
namespace {

using test::alphaAt;
using test::colorAt;
using test::drawDesign;

const ZuvaEmblemTone flat = ZuvaEmblemTone::flatLight(zuvaHexColor(0x2B3589), zuvaHexColor(0xFF6B9D));

TEST(ZuvaFlatDrawTests, SplitShieldHasSolidLeftHalfTranslucentRightHalfAndAGapOnTheCentreLine) {
    for (const ZuvaEmblemTone& tone : {ZuvaEmblemTone::whiteGlass(), flat}) {
        const QImage image = drawDesign(200, [&](QPainter& p) { ZuvaFlatDraw::splitShield(p, tone); });
        // Three heights, so that a gap or a half that stops short is noticed. The probes at 44 and
        // 56 lie 6 units to either side of the centre line.
        for (double y : {35.0, 50.0, 65.0}) {
            EXPECT_EQ(alphaAt(image, {50, y}), 0) << "gap at y " << y;
            EXPECT_EQ(alphaAt(image, {44, y}), tone.primaryColor.alpha()) << "left half at y " << y;
            // 0.46 x 255 is 117.3, and the tolerance of 1 leaves room for rounding. The share is
            // the same in both tones.
            EXPECT_NEAR(alphaAt(image, {56, y}), 0.46 * 255, 1) << "right half at y " << y;
        }
    }
}

TEST(ZuvaFlatDrawTests, FoldOfTheSheetIsHalfTransparentInWhiteGlassAndAccentWhenFlat) {
    const QPointF fold(62, 31), page(40, 60);
    const QImage glass =
        drawDesign(200, [](QPainter& p) { ZuvaFlatDraw::foldedSheet(p, ZuvaEmblemTone::whiteGlass()); });
    // Measured against the page, whose own alpha need not be 255: a page at 250 would put the fold
    // at 112.5.
    EXPECT_NEAR(alphaAt(glass, fold), 0.45 * alphaAt(glass, page), 1.5);

    const QImage coloured = drawDesign(200, [](QPainter& p) { ZuvaFlatDraw::foldedSheet(p, flat); });
    EXPECT_EQ(colorAt(coloured, fold), flat.accentColor);
    EXPECT_EQ(colorAt(coloured, page), flat.primaryColor);
}

TEST(ZuvaFlatDrawTests, DisplayFrameOutlinesAnAlmostClearScreenOverAStand) {
    const QImage image =
        drawDesign(200, [](QPainter& p) { ZuvaFlatDraw::displayFrame(p, ZuvaEmblemTone::whiteGlass()); });
    // White at 0.98 gives 249.9, stored as 250. The screen comes to 40.8 and the stand to 209.1,
    // hence the tolerance for those two.
    EXPECT_EQ(alphaAt(image, {21, 45}), 250) << "outline";
    EXPECT_NEAR(alphaAt(image, {50, 45}), 0.16 * 255, 1) << "screen";
    EXPECT_NEAR(alphaAt(image, {50, 72}), 0.82 * 255, 1) << "stand";
    EXPECT_EQ(alphaAt(image, {50, 67}), 0) << "between screen and stand";
}

TEST(ZuvaFlatDrawTests, PrimitivesLeaveThePainterAsTheyFoundIt) {
    const std::pair<std::string, std::function<void(QPainter&, const ZuvaEmblemTone&)>> primitives[] = {
        {"displayFrame", ZuvaFlatDraw::displayFrame},
        {"foldedSheet", ZuvaFlatDraw::foldedSheet},
        {"splitShield", ZuvaFlatDraw::splitShield},
    };
    for (const auto& [name, primitive] : primitives) {
        drawDesign(64, [&](QPainter& p) {
            // A wide red pen and a green brush are unlikely to be what a primitive sets for
            // itself, so a missing restore shows up.
            p.setPen(QPen(Qt::red, 7));
            p.setBrush(Qt::green);
            // Read inside the callback, so whatever mapping drawDesign has already applied is part
            // of the state to be kept.
            const QTransform transform = p.transform();
            primitive(p, ZuvaEmblemTone::whiteGlass());
            EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver) << name;
            EXPECT_EQ(p.pen(), QPen(Qt::red, 7)) << name;
            EXPECT_EQ(p.brush(), QBrush(Qt::green)) << name;
            EXPECT_EQ(p.transform(), transform) << name;
        });
    }
}

}  // namespace
}  // namespace zuva
