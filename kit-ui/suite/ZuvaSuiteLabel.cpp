/*
 * Creates a QLabel coloured through its palette and fixed to plain text, so that angle brackets in
 * a text are shown literally, not read as markup.
 */
#include "kit-ui/suite/ZuvaSuiteLabel.h"

#include <QLabel>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {

QLabel* makeSuiteLabel(const std::string& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* view = new QLabel(toQString(text), parent);
    view->setFont(font);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    view->setPalette(palette);
    view->setTextFormat(Qt::PlainText);
    return view;
}

}  // namespace zuva
