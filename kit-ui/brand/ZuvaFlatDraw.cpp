/*
 * Traces fixed outlines in the design space and hands each to the shared fill and stroke, so the
 * tone passed in decides the paint while the geometry stays the same. Shapes that touch are
 * painted back to front, which makes the call order part of the drawing.
 */
#include "kit-ui/brand/ZuvaFlatDraw.h"

#include "kit-ui/brand/ZuvaFlatShapes.h"

namespace zuva::ZuvaFlatDraw {

using namespace ZuvaFlatShapes;

void displayFrame(QPainter& painter, const ZuvaEmblemTone& tone) {
    const QPainterPath screen = roundedRect(21, 25, 58, 39, 8.5);
    fill(painter, screen, tone.soft());
    // The 3-wide stroke is centred on the outline, so it covers 1.5 units of the soft fill and
    // reaches 1.5 units outside it.
    stroke(painter, screen, tone.primary(), 3);
    fill(painter, roundedRect(38, 70, 24, 4.6, 2.3), tone.primaryAlpha(0.82));
}

void foldedSheet(QPainter& painter, const ZuvaEmblemTone& tone) {
    QPainterPath page;
    page.moveTo(33, 22);
    page.lineTo(56, 22);
    page.lineTo(73, 39);
    page.lineTo(73, 72);
    page.cubicTo(73, 75.3, 70.3, 78, 67, 78);
    page.lineTo(33, 78);
    page.cubicTo(29.7, 78, 27, 75.3, 27, 72);
    page.lineTo(27, 28);
    page.cubicTo(27, 24.7, 29.7, 22, 33, 22);
    page.closeSubpath();
    fill(painter, page, tone.primary());

    QPainterPath fold;
    fold.moveTo(56, 22);
    fold.lineTo(56, 34);
    fold.cubicTo(56, 36.8, 58.2, 39, 61, 39);
    fold.lineTo(73, 39);
    fold.closeSubpath();
    // A cutout can only erase what is already there, so the page has to be filled first.
    fill(painter, fold, tone.isWhiteGlass ? ZuvaFlatPaint::cutout(0.55) : tone.accent());
}

void splitShield(QPainter& painter, const ZuvaEmblemTone& tone) {
    QPainterPath left;
    left.moveTo(48.7, 23);
    left.lineTo(27, 31.4);
    left.cubicTo(27, 49.4, 33.8, 65.4, 48.7, 76);
    left.closeSubpath();
    fill(painter, left, tone.primary());

    QPainterPath right;
    right.moveTo(51.3, 23);
    right.lineTo(73, 31.4);
    right.cubicTo(73, 49.4, 66.2, 65.4, 51.3, 76);
    right.closeSubpath();
    fill(painter, right, tone.mid());
}

}  // namespace zuva::ZuvaFlatDraw
