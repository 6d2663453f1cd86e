#pragma once
// The colours an emblem is drawn in and the paints derived from them. White glass draws white shapes with
// holes (every bitmap the renderer makes); a flat tone draws coloured shapes and fills the would-be holes with
// the light ground instead.
#include <QColor>

#include "kit-ui/brand/ZuvaFlatPaint.h"

namespace zuva {

struct ZuvaEmblemTone {
    QColor primaryColor;
    QColor accentColor;
    bool isWhiteGlass = false;

    // #EEF1F7, what a flat tone shows where white glass has a hole.
    static constexpr QColor lightGround() { return QColor(QColor::Rgb, 0xFFFF, 0xEEEE, 0xF1F1, 0xF7F7, 0); }

    // White at 0.98 and white at 0.72; one shared value.
    static const ZuvaEmblemTone& whiteGlass();
    static ZuvaEmblemTone flatLight(QColor primary, QColor accent) { return {primary, accent, false}; }

    ZuvaFlatPaint primary() const { return ZuvaFlatPaint::colored(primaryColor); }
    ZuvaFlatPaint accent() const { return ZuvaFlatPaint::colored(accentColor); }
    ZuvaFlatPaint mid() const { return primaryAlpha(0.46); }
    ZuvaFlatPaint soft() const { return primaryAlpha(isWhiteGlass ? 0.16 : 0.11); }
    ZuvaFlatPaint stroke() const { return primaryAlpha(isWhiteGlass ? 0.42 : 0.28); }
    ZuvaFlatPaint primaryAlpha(double alpha) const { return ZuvaFlatPaint::colored(withAlpha(primaryColor, alpha)); }
    ZuvaFlatPaint accentAlpha(double alpha) const { return ZuvaFlatPaint::colored(withAlpha(accentColor, alpha)); }
    // White glass: a hole of strength 1.15 s, at least 0.55 and at most 1. Flat: the light ground at alpha s.
    ZuvaFlatPaint cutout(double strength) const;
    // A detail on top of a primary shape: a hole of 0.86 in white glass, the accent colour otherwise.
    ZuvaFlatPaint onPrimaryAccent() const {
        return isWhiteGlass ? ZuvaFlatPaint::cutout(0.86) : ZuvaFlatPaint::colored(accentColor);
    }

    // Choices some drawings make directly on the tone.
    ZuvaFlatPaint accentOrPrimary() const { return isWhiteGlass ? primary() : accent(); }
    // A hole of exactly `strength` in white glass (not through cutout()), the accent colour otherwise.
    ZuvaFlatPaint accentOrCut(double strength) const {
        return isWhiteGlass ? ZuvaFlatPaint::cutout(strength) : accent();
    }

    static QColor withAlpha(QColor color, double alpha) {
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    }
};

}  // namespace zuva
