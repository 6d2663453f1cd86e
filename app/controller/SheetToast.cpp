/*
 * Keeps one message and its error flag, clears the message by timer, and reports both steps
 * through changed_.
 */
#include "app/controller/SheetToast.h"

#include <utility>

namespace zuva {

SheetToast::SheetToast(std::function<void()> changed) : changed_(std::move(changed)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        message_.reset();
        changed_();
    });
}

void SheetToast::show(const std::string& message, bool isError) {
    // Stopped first, so the earlier message's timeout cannot clear the new one.
    timer_.stop();
    message_ = message;
    isError_ = isError;
    changed_();
    timer_.start(duration_);
}

}  // namespace zuva
