#pragma once
// The area over which the user may grab an item to tear it off its window (the host, this widget's window). It
// tracks its own press and drag (so a ZuvaDraggableFloatingPanel does not move for it) and shows an open hand.
// Once the pointer has moved 8 px from the press, the closed hand is pushed (once) and each crossing of the
// host's boundary is reported: onTearOffStateChanged(true) on leaving, with an alignment haptic tick, false on
// coming back. Outside means not within the host's frame enlarged by 4 px, containment half-open as for every
// kit rectangle ([left, left + width)), so exactly 4 px beyond the right or bottom edge is outside. Releasing
// ends tracking; released outside, it reports, in this order, onTearOffStateChanged(false), a level-change
// haptic tick, and onTearOffDropped with the pointer's global position. What a tear-off does is the owner's
// business. GUI thread. Part: tearOffRegion.
#include <QPointF>
#include <QWidget>
#include <functional>

#include "kit-ui/window/ZuvaCustomDragTrackingView.h"

namespace zuva {

class ZuvaTearOffDragRegion : public QWidget, public ZuvaCustomDragTrackingView {
    Q_OBJECT

public:
    static constexpr qreal dragThreshold = 8;
    static constexpr qreal hostMargin = 4;

    explicit ZuvaTearOffDragRegion(std::function<void(bool)> onTearOffStateChanged = {},
                                   std::function<void(QPointF)> onTearOffDropped = {}, QWidget* parent = nullptr);
    ~ZuvaTearOffDragRegion() override;

    std::function<void(bool isOutside)> onTearOffStateChanged;
    std::function<void(QPointF screenPoint)> onTearOffDropped;

    bool isTracking() const { return isTracking_; }
    bool isOutsideHost() const { return isOutsideHost_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isOutsideHostWindow(QPointF screenPoint) const;
    void cleanup();

    bool isTracking_ = false;
    bool isOutsideHost_ = false;
    QPointF startScreenPoint_;
    bool pushedCursor_ = false;
};

}  // namespace zuva
