#pragma once
// A language's locale and layout direction for Qt widgets: right to left for Arabic, Persian and Hebrew.
#include <QLocale>
#include <Qt>

#include "kit/text/ZuvaLanguage.h"

class QWidget;

namespace zuva {

// The locale named by the language's code ("pt-BR", "zh-Hans" …).
QLocale zuvaLocale(ZuvaLanguage language);
Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language);
// Sets both on `widget`; its children inherit them unless they set their own.
void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language);

}  // namespace zuva
