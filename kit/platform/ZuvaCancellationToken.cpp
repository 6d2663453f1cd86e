#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

void ZuvaCancellationToken::cancel() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        callbacks.swap(callbacks_);
    }
    condition_.notify_all();
    for (auto& callback : callbacks) callback();
}

bool ZuvaCancellationToken::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void ZuvaCancellationToken::onCancel(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            callbacks_.push_back(std::move(callback));
            return;
        }
    }
    callback();
}

bool ZuvaCancellationToken::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return condition_.wait_for(lock, timeout, [this] { return cancelled_; });
}

}  // namespace zuva
