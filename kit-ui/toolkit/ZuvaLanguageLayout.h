#pragma once
// A language's locale and layout direction for Qt widgets: right to left for Arabic, Persian and Hebrew.
#include <QKeySequence>
#include <QLocale>
#include <QString>
#include <Qt>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit/text/ZuvaLanguage.h"

class QApplication;
class QMenu;
class QWidget;

namespace zuva {

// The locale named by the language's code ("pt-BR", "zh-Hans" …).
QLocale zuvaLocale(ZuvaLanguage language);
Qt::LayoutDirection zuvaLayoutDirection(ZuvaLanguage language);
// Where Qt's own texts come from: Qt's English, Qt's catalog for the language, or our file for a language Qt
// has no catalog for (ZuvaQtTextTranslator).
enum class ZuvaQtTexts { english, qtCatalog, ownFile };
// Qt's own texts (key names in shortcut texts, the standard dialogs, a text field's edit menu) in the language,
// in place of the ones an earlier call installed: Qt's catalog for it, else our file for it; English, and a
// language with neither, get Qt's English. Needs the application object.
ZuvaQtTexts zuvaFollowQtTranslations(ZuvaLanguage language);
// The application's default locale (how counts, figures and sizes are written), Qt's own texts in the language
// and the forms its Han characters take in the UI fonts (ZuvaKitLook::followLanguage).
void zuvaFollowLanguage(ZuvaLanguage language);
// Sets both on `widget`; its children inherit them unless they set their own.
void applyZuvaLanguage(QWidget& widget, ZuvaLanguage language);
// A label aligns by its own text's direction, so an English text in a right-to-left layout (a language without
// texts of its own) would start at the far edge; a text field does the same with its placeholder and a Latin
// text. From this call on, every label and one-line text field of the application that starts at its leading
// edge (Qt's default) starts at the leading edge of its layout direction instead, as it is first shown and
// whenever its direction changes; centred and trailing ones stay as they are.
void alignLabelsToLeadingEdges(QApplication& application);
// `text` led by an invisible mark of the direction, so a text that starts in another script ("العربية (Arabic)")
// still reads in the direction of the surrounding layout.
QString zuvaDirectionalText(const QString& text, Qt::LayoutDirection direction);
// Makes a long menu (the 37 languages) one column that scrolls on a short screen, instead of Qt's extra columns
// that the screen's edge cuts off.
void zuvaMakeMenuScrollable(QMenu& menu);
// `text` as a directional isolate: in its own first strong direction (the default), or in `direction`, so a run
// such as "24,000 / 48,000" or "Ctrl+," keeps its order inside a text of the other direction.
QString zuvaIsolatedText(const QString& text);
QString zuvaIsolatedText(const QString& text, Qt::LayoutDirection direction);
// A shortcut as the platform names its keys in the language of Qt's installed texts ("Strg+Z" in German), as a
// left-to-right isolate so that it keeps its order in a right-to-left text: the one source of key names in texts.
QString zuvaKeyText(const QKeySequence& shortcut);
// Whether `text` is already one isolate made by zuvaIsolatedText.
bool zuvaIsIsolatedText(const QString& text);

}  // namespace zuva
