#pragma once
// The glass look's shared colours: translucent white surfaces and hairline borders over a dark coloured ground,
// plus the status and accent colours. Compile-time constants, safe to read from any thread.
#include <QColor>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva::ZuvaGlassTokens {

inline constexpr QColor surface1 = zuvaWhite(0.06);      // glass card fill
inline constexpr QColor surface2 = zuvaWhite(0.10);      // glass button fill, input field fill
inline constexpr QColor surface3 = zuvaWhite(0.16);      // active glass button fill
inline constexpr QColor borderSubtle = zuvaWhite(0.14);  // borders of cards, buttons, fields, toasts
inline constexpr QColor borderStrong = zuvaWhite(0.28);  // active glass button border
inline constexpr QColor textPrimary = zuvaWhite(0.96);   // glass button and input field text
inline constexpr QColor textSecondary = zuvaWhite(0.72);
inline constexpr QColor textMuted = zuvaWhite(0.50);
inline constexpr QColor success = zuvaHexColor(0x3EE6A8);  // toast icon
inline constexpr QColor warning = zuvaHexColor(0xFFB84D);  // error toast icon
inline constexpr QColor danger = zuvaHexColor(0xFF647C);
inline constexpr QColor accentViolet = zuvaHexColor(0xA98BFF);  // the deepViolet accent
inline constexpr QColor accentCyan = zuvaHexColor(0x38E8FF);    // the deepCyan accent

}  // namespace zuva::ZuvaGlassTokens
