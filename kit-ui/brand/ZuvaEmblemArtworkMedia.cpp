/*
 * Paints the media apps' emblems as flat shapes in a design space centred on (50, 50), and derives
 * the extra shades that two of them need. Each drawing takes its paints from the tone and works
 * from back to front, so the order of the calls decides what covers what. No drawing scales itself
 * to pixels; that is left to the caller's painter. Where a drawing changes the transform or the
 * clip, it restores the painter before going on. The arcade and broadcast drawings first ask their
 * shade function for two more paints, which depend on white glass or on the primary's luminance.
 */
#include "kit-ui/brand/ZuvaEmblemArtworkMedia.h"

#include <QPainter>
#include <array>
#include <cmath>

#include "kit-ui/brand/ZuvaFlatDraw.h"
#include "kit-ui/brand/ZuvaFlatShapes.h"

namespace zuva::ZuvaEmblemArtworkMedia {
namespace {

using namespace ZuvaFlatShapes;
using Tone = ZuvaEmblemTone;

// Lets the fixed blues be written as 0 to 255 channels, since fromRgbF expects 0 to 1.
QColor rgb255(int red, int green, int blue) {
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f);
}

// Channel by channel: `primaryShare` of the primary colour, the rest light ground.
QColor mixWithGround(const QColor& primary, double primaryShare) {
    // A share of 1 gives the primary and 0 gives the ground. Alpha is not passed on, so the result
    // is opaque even for a translucent primary.
    const QColor ground = ZuvaEmblemTone::lightGround();
    const auto mix = [&](float p, float g) { return static_cast<float>(primaryShare * p + (1 - primaryShare) * g); };
    return QColor::fromRgbF(mix(primary.redF(), ground.redF()), mix(primary.greenF(), ground.greenF()),
                            mix(primary.blueF(), ground.blueF()));
}

// What flatShades() needs for one emblem: a pair of fixed colours for light primaries and a pair
// of shares for the others. A always belongs to the first shade returned and B to the second.
struct ShadeRule {
    QColor lightA, lightB;  // for a primary with a luminance above 0.72
    double shareA, shareB;  // the primary's share of each mix otherwise
};

// Serves flat tones only; both callers deal with white glass before they get here.
ZuvaEmblemShades flatShades(const Tone& tone, const ShadeRule& rule) {
    // Colours here are always RGB, so the components are there to read.
    const QColor primary = tone.primaryColor.toRgb();
    // The weights add up to 1, so black gives 0 and white 1. Pure yellow gives 0.886 and takes the
    // fixed colours, while pure green gives 0.587 and is mixed with the ground.
    const double luminance = 0.299 * primary.redF() + 0.587 * primary.greenF() + 0.114 * primary.blueF();
    if (luminance > 0.72) return {ZuvaFlatPaint::colored(rule.lightA), ZuvaFlatPaint::colored(rule.lightB)};
    return {ZuvaFlatPaint::colored(mixWithGround(primary, rule.shareA)),
            ZuvaFlatPaint::colored(mixWithGround(primary, rule.shareB))};
}

}  // namespace

// Shade a fills the cube's left face and b its right face. The smaller share, 0.42, puts more of
// the ground into the right one.
ZuvaEmblemShades arcadeForgeShades(const ZuvaEmblemTone& tone) {
    if (tone.isWhiteGlass) return {tone.mid(), tone.primaryAlpha(0.28)};
    return flatShades(tone, {rgb255(95, 134, 194), rgb255(66, 98, 150), 0.6, 0.42});
}

// Shade a colours the antennas and b the stand. In white glass both are the same paint.
ZuvaEmblemShades broadcastShades(const ZuvaEmblemTone& tone) {
    if (tone.isWhiteGlass) return {tone.mid(), tone.mid()};
    return flatShades(tone, {rgb255(112, 144, 196), rgb255(126, 156, 206), 0.44, 0.56});
}

// The plate comes first because the other shapes lie on it. The second triangle starts at x 49,
// inside the first, which ends at x 60.
void drawZuvaGaze(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 26, 56, 48, 8), t.primary());
    fill(p, polygon({{28, 67}, {44, 43}, {60, 67}}), t.cutout(0.88));
    fill(p, polygon({{49, 67}, {60.5, 51}, {72, 67}}), t.cutout(0.54));
    fill(p, circle(63, 38, 5), t.onPrimaryAccent());
}

