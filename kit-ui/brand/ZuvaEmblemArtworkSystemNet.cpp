/*
 * Paints vector emblems for a family of apps in a 100 x 100 design space with y pointing down. A
 * single dispatch function picks the drawing for an identity and hands it the painter and the
 * tone. The drawings keep no state: shapes are fixed coordinates, and colours come from the tone,
 * so the same code serves white glass and flat colours. In white glass a cutout paint makes a hole
 * in what is already painted, so call order is part of the artwork: base shape first, then holes,
 * then details placed inside the holes.
 */
#include "kit-ui/brand/ZuvaEmblemArtworkSystemNet.h"

#include <QPainter>
#include <array>

#include "kit-ui/brand/ZuvaFlatDraw.h"
#include "kit-ui/brand/ZuvaFlatShapes.h"

namespace zuva::ZuvaEmblemArtworkSystemNet {
namespace {

using namespace ZuvaFlatShapes;
using Tone = ZuvaEmblemTone;

// The whole shield four emblems draw their details on.
void fullShield(QPainter& p, const Tone& t) {
    // The outline mirrors around x = 50: 73 and 27 lie 23 units either side, and control points
    // 65.8 and 34.2 lie 15.8. Move a point on one side and its partner must follow, or the shield
    // leans.
    QPainterPath shield;
    shield.moveTo(50, 22.5);
    shield.lineTo(73, 31.2);
    shield.cubicTo(73, 49.6, 65.8, 65.8, 50, 76.5);
    shield.cubicTo(34.2, 65.8, 27, 49.6, 27, 31.2);
    shield.closeSubpath();
    fill(p, shield, t.primary());
}

void drawZuvaSweep(QPainter& p, const Tone& t) {
    // The primary arc covers 280 degrees and leaves 220 to 300 open. The accent arc of 44 degrees
    // sits in the middle of that opening, with 18 degrees free at each end.
    stroke(p, arc(50, 50, 24, -60, 220), t.primary(), 5);
    stroke(p, arc(50, 50, 24, 238, 282), t.accent(), 5);
    fill(p, polygon({{50, 36}, {64, 50}, {50, 64}, {36, 50}}), t.primary());
    fill(p, circle(50, 50, 4.5), t.cutout(1));
}

void drawZuvaMnemo(QPainter& p, const Tone& t) {
    // Each pass adds one pin per side, 4 units thick and centred on the loop value, so 38 gives a
    // pin from 36 to 40.
    for (double along : {38.0, 50.0, 62.0}) {
        fill(p, roundedRect(21, along - 2, 10, 4, 2), t.mid());
        fill(p, roundedRect(69, along - 2, 10, 4, 2), t.mid());
        fill(p, roundedRect(along - 2, 21, 4, 10, 2), t.mid());
        fill(p, roundedRect(along - 2, 69, 4, 10, 2), t.mid());
    }
    // Painted after the pins to cover their inner ends: the left pins reach x = 31 while the body
    // starts at 28, so no gap shows at the joint.
    fill(p, roundedRect(28, 28, 44, 44, 8), t.primary());
    fill(p, roundedRect(40, 40, 20, 20, 4), t.onPrimaryAccent());
}

void drawZuvaVitals(QPainter& p, const Tone& t) {
    fill(p, circle(50, 50, 27), t.soft());
    stroke(p, circle(50, 50, 27), t.primary(), 3.5);
    stroke(p, polyline({{29, 52}, {38, 52}, {42, 40}, {48, 64}, {54, 44}, {58, 52}, {71, 52}}), t.primary(), 3.5);
    // Sits on the third point of the trace, (42, 40). Move both together.
    fill(p, circle(42, 40, 4.2), t.accent());
}

void drawZuvaReap(QPainter& p, const Tone& t) {
    QPainterPath octagon;
    for (int i = 0; i < 8; ++i) {
        // The 22.5 degree offset puts corners either side of the axes, giving flat edges at the
        // top, bottom and sides. The first corner is about (76.8, 61.1) or its mirror at 38.9.
        const QPointF corner = onCircle(50, 50, 29, 22.5 + i * 45);
        if (i == 0)
            octagon.moveTo(corner);
        else
            octagon.lineTo(corner);
    }
    octagon.closeSubpath();
    fill(p, octagon, t.primary());
    stroke(p, line({40.5, 40.5}, {59.5, 59.5}), t.cutout(1), 6);
    stroke(p, line({59.5, 40.5}, {40.5, 59.5}), t.cutout(1), 6);
}

void drawZuvaWattage(QPainter& p, const Tone& t) {
    const QPainterPath body = roundedRect(22, 32, 50, 36, 7);
    fill(p, body, t.soft());
    stroke(p, body, t.primary(), 3.5);
    // The terminal starts at x = 73, under the reach of the body outline: the edge at 72 plus half
    // the 3.5 stroke gives 73.75, so the two touch.
    fill(p, roundedRect(73, 43, 6, 14, 2.5), t.primary());
    // White glass takes the primary paint here, so the bolt shows at 0.98 alpha rather than the
    // accent's 0.72 on the faint body.
    fill(p, polygon({{51, 36}, {37.5, 52.5}, {46.5, 52.5}, {43, 64}, {57.5, 47}, {48.5, 47}, {53, 36}}),
         t.accentOrPrimary());
}

void drawZuvaPanorama(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 22, 38, 29, 5), t.mid());
    const QPainterPath front = roundedRect(36, 32, 42, 32, 6);
    // Runs between the back card and the front fill, so what it paints along the front outline
    // lands on the back card and the front then covers its own area.
    halo(p, t, front);
    fill(p, front, t.primary());
    stroke(p, circle(57, 48, 7.5), t.cutout(1), 2.6);
    // Fits inside the ring cut above: the ring's inner edge is 7.5 - 1.3 = 6.2, which leaves a 2.6
    // wide band of primary around this dot.
    fill(p, circle(57, 48, 3.6), t.accent());
    // The post starts at y = 63, one unit above the screen's lower edge at 64, and runs one unit
    // into the foot at 70, so the parts join without a seam.
    fill(p, roundedRect(55, 63, 4, 8, 1), t.primaryAlpha(0.8));
    fill(p, roundedRect(42, 70, 30, 5, 2.5), t.primaryAlpha(0.8));
}

