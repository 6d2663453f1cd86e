#pragma once
// Cancelling work while it runs, as a user does from another thread, at a point the test chooses: the work is held
// at its n-th look at its token while this thread cancels the token, then goes on and meets the cancel there.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>

#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva::test {

using TokenWork = std::function<void(const std::shared_ptr<ZuvaCancellationToken>& token)>;

// How often `work` looks at its token when nothing cancels it.
inline std::size_t looksAtToken(const TokenWork& work) {
    const auto token = ZuvaCancellationToken::make();
    std::atomic<std::size_t> looks = 0;
    token->onEachCheckForTesting([&looks] { ++looks; });
    work(token);
    return looks;
}

// Runs `work` on a thread of its own and cancels its token from this one while the work waits at its `look`-th
// look at the token. False when the work ended before it looked that often (nothing was cancelled while it ran).
inline bool cancelAtLook(std::size_t look, const TokenWork& work) {
    const auto token = ZuvaCancellationToken::make();
    std::atomic<std::size_t> looks = 0;
    std::promise<bool> reached;
    std::atomic<bool> told = false;
    const auto tell = [&](bool atLook) {
        if (!told.exchange(true)) reached.set_value(atLook);
    };
    ZuvaCancellationToken& held = *token;
    token->onEachCheckForTesting([&] {
        if (++looks != look) return;
        tell(true);
        held.waitFor(std::chrono::hours(1));  // until cancelled below
    });
    auto running = std::async(std::launch::async, [&] {
        try {
            work(token);
        } catch (...) {
            tell(false);
            throw;
        }
        tell(false);
    });
    const bool atLook = reached.get_future().get();
    token->cancel();
    running.get();
    return atLook;
}

}  // namespace zuva::test