// The four corner brackets are open polylines mirrored about 50, with corners at 24 and 76, so
// moving one means moving all four.
void drawZuvaPinhole(QPainter& p, const Tone& t) {
    stroke(p, polyline({{24, 36}, {24, 24}, {36, 24}}), t.primary(), 4);
    stroke(p, polyline({{64, 24}, {76, 24}, {76, 36}}), t.primary(), 4);
    stroke(p, polyline({{76, 64}, {76, 76}, {64, 76}}), t.primary(), 4);
    stroke(p, polyline({{36, 76}, {24, 76}, {24, 64}}), t.primary(), 4);
    fill(p, circle(50, 50, 14), t.mid());
    fill(p, circle(50, 50, 5), t.accentOrPrimary());
}

void drawZuvaEyepiece(QPainter& p, const Tone& t) {
    fill(p, circle(50, 50, 28), t.primary());
    // Each line leaves the inner ring at i * 60 degrees and ends 48 degrees further round, which
    // gives the swirl; for i = 1 it runs from 60 to 108. The outer radius 25.5 keeps the strokes
    // inside the disc of radius 28.
    for (int i = 0; i < 6; ++i)
        stroke(p, line(onCircle(50, 50, 10.5, i * 60.0), onCircle(50, 50, 25.5, i * 60.0 + 48)), t.cutout(1), 2.4);
    // Drawn after the lines and at the radius where they start, so the ring runs over their inner
    // ends.
    stroke(p, circle(50, 50, 10.5), t.cutout(1), 2.4);
    fill(p, circle(50, 50, 6), t.accent());
}

void drawZuvaTrimmer(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 31, 30, 12, 3.5), t.primary());
    fill(p, roundedRect(55, 31, 23, 12, 3.5), t.primaryAlpha(0.38));
    fill(p, roundedRect(22, 47, 19, 12, 3.5), t.primaryAlpha(0.32));
    fill(p, roundedRect(44, 47, 34, 12, 3.5), t.primary());
    fill(p, roundedRect(22, 64, 56, 10, 3.5), t.primaryAlpha(0.24));
    // The marker goes over all three rows. It starts at y 28 while the triangle's tip reaches 29,
    // so the two overlap and no gap shows.
    stroke(p, line({61, 28}, {61, 77}), t.accentOrPrimary(), 2.8);
    fill(p, polygon({{54.5, 21.5}, {67.5, 21.5}, {61, 29}}), t.accentOrPrimary());
}

void drawZuvaScreening(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 56, 52, 8), t.primary());
    fill(p, polygon({{44, 33}, {59, 41.5}, {44, 50}}), t.cutout(1));
    stroke(p, line({29, 63}, {71, 63}), t.cutout(0.5), 4.2);
    // Same line as the track, stopped early: 22 of 42 units, a little over half.
    stroke(p, line({29, 63}, {51, 63}), t.onPrimaryAccent(), 4.2);
}

// Two arcs of 122 degrees, the second turned by 180, leave gaps of 58 degrees. Each arrow head
// takes the end angle of its arc, 322 or 142, so the two numbers must change together.
void drawZuvaMorph(QPainter& p, const Tone& t) {
    stroke(p, arc(50, 50, 24, 200, 322), t.primary(), 5);
    fill(p, arcArrowHead(50, 50, 24, 322, 9, 6.5), t.primary());
    stroke(p, arc(50, 50, 24, 20, 142), t.mid(), 5);
    fill(p, arcArrowHead(50, 50, 24, 142, 9, 6.5), t.mid());
    fill(p, polygon({{50, 38}, {62, 50}, {50, 62}, {38, 50}}), t.accent());
}

void drawZuvaManuscript(QPainter& p, const Tone& t) {
    ZuvaFlatDraw::foldedSheet(p, t);
    fill(p, roundedRect(34, 47, 32, 4.6, 2.3), t.cutout(0.55));
    fill(p, roundedRect(34, 56, 32, 4.6, 2.3), t.cutout(0.55));
    fill(p, roundedRect(34, 65, 20, 4.6, 2.3), t.cutout(0.55));
}

// The right page is the left one mirrored about x 50 (48.5 and 51.5, 22 and 78), with a gutter of
// 3 between them. A change to one outline needs the mirrored change in the other.
void drawZuvaLectern(QPainter& p, const Tone& t) {
    QPainterPath left;
    left.moveTo(48.5, 31);
    left.lineTo(48.5, 75);
    left.cubicTo(40, 70, 31, 69, 22, 70);
    left.lineTo(22, 28);
    left.cubicTo(31, 26, 40, 27, 48.5, 31);
    left.closeSubpath();
    fill(p, left, t.primary());
    QPainterPath right;
    right.moveTo(51.5, 31);
    right.lineTo(51.5, 75);
    right.cubicTo(60, 70, 69, 69, 78, 70);
    right.lineTo(78, 28);
    right.cubicTo(69, 26, 60, 27, 51.5, 31);
    right.closeSubpath();
    fill(p, right, t.mid());
    // The text lines drop by 1.6 towards the gutter, as the top edge of the page does.
    for (double y : {39.0, 48.0, 57.0}) stroke(p, line({28, y - 0.8}, {42.5, y + 0.8}), t.cutout(1), 3);
    // Drawn last, over the right page, and starting at y 24 so that it sticks out above it.
    fill(p, polygon({{62, 24}, {69, 24}, {69, 47}, {65.5, 43}, {62, 47}}), t.primary());
}

