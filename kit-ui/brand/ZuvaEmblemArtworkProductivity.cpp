/*
 * Paints the productivity apps' emblems as flat shapes in a design space centred on (50, 50).
 * draw() is the one way in: it picks the drawing for an app and reports whether there was one.
 * Each drawing is a fixed list of fills and strokes from back to front, coloured through the tone,
 * and keeps no state between calls. Where one shape overlaps another, halo() or a wider cutout
 * stroke is often put down just before the upper shape, so that step has to stay directly ahead of
 * its fill or stroke.
 */
#include "kit-ui/brand/ZuvaEmblemArtworkProductivity.h"

#include <QPainter>
#include <array>

#include "kit-ui/brand/ZuvaFlatShapes.h"

namespace zuva::ZuvaEmblemArtworkProductivity {
namespace {

using namespace ZuvaFlatShapes;
using Tone = ZuvaEmblemTone;

// Both rows span 22 to 78 with a gap of 4, the wide tile first and then last. The small bars sit
// at mid-height of the wide tiles, y 36 and 64.
void drawZuvaBureau(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 34, 24, 5), t.primary());
    fill(p, roundedRect(60, 24, 18, 24, 5), t.accent());
    fill(p, roundedRect(22, 52, 18, 24, 5), t.mid());
    fill(p, roundedRect(44, 52, 34, 24, 5), t.primary());
    fill(p, roundedRect(28, 33.5, 16, 5, 2.5), t.cutout(0.65));
    fill(p, roundedRect(50, 61.5, 16, 5, 2.5), t.cutout(0.65));
}

void drawSnipGlueMax(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 27, 36, 38, 5), t.mid());
    fill(p, roundedRect(34, 39, 42, 39, 6), t.primary());
    fill(p, roundedRect(41, 50, 26, 5, 2.5), t.cutout(1));
    fill(p, roundedRect(41, 60, 17, 5, 2.5), t.cutout(1));
    // The badge spans x 58.5 to 75.5 and ends at y 37.5. It just clears the back card, which ends
    // at 58, and the front card, which starts at 39, so it needs no halo.
    fill(p, circle(67, 29, 8.5), t.accent());
    stroke(p, polyline({{62.5, 29}, {71, 29}}), t.cutout(1), 2.4);
    stroke(p, polyline({{67.8, 25.6}, {71.2, 29}, {67.8, 32.4}}), t.cutout(1), 2.4);
}

void drawMetaScrub(QPainter& p, const Tone& t) {
    fill(p, circle(50, 50, 27), t.soft());
    stroke(p, circle(50, 50, 24), t.primary(), 4);
    fill(p, circle(50, 50, 14), t.mid());
    fill(p, circle(50, 50, 5), t.primary());
    // One path stroked twice: the 10 wide cutout goes first and the 4.5 wide line over it, leaving
    // 2.75 on each side to part the slash from the rings. In the other order the line would be
    // lost.
    const QPainterPath slash = line({29, 71}, {71, 29});
    stroke(p, slash, t.cutout(1), 10);
    stroke(p, slash, t.primary(), 4.5);
}

// The slabs grow from 32 to 44 to 56 wide, all centred on x 50 and 3 apart.
void drawPileSort(QPainter& p, const Tone& t) {
    fill(p, roundedRect(34, 22, 32, 12, 4), t.primaryAlpha(0.28));
    fill(p, roundedRect(28, 37, 44, 14, 5), t.mid());
    fill(p, roundedRect(22, 54, 56, 23, 6), t.primary());
    fill(p, roundedRect(40, 62, 20, 5, 2.5), t.onPrimaryAccent());
}

void drawMassLabel(QPainter& p, const Tone& t) {
    // Kept as one path so that fill and outline match. The stroke, 3 wide, is centred on the edge
    // and adds 1.5 outside it.
    const QPainterPath field = roundedRect(22, 24, 56, 24, 7);
    fill(p, field, t.soft());
    stroke(p, field, t.primary(), 3);
    fill(p, roundedRect(30, 33.5, 24, 5, 2.5), t.primary());
    fill(p, roundedRect(58, 29.5, 3.2, 13, 1.6), t.accent());
    fill(p, roundedRect(22, 55, 56, 7, 3.5), t.mid());
    fill(p, roundedRect(22, 68, 36, 7, 3.5), t.mid());
    fill(p, roundedRect(62, 68, 12, 7, 3.5), t.accent());
}

