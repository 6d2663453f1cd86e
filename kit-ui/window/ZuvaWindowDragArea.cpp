/*
 * Feeds left-button drags to a window mover and turns a left double click into the titlebar
 * action. Events it has no use for go on to QWidget's own handlers.
 */
#include "kit-ui/window/ZuvaWindowDragArea.h"

#include <QMouseEvent>

#include "kit-ui/window/ZuvaWindowActions.h"

namespace zuva {

ZuvaWindowDragArea::ZuvaWindowDragArea(QWidget* parent) : QWidget(parent), mover_(*this) {
    setObjectName(QStringLiteral("windowDragArea"));
}

bool ZuvaWindowDragArea::isInWindow() const {
    return !isWindow() && window()->windowHandle() != nullptr;
}

void ZuvaWindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (!isInWindow() || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    mover_.press(*event);
}

void ZuvaWindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!mover_.move(*event)) QWidget::mouseMoveEvent(event);
}

void ZuvaWindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    mover_.release();
    QWidget::mouseReleaseEvent(event);
}

void ZuvaWindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isInWindow() || event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // The second press of a double click arrives here instead of in mousePressEvent; the mover is
    // left idle so that a small movement before the release doesn't drag the window.
    mover_.release();
    ZuvaWindowActions::performTitlebarDoubleClick(*window());
}

}  // namespace zuva
