#pragma once
// For a widget that cuts its text with "…" by design: while the text is cut, the whole text is its tooltip, unless
// the widget was given a tooltip of its own.
#include <QString>

class QApplication;
class QLineEdit;
class QWidget;

namespace zuva {

// The width a text field gives its placeholder: Qt draws the placeholder cut with "…" at this width, without a
// tooltip of its own.
int zuvaPlaceholderWidth(const QLineEdit& field);
// Whether the field shows its placeholder (it holds no text) cut.
bool zuvaPlaceholderIsCut(const QLineEdit& field);
// From this call on, every text field of the application whose placeholder is cut has the whole placeholder as its
// tooltip while it is cut (unless it was given a tooltip of its own): looked at as the field is shown, resized or
// painted. Once per application.
void zuvaShowCutPlaceholdersInToolTips(QApplication& application);

class ZuvaCutTextToolTip {
public:
    // Call whenever the text or the widget's size changes.
    void update(QWidget& widget, const QString& wholeText, bool cut);

private:
    QString set_;  // the tooltip set here, told apart from one the widget was given
};

}  // namespace zuva