void drawZuvaTypist(QPainter& p, const Tone& t) {
    // The corner radius is half the width of 31, which makes both ends full semicircles. The split
    // line at x = 38.5 is the body's centre.
    fill(p, roundedRect(23, 28, 31, 46, 15.5), t.primary());
    stroke(p, line({38.5, 28}, {38.5, 47}), t.cutout(0.5), 2.2);
    stroke(p, line({23, 47}, {54, 47}), t.cutout(0.5), 2.2);
    fill(p, roundedRect(36, 33, 5, 10, 2.5), t.onPrimaryAccent());
    stroke(p, arc(56, 40, 9, -45, 45), t.accent(), 3.5);
    stroke(p, arc(56, 40, 17, -45, 45), t.mid(), 3.5);
}

void drawZuvaRoverScout(QPainter& p, const Tone& t) {
    // Four 26 unit tiles with a 4 unit gap, from 22 to 48 and from 52 to 78. The marks are centred
    // on their tiles, at y = 35 in the first and at (65, 65) in the last.
    fill(p, roundedRect(22, 22, 26, 26, 6), t.primary());
    fill(p, roundedRect(28, 32.7, 14, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(52, 22, 26, 26, 6), t.primaryAlpha(0.36));
    fill(p, roundedRect(22, 52, 26, 26, 6), t.primaryAlpha(0.36));
    // The alpha replaces the accent's own instead of multiplying it, so in white glass this tile
    // is 0.95 opaque where plain accent would be 0.72.
    fill(p, roundedRect(52, 52, 26, 26, 6), t.accentAlpha(0.95));
    fill(p, circle(65, 65, 4.6), t.cutout(1));
}

void drawZuvaLeash(QPainter& p, const Tone& t) {
    ZuvaFlatDraw::displayFrame(p, t);
    // The two arrows mirror each other around x = 50: the tips are at 62.5 and 37.5, and the
    // shafts stop half a unit before them so they don't poke through.
    stroke(p, line({32, 38}, {62, 38}), t.primary(), 3.6);
    stroke(p, polyline({{56.5, 32.5}, {62.5, 38}, {56.5, 43.5}}), t.primary(), 3.6);
    stroke(p, line({68, 51}, {38, 51}), t.accent(), 3.6);
    stroke(p, polyline({{43.5, 45.5}, {37.5, 51}, {43.5, 56.5}}), t.accent(), 3.6);
}

void drawZuvaHitch(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 26, 22, 46, 5.5), t.primary());
    fill(p, roundedRect(26, 32, 14, 28, 2.5), t.cutout(0.75));
    fill(p, roundedRect(30, 64, 6, 3, 1.5), t.cutout(0.75));
    // Both devices and both arcs share the centre line y = 49. The outer arc reaches 46 + 14 + 1.6
    // = 61.6, clear of the right device at 65.
    stroke(p, arc(46, 49, 7, -40, 40), t.accent(), 3.2);
    stroke(p, arc(46, 49, 14, -40, 40), t.accent(), 3.2);
    fill(p, roundedRect(65, 31, 13, 36, 4), t.mid());
}

