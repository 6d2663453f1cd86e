#pragma once
// Three shapes several emblems share, drawn into a painter already set up for the design space; each leaves the
// painter's state as it found it.
#include "kit-ui/brand/ZuvaEmblemTone.h"

class QPainter;

namespace zuva::ZuvaFlatDraw {

// A screen outline over an almost transparent inside, with a stand below.
void displayFrame(QPainter& painter, const ZuvaEmblemTone& tone);
// A page with rounded lower corners and a dog-ear at the top right.
void foldedSheet(QPainter& painter, const ZuvaEmblemTone& tone);
// Two mirror-image shield halves, solid and half transparent, with a gap on x = 50.
void splitShield(QPainter& painter, const ZuvaEmblemTone& tone);

}  // namespace zuva::ZuvaFlatDraw
