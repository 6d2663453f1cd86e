#pragma once
// The dark glass of the kit's pop-up menus: a panel in the product's ground colour, a little lifted, with a
// hairline border and rounded corners, light text and an accent-tinted highlight. GUI thread only.
#include "kit-ui/toolkit/ZuvaProductPalette.h"

class QMenu;

namespace zuva::ZuvaGlassMenuLook {

void apply(QMenu& menu, ZuvaProductPalette palette);

}  // namespace zuva::ZuvaGlassMenuLook
