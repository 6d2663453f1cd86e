/*
 * Lets the user move a panel by dragging it with the left button, except from controls that use
 * drags themselves. An event filter on the panel's QWindow sees mouse events before the widgets
 * do: a press begins tracking, movement past a threshold turns it into a drag, and the release
 * ends it. Escape, hiding and deactivation cancel through resetDragState(), which also clears old
 * state at each new press. Until the threshold is passed, events go on to the widgets, so clicks
 * work as usual.
 */
#include "kit-ui/window/ZuvaDraggableFloatingPanel.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>
#include <cmath>

#include "kit-ui/window/ZuvaCustomDragTrackingView.h"

namespace zuva {

ZuvaDraggableFloatingPanel::ZuvaDraggableFloatingPanel(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), screenMouseLocationProvider([] { return QPointF(QCursor::pos()); }) {}

// The override cursor belongs to the whole application, so a panel destroyed in mid-drag must take
// its own back.
ZuvaDraggableFloatingPanel::~ZuvaDraggableFloatingPanel() {
    restoreCursor();
}

bool ZuvaDraggableFloatingPanel::event(QEvent* event) {
    switch (event->type()) {
        // The QWindow is made, and may be made anew when the window flags change, before the panel shows.
        case QEvent::Show:
        case QEvent::WinIdChange: watchWindow(); break;
        case QEvent::WindowDeactivate: resetDragState(true); break;
        default: break;
    }
    return QWidget::event(event);
}

// Runs at each show, so an unchanged handle is left alone; a new one takes the filter over from
// the old.
void ZuvaDraggableFloatingPanel::watchWindow() {
    QWindow* handle = windowHandle();
    if (handle == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = handle;
    if (handle) handle->installEventFilter(this);
}

// Returning true swallows the event, so the widgets do not see it. Other buttons and event types
// pass through.
bool ZuvaDraggableFloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watchedWindow_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            return mouse.button() == Qt::LeftButton && mousePressed(mouse);
        }
        case QEvent::MouseMove: return (static_cast<QMouseEvent&>(*event).buttons() & Qt::LeftButton) && mouseDragged();
        case QEvent::MouseButtonRelease: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            return mouse.button() == Qt::LeftButton && mouseReleased(mouse);
        }
        default: return false;
    }
}

// Returns false on each path: the widget under the pointer still gets the press, as it may turn
// out to be a click.
bool ZuvaDraggableFloatingPanel::mousePressed(const QMouseEvent& event) {
    // A new press always starts from idle, without a callback.
    resetDragState(false);
    QWidget* hit = childAt(event.position().toPoint());
    // Where no child lies under the pointer, the panel itself is tested.
    if (isInteractiveControlThatTracksDrag(hit ? hit : this)) return false;
    trackingPotentialDrag_ = true;
    // Screen coordinates, because positions relative to the window would shift as the window moves
    // along.
    dragStartScreenPoint_ = screenMouseLocationProvider();
    dragStartWindowOrigin_ = frameGeometry().topLeft();
    return false;
}

// The threshold is compared with the straight-line distance: an offset of (3, 4) counts as 5. Once
// dragging, no distance is too short, so the panel can also be moved back to its start.
bool ZuvaDraggableFloatingPanel::mouseDragged() {
    if (!trackingPotentialDrag_) return false;
    const QPointF offset = screenMouseLocationProvider() - dragStartScreenPoint_;
    if (didStartDragging_) {
        moveBy(offset);
        if (onDragMoved) onDragMoved(frameGeometry());
        return true;
    }
    // Below the threshold the press may still be an ordinary click.
    if (std::hypot(offset.x(), offset.y()) < dragThreshold) return false;
    didStartDragging_ = true;
    if (!pushedClosedHandCursor_) {
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        pushedClosedHandCursor_ = true;
    }
    // The first move makes up the whole offset so far, putting the grabbed point back under the
    // pointer. Both callbacks come after it and so report the moved frame, began before moved.
    moveBy(offset);
    if (onDragBegan) onDragBegan(frameGeometry());
    if (onDragMoved) onDragMoved(frameGeometry());
    return true;
}

bool ZuvaDraggableFloatingPanel::mouseReleased(const QMouseEvent& event) {
    if (!didStartDragging_) {
        trackingPotentialDrag_ = false;
        return false;
    }
    // Read before the release is sent on, as a handler of that event could move the panel.
    const QPoint origin = frameGeometry().topLeft();
    // The flags must be cleared before the sendEvent() below: that event passes through
    // eventFilter() again, and only with didStartDragging_ false does it get through to the widget
    // instead of ending the drag anew. Released outside itself, a button does not count as
    // clicked.
    trackingPotentialDrag_ = false;
    didStartDragging_ = false;
    restoreCursor();
    // The widget that got the press gets its release far outside itself instead of the real one (the window
    // sends a release to the widget that had the press, wherever it happens).
    QMouseEvent outside(QEvent::MouseButtonRelease, releaseOutsidePoint, releaseOutsidePoint,
                        QPointF(mapToGlobal(releaseOutsidePoint)), event.button(), event.buttons(), event.modifiers(),
                        event.pointingDevice());
    outside.setTimestamp(event.timestamp());
    QCoreApplication::sendEvent(watchedWindow_, &outside);
    if (onDragEnded) onDragEnded(origin);
    return true;
}

// Measured from the origin at the press, not from the present place, so rounding does not add up:
// origin (100, 50) with offset (10.6, -3.2) gives (111, 47).
void ZuvaDraggableFloatingPanel::moveBy(QPointF offset) {
    move(dragStartWindowOrigin_ + offset.toPoint());
}

void ZuvaDraggableFloatingPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
    cancelOperation();
}

// A running drag is reported as cancelled before the Escape callback, which is called with or
// without a drag.
void ZuvaDraggableFloatingPanel::cancelOperation() {
    resetDragState(true);
    if (onEscapePressed) onEscapePressed();
}

// Without the reset, a panel hidden in mid-drag would leave the closed hand showing.
void ZuvaDraggableFloatingPanel::hideEvent(QHideEvent* event) {
    resetDragState(true);
    QWidget::hideEvent(event);
}

// The state is idle before the callback runs, so a callback that hides the panel, and so comes
// back here, does not report the cancel twice. The panel stays where the drag has brought it.
void ZuvaDraggableFloatingPanel::resetDragState(bool notifyCancelled) {
    const bool wasDragging = didStartDragging_;
    trackingPotentialDrag_ = false;
    didStartDragging_ = false;
    restoreCursor();
    if (notifyCancelled && wasDragging && onDragCancelled) onDragCancelled();
}

// Override cursors form a stack. The flag pairs each push with one pop; a further pop would remove
// a cursor set by someone else.
void ZuvaDraggableFloatingPanel::restoreCursor() {
    if (!pushedClosedHandCursor_) return;
    QGuiApplication::restoreOverrideCursor();
    pushedClosedHandCursor_ = false;
}

// Climbs from the widget hit up to and including the panel, since a press in a text edit lands on
// its viewport, a child. Anything above the panel does not count.
bool ZuvaDraggableFloatingPanel::isInteractiveControlThatTracksDrag(QWidget* widget) const {
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
            dynamic_cast<ZuvaCustomDragTrackingView*>(widget))
            return true;
        if (widget == this) break;
    }
    return false;
}

}  // namespace zuva
