#pragma once
// A shared cancellation flag: set once, waitable, with callbacks that run when it is set (or at once when
// added after).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zuva {

class ZuvaCancellationToken {
public:
    static std::shared_ptr<ZuvaCancellationToken> make() { return std::make_shared<ZuvaCancellationToken>(); }

    void cancel();
    bool isCancelled() const;
    // Whether `token`, when work was given one, is cancelled.
    static bool cancelled(const ZuvaCancellationToken* token) { return token && token->isCancelled(); }
    // Runs `callback` when cancelled; at once (on this thread) when already cancelled.
    void onCancel(std::function<void()> callback);
    // Waits until cancelled or the timeout passes; returns whether it was cancelled.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // Tests: runs `check` on the asking thread whenever the token, not yet cancelled, is asked whether it is,
    // before the answer; a test so cancels work while it runs, at a look of its choosing.
    void onEachCheckForTesting(std::function<void()> check);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable condition_;
    bool cancelled_ = false;
    std::vector<std::function<void()>> callbacks_;
    std::function<void()> eachCheck_;
};

}  // namespace zuva
