#pragma once
// A kit observer list seen from Qt: every notification of the list, on whatever thread it happens, becomes one
// queued `notified()` on the thread of this object (the GUI thread). Notifications that arrive before the signal
// has gone out are folded into it, so a burst of changes costs one refresh; the receiver reads the store anew.
// The subscription ends with this object.
#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

#include "kit/platform/ZuvaObserverList.h"

namespace zuva {

class ZuvaObserverSignal : public QObject {
    Q_OBJECT

public:
    template <typename... Args>
    explicit ZuvaObserverSignal(ZuvaObserverList<Args...>& list, QObject* parent = nullptr)
        : QObject(parent), target_(std::make_shared<Target>(this)) {
        subscription_ = list.subscribe([target = target_](Args...) { target->schedule(); });
    }
    // For a store that hands out its own subscriptions: `subscribe` registers the observer it is given.
    using Subscribe = std::function<ZuvaSubscription(std::function<void()> observer)>;
    explicit ZuvaObserverSignal(const Subscribe& subscribe, QObject* parent = nullptr)
        : QObject(parent), target_(std::make_shared<Target>(this)) {
        subscription_ = subscribe([target = target_] { target->schedule(); });
    }
    ~ZuvaObserverSignal() override;

signals:
    void notified();

protected:
    bool event(QEvent* event) override;

private:
    // Shared with the observer, which may still be running on another thread while this object goes.
    struct Target {
        explicit Target(QObject* object) : object(object) {}
        void schedule();
        bool takePending();
        void detach();

        std::mutex mutex;
        QObject* object;  // null once detached
        bool pending = false;
    };

    std::shared_ptr<Target> target_;
    ZuvaSubscription subscription_;
};

}  // namespace zuva
