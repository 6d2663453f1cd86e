/*
 * Follows a left-button press through moves to the release and tells the owner when the pointer
 * leaves or re-enters the host window and where it is dropped. isOutsideHost_ holds the last
 * reported side, so moves on the same side stay silent, and the release goes by that flag. cleanup
 * resets the drag and the cursor before the drop is reported.
 */
#include "kit-ui/window/ZuvaTearOffDragRegion.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <cmath>

#include "kit-ui/window/ZuvaHapticFeedback.h"
#include "kit/platform/ZuvaRect.h"

namespace zuva {

ZuvaTearOffDragRegion::ZuvaTearOffDragRegion(std::function<void(bool)> onTearOffStateChanged,
                                             std::function<void(QPointF)> onTearOffDropped, QWidget* parent)
    : QWidget(parent), onTearOffStateChanged(std::move(onTearOffStateChanged)),
      onTearOffDropped(std::move(onTearOffDropped)) {
    setObjectName(QStringLiteral("tearOffRegion"));
    setCursor(Qt::OpenHandCursor);
}

// The override cursor belongs to the whole application, so a region destroyed in mid-drag must pop
// the one it pushed.
ZuvaTearOffDragRegion::~ZuvaTearOffDragRegion() {
    if (pushedCursor_) QGuiApplication::restoreOverrideCursor();
}

void ZuvaTearOffDragRegion::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    isTracking_ = true;
    isOutsideHost_ = false;
    startScreenPoint_ = event->globalPosition();
}

bool ZuvaTearOffDragRegion::isOutsideHostWindow(QPointF screenPoint) const {
    // A frame at x 100, 800 wide, becomes [96, 904): x 903 is inside, 904 outside.
    const QRect frame = window()->frameGeometry();
    const ZuvaRect host{frame.x() - hostMargin, frame.y() - hostMargin, frame.width() + 2 * hostMargin,
                        frame.height() + 2 * hostMargin};
    return !host.contains(screenPoint.x(), screenPoint.y());
}

void ZuvaTearOffDragRegion::mouseMoveEvent(QMouseEvent* event) {
    if (!isTracking_) return;
    const QPointF point = event->globalPosition();
    const QPointF offset = point - startScreenPoint_;
    // Straight-line distance: (5, 6) is about 7.8 and too short, (5, 7) is about 8.6 and enough.
    if (std::hypot(offset.x(), offset.y()) < dragThreshold) return;
    if (!pushedCursor_) {
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        pushedCursor_ = true;
    }
    const bool outside = isOutsideHostWindow(point);
    if (outside == isOutsideHost_) return;
    isOutsideHost_ = outside;
    if (outside) ZuvaHapticFeedback::perform(ZuvaHapticFeedback::Pattern::alignment);
    if (onTearOffStateChanged) onTearOffStateChanged(outside);
}

void ZuvaTearOffDragRegion::mouseReleaseEvent(QMouseEvent* event) {
    if (!isTracking_) return;
    // Read first because cleanup clears the flag.
    const bool wasOutside = isOutsideHost_;
    const QPointF point = event->globalPosition();
    cleanup();
    if (!wasOutside) return;
    ZuvaHapticFeedback::perform(ZuvaHapticFeedback::Pattern::levelChange);
    if (onTearOffDropped) onTearOffDropped(point);
}

void ZuvaTearOffDragRegion::cleanup() {
    isTracking_ = false;
    if (isOutsideHost_) {
        // Cleared before the callback, so an owner asking isOutsideHost() there gets false.
        isOutsideHost_ = false;
        if (onTearOffStateChanged) onTearOffStateChanged(false);
    }
    if (pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
}

}  // namespace zuva
