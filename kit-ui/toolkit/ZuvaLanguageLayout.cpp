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

}  // namespace zuva
