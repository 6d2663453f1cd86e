#pragma once
// A top-level panel that moves itself when the user drags its background and reports the drag. The app sets its
// window flags and content. The drag is watched by an event filter on the panel's QWindow, which sees the mouse
// before any child widget does:
//
//   idle --left press on a spot that is not an interactive control--> pressed  (the press goes on to the content)
//   pressed --pointer 4 px or more from the press--> dragging  (closed-hand cursor pushed once; onDragBegan, then
//             onDragMoved; from here on movements move the panel and do not reach the content)
//   pressed --release--> idle  (an ordinary click)
//   dragging --release--> idle  (cursor restored; the widget that got the press gets a release at (-10000, -10000)
//             in place of the real one, so it does not click; then onDragEnded with the final origin)
//   any --Escape, deactivation, hiding--> idle  (onDragCancelled only from dragging; Escape then calls
//             onEscapePressed)
//
// Text fields, text edits, sliders, scroll bars and widgets marked ZuvaCustomDragTrackingView (and anything
// inside them) never start a drag. Distances are read from `screenMouseLocationProvider` (the pointer's global
// position unless replaced). GUI thread.
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QMouseEvent;
class QWindow;

namespace zuva {

class ZuvaDraggableFloatingPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal dragThreshold = 4;
    // Where the pressed widget is told the button went up after a drag: far outside anything.
    static constexpr QPointF releaseOutsidePoint{-10000, -10000};

    explicit ZuvaDraggableFloatingPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~ZuvaDraggableFloatingPanel() override;

    std::function<void()> onEscapePressed;
    std::function<void(const QRect& frame)> onDragBegan;
    std::function<void(const QRect& frame)> onDragMoved;
    std::function<void(const QPoint& origin)> onDragEnded;
    std::function<void()> onDragCancelled;
    std::function<QPointF()> screenMouseLocationProvider;

    bool isTrackingPotentialDrag() const { return trackingPotentialDrag_; }
    bool isDragging() const { return didStartDragging_; }

    // Escape's work: cancels a drag, then calls onEscapePressed.
    void cancelOperation();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void watchWindow();
    bool mousePressed(const QMouseEvent& event);
    bool mouseDragged();
    bool mouseReleased(const QMouseEvent& event);
    void resetDragState(bool notifyCancelled);
    bool isInteractiveControlThatTracksDrag(QWidget* widget) const;
    void moveBy(QPointF offset);
    void restoreCursor();

    QPointer<QWindow> watchedWindow_;
    bool trackingPotentialDrag_ = false;
    bool didStartDragging_ = false;
    bool pushedClosedHandCursor_ = false;
    QPointF dragStartScreenPoint_;
    QPoint dragStartWindowOrigin_;
};

}  // namespace zuva
