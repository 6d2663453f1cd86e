#pragma once
// Moves a widget's window with the pointer, for the surfaces that stand in for a titlebar. A press only arms it:
// the first movement with the left button held hands the move to the window manager
// (QWindow::startSystemMove), so a double click still reaches the widget as one. Where the window manager
// refuses, as on an X server without one, the window follows the pointer until the release.
#include <QPoint>
#include <QPointF>

class QMouseEvent;
class QWidget;

namespace zuva {

class ZuvaWindowMover {
public:
    explicit ZuvaWindowMover(QWidget& widget) : widget_(widget) {}

    void press(const QMouseEvent& event);
    // Whether the movement belongs to a window move (started by it or continuing one).
    bool move(const QMouseEvent& event);
    void release();
    bool isMovingManually() const { return state_ == State::movingManually; }

private:
    enum class State { idle, armed, movingManually };

    QWidget& widget_;
    State state_ = State::idle;
    QPointF pressGlobal_;
    QPoint windowOriginAtPress_;
};

}  // namespace zuva
