/*
 * Pins the product palettes and the glass tokens to literal colours, so that a changed value fails
 * a test. One table of expected 24-bit colours drives the ground, accent and fraction checks,
 * palette by palette. The other tests cover the JSON form, the hex constructor and the tokens.
 * Colours are compared without their top byte through one helper, and opacity has its own checks.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva {
namespace {

using P = ZuvaProductPalette;

struct PaletteCase {
    P palette;
    QRgb topLeft, middle, bottomRight, accent;
};

// Each palette needs its own row: the first test compares the number of rows with allCases.
constexpr PaletteCase paletteCases[] = {
    {P::deepViolet, 0x462A7D, 0x311F59, 0x1D133B, 0xA98BFF}, {P::deepCrimson, 0x7A2248, 0x4A1634, 0x240D1D, 0xFF6B9D},
    {P::deepAmber, 0x783C1E, 0x4A2515, 0x24130C, 0xFFA95C},  {P::deepEmerald, 0x156256, 0x103F3D, 0x0B2124, 0x47E6C1},
    {P::deepCobalt, 0x1D4E89, 0x16335E, 0x0D1C38, 0x5CC4FF}, {P::deepIndigo, 0x24347A, 0x182356, 0x0D1433, 0x7CA4FF},
    {P::deepAbyss, 0x1F4A5C, 0x153445, 0x0C1F2B, 0x66D9EF},  {P::deepCoral, 0x6E1F63, 0x471645, 0x240B26, 0xF472D0},
    {P::deepCyan, 0x0D5668, 0x0B3A4A, 0x07202B, 0x38E8FF},
};

// QColor::rgb() reports an opaque top byte whatever the alpha, so 0x462A7D comes back as
// 0xFF462A7D and the mask leaves the table's form.
QRgb rgbOf(const QColor& color) {
    return color.rgb() & 0xFFFFFF;
}

TEST(ZuvaProductPaletteTests, GroundStopsAccentsAndTheSeparateFractions) {
    // The loop visits only the table's rows, so without this a palette lacking one would go
    // untested.
    ASSERT_EQ(allCases<P>().size(), std::size(paletteCases));
    for (const auto& c : paletteCases) {
        SCOPED_TRACE(std::string(rawValue(c.palette)));
        const auto stops = groundStops(c.palette);
        EXPECT_EQ(rgbOf(stops.topLeft), c.topLeft);
        EXPECT_EQ(rgbOf(stops.middle), c.middle);
        EXPECT_EQ(rgbOf(stops.bottomRight), c.bottomRight);
        EXPECT_EQ(stops.topLeft.alphaF(), 1.0f);
        EXPECT_EQ(rgbOf(accentColor(c.palette)), c.accent);

        // The fractions are written to three decimals: within 1/255 of the colour, never derived from it.
        const QColor colors[] = {stops.topLeft, stops.middle, stops.bottomRight};
        const auto& fractions = rgbStops(c.palette);
        for (int i = 0; i < 3; ++i) {
            // For deepViolet, red 0x46 is 70 / 255 = 0.2745 against a written 0.275: 0.0005 apart,
            // where 1/255 allows 0.0039.
            EXPECT_NEAR(fractions[i].r, colors[i].redF(), 1.0 / 255);
            EXPECT_NEAR(fractions[i].g, colors[i].greenF(), 1.0 / 255);
            EXPECT_NEAR(fractions[i].b, colors[i].blueF(), 1.0 / 255);
        }
        // Compares addresses, not contents: a list built anew for each call would fail.
        EXPECT_EQ(&rgbStops(c.palette), &fractions) << "one constant list";
    }
    EXPECT_EQ(rgbStops(P::deepViolet)[0], (ZuvaRGB{0.275, 0.165, 0.49}));
}

TEST(ZuvaProductPaletteTests, JSONIsTheRawValue) {
    EXPECT_EQ(nlohmann::json(P::deepCyan).dump(), "\"deepCyan\"");
    EXPECT_EQ(nlohmann::json("deepCoral").get<P>(), P::deepCoral);
    // Names match by exact case, and a number is refused rather than taken as an index.
    EXPECT_THROW((void)nlohmann::json("deepcyan").get<P>(), nlohmann::json::exception);
    EXPECT_THROW((void)nlohmann::json(3).get<P>(), nlohmann::json::exception);
}

TEST(ZuvaProductPaletteTests, HexColoursIgnoreTheTopByte) {
    // The opacity argument alone decides the alpha, even with a top byte of 0x00 or 0x7F.
    for (const std::uint32_t top : {0x00000000u, 0xFF000000u, 0x7F000000u}) {
        const QColor color = zuvaHexColor(top | 0x38E8FF, 0.5);
        EXPECT_EQ(rgbOf(color), 0x38E8FFu);
        EXPECT_NEAR(color.alphaF(), 0.5, 1e-4);
    }
}

TEST(ZuvaGlassTokensTests, TheThirteenTokens) {
    namespace T = ZuvaGlassTokens;
    struct TokenCase {
        const char* name;
        QColor token;
        QRgb rgb;
        double opacity;
    };
    const TokenCase cases[] = {
        {"surface1", T::surface1, 0xFFFFFF, 0.06},
        {"surface2", T::surface2, 0xFFFFFF, 0.10},
        {"surface3", T::surface3, 0xFFFFFF, 0.16},
        {"borderSubtle", T::borderSubtle, 0xFFFFFF, 0.14},
        {"borderStrong", T::borderStrong, 0xFFFFFF, 0.28},
        {"textPrimary", T::textPrimary, 0xFFFFFF, 0.96},
        {"textSecondary", T::textSecondary, 0xFFFFFF, 0.72},
        {"textMuted", T::textMuted, 0xFFFFFF, 0.50},
        {"success", T::success, 0x3EE6A8, 1},
        {"warning", T::warning, 0xFFB84D, 1},
        {"danger", T::danger, 0xFF647C, 1},
        {"accentViolet", T::accentViolet, 0xA98BFF, 1},
        {"accentCyan", T::accentCyan, 0x38E8FF, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgbOf(c.token), c.rgb) << c.name;
        EXPECT_NEAR(c.token.alphaF(), c.opacity, 1e-4) << c.name;
    }
    // Whole colours are compared here, alpha included, which ties the two tokens to their
    // palettes' accents.
    EXPECT_EQ(T::accentViolet, accentColor(P::deepViolet));
    EXPECT_EQ(T::accentCyan, accentColor(P::deepCyan));
}

}  // namespace
}  // namespace zuva
