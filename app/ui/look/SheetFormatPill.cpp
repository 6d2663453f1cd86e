/*
 * Turns a file format into its short tag and one accent look shared by all formats, then leaves
 * measuring and painting to SheetCapsuleTag.
 */
#include "app/ui/look/SheetFormatPill.h"

#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

SheetCapsuleTag::Look SheetFormatPill::pillLook() {
    const QColor& accent = SheetVisualStyle::accent();
    QColor fill = accent, border = accent;
    // Fill and border are the accent at 18 % and 35 % alpha, so the text in full accent stands
    // out.
    fill.setAlphaF(0.18f);
    border.setAlphaF(0.35f);
    return {SheetVisualStyle::monospacedFont(9.5, QFont::Bold), accent, fill, border, 0.7, QMarginsF(7, 2.5, 7, 2.5)};
}

SheetFormatPill::SheetFormatPill(SheetFormatKind format, QWidget* parent)
    : SheetCapsuleTag(toQString(shortTag(format)), pillLook(), parent), format_(format) {
    setObjectName(QStringLiteral("formatPill"));
}

void SheetFormatPill::setFormat(SheetFormatKind format) {
    // The same format again costs no new measuring or repaint.
    if (format == format_) return;
    format_ = format;
    setTextAndLook(toQString(shortTag(format)), pillLook());
}

}  // namespace zuva
