/*
 * Draws emblems into small bitmaps and reads alpha and colour back at chosen points. Some checks
 * run a draw function under the design transform, others take the renderer's finished bitmap or
 * PNG, and the last compares derived shades without drawing. Points are in design units with (50,
 * 50) at the centre; pixelAt scales them to the bitmap's width. White glass is mostly judged by
 * its alpha, the flat tone by its exact colours.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <string>

#include "EmblemTestSupport.h"
#include "kit-ui/brand/ZuvaEmblemArtworkMedia.h"
#include "kit-ui/brand/ZuvaEmblemArtworkProductivity.h"
#include "kit-ui/brand/ZuvaEmblemArtworkSystemNet.h"
#include "kit-ui/brand/ZuvaEmblemRenderer.h"
#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {
namespace {

using A = ZuvaAppIdentity;
using test::alphaAt;
using test::colorAt;
using test::drawDesign;

// Primary and accent are far apart, so a pixel's colour tells which of the two painted it.
const ZuvaEmblemTone flat = ZuvaEmblemTone::flatLight(zuvaHexColor(0x2B3589), zuvaHexColor(0xFF6B9D));

bool isTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

TEST(ZuvaEmblemArtworkTests, FamiliesDrawOnlyTheirOwnRangeOfTags) {
    using Draw = bool (*)(ZuvaAppIdentity, QPainter&, const ZuvaEmblemTone&);
    struct Family {
        std::string name;
        Draw draw;
        // Both ends are inclusive and count positions as caseIndex gives them: 27 still belongs to
        // productivity, 28 does not.
        std::size_t first, last;
    };
    // The renderer's range also takes in tags 28 to 45, which neither of the two families listed
    // here draws.
    const Family families[] = {
        {"productivity", ZuvaEmblemArtworkProductivity::draw, 0, 27},
        {"system and network", ZuvaEmblemArtworkSystemNet::draw, 46, 78},
        {"renderer", ZuvaEmblemRenderer::drawFlatEmblem, 0, 78},
    };
    for (const Family& family : families)
        for (const A app : allCases<A>()) {
            const std::size_t tag = caseIndex(app);
            const bool expected = tag >= family.first && tag <= family.last;
            bool drew = false;
            const QImage image =
                drawDesign(32, [&](QPainter& p) { drew = family.draw(app, p, ZuvaEmblemTone::whiteGlass()); });
            // The answer and the pixels are checked apart: returning false after painting
            // something fails the second check, and so does returning true with nothing painted.
            EXPECT_EQ(drew, expected) << family.name << " " << rawValue(app);
            EXPECT_EQ(isTransparent(image), !expected) << family.name << " " << rawValue(app);
        }
}

TEST(ZuvaEmblemArtworkTests, EveryEmblemDrawsInsideItsMargin) {
    for (const A app : allCases<A>()) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(ZuvaEmblemRenderer::pngData(app, 64), "PNG")) << rawValue(app);
        ASSERT_EQ(image.size(), QSize(64, 64));
        // Six percent of 64 is 3.84 pixels, so the margin's edge crosses columns 3 and 60, which
        // may hold antialiased pixels. Columns 0 to 2 and 61 to 63 must be empty, and the same
        // goes for rows.
        int drawn = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (qAlpha(image.pixel(x, y)) == 0) continue;
                ++drawn;
                // 6 % of the width on every side stays empty.
                if (x < 3 || y < 3 || x > 60 || y > 60) ++outside;
            }
        // The division is between integers, so an emblem has to touch more than 204 of the 4096
        // pixels.
        EXPECT_GT(drawn, 64 * 64 / 20) << rawValue(app);
        EXPECT_EQ(outside, 0) << rawValue(app);
    }
}

TEST(ZuvaEmblemArtworkTests, SibylHubHasAHoleAtTheCentre) {
    // At 100 pixels a design unit is 100 * 0.88 / 60, about 1.47 pixels, so (46, 44) reads pixel
    // (44, 41).
    const QImage image = ZuvaEmblemRenderer::bitmap(A::zuvaSibyl, 100);
    EXPECT_EQ(alphaAt(image, {50, 50}), 0);
    // Points off the spokes, which lie beneath.
    EXPECT_NEAR(alphaAt(image, {46, 44}), 0.98 * 255, 1) << "the hub around the hole";
    EXPECT_NEAR(alphaAt(image, {53, 26.5}), 0.98 * 255, 1) << "node 0, primary";
    // 0.72 * 255 is 183.6, so 183 and 184 both pass. A translucent spoke beneath would add to the
    // alpha and break the match.
    EXPECT_NEAR(alphaAt(image, {71.85, 40.85}), 0.72 * 255, 1) << "node 1, accent";
}

TEST(ZuvaEmblemArtworkTests, TableHasTheSameCoverageInBothTones) {
    const QImage glass = ZuvaEmblemRenderer::bitmap(A::zuvaTable, 64);
    const QImage coloured = ZuvaEmblemRenderer::bitmap(A::zuvaTable, 64, flat);
    // Only drawn or not drawn is compared, since the two tones may give the same shape different
    // alpha.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(qAlpha(glass.pixel(x, y)) != 0, qAlpha(coloured.pixel(x, y)) != 0) << x << "," << y;
    EXPECT_EQ(colorAt(coloured, {65, 48}), flat.accentColor) << "the accent cell";
}

TEST(ZuvaEmblemArtworkTests, HaloCutsAGapInWhiteGlassOnly) {
    // The badge of zuvaFoolscapMax (radius 13 about (64, 64)) lies over the page; just outside it, towards the
    // page, white glass shows the halo's gap and the flat tone the page itself.
    const QPointF justOutside(64 - 14.1 * 0.7071, 64 - 14.1 * 0.7071);
    // The point is 14.1 units from the badge's centre, 1.1 beyond its radius. At 200 pixels that
    // is about 3.2 pixels clear of the edge; at 64 it would be about 1, where antialiasing could
    // spoil an exact reading.
    const QImage glass = ZuvaEmblemRenderer::bitmap(A::zuvaFoolscapMax, 200);
    const QImage coloured = ZuvaEmblemRenderer::bitmap(A::zuvaFoolscapMax, 200, flat);
    EXPECT_EQ(alphaAt(glass, justOutside), 0);
    EXPECT_EQ(alphaAt(glass, {44, 60}), 250) << "the page away from the badge";
    EXPECT_EQ(colorAt(coloured, justOutside), flat.primaryColor);
}

// Blends the primary over the light ground into an opaque colour: a share of 1 gives the primary,
// 0 the ground.
QColor mix(QColor primary, double share) {
    const QColor ground = ZuvaEmblemTone::lightGround();
    return QColor::fromRgbF(share * primary.redF() + (1 - share) * ground.redF(),
                            share * primary.greenF() + (1 - share) * ground.greenF(),
                            share * primary.blueF() + (1 - share) * ground.blueF());
}

TEST(ZuvaEmblemArtworkTests, DerivedShadesFollowTheLuminanceOfThePrimary) {
    namespace M = ZuvaEmblemArtworkMedia;
    // The two greys lie on either side of the luminance at which the shades switch. The darker
    // expects blends of itself with the ground, the lighter expects fixed blues.
    const QColor below = QColor::fromRgbF(0.71f, 0.71f, 0.71f);  // a grey's luminance is its value
    const QColor above = QColor::fromRgbF(0.73f, 0.73f, 0.73f);
    struct ShadeCase {
        std::string name;
        M::ZuvaEmblemShades (*shades)(const ZuvaEmblemTone&);
        QColor primary;
        QColor a, b;
    };
    const ShadeCase cases[] = {
        {"forge, 0.71", M::arcadeForgeShades, below, mix(below, 0.6), mix(below, 0.42)},
        {"forge, 0.73", M::arcadeForgeShades, above, QColor(95, 134, 194), QColor(66, 98, 150)},
        {"broadcast, 0.71", M::broadcastShades, below, mix(below, 0.44), mix(below, 0.56)},
        {"broadcast, 0.73", M::broadcastShades, above, QColor(112, 144, 196), QColor(126, 156, 206)},
    };
    for (const auto& c : cases) {
        // No expected shade contains the red accent, so a shade derived from it would fail.
        const M::ZuvaEmblemShades shades = c.shades(ZuvaEmblemTone::flatLight(c.primary, Qt::red));
        // Compared as 8-bit channels, because fromRgbF keeps finer steps than the integer
        // constructor and equal looking colours could differ as QColor values.
        EXPECT_EQ(shades.a.color.toRgb().rgba(), c.a.rgba()) << c.name;
        EXPECT_EQ(shades.b.color.toRgb().rgba(), c.b.rgba()) << c.name;
    }
    // White glass gets its shades from the tone's own translucent steps, whatever the luminance;
    // only the second forge shade departs from mid.
    const ZuvaEmblemTone& glass = ZuvaEmblemTone::whiteGlass();
    EXPECT_EQ(M::arcadeForgeShades(glass).a, glass.mid());
    EXPECT_EQ(M::arcadeForgeShades(glass).b, glass.primaryAlpha(0.28));
    EXPECT_EQ(M::broadcastShades(glass).a, glass.mid());
    EXPECT_EQ(M::broadcastShades(glass).b, glass.mid());
}

}  // namespace
}  // namespace zuva
