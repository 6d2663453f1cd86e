#pragma once
// The glass styling of a text field: no system frame, 12.5-point text in textPrimary, the given padding around
// the text, over a rounded rectangle filled with surface2 and bordered in borderSubtle (inside the edge).
#include <QtGlobal>

class QLineEdit;

namespace zuva {

struct ZuvaGlassInputField {
    static constexpr qreal fontSize = 12.5;
    static constexpr qreal defaultCornerRadius = 8;
    static constexpr qreal defaultHorizontalPadding = 10;
    static constexpr qreal defaultVerticalPadding = 7;

    // Styles `field` for as long as it lives.
    static void apply(QLineEdit& field, qreal cornerRadius = defaultCornerRadius,
                      qreal horizontalPadding = defaultHorizontalPadding,
                      qreal verticalPadding = defaultVerticalPadding);
};

}  // namespace zuva
