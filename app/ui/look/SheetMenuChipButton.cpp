#include "app/ui/look/SheetMenuChipButton.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva {

SheetMenuChipButton::SheetMenuChipButton(SheetGlassMenuChip::Content content, QWidget* parent)
    : QToolButton(parent), content_(std::move(content)), menu_(new QMenu(this)) {
    SheetVisualStyle::applyGlassMenuLook(*menu_);
    // The menu is a window of its own, so it takes the chip's direction only when told. In a right-to-left menu
    // each choice is an isolate, so a Latin choice such as "Comma (,)" keeps its order.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->setLayoutDirection(layoutDirection());
        if (layoutDirection() != Qt::RightToLeft) return;
        for (QAction* action : menu_->actions()) {
            if (!action->isSeparator() && !action->text().isEmpty() && !zuvaIsIsolatedText(action->text()))
                action->setText(zuvaIsolatedText(action->text()));
        }
    });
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