void drawZuvaFerry(QPainter& p, const Tone& t) {
    // Quarter rings around the dot at (28, 72). Radii grow by 14 with a stroke of 5, so 9 units
    // stay open between neighbours.
    stroke(p, arc(28, 72, 16, -90, 0), t.accent(), 5);
    stroke(p, arc(28, 72, 30, -90, 0), t.primary(), 5);
    stroke(p, arc(28, 72, 44, -90, 0), t.mid(), 5);
    fill(p, circle(28, 72, 6), t.primary());
}

void drawZuvaMesh(QPainter& p, const Tone& t) {
    stroke(p, arc(50, 40, 12, -45, 45), t.accent(), 3.5);
    // The range 135 to 225 is the right-hand arc mirrored around x = 50; a change to one radius or
    // span needs the same change in its partner.
    stroke(p, arc(50, 40, 12, 135, 225), t.accent(), 3.5);
    stroke(p, arc(50, 40, 22, -45, 45), t.mid(), 3.5);
    stroke(p, arc(50, 40, 22, 135, 225), t.mid(), 3.5);
    stroke(p, line({50, 44}, {50, 72}), t.primary(), 4);
    fill(p, roundedRect(38, 71, 24, 5.5, 2.75), t.primary());
    // Painted last to cover the top of the mast, which starts at y = 44 inside this dot of radius
    // 5.5 around y = 40.
    fill(p, circle(50, 40, 5.5), t.accentOrPrimary());
}

void drawZuvaWaymark(QPainter& p, const Tone& t) {
    ZuvaFlatDraw::splitShield(p, t);
    stroke(p, line({38, 38}, {62, 62}), t.cutout(1), 2.6);
    fill(p, circle(38, 38, 4.2), t.cutout(1));
    fill(p, circle(62, 62, 4.2), t.cutout(1));
    // Clears the middle of the diagonal before the accent dot goes in, leaving a 3.3 unit ring
    // around it. In the opposite order this hole would erase the dot in white glass.
    fill(p, circle(50, 50, 7.5), t.cutout(1));
    fill(p, circle(50, 50, 4.2), t.accent());
}

void drawZuvaRelay(QPainter& p, const Tone& t) {
    fill(p, circle(46, 46, 23), t.soft());
    stroke(p, circle(46, 46, 23), t.primary(), 3.5);
    stroke(p, line({23, 46}, {69, 46}), t.primary(), 2.6);
    // Takes a left, top, width and height, unlike circle, which takes a centre: 36 + 10 and 23 +
    // 23 put it on the globe's centre (46, 46).
    stroke(p, ellipse(36, 23, 20, 46), t.primary(), 2.6);
    const QPainterPath badge = polygon({{66, 53}, {79, 66}, {66, 79}, {53, 66}});
    // The badge overlaps the globe's lower right, so its halo goes over the finished globe and
    // before the badge fill.
    halo(p, t, badge, 2.2);
    fill(p, badge, t.accent());
    fill(p, circle(66, 66, 3.6), t.cutout(1));
}

