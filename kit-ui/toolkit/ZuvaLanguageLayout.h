#pragma once
// A language's locale and layout direction for Qt widgets: right to left for Arabic, Persian and Hebrew.
#include <QLocale>
#include <QString>
#include <Qt>

#include "kit/text/ZuvaLanguage.h"

class QWidget;

namespace zuva {

// The locale named by the language's code ("pt-BR", "zh-Hans" …).
QLocale zuvaLocale(ZuvaLanguage language);
Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language);
// Sets both on `widget`; its children inherit them unless they set their own.
void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language);
// `text` led by an invisible mark of the direction, so a text that starts in another script ("العربية (Arabic)")
// still reads in the direction of the surrounding layout.
QString zuvaDirectionalText(const QString& text, Qt::LayoutDirection direction);

}  // namespace zuva
