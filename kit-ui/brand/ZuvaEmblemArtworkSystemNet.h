#pragma once
// Emblems of the suite's system and network apps (tags 46 to 78).
#include "kit-ui/brand/ZuvaEmblemTone.h"
#include "kit-ui/toolkit/ZuvaAppIdentity.h"

class QPainter;

namespace zuva::ZuvaEmblemArtworkSystemNet {

// Draws the emblem of `app` when it belongs to this family; false, drawing nothing, for any other app.
bool draw(ZuvaAppIdentity app, QPainter& painter, const ZuvaEmblemTone& tone);

}  // namespace zuva::ZuvaEmblemArtworkSystemNet