void drawZuvaOnion(QPainter& p, const Tone& t) {
    fullShield(p, t);
    // In white glass the rings cut differently: 0.7 x 1.15 gives a hole of 0.805, while 0.9 x 1.15
    // = 1.035 is held to 1, so the inner ring is a full hole.
    stroke(p, circle(50, 46, 15), t.cutout(0.7), 2.8);
    stroke(p, circle(50, 46, 8.5), t.cutout(0.9), 2.8);
    fill(p, circle(50, 46, 3.6), t.onPrimaryAccent());
}

void drawZuvaGatherer(QPainter& p, const Tone& t) {
    stroke(p, polyline({{41, 23.5}, {50, 30}, {59, 23.5}}), t.accent(), 4);
    // The shaft stops at y = 63, just short of the head's tip at 64, so the tip keeps its shape.
    stroke(p, line({50, 37}, {50, 63}), t.primary(), 5);
    stroke(p, polyline({{39.5, 53.5}, {50, 64}, {60.5, 53.5}}), t.primary(), 5);
    fill(p, roundedRect(24, 70, 52, 6, 3), t.mid());
}

void drawZuvaColony(QPainter& p, const Tone& t) {
    fill(p, circle(50, 50, 27), t.soft());
    stroke(p, circle(50, 50, 27), t.primary(), 3);
    stroke(p, line({41, 36}, {41, 63}), t.primary(), 4.2);
    stroke(p, polyline({{34, 56}, {41, 63}, {48, 56}}), t.primary(), 4.2);
    // The accent arrow is the primary one turned half a circle around (50, 50): (41, 36) becomes
    // (59, 64). Edit them as a pair.
    stroke(p, line({59, 64}, {59, 37}), t.accent(), 4.2);
    stroke(p, polyline({{52, 44}, {59, 37}, {66, 44}}), t.accent(), 4.2);
}

void drawZuvaHerald(QPainter& p, const Tone& t) {
    fill(p, polygon({{77, 24}, {27, 45}, {47, 53}}), t.primary());
    fill(p, polygon({{77, 24}, {47, 53}, {56, 73}}), t.mid());
    // Cuts the crease along the edge both wings share, so they read as two faces. It needs both
    // wings painted first.
    stroke(p, line({75, 26}, {47, 53}), t.cutout(1), 2.2);
    stroke(p, line({24, 62}, {35, 62}), t.accent(), 3.6);
    stroke(p, line({24, 71.5}, {42, 71.5}), t.accent(), 3.6);
}

void drawZuvaKiosk(QPainter& p, const Tone& t) {
    const QPainterPath window = roundedRect(22, 25, 56, 50, 8);
    fill(p, window, t.soft());
    // The frame has its own paint, stronger than the soft fill but fainter than primary: 0.42
    // against 0.16 in white glass, 0.28 against 0.11 in flat tones.
    stroke(p, window, t.stroke(), 3);
    stroke(p, polyline({{32, 41}, {41, 49.5}, {32, 58}}), t.primary(), 4.6);
    fill(p, roundedRect(46, 56, 17, 4.6, 2.3), t.accent());
}

void drawZuvaAlmanac(QPainter& p, const Tone& t) {
    struct Slab {
        double y;
        bool primary;
    };
    // The slabs are 19 apart and 15 high, leaving gaps of 4. Their dots sit at half height, y +
    // 7.5.
    for (const Slab& slab : {Slab{23, true}, Slab{42, true}, Slab{61, false}}) {
        fill(p, roundedRect(23, slab.y, 54, 15, 6), slab.primary ? t.primary() : t.mid());
        fill(p, circle(32, slab.y + 7.5, 2.6), t.cutout(1));
    }
    // Only the top slab carries this bar; its middle, 28.8 + 1.7 = 30.5, matches that slab's dot
    // at 23 + 7.5.
    fill(p, roundedRect(52, 28.8, 17, 3.4, 1.7), t.onPrimaryAccent());
}

void drawZuvaInnkeeper(QPainter& p, const Tone& t) {
    stroke(p, arc(50, 41, 8, 225, 315), t.accent(), 3.5);
    stroke(p, arc(50, 41, 16, 225, 315), t.mid(), 3.5);
    for (double y : {44.0, 61.5}) {
        fill(p, roundedRect(23, y, 54, 15, 5), t.primary());
        fill(p, circle(31.5, y + 7.5, 2.6), t.onPrimaryAccent());
        // The offset of 5.8 plus half the bar's height of 3.4 gives y + 7.5, level with the dot.
        fill(p, roundedRect(51, y + 5.8, 18, 3.4, 1.7), t.cutout(1));
    }
}

