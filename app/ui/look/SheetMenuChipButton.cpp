#include "app/ui/look/SheetMenuChipButton.h"

#include <QMenu>
#include <QPainter>

#include "app/ui/look/SheetVisualStyle.h"

namespace zuva {

SheetMenuChipButton::SheetMenuChipButton(SheetGlassMenuChip::Content content, QWidget* parent)
    : QToolButton(parent), content_(std::move(content)), menu_(new QMenu(this)) {
    SheetVisualStyle::applyGlassMenuLook(*menu_);
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(content_.title);
}

void SheetMenuChipButton::setTitle(const QString& title) {
    if (title == content_.title) return;
    content_.title = title;
    setText(title);
    updateGeometry();
    update();
}

void SheetMenuChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the chip: no button frame and no menu arrow (the chip has its own chevron).
    SheetGlassMenuChip::paint(painter, rect(), content_, layoutDirection());
}

}  // namespace zuva