void drawStashTray(QPainter& p, const Tone& t) {
    fill(p, roundedRect(33, 21, 34, 11, 3.5), t.mid());
    // Left open on purpose: closing the path would stroke a line across the top of the tray. The
    // curves are near quarter circles of radius 7, since their handles are 3.9, about 0.55 of the
    // radius.
    QPainterPath tray;
    tray.moveTo(24, 52);
    tray.lineTo(24, 69);
    tray.cubicTo(24, 72.9, 27.1, 76, 31, 76);
    tray.lineTo(69, 76);
    tray.cubicTo(72.9, 76, 76, 72.9, 76, 69);
    tray.lineTo(76, 52);
    stroke(p, tray, t.primary(), 5);
    stroke(p, line({50, 37}, {50, 61}), t.accentOrPrimary(), 5);
    // The head's middle point is the shaft's lower end, (50, 61), so the two must move together.
    stroke(p, polyline({{41.5, 52.5}, {50, 61}, {58.5, 52.5}}), t.accentOrPrimary(), 5);
}

void drawZuvaTakeoff(QPainter& p, const Tone& t) {
    // Each point is the top left of a 14 unit square, so 23 and 63 mirror each other about 50 (23
    // to 37 and 63 to 77).
    for (const QPointF& corner : {QPointF(23, 23), QPointF(63, 23), QPointF(23, 63), QPointF(63, 63)})
        stroke(p, roundedRect(corner.x(), corner.y(), 14, 14, 4), t.primary(), 3);
    const QPainterPath centre = roundedRect(39, 39, 22, 22, 5);
    // White glass takes the mid paint here instead of the accent.
    fill(p, centre, t.isWhiteGlass ? t.mid() : t.accent());
    stroke(p, centre, t.primary(), 3);
}

