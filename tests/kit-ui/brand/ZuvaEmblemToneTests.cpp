/*
 * Checks which paint each role of an emblem gets in the two tones: white glass, which uses white
 * at several strengths and cutouts, and flat light, which uses two given colours and the light
 * ground. One table holds a call and its two expected paints per row, and the loop below it runs
 * that call on both tones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit-ui/brand/ZuvaEmblemTone.h"
#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {
namespace {

using Paint = ZuvaFlatPaint;

// Two clearly different colours, so a tone that mixes up primary and accent fails the table.
const QColor primary = zuvaHexColor(0x2B3589);
const QColor accent = zuvaHexColor(0xFF6B9D);

// Takes the colour by value, so the shared constants stay opaque. QColor rounds alpha to an
// integer inside, which is why expected colours are built through setAlphaF as well.
QColor alphaCopy(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

struct PaintCase {
    std::string name;
    // A callable instead of a method pointer, so that rows with an argument, such as cutout(0.6),
    // fit the same table.
    std::function<Paint(const ZuvaEmblemTone&)> paint;
    Paint whiteGlass;
    Paint flat;
};

TEST(ZuvaEmblemToneTests, PaintTable) {
    const QColor white98 = alphaCopy(Qt::white, 0.98);
    const QColor white72 = alphaCopy(Qt::white, 0.72);
    const QColor ground = ZuvaEmblemTone::lightGround();
    // The cutout rows traced for white glass: 0.3 gives 0.345 and is raised to 0.55, 0.6 gives
    // 0.69, 0.88 gives 1.012 and is capped at 1, as is 0.9 with 1.035. Soft and stroke differ in
    // alpha between the tones, mid does not.
    const PaintCase cases[] = {
        {"primary", [](auto& t) { return t.primary(); }, Paint::colored(white98), Paint::colored(primary)},
        {"accent", [](auto& t) { return t.accent(); }, Paint::colored(white72), Paint::colored(accent)},
        {"mid", [](auto& t) { return t.mid(); }, Paint::colored(alphaCopy(Qt::white, 0.46)),
         Paint::colored(alphaCopy(primary, 0.46))},
        {"soft", [](auto& t) { return t.soft(); }, Paint::colored(alphaCopy(Qt::white, 0.16)),
         Paint::colored(alphaCopy(primary, 0.11))},
        {"stroke", [](auto& t) { return t.stroke(); }, Paint::colored(alphaCopy(Qt::white, 0.42)),
         Paint::colored(alphaCopy(primary, 0.28))},
        // An alpha copy replaces the alpha; it does not multiply it.
        {"primaryAlpha(0.28)", [](auto& t) { return t.primaryAlpha(0.28); }, Paint::colored(alphaCopy(Qt::white, 0.28)),
         Paint::colored(alphaCopy(primary, 0.28))},
        {"accentAlpha(0.95)", [](auto& t) { return t.accentAlpha(0.95); }, Paint::colored(alphaCopy(Qt::white, 0.95)),
         Paint::colored(alphaCopy(accent, 0.95))},
        // 1.15 s, floored at 0.55 and capped at 1 in white glass; the light ground at alpha s when flat.
        {"cutout(0.3)", [](auto& t) { return t.cutout(0.3); }, Paint::cutout(0.55),
         Paint::colored(alphaCopy(ground, 0.3))},
        {"cutout(0.6)", [](auto& t) { return t.cutout(0.6); }, Paint::cutout(0.6 * 1.15),
         Paint::colored(alphaCopy(ground, 0.6))},
        {"cutout(0.88)", [](auto& t) { return t.cutout(0.88); }, Paint::cutout(1.0),
         Paint::colored(alphaCopy(ground, 0.88))},
        {"cutout(0.9)", [](auto& t) { return t.cutout(0.9); }, Paint::cutout(1.0),
         Paint::colored(alphaCopy(ground, 0.9))},
        {"onPrimaryAccent", [](auto& t) { return t.onPrimaryAccent(); }, Paint::cutout(0.86), Paint::colored(accent)},
        {"accentOrPrimary", [](auto& t) { return t.accentOrPrimary(); }, Paint::colored(white98),
         Paint::colored(accent)},
        // Not through cutout(): 0.5 stays 0.5.
        {"accentOrCut(0.5)", [](auto& t) { return t.accentOrCut(0.5); }, Paint::cutout(0.5), Paint::colored(accent)},
    };
    const ZuvaEmblemTone flat = ZuvaEmblemTone::flatLight(primary, accent);
    for (const auto& c : cases) {
        const Paint glass = c.paint(ZuvaEmblemTone::whiteGlass());
        EXPECT_EQ(glass.kind, c.whiteGlass.kind) << c.name;
        // The strength may be a floating point product, such as 0.6 x 1.15, so it gets a
        // tolerance; this is why the white glass paint is compared field by field and the flat one
        // as a whole.
        EXPECT_NEAR(glass.strength, c.whiteGlass.strength, 1e-9) << c.name;
        EXPECT_EQ(glass.color, c.whiteGlass.color) << c.name;
        EXPECT_EQ(c.paint(flat), c.flat) << c.name;
    }
}

TEST(ZuvaEmblemToneTests, WhiteGlassIsOneSharedValue) {
    const ZuvaEmblemTone& tone = ZuvaEmblemTone::whiteGlass();
    // Compares addresses, because two equal copies would pass a comparison by value.
    EXPECT_EQ(&tone, &ZuvaEmblemTone::whiteGlass());
    EXPECT_TRUE(tone.isWhiteGlass);
    EXPECT_FALSE(ZuvaEmblemTone::flatLight(primary, accent).isWhiteGlass);
    // The table takes its ground from lightGround() itself and would follow any change of it; the
    // colour is pinned here.
    EXPECT_EQ(ZuvaEmblemTone::lightGround(), zuvaHexColor(0xEEF1F7));
}

}  // namespace
}  // namespace zuva