void drawZuvaCoffer(QPainter& p, const Tone& t) {
    ZuvaFlatDraw::splitShield(p, t);
    fill(p, circle(50, 44, 7.5), t.cutout(1));
    // The upper edge at y = 47 is hidden within the round hole: the circle is about 6.9 wide
    // either side there, the slot only 3.8, so the two cuts merge into one keyhole.
    fill(p, polygon({{46.2, 47}, {53.8, 47}, {56.5, 62}, {43.5, 62}}), t.cutout(1));
    fill(p, circle(50, 44, 3.4), t.accent());
}

void drawZuvaDockyard(QPainter& p, const Tone& t) {
    fill(p, polygon({{50, 23}, {75, 35.5}, {50, 48}, {25, 35.5}}), t.primary());
    // The three faces stay apart so the cube's edges show as gaps: 4.5 units below the top face
    // and 4 units between the side faces, from x = 48 to 52.
    fill(p, polygon({{25, 40}, {48, 51.5}, {48, 77}, {25, 65.5}}), t.primaryAlpha(t.isWhiteGlass ? 0.65 : 0.72));
    fill(p, polygon({{52, 51.5}, {75, 40}, {75, 65.5}, {52, 77}}), t.accentAlpha(0.92));
    // Both slats rise 7.5 over 15 units, the same slope as the face's upper edge, 11.5 over 23,
    // which keeps them in perspective.
    stroke(p, line({56, 58.5}, {71, 51}), t.cutout(0.65), 2.6);
    stroke(p, line({56, 66.5}, {71, 59}), t.cutout(0.65), 2.6);
}

void drawZuvaPlatter(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 28, 56, 44, 8), t.primary());
    fill(p, polygon({{50, 35}, {60.5, 46}, {39.5, 46}}), t.cutout(1));
    // Shares the triangle's base, from 39.5 to 39.5 + 21 = 60.5.
    fill(p, roundedRect(39.5, 49.5, 21, 3.8, 1.9), t.cutout(1));
    fill(p, roundedRect(30, 60, 28, 4.2, 2.1), t.onPrimaryAccent());
    fill(p, circle(67.5, 62.1, 2.9), t.cutout(1));
}

void drawZuvaProvenance(QPainter& p, const Tone& t) {
    stroke(p, line({38, 30}, {38, 70}), t.primary(), 5);
    QPainterPath branch;
    branch.moveTo(38, 60);
    // The control points lie straight above the start and straight below the end, so the branch
    // leaves the trunk and enters its node vertically.
    branch.cubicTo(38, 46, 64, 50, 64, 36);
    stroke(p, branch, t.accent(), 5);
    // Nodes come after the lines to cover their ends, and each centre hole comes after its disc so
    // that it also cuts through the trunk beneath.
    for (const QPointF& node : {QPointF(38, 29), QPointF(38, 71)}) {
        fill(p, circle(node.x(), node.y(), 7), t.primary());
        fill(p, circle(node.x(), node.y(), 3), t.cutout(1));
    }
    fill(p, circle(64, 31, 7), t.accent());
    fill(p, circle(64, 31, 3), t.cutout(1));
}

void drawZuvaPalisade(QPainter& p, const Tone& t) {
    fullShield(p, t);
    const ZuvaFlatPaint joint = t.cutout(1);
    // The joints run past the shield on both sides to cut it from edge to edge. Flat caps end each
    // line exactly at its coordinates, so the upright joints stop at the row lines.
    for (double y : {36.0, 47.0, 58.0}) stroke(p, line({20, y}, {80, y}), joint, 2.2, Qt::FlatCap);
    // Upright joints alternate from row to row, 50, then 39 and 61, then 50, then 40 and 60, so no
    // joint continues into the next row.
    stroke(p, line({50, 20}, {50, 36}), joint, 2.2, Qt::FlatCap);
    stroke(p, line({39, 36}, {39, 47}), joint, 2.2, Qt::FlatCap);
    stroke(p, line({61, 36}, {61, 47}), joint, 2.2, Qt::FlatCap);
    stroke(p, line({50, 47}, {50, 58}), joint, 2.2, Qt::FlatCap);
    stroke(p, line({40, 58}, {40, 80}), joint, 2.2, Qt::FlatCap);
    stroke(p, line({60, 58}, {60, 80}), joint, 2.2, Qt::FlatCap);
    // Lies in the middle brick of the second row, between the joints at 39 and 61. The hole is
    // exactly 0.5 in white glass; cutout(0.5) would give 0.575.
    fill(p, roundedRect(44, 39, 12, 5, 1.5), t.accentOrCut(0.5));
}

