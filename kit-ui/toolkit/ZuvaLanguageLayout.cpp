#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

#include <QWidget>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

QLocale zuvaLocale(ZuvaLanguage language) {
    return QLocale(toQString(localeIdentifier(language)));
}

Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language) {
    return layoutDirection(language) == ZuvaLayoutDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language) {
    widget.setLocale(zuvaLocale(language));
    widget.setLayoutDirection(zuvaLayoutDirection(language));
}

QString zuvaDirectionalText(const QString& text, Qt::LayoutDirection direction) {
    constexpr char16_t leftToRightMark = 0x200E, rightToLeftMark = 0x200F;
    return QChar(direction == Qt::RightToLeft ? rightToLeftMark : leftToRightMark) + text;
}

}  // namespace zuva