void drawZuvaFader(QPainter& p, const Tone& t) {
    // knobY is the centre of the knob and also the top of the filled part. It has to stay between
    // 22 and 78, the ends of the track, or the fill would leave the track or get a negative
    // height.
    struct Slider {
        double x, knobY;
        bool accentFill;
    };
    for (const Slider& slider : {Slider{30, 58, false}, Slider{50, 36, true}, Slider{70, 48, false}}) {
        fill(p, roundedRect(slider.x - 3.5, 22, 7, 56, 3.5), t.primaryAlpha(0.24));
        // The fill reaches down to the track's end at 22 + 56 = 78: a knob at 58 leaves 20 units
        // of fill.
        fill(p, roundedRect(slider.x - 3.5, slider.knobY, 7, 78 - slider.knobY, 3.5),
             slider.accentFill ? t.accent() : t.primaryAlpha(0.8));
        fill(p, roundedRect(slider.x - 8, slider.knobY - 4.5, 16, 9, 4.5), t.primary());
    }
}

// The stems, 4 wide at x 41 and 69, end flush with the right edges of the heads at 43 and 71. The
// beam runs from 39 to 71 and so covers both stem tops.
void drawZuvaRefrain(QPainter& p, const Tone& t) {
    stroke(p, line({41, 67}, {41, 33}), t.primary(), 4);
    stroke(p, line({69, 61}, {69, 26}), t.primary(), 4);
    fill(p, polygon({{39, 29}, {71, 21}, {71, 31}, {39, 39}}), t.accent());
    fill(p, ellipse(25, 61, 18, 13), t.primary());
    fill(p, ellipse(53, 55, 18, 13), t.primary());
}

void drawZuvaLarynx(QPainter& p, const Tone& t) {
    stroke(p, arc(50, 41, 15.5, 0, 180), t.mid(), 3.5);
    stroke(p, line({50, 57}, {50, 70}), t.mid(), 3.5);
    fill(p, roundedRect(39, 71, 22, 5, 2.5), t.mid());
    fill(p, roundedRect(41, 21, 18, 33, 9), t.primary());
    fill(p, roundedRect(23, 33, 5.5, 18, 2.75), t.accent());
    fill(p, roundedRect(71.5, 33, 5.5, 18, 2.75), t.accent());
}

void drawZuvaSwell(QPainter& p, const Tone& t) {
    struct Bar {
        double centerX, height;
        bool full;
    };
    constexpr std::array bars{Bar{24, 18, false}, Bar{32.5, 32, true},  Bar{41, 46, true}, Bar{49.5, 38, false},
                              Bar{58, 50, true},  Bar{66.5, 28, false}, Bar{75, 16, false}};
    constexpr double width = 5.2;
    for (const Bar& bar : bars) {
        // Half the height limits the radius, so a bar lower than 5.2 would still get a valid
        // corner.
        const double radius = std::min(2.6, bar.height / 2);
        const QRectF box(bar.centerX - width / 2, 50 - bar.height / 2, width, bar.height);
        QPainterPath path;
        if (bar.height <= 0)
            path.addRect(box);
        else
            path.addRoundedRect(box, radius, radius);
        fill(p, path, bar.full ? t.primary() : t.mid());
    }
    // Centred on x 49.5, like the fourth bar, and drawn last so that it runs over it.
    fill(p, roundedRect(48.1, 21, 2.8, 58, 1.4), t.accentOrPrimary());
}

// The two squares are centred on the curve's ends, (27, 66) and (73, 62), and have to follow them.
// The dots at y 37 are not the curve's control points, which lie at y 28.
void drawZuvaSketchpad(QPainter& p, const Tone& t) {
    stroke(p, line({31, 37}, {69, 37}), t.mid(), 1.8);
    QPainterPath curve;
    curve.moveTo(27, 66);
    curve.cubicTo(40, 28, 60, 28, 73, 62);
    stroke(p, curve, t.primary(), 4);
    fill(p, circle(31, 37, 3.6), t.primary());
    fill(p, circle(69, 37, 3.6), t.primary());
    fill(p, roundedRect(22, 61, 10, 10, 2), t.accent());
    fill(p, roundedRect(68, 57, 10, 10, 2), t.accent());
}

