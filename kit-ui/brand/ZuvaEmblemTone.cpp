/*
 * Supplies the shared white glass tone and turns a cutout strength into either a hole or a light
 * ground fill, depending on the tone.
 */
#include "kit-ui/brand/ZuvaEmblemTone.h"

#include <algorithm>

namespace zuva {

const ZuvaEmblemTone& ZuvaEmblemTone::whiteGlass() {
    static const ZuvaEmblemTone tone{withAlpha(Qt::white, 0.98), withAlpha(Qt::white, 0.72), true};
    return tone;
}

ZuvaFlatPaint ZuvaEmblemTone::cutout(double strength) const {
    // For example, 0.4 becomes 0.46 and is raised to 0.55.
    if (isWhiteGlass) return ZuvaFlatPaint::cutout(std::min(std::max(strength * 1.15, 0.55), 1.0));
    return ZuvaFlatPaint::colored(withAlpha(lightGround(), strength));
}

}  // namespace zuva
