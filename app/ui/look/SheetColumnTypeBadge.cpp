/*
 * Maps a column type to a colour and a capsule look, and passes both text and look to
 * SheetCapsuleTag, which measures and paints them.
 */
#include "app/ui/look/SheetColumnTypeBadge.h"

#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {

QColor SheetColumnTypeBadge::color(SheetColumnType type) {
    switch (type) {
        case SheetColumnType::integer: return zuvaHexColor(0x3EE6A8);
        case SheetColumnType::decimal: return SheetVisualStyle::accent();
        case SheetColumnType::boolean: return zuvaHexColor(0xC694FF);
        case SheetColumnType::date: return zuvaHexColor(0xFFB84D);
        case SheetColumnType::text: return ZuvaGlassTokens::textSecondary;
    }
    // Reached only by a value outside the listed types, which then looks like text.
    return ZuvaGlassTokens::textSecondary;
}

// Static because the base constructor needs the look before type_ is set. The invalid QColor()
// means no border.
SheetCapsuleTag::Look SheetColumnTypeBadge::badgeLook(SheetColumnType type) {
    const QColor text = color(type);
    QColor fill = text;
    // Scales the colour's own alpha: an opaque colour gives 0.16, a half-transparent one 0.08.
    fill.setAlphaF(static_cast<float>(text.alphaF() * 0.16));
    return {SheetVisualStyle::monospacedFont(9, QFont::Bold), text, fill, QColor(), 0, QMarginsF(5, 1.5, 5, 1.5)};
}

SheetColumnTypeBadge::SheetColumnTypeBadge(SheetColumnType type, QWidget* parent)
    : SheetCapsuleTag(toQString(rawValue(type)), badgeLook(type), parent), type_(type) {
    setObjectName(QStringLiteral("columnTypeBadge"));
}

void SheetColumnTypeBadge::setType(SheetColumnType type) {
    if (type == type_) return;
    type_ = type;
    setTextAndLook(toQString(rawValue(type)), badgeLook(type));
}

}  // namespace zuva
