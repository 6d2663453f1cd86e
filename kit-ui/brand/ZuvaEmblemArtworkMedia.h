#pragma once
// Emblems of the suite's media apps (tags 28 to 45). The family has no dispatcher: the renderer calls one
// drawing per app and draws zuvaAtelier (tag 31) itself from the display frame.
#include "kit-ui/brand/ZuvaEmblemTone.h"
#include "kit-ui/brand/ZuvaFlatPaint.h"

class QPainter;

namespace zuva::ZuvaEmblemArtworkMedia {

void drawZuvaGaze(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaPinhole(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaEyepiece(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaTrimmer(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaScreening(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaMorph(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaManuscript(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaLectern(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaFader(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaRefrain(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaLarynx(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaSwell(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaSketchpad(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaGridline(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaEmulsion(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaArcadeForge(QPainter& painter, const ZuvaEmblemTone& tone);
void drawZuvaBroadcast(QPainter& painter, const ZuvaEmblemTone& tone);

// The two shades zuvaArcadeForge and zuvaBroadcast derive from the tone: in white glass translucent whites;
// in a flat tone fixed blues for a very light primary (luminance above 0.72), else mixes of the primary with
// the light ground.
struct ZuvaEmblemShades {
    ZuvaFlatPaint a;
    ZuvaFlatPaint b;
};
ZuvaEmblemShades arcadeForgeShades(const ZuvaEmblemTone& tone);
ZuvaEmblemShades broadcastShades(const ZuvaEmblemTone& tone);

}  // namespace zuva::ZuvaEmblemArtworkMedia
