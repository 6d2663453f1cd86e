/*
 * Builds one style sheet from the product palette and the glass tokens and sets it on the menu.
 * The colours are written into the text, so a menu whose palette changes needs another call, which
 * replaces the whole sheet.
 */
#include "kit-ui/toolkit/ZuvaGlassMenuLook.h"

#include <QMenu>

#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva::ZuvaGlassMenuLook {

void apply(QMenu& menu, ZuvaProductPalette palette) {
    // Style sheets take alpha as a fraction: red 64, green 128, blue 255 at 0.26 becomes "rgba(64,
    // 128, 255, 0.26)".
    const auto rgba = [](QColor color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alphaF(), 0, 'f', 2);
    };
    // The window ground's middle stop, a little lifted, so the menu reads as glass over the window.
    const QColor panel = groundStops(palette).middle.lighter(135);
    QColor highlight = accentColor(palette);
    highlight.setAlphaF(0.26f);
    // name() yields #rrggbb without alpha, so the panel is opaque; %2 colours both the border and
    // the separators.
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

}  // namespace zuva::ZuvaGlassMenuLook