void drawZuvaScrapbook(QPainter& p, const Tone& t) {
    fill(p, roundedRect(25, 27, 50, 51, 6), t.primary());
    const QPainterPath clamp = roundedRect(38, 21, 24, 12, 4);
    // Belongs between the sheet and the clamp: it works on the sheet already painted, and the
    // clamp then goes on top.
    halo(p, t, clamp);
    fill(p, clamp, t.accent());
    fill(p, roundedRect(44, 25.2, 12, 3.6, 1.8), t.cutout(1));
    fill(p, roundedRect(32, 42, 36, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(32, 52, 36, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(32, 62, 22, 4.6, 2.3), t.cutout(1));
}

void drawZuvaJotter(QPainter& p, const Tone& t) {
    fill(p, roundedRect(24, 22, 52, 56, 7), t.primary());
    fill(p, roundedRect(32, 31, 36, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(32, 40, 28, 4.6, 2.3), t.cutout(1));
    // The two lower lines end at x 50 and 45, clear of the square that starts at 56.
    fill(p, roundedRect(32, 52, 18, 4.6, 2.3), t.cutout(0.8));
    fill(p, roundedRect(32, 61, 13, 4.6, 2.3), t.cutout(0.8));
    fill(p, roundedRect(56, 56, 12, 12, 3), t.onPrimaryAccent());
}

void drawZuvaFoolscapMax(QPainter& p, const Tone& t) {
    fill(p, roundedRect(23, 21, 42, 52, 6), t.primary());
    fill(p, roundedRect(30, 30, 28, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(30, 39, 28, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(30, 48, 17, 4.6, 2.3), t.cutout(1));
    // The badge spans 51 to 77 both ways and so hangs over the sheet's lower right corner. The
    // third text line stops at x 47 to stay out of its way.
    const QPainterPath badge = circle(64, 64, 13);
    halo(p, t, badge, 2.2);
    fill(p, badge, t.accent());
    stroke(p, line({64, 57.5}, {64, 70.5}), t.cutout(1), 3.2);
    stroke(p, line({57.5, 64}, {70.5, 64}), t.cutout(1), 3.2);
}

void drawZuvaSeeker(QPainter& p, const Tone& t) {
    // The handle starts about 21.9 from the lens centre, while the rim reaches 22.5, so they join
    // without a gap. The rim is drawn later and covers the joint.
    stroke(p, line({59.5, 59.5}, {73.5, 73.5}), t.primary(), 9);
    fill(p, circle(44, 44, 20), t.soft());
    stroke(p, circle(44, 44, 20), t.primary(), 5);
    stroke(p, arc(44, 44, 12, 210, 270), t.accent(), 3.5);
}

void drawZuvaCascade(QPainter& p, const Tone& t) {
    // Both branches start at (30, 50); the second moveTo begins a new stretch in the same path.
    // They end at the node centres, so the nodes have to be painted afterwards to hide the line
    // ends.
    QPainterPath links;
    links.moveTo(30, 50);
    links.cubicTo(48, 50, 50, 32, 68, 32);
    links.moveTo(30, 50);
    links.cubicTo(48, 50, 50, 68, 68, 68);
    stroke(p, links, t.mid(), 4);
    fill(p, circle(30, 50, 9), t.primary());
    fill(p, circle(68, 32, 8), t.accent());
    fill(p, circle(68, 68, 8), t.primary());
}

// The tall tile is as high as the two squares with their gap: 26 + 4 + 26 = 56.
void drawZuvaDais(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 22, 26, 56, 6), t.primary());
    fill(p, roundedRect(52, 22, 26, 26, 6), t.accent());
    fill(p, roundedRect(52, 52, 26, 26, 6), t.mid());
}

// Three sheets from back to front, each moved 8 right and 8 down from the one before, so a strip
// of the lower ones stays in view.
void drawZuvaBinder(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 22, 38, 34, 5), t.primaryAlpha(0.26));
    fill(p, roundedRect(30, 30, 38, 34, 5), t.mid());
    fill(p, roundedRect(38, 38, 40, 39, 6), t.primary());
    fill(p, roundedRect(44, 45, 28, 6, 3), t.onPrimaryAccent());
    fill(p, roundedRect(44, 57, 22, 4.6, 2.3), t.cutout(1));
    fill(p, roundedRect(44, 66, 15, 4.6, 2.3), t.cutout(1));
}

void drawZuvaBurst(QPainter& p, const Tone& t) {
    QPainterPath bubble = roundedRect(22, 22, 56, 27, 13.5);
    // The tail's upper corners lie inside the bubble, whose lower edge is at y 49, so the tail
    // grows out of it. Both parts go into one path and are filled together.
    bubble.addPath(polygon({{31, 44}, {43, 46}, {30, 56}}));
    fill(p, bubble, t.primary());
    fill(p, circle(37, 35.5, 3.6), t.cutout(1));
    fill(p, circle(50, 35.5, 3.6), t.onPrimaryAccent());
    fill(p, circle(63, 35.5, 3.6), t.cutout(1));
    fill(p, roundedRect(22, 61, 56, 6, 3), t.mid());
    fill(p, roundedRect(22, 71, 36, 6, 3), t.accent());
}

void drawZuvaLintel(QPainter& p, const Tone& t) {
    const QPainterPath screen = roundedRect(22, 23, 56, 42, 7);
    fill(p, screen, t.soft());
    stroke(p, screen, t.primary(), 3);
    // The tab hangs from the screen's top edge at y 23, so its upper corners are square and only
    // the lower ones are rounded, with a radius of 5. It is filled after the outline and covers it
    // there.
    QPainterPath tab;
    tab.moveTo(38, 23);
    tab.lineTo(62, 23);
    tab.lineTo(62, 40);
    tab.cubicTo(62, 42.8, 59.8, 45, 57, 45);
    tab.lineTo(43, 45);
    tab.cubicTo(40.2, 45, 38, 42.8, 38, 40);
    tab.closeSubpath();
    fill(p, tab, t.primary());
    fill(p, circle(50, 31, 3), t.onPrimaryAccent());
    fill(p, roundedRect(43, 37.5, 14, 3.4, 1.7), t.cutout(1));
    fill(p, roundedRect(30, 71, 40, 6, 3), t.mid());
}

void drawZuvaHush(QPainter& p, const Tone& t) {
    fill(p, roundedRect(43, 21, 14, 5, 2.5), t.primary());
    fill(p, roundedRect(48, 24, 4, 8, 1.5), t.primary());
    fill(p, circle(50, 54, 22), t.soft());
    stroke(p, circle(50, 54, 22), t.mid(), 3);
    // Runs on the same circle as the ring but is 4 wide against 3, so it covers the ring along its
    // stretch.
    stroke(p, arc(50, 54, 22, -90, 35), t.accentOrPrimary(), 4);
    stroke(p, line({50, 54}, {50, 40}), t.primary(), 3.2);
    stroke(p, line({50, 54}, {60, 59}), t.primary(), 3.2);
    // Painted last to hide the point where the two hands meet.
    fill(p, circle(50, 54, 3.6), t.accent());
}

void drawZuvaChore(QPainter& p, const Tone& t) {
    fill(p, roundedRect(31, 21, 42, 46, 6), t.mid());
    const QPainterPath sheet = roundedRect(23, 29, 42, 48, 6);
    halo(p, t, sheet);
    fill(p, sheet, t.primary());
    // The bars get shorter towards the bottom to leave room for the badge, whose left edge is at x
    // 54: the last one ends at 36 + 11 = 47.
    const std::array<double, 3> lengths{22, 16, 11};
    for (int row = 0; row < 3; ++row) {
        // y is the middle of the row: 40, 50.5 and 61. The bar is 4.6 high and so starts 2.3 above
        // it.
        const double y = 40 + row * 10.5;
        fill(p, circle(30.5, y, 2.6), t.onPrimaryAccent());
        fill(p, roundedRect(36, y - 2.3, lengths[row], 4.6, 2.3), t.cutout(1));
    }
    const QPainterPath badge = circle(66, 65, 12);
    halo(p, t, badge, 2.2);
    fill(p, badge, t.accent());
    stroke(p, polyline({{60.5, 65.5}, {64.3, 69.3}, {71.5, 61.5}}), t.cutout(1), 3.2);
}

void drawZuvaRouse(QPainter& p, const Tone& t) {
    for (double x : {38.0, 48.0, 58.0}) {
        QPainterPath steam;
        steam.moveTo(x, 35);
        // The control points lie 4 to the left and then 4 to the right of x, which bends the line
        // into an S that ends straight above its start.
        steam.cubicTo(x - 4, 31, x + 4, 27, x, 22.5);
        stroke(p, steam, t.mid(), 3);
    }
    // The handle goes before the cup: its ends at x 64 lie just inside the cup's side at 65, and
    // the cup's fill covers them.
    stroke(p, arc(64, 51, 7, -90, 90), t.primary(), 4);
    QPainterPath cup;
    cup.moveTo(27, 40);
    cup.lineTo(65, 40);
    cup.lineTo(65, 57);
    cup.cubicTo(65, 63.6, 59.6, 69, 53, 69);
    cup.lineTo(39, 69);
    cup.cubicTo(32.4, 69, 27, 63.6, 27, 57);
    cup.closeSubpath();
    fill(p, cup, t.primary());
    fill(p, roundedRect(22, 72.5, 56, 5, 2.5), t.accent());
}

// The knobs sit 12 units, the radius of the track's round ends, from the right end (78 - 12 = 66)
// and the left end (22 + 12 = 34). Only the upper one has an accent centre.
void drawZuvaKnob(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 56, 24, 12), t.primary());
    fill(p, circle(66, 36, 8.5), t.cutout(1));
    fill(p, circle(66, 36, 4), t.accent());
    fill(p, roundedRect(22, 54, 56, 24, 12), t.primaryAlpha(0.32));
    fill(p, circle(34, 66, 8.5), t.cutout(1));
}

