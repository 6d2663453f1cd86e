#pragma once
// The suite widgets' own colours (sRGB, opaque), beside the glass tokens.
#include <QColor>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva::ZuvaSuiteColors {

inline constexpr QColor poolViolet = zuvaHexColor(0xA98BFF);  // the memory app: pools, its chips
inline constexpr QColor swapCyan = zuvaHexColor(0x38E8FF);    // swap, the telemetry app's chips
inline constexpr QColor diskTeal = zuvaHexColor(0x47E6C1);    // virtual disks
inline constexpr QColor rose = zuvaHexColor(0xFF6B81);        // the process-control app's chips

// `color` at `opacity` times its own alpha.
inline QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

}  // namespace zuva::ZuvaSuiteColors
