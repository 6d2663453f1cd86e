#pragma once
// For a widget that cuts its text with "…" by design: while the text is cut, the whole text is its tooltip, unless
// the widget was given a tooltip of its own.
#include <QString>

class QWidget;

namespace zuva {

class ZuvaCutTextToolTip {
public:
    // Call whenever the text or the widget's size changes.
    void update(QWidget& widget, const QString& wholeText, bool cut);

private:
    QString set_;  // the tooltip set here, told apart from one the widget was given
};

}  // namespace zuva