void drawZuvaWrench(QPainter& p, const Tone& t) {
    stroke(p, line({27, 27}, {64, 64}), t.accent(), 5);
    fill(p, circle(67, 67, 6.5), t.accent());
    // The handle crosses the accent tool at (50, 50). Its 13 wide cutout, painted over that tool
    // and under the 7 wide handle, leaves a margin of 3 on each side.
    const QPainterPath handle = line({30, 70}, {58, 42});
    stroke(p, handle, t.cutout(1), 13);
    stroke(p, handle, t.primary(), 7);
    const QPointF head(61, 39);
    fill(p, circle(head.x(), head.y(), 12.5), t.primary());
    p.save();
    // From here the origin is the centre of the head, so the notch is placed relative to it and
    // turns about it.
    p.translate(head);
    p.rotate(-45);  // the jaw opens away from the handle, towards the upper right
    // Runs from 1 to 17 along the turned axis, past the head's radius of 12.5, so the jaw is open
    // at its outer end. Its 9.2 units of width are centred on the axis.
    fill(p, roundedRect(1, -4.6, 16, 9.2, 2), t.cutout(1));
    p.restore();
}

// The arc sweeps 298 degrees and leaves a gap of 62. The arrow head uses the same end angle, 278,
// and both must change together.
void drawZuvaRenewal(QPainter& p, const Tone& t) {
    stroke(p, arc(50, 50, 23, -20, 278), t.primary(), 5);
    fill(p, arcArrowHead(50, 50, 23, 278, 9, 6.5), t.primary());
    stroke(p, line({50, 62}, {50, 39}), t.accent(), 5);
    stroke(p, polyline({{42, 46}, {50, 38}, {58, 46}}), t.accent(), 5);
}

