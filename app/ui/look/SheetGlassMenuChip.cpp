/*
 * Fixes the kit chip's palette to deepCyan; everything else is inherited.
 */
#include "app/ui/look/SheetGlassMenuChip.h"

namespace zuva {

SheetGlassMenuChip::SheetGlassMenuChip(Content content, QWidget* parent)
    : ZuvaGlassMenuChip(std::move(content), ZuvaProductPalette::deepCyan, parent) {}

}  // namespace zuva
