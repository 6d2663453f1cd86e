#include "kit-ui/toolkit/ZuvaMenuChipButton.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include "kit-ui/toolkit/ZuvaGlassMenuLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva {

ZuvaMenuChipButton::ZuvaMenuChipButton(ZuvaGlassMenuChip::Content content, ZuvaProductPalette palette, QWidget* parent)
    : QToolButton(parent), content_(std::move(content)), palette_(palette), menu_(new QMenu(this)) {
    ZuvaGlassMenuLook::apply(*menu_, palette);
    // The menu is a window of its own, so it takes the chip's direction only when told. In a right-to-left menu
    // each choice is an isolate, so a Latin choice such as "Comma (,)" keeps its order.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->setLayoutDirection(layoutDirection());
        // Never narrower than the chip that opens it.
        menu_->setMinimumWidth(width());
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

void ZuvaMenuChipButton::setTitle(const QString& title) {
    if (title == content_.title) return;
    content_.title = title;
    setText(title);
    toolTip_.update(*this, title, ZuvaGlassMenuChip::shownTitle(QRectF(rect()), content_) != title);
    updateGeometry();
    update();
}

void ZuvaMenuChipButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    toolTip_.update(*this, content_.title, ZuvaGlassMenuChip::shownTitle(QRectF(rect()), content_) != content_.title);
}

void ZuvaMenuChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the chip: no button frame and no menu arrow (the chip has its own chevron).
    ZuvaGlassMenuChip::paint(painter, rect(), content_, layoutDirection(), palette_);
}

}  // namespace zuva
