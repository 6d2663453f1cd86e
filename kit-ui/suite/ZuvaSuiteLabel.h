#pragma once
// A plain one-line text of the suite widgets in a given font and colour.
#include <QColor>
#include <QFont>
#include <string>

class QLabel;
class QWidget;

namespace zuva {

QLabel* makeSuiteLabel(const std::string& text, const QFont& font, const QColor& color, QWidget* parent);

}  // namespace zuva
