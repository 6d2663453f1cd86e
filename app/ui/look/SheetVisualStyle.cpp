#include "app/ui/look/SheetVisualStyle.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassMenuLook.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva::SheetVisualStyle {

const QColor& accent() {
    static const QColor color = accentColor(ZuvaProductPalette::deepCyan);
    return color;
}

QFont monospacedFont(double designSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Like the kit's fonts: design points are logical pixels, and Qt takes whole pixel sizes.
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(designSize))));
    font.setWeight(weight);
    return font;
}

void applyGlassMenuLook(QMenu& menu) {
    ZuvaGlassMenuLook::apply(menu, ZuvaProductPalette::deepCyan);
}

}  // namespace zuva::SheetVisualStyle