void drawZuvaSquash(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 56, 14, 5), t.primary());
    fill(p, roundedRect(22, 43, 56, 14, 5), t.mid());
    fill(p, roundedRect(22, 62, 56, 14, 5), t.primary());
    // The band runs from y 21 to 79, 3 beyond the bars at each end, so it seems to wrap round
    // them. The slot on it is as high as the middle bar, 43 to 57.
    const QPainterPath band = roundedRect(42, 21, 16, 58, 6);
    halo(p, t, band);
    fill(p, band, t.accent());
    fill(p, roundedRect(46.5, 43, 7, 14, 3.5), t.cutout(1));
}

void drawZuvaSibyl(QPainter& p, const Tone& t) {
    constexpr std::array<double, 6> angles{-90, -30, 30, 90, 150, 210};
    // All spokes come before any node, so the nodes cover the outer ends and the hub the point
    // where the lines meet.
    for (double angle : angles) stroke(p, line({50, 50}, onCircle(50, 50, 23.5, angle)), t.mid(), 3);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const QPointF node = onCircle(50, 50, 23.5, angles[i]);
        // Even positions take the primary and odd ones the accent. With six nodes the colours
        // alternate all the way round; an odd number would put two alike side by side.
        fill(p, circle(node.x(), node.y(), 5.5), i % 2 == 0 ? t.primary() : t.accent());
    }
    // ellipse() takes the corner and size of the box, unlike circle(): 40.5 + 19 / 2 = 50 puts the
    // hub in the centre.
    fill(p, ellipse(40.5, 40.5, 19, 19), t.primary());
    fill(p, ellipse(46.2, 46.2, 7.6, 7.6), t.cutout(1));
}

void drawZuvaSatchel(QPainter& p, const Tone& t) {
    // The letter begins at y 21 and the envelope at 40, so 19 units stand out above it; the rest
    // lies behind the envelope.
    fill(p, roundedRect(31, 21, 38, 32, 4), t.mid());
    const QPainterPath envelope = roundedRect(22, 40, 56, 36, 6);
    halo(p, t, envelope);
    fill(p, envelope, t.primary());
    stroke(p, polyline({{26, 44.5}, {50, 60}, {74, 44.5}}), t.cutout(1), 3.5);
}

void drawZuvaTable(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 56, 13, 5), t.primary());
    // The cells line up with the header's edges, 22 and 78, and are 4 apart both ways. The mid
    // paint sits on one diagonal.
    fill(p, roundedRect(22, 41, 26, 15, 4.5), t.mid());
    fill(p, roundedRect(52, 41, 26, 15, 4.5), t.accent());
    fill(p, roundedRect(22, 60, 26, 15, 4.5), t.primaryAlpha(0.28));
    fill(p, roundedRect(52, 60, 26, 15, 4.5), t.mid());
}

void drawZuvaRoamer(QPainter& p, const Tone& t) {
    fill(p, roundedRect(22, 24, 24, 12, 4), t.mid());
    fill(p, roundedRect(22, 30, 56, 46, 6), t.mid());
    // The panes are painted over the folder body and start at y 38, which leaves its top strip
    // visible, with 2 units of it between them.
    fill(p, roundedRect(22, 38, 27, 38, 5), t.primary());
    fill(p, roundedRect(51, 38, 27, 38, 5), t.primaryAlpha(0.75));
    fill(p, roundedRect(55, 43, 19, 5, 2.5), t.onPrimaryAccent());
    fill(p, roundedRect(55, 53, 14, 4.2, 2.1), t.cutout(1));
}

