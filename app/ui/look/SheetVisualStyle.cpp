#include "app/ui/look/SheetVisualStyle.h"

#include <QFontDatabase>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassTokens.h"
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
    const auto rgba = [](QColor color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alphaF(), 0, 'f', 2);
    };
    // The window ground's middle stop, a little lifted, so the menu reads as glass over the studio.
    const QColor panel = groundStops(ZuvaProductPalette::deepCyan).middle.lighter(135);
    QColor highlight = accent();
    highlight.setAlphaF(0.26f);
    menu.setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px; "
                                      "color: %3; }"
                                      "QMenu::item { padding: 5px 22px 5px 24px; border-radius: 5px; "
                                      "background: transparent; }"
                                      "QMenu::item:selected { background: %4; color: white; }"
                                      "QMenu::item:disabled { color: %5; }"
                                      "QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }")
                           .arg(panel.name(), rgba(ZuvaGlassTokens::borderStrong), rgba(ZuvaGlassTokens::textPrimary),
                                rgba(highlight), rgba(ZuvaGlassTokens::textMuted)));
}

namespace {
constexpr const char* bottomBarProperty = "sheetBottomBar";
}  // namespace

void markAsBottomBar(QWidget& bar) {
    bar.setProperty(bottomBarProperty, true);
}

bool isBottomBar(const QWidget& widget) {
    return widget.property(bottomBarProperty).toBool();
}

}  // namespace zuva::SheetVisualStyle