void drawZuvaGridline(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 22, 26, 26, 5), t.mid());
    fill(p, roundedRect(52, 22, 26, 26, 5), t.accent());
    fill(p, roundedRect(22, 52, 26, 26, 5), t.mid());
    p.save();
    // Moving the centre to the origin and back makes the rotation turn about (50, 50), so the
    // ruler below can be written as if it lay flat.
    p.translate(50, 50);
    p.rotate(-45);  // the ruler runs from the lower left to the upper right
    p.translate(-50, -50);
    // Two units larger than the ruler on every side, which leaves a margin between it and the
    // tiles.
    fill(p, roundedRect(18, 40, 64, 20, 4), t.cutout(0.88));
    fill(p, roundedRect(20, 42, 60, 16, 3), t.primary());
    for (int i = 0; i < 5; ++i) {
        const double x = 30 + i * 10;
        stroke(p, line({x, 42}, {x, i == 2 ? 50.5 : 47.5}), t.cutout(1), 2);
    }
    p.restore();
}

// The bump reaches down to y 36, four units into the body, so the body is painted after it and the
// two join without a gap.
void drawZuvaEmulsion(QPainter& p, const Tone& t) {
    fill(p, roundedRect(35, 25, 22, 11, 3.5), t.mid());
    fill(p, roundedRect(22, 32, 56, 43, 8), t.primary());
    stroke(p, circle(50, 54, 12.5), t.cutout(1), 3.6);
    fill(p, circle(68.5, 40.5, 3.2), t.onPrimaryAccent());
}

void drawZuvaArcadeForge(QPainter& p, const Tone& t) {
    const ZuvaEmblemShades shades = arcadeForgeShades(t);
    // The hexagon of radius 29 about the centre, seen as a cube: the top, left and right faces are
    // parallelograms from a corner along two edges, each split two by two into facets with a small gap.
    const QPointF top(50, 21), right(75.11, 35.5), centre(50, 50), left(24.89, 35.5), down(0, 29);
    struct Face {
        QPointF origin, u, v;
        ZuvaFlatPaint paint;
    };
    // The order matters: the accent facet below is picked by the index 2 and by the right face
    // starting at the centre.
    const std::array faces{Face{left, top - left, centre - left, t.primary()},
                           Face{left, centre - left, down, shades.a}, Face{centre, right - centre, down, shades.b}};
    constexpr double gap = 0.035;  // of an edge, on each side of a facet
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // For i = 0 the facet covers 0.035 to 0.465 of the edge and for i = 1 0.535 to
                // 0.965. Neighbours are thus 0.07 of an edge apart, about 2 units, also across two
                // faces.
                const double u0 = i * 0.5 + gap, u1 = (i + 1) * 0.5 - gap;
                const double v0 = j * 0.5 + gap, v1 = (j + 1) * 0.5 - gap;
                const auto at = [&](double u, double v) { return face.origin + face.u * u + face.v * v; };
                // The right face's facet at the centre is the accent rhombus.
                const bool accent = f == 2 && i == 0 && j == 0;
                fill(p, polygon({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}), accent ? t.accent() : face.paint);
            }
    }
}

void drawZuvaBroadcast(QPainter& p, const Tone& t) {
    const ZuvaEmblemShades shades = broadcastShades(t);
    p.save();
    // The V meets at y 37, below the set's top edge at 34. The clip ends at 35, so the set painted
    // next covers the cut. Without the restore, everything after it would be cut off at 35 too.
    p.setClipRect(QRectF(0, 0, 100, 35));  // the antennas show only above the set
    stroke(p, polyline({{36, 22.5}, {50, 37}, {64, 22.5}}), shades.a, 3);
    p.restore();
    fill(p, roundedRect(22, 34, 56, 38, 7), t.primary());
    fill(p, roundedRect(27, 39, 35, 28, 5), t.cutout(1));
    fill(p, polygon({{40, 46}, {50.5, 53}, {40, 60}}), t.primary());
    fill(p, circle(70, 45.5, 3.8), t.onPrimaryAccent());
    // y is the middle of a slot 2.5 high, hence the shift by 1.25.
    for (double y : {54.0, 58.5, 63.0}) fill(p, roundedRect(66, y - 1.25, 8, 2.5, 1.25), t.cutout(1));
    fill(p, roundedRect(34, 74, 32, 4.5, 2.25), shades.b);
}

}  // namespace zuva::ZuvaEmblemArtworkMedia
