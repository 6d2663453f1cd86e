/*
 * Replaces the base card's painting with SheetGlassPainter's, keeping the card's own corner radius
 * and leaving the border at its default width of 1.
 */
#include "app/ui/look/SheetGlassCard.h"

#include <QPainter>

#include "app/ui/look/SheetGlassPainter.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {

void SheetGlassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SheetGlassPainter::fillWithInnerBorder(painter, rect(), cornerRadius(), ZuvaGlassTokens::surface1,
                                           ZuvaGlassTokens::borderSubtle);
}

}  // namespace zuva
