#include "kit-ui/qt/ZuvaObserverSignal.h"

#include <QCoreApplication>

namespace zuva {
namespace {

const QEvent::Type notifyEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void ZuvaObserverSignal::Target::schedule() {
    std::lock_guard lock(mutex);
    if (!object || pending) return;
    pending = true;
    // Posted under the lock, so the object cannot be destroyed in between; Qt drops events of deleted objects.
    QCoreApplication::postEvent(object, new QEvent(notifyEvent));
}

bool ZuvaObserverSignal::Target::takePending() {
    std::lock_guard lock(mutex);
    const bool was = pending;
    pending = false;
    return was;
}

void ZuvaObserverSignal::Target::detach() {
    std::lock_guard lock(mutex);
    object = nullptr;
}

ZuvaObserverSignal::~ZuvaObserverSignal() {
    subscription_.reset();
    target_->detach();
}

bool ZuvaObserverSignal::event(QEvent* event) {
    if (event->type() != notifyEvent) return QObject::event(event);
    if (target_->takePending()) emit notified();
    return true;
}

}  // namespace zuva