void drawZuvaTerrarium(QPainter& p, const Tone& t) {
    fill(p, roundedRect(32, 62, 36, 15, 5), t.mid());
    const QPainterPath screen = roundedRect(22, 23, 56, 44, 7);
    halo(p, t, screen);
    fill(p, screen, t.primary());
    // The screen, this opening and the inner square share the centre (50, 45). The opening has to
    // come before the accent square, or it would erase it in white glass.
    fill(p, roundedRect(40, 35, 20, 20, 4), t.cutout(1));
    fill(p, roundedRect(45, 40, 10, 10, 2), t.accent());
}

void drawZuvaHandset(QPainter& p, const Tone& t) {
    fill(p, roundedRect(25, 22, 27, 44, 6), t.mid());
    const QPainterPath front = roundedRect(46, 32, 29, 46, 6);
    // The front phone starts at x = 46 and the back one ends at 52, so the halo is applied where
    // they overlap, before the front is filled.
    halo(p, t, front);
    fill(p, front, t.primary());
    fill(p, roundedRect(54.5, 37, 12, 3.2, 1.6), t.cutout(1));
    stroke(p, circle(60.5, 64, 6), t.cutout(1), 2.2);
    fill(p, circle(60.5, 64, 2.8), t.accent());
}

void drawZuvaLifeline(QPainter& p, const Tone& t) {
    stroke(p, circle(50, 50, 20), t.primary(), 11);
    // Four bands of 30 degrees, as wide as the ring. Flat caps matter here: a band is only about
    // 10.5 units long, and round caps would add 5.5 at each end and double it.
    for (double angle : {-90.0, 0.0, 90.0, 180.0})
        stroke(p, arc(50, 50, 20, angle - 15, angle + 15), t.accentOrCut(0.62), 11, Qt::FlatCap);
}

void drawZuvaCheckup(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 56, 52, 8), t.primary());
    // A faint ring, though 0.4 x 1.15 = 0.46 is raised to the 0.55 minimum in white glass.
    // Lowering the strength further changes only flat tones.
    stroke(p, circle(50, 44, 13), t.cutout(0.4), 3);
    stroke(p, polyline({{28, 44}, {40, 44}, {45, 34}, {52, 55}, {57, 44}, {72, 44}}), t.cutout(1), 3);
    fill(p, roundedRect(30, 64, 26, 4.4, 2.2), t.onPrimaryAccent());
    fill(p, circle(67, 66.2, 2.9), t.cutout(1));
}

void drawZuvaTunnel(QPainter& p, const Tone& t) {
    ZuvaFlatDraw::splitShield(p, t);
    // Goes on top of the split shield, so it cuts through both halves in white glass and shows the
    // accent colour in flat tones.
    fill(p, polygon({{50, 37}, {61, 48.5}, {50, 60}, {39, 48.5}}), t.onPrimaryAccent());
}

void drawZuvaKeepsake(QPainter& p, const Tone& t) {
    fullShield(p, t);
    stroke(p, arc(50, 47, 14, -50, 230), t.cutout(0.92), 3);
    // Repeats the arc's centre, radius and end angle of 230; change them in both calls or the head
    // comes off the arc.
    fill(p, arcArrowHead(50, 47, 14, 230, 6, 4.6), t.cutout(0.92));
    // The hands bend at (50, 47), the arc's centre, and the accent dot then covers the bend.
    stroke(p, polyline({{50, 38.5}, {50, 47}, {56, 50.5}}), t.cutout(1), 2.6);
    fill(p, circle(50, 47, 2.8), t.accent());
}

