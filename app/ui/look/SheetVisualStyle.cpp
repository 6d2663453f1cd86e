/*
 * Supplies the accent colour, the fixed-pitch font and the menu look, and marks bottom bars with a
 * dynamic property, so that a bar of any widget class can be recognised.
 */
#include "app/ui/look/SheetVisualStyle.h"

#include <QFontDatabase>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassMenuLook.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva::SheetVisualStyle {

const QColor& accent() {
    static const QColor color = accentColor(ZuvaProductPalette::deepCyan);
    return color;
}

// Fractions are dropped, so 11.9 gives 11 pixels; sizes below 1 give 1, as Qt refuses a pixel size
// of zero or less.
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

namespace {
constexpr const char* bottomBarProperty = "sheetBottomBar";
}  // namespace

void markAsBottomBar(QWidget& bar) {
    bar.setProperty(bottomBarProperty, true);
}

bool isBottomBar(const QWidget& widget) {
    // An unmarked widget yields an invalid QVariant, which reads as false.
    return widget.property(bottomBarProperty).toBool();
}

}  // namespace zuva::SheetVisualStyle
