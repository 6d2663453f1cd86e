#pragma once
// A language's locale and layout direction for Qt widgets: right to left for Arabic, Persian and Hebrew.
#include <QLocale>
#include <QString>
#include <Qt>

#include "kit/text/ZuvaLanguage.h"

class QApplication;
class QWidget;

namespace zuva {

// The locale named by the language's code ("pt-BR", "zh-Hans" …).
QLocale zuvaLocale(ZuvaLanguage language);
Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language);
// Sets both on `widget`; its children inherit them unless they set their own.
void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language);
// A label aligns by its own text's direction, so an English text in a right-to-left layout (a language without
// texts of its own) would start at the far edge. From this call on, every label of the application that starts
// at its leading edge (Qt's default) starts at the leading edge of its layout direction instead, as it is first
// shown and whenever its direction changes; centred and trailing labels stay as they are.
void alignLabelsToLeadingEdges(QApplication& application);
// `text` led by an invisible mark of the direction, so a text that starts in another script ("العربية (Arabic)")
// still reads in the direction of the surrounding layout.
QString zuvaDirectionalText(const QString& text, Qt::LayoutDirection direction);

}  // namespace zuva
