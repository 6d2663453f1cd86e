/*
 * Sets a flag once, wakes the threads waiting on it and runs the registered callbacks on the
 * cancelling thread. One mutex guards all state, but it is released before a callback or test
 * check runs, so these may use the token themselves without deadlock.
 */
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

void ZuvaCancellationToken::cancel() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        // Taken out under the lock: a callback added later finds the flag set and runs on its
        // caller's thread instead.
        callbacks.swap(callbacks_);
    }
    condition_.notify_all();
    for (auto& callback : callbacks) callback();
}

bool ZuvaCancellationToken::isCancelled() const {
    std::function<void()> check;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || !eachCheck_) return cancelled_;
        check = eachCheck_;
    }
    check();
    // Read afresh, since the check may just have cancelled the token.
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

void ZuvaCancellationToken::onEachCheckForTesting(std::function<void()> check) {
    std::lock_guard lock(mutex_);
    eachCheck_ = std::move(check);
}

bool ZuvaCancellationToken::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return condition_.wait_for(lock, timeout, [this] { return cancelled_; });
}

}  // namespace zuva
