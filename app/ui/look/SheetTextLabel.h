#pragma once
// A label in one font and text colour, the studio's usual caption or value.
#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace zuva {

QLabel* makeSheetTextLabel(const QFont& font, QColor color, QWidget* parent);

}  // namespace zuva
