/*
 * A small state machine: a left press arms it and records where pointer and window were, the next
 * movement goes to the system or starts a manual move, and a release makes it idle.
 */
#include "kit-ui/window/ZuvaWindowMover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zuva {

void ZuvaWindowMover::press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return;
    state_ = State::armed;
    pressGlobal_ = event.globalPosition();
    windowOriginAtPress_ = widget_.window()->pos();
}

bool ZuvaWindowMover::move(const QMouseEvent& event) {
    // A movement without the left button ends the move even if no release was delivered here.
    if (!(event.buttons() & Qt::LeftButton)) {
        state_ = State::idle;
        return false;
    }
    QWidget* window = widget_.window();
    switch (state_) {
        case State::idle: return false;
        case State::armed:
            if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) {
                state_ = State::idle;  // the window manager moves it until the release
                return true;
            }
            // The refused movement falls through, so it already moves the window; an origin of
            // (100, 50) and a pointer shift of (12, -3) give (112, 47).
            state_ = State::movingManually;
            [[fallthrough]];
        case State::movingManually:
            window->move(windowOriginAtPress_ + (event.globalPosition() - pressGlobal_).toPoint());
            return true;
    }
    return false;
}

void ZuvaWindowMover::release() {
    state_ = State::idle;
}

}  // namespace zuva