void drawZuvaPlenum(QPainter& p, const Tone& t) {
    QPainterPath back = roundedRect(22, 22, 38, 28, 10);
    back.addPath(polygon({{27, 45}, {37, 48}, {25, 57}}));
    fill(p, back, t.mid());
    // The back bubble is complete before this one starts, so the halo and fill here go over it
    // where the two overlap.
    QPainterPath front = roundedRect(36, 40, 42, 30, 11);
    front.addPath(polygon({{62, 66}, {73, 64}, {74, 77}}));
    halo(p, t, front);
    fill(p, front, t.primary());
    fill(p, circle(47, 55, 3.2), t.cutout(1));
    // The middle dot, at x 57, is the bubble's centre (36 + 42 / 2), and the others are 10 to each
    // side.
    fill(p, circle(57, 55, 3.2), t.onPrimaryAccent());
    fill(p, circle(67, 55, 3.2), t.cutout(1));
    const QPainterPath dot = circle(66, 27, 6.5);
    halo(p, t, dot, 2.2);
    fill(p, dot, t.accent());
}

}  // namespace

// Returns true once the app's emblem has been painted. False means that nothing was painted and
// the painter is untouched, so the caller can turn to another source.
bool draw(ZuvaAppIdentity app, QPainter& painter, const ZuvaEmblemTone& tone) {
    using A = ZuvaAppIdentity;
    // A new app needs both a drawing and a case here. Because of the default branch, compilers do
    // not normally warn about an identity without a case; it just gives false.
    switch (app) {
        case A::zuvaBureau: drawZuvaBureau(painter, tone); return true;
        case A::snipGlueMax: drawSnipGlueMax(painter, tone); return true;
        case A::metaScrub: drawMetaScrub(painter, tone); return true;
        case A::pileSort: drawPileSort(painter, tone); return true;
        case A::massLabel: drawMassLabel(painter, tone); return true;
        case A::stashTray: drawStashTray(painter, tone); return true;
        case A::zuvaTakeoff: drawZuvaTakeoff(painter, tone); return true;
        case A::zuvaScrapbook: drawZuvaScrapbook(painter, tone); return true;
        case A::zuvaJotter: drawZuvaJotter(painter, tone); return true;
        case A::zuvaFoolscapMax: drawZuvaFoolscapMax(painter, tone); return true;
        case A::zuvaSeeker: drawZuvaSeeker(painter, tone); return true;
        case A::zuvaCascade: drawZuvaCascade(painter, tone); return true;
        case A::zuvaDais: drawZuvaDais(painter, tone); return true;
        case A::zuvaBinder: drawZuvaBinder(painter, tone); return true;
        case A::zuvaBurst: drawZuvaBurst(painter, tone); return true;
        case A::zuvaLintel: drawZuvaLintel(painter, tone); return true;
        case A::zuvaHush: drawZuvaHush(painter, tone); return true;
        case A::zuvaChore: drawZuvaChore(painter, tone); return true;
        case A::zuvaRouse: drawZuvaRouse(painter, tone); return true;
        case A::zuvaKnob: drawZuvaKnob(painter, tone); return true;
        case A::zuvaWrench: drawZuvaWrench(painter, tone); return true;
        case A::zuvaRenewal: drawZuvaRenewal(painter, tone); return true;
        case A::zuvaSquash: drawZuvaSquash(painter, tone); return true;
        case A::zuvaSibyl: drawZuvaSibyl(painter, tone); return true;
        case A::zuvaSatchel: drawZuvaSatchel(painter, tone); return true;
        case A::zuvaTable: drawZuvaTable(painter, tone); return true;
        case A::zuvaRoamer: drawZuvaRoamer(painter, tone); return true;
        case A::zuvaPlenum: drawZuvaPlenum(painter, tone); return true;
        default: return false;
    }
}

}  // namespace zuva::ZuvaEmblemArtworkProductivity
