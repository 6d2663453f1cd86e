/*
 * Makes a label coloured through its palette's WindowText role, which QLabel draws plain text
 * with, not a style sheet.
 */
#include "app/ui/look/SheetTextLabel.h"

#include <QLabel>

namespace zuva {

QLabel* makeSheetTextLabel(const QFont& font, QColor color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace zuva