void drawZuvaBulwark(QPainter& p, const Tone& t) {
    fullShield(p, t);
    // A 270 degree dial; 405 is 45 plus a full turn, which keeps the end above the start.
    stroke(p, arc(50, 48, 14, 135, 405), t.cutout(0.95), 4.2);
    // Puts a thin primary line back into the wide cut, leaving 1.2 units of hole on either side of
    // it over that quarter.
    stroke(p, arc(50, 48, 14, 270, 360), t.primary(), 1.8);
    // These angles leave out 270. The needle at -45 points the same way as the 315 tick and ends
    // at 9.5, within the tick's span of 7.5 to 10.
    for (double angle : {180.0, 225.0, 315.0, 360.0})
        stroke(p, line(onCircle(50, 48, 7.5, angle), onCircle(50, 48, 10, angle)), t.cutout(1), 1.8);
    stroke(p, line({50, 48}, onCircle(50, 48, 9.5, -45)), t.cutout(1), 2.6);
    fill(p, circle(50, 48, 3), t.onPrimaryAccent());
}

}  // namespace

// The return value lets a caller try several families in turn. A new app needs both a drawing and
// a case here: the default branch means a forgotten enumerator is reported only as false at run
// time.
bool draw(ZuvaAppIdentity app, QPainter& painter, const ZuvaEmblemTone& tone) {
    using A = ZuvaAppIdentity;
    switch (app) {
        case A::zuvaSweep: drawZuvaSweep(painter, tone); return true;
        case A::zuvaMnemo: drawZuvaMnemo(painter, tone); return true;
        case A::zuvaVitals: drawZuvaVitals(painter, tone); return true;
        case A::zuvaReap: drawZuvaReap(painter, tone); return true;
        case A::zuvaWattage: drawZuvaWattage(painter, tone); return true;
        case A::zuvaPanorama: drawZuvaPanorama(painter, tone); return true;
        case A::zuvaTypist: drawZuvaTypist(painter, tone); return true;
        case A::zuvaRoverScout: drawZuvaRoverScout(painter, tone); return true;
        case A::zuvaLeash: drawZuvaLeash(painter, tone); return true;
        case A::zuvaHitch: drawZuvaHitch(painter, tone); return true;
        case A::zuvaFerry: drawZuvaFerry(painter, tone); return true;
        case A::zuvaMesh: drawZuvaMesh(painter, tone); return true;
        case A::zuvaWaymark: drawZuvaWaymark(painter, tone); return true;
        case A::zuvaRelay: drawZuvaRelay(painter, tone); return true;
        case A::zuvaOnion: drawZuvaOnion(painter, tone); return true;
        case A::zuvaGatherer: drawZuvaGatherer(painter, tone); return true;
        case A::zuvaColony: drawZuvaColony(painter, tone); return true;
        case A::zuvaHerald: drawZuvaHerald(painter, tone); return true;
        case A::zuvaKiosk: drawZuvaKiosk(painter, tone); return true;
        case A::zuvaAlmanac: drawZuvaAlmanac(painter, tone); return true;
        case A::zuvaInnkeeper: drawZuvaInnkeeper(painter, tone); return true;
        case A::zuvaCoffer: drawZuvaCoffer(painter, tone); return true;
        case A::zuvaDockyard: drawZuvaDockyard(painter, tone); return true;
        case A::zuvaPlatter: drawZuvaPlatter(painter, tone); return true;
        case A::zuvaProvenance: drawZuvaProvenance(painter, tone); return true;
        case A::zuvaPalisade: drawZuvaPalisade(painter, tone); return true;
        case A::zuvaTerrarium: drawZuvaTerrarium(painter, tone); return true;
        case A::zuvaHandset: drawZuvaHandset(painter, tone); return true;
        case A::zuvaLifeline: drawZuvaLifeline(painter, tone); return true;
        case A::zuvaCheckup: drawZuvaCheckup(painter, tone); return true;
        case A::zuvaTunnel: drawZuvaTunnel(painter, tone); return true;
        case A::zuvaKeepsake: drawZuvaKeepsake(painter, tone); return true;
        case A::zuvaBulwark: drawZuvaBulwark(painter, tone); return true;
        default: return false;
    }
}

}  // namespace zuva::ZuvaEmblemArtworkSystemNet
