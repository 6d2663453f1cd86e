#pragma once
// The one observer list of the kit's observable stores. `subscribe` returns a subscription; the observer is
// called until that handle is destroyed or reset, so an observer can never outlive the object it captured.
// Thread-safe: observers may subscribe and unsubscribe from any thread, also from inside a notification;
// `notify` calls a snapshot of the observers on the calling thread (stores publish through ZuvaMainQueue); a
// subscription ended during a notification is skipped from then on (a call already running on another thread
// finishes).
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zuva {

class ZuvaSubscription {
public:
    ZuvaSubscription() = default;
    explicit ZuvaSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ZuvaSubscription(const ZuvaSubscription&) = delete;
    ZuvaSubscription& operator=(const ZuvaSubscription&) = delete;
    ZuvaSubscription(ZuvaSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) { other.cancel_ = {}; }
    ZuvaSubscription& operator=(ZuvaSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = {};
        }
        return *this;
    }
    ~ZuvaSubscription() { reset(); }

    bool active() const { return static_cast<bool>(cancel_); }
    // Ends the subscription now.
    void reset() {
        if (auto cancel = std::move(cancel_)) {
            cancel_ = {};
            cancel();
        }
    }

private:
    std::function<void()> cancel_;
};

template <typename... Args>
class ZuvaObserverList {
public:
    using Observer = std::function<void(Args...)>;

    ZuvaObserverList() : state_(std::make_shared<State>()) {}
    ZuvaObserverList(const ZuvaObserverList&) = delete;
    ZuvaObserverList& operator=(const ZuvaObserverList&) = delete;

    [[nodiscard]] ZuvaSubscription subscribe(Observer observer) {
        std::lock_guard lock(state_->mutex);
        const auto id = state_->nextId++;
        auto entry = std::make_shared<Entry>();
        entry->observer = std::move(observer);
        state_->observers.emplace(id, std::move(entry));
        // The subscription holds the state weakly: ending it after the list is gone does nothing.
        return ZuvaSubscription([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                auto found = state->observers.find(id);
                if (found == state->observers.end()) return;
                found->second->ended = true;
                state->observers.erase(found);
            }
        });
    }

    void notify(Args... args) const {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(state_->mutex);
            snapshot.reserve(state_->observers.size());
            for (const auto& [id, entry] : state_->observers) snapshot.push_back(entry);
        }
        for (const auto& entry : snapshot) {
            if (!entry->ended) entry->observer(args...);
        }
    }

    std::size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->observers.size();
    }

private:
    struct Entry {
        Observer observer;
        std::atomic<bool> ended{false};
    };
    struct State {
        std::mutex mutex;
        std::map<unsigned long long, std::shared_ptr<Entry>> observers;
        unsigned long long nextId = 1;
    };
    std::shared_ptr<State> state_;
};

}  // namespace zuva
