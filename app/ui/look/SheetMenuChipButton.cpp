/*
 * Passes the content on to the kit's button with the deepCyan palette fixed.
 */
#include "app/ui/look/SheetMenuChipButton.h"

namespace zuva {

SheetMenuChipButton::SheetMenuChipButton(SheetGlassMenuChip::Content content, QWidget* parent)
    : ZuvaMenuChipButton(std::move(content), ZuvaProductPalette::deepCyan, parent) {}

}  // namespace zuva
