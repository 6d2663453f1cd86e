/*
 * Lets a test stop a command midway and look at it. A held instance blocks the calling thread
 * inside execute until another thread calls release; meanwhile calls shows whether the command has
 * arrived. One mutex guards both the recorded calls and the held flag.
 */
#pragma once
// A command executor for the suite widgets' tests: execute answers with a fixed result, once released when it
// was made held, and records how it was called; send answers false.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kit-ui/suite/ZuvaSuiteCommandExecutor.h"

namespace zuva::test {

class FakeCommandExecutor : public ZuvaSuiteCommandExecutor {
public:
    explicit FakeCommandExecutor(ZuvaSuiteCommandResult result, bool held = false)
        : result_(std::move(result)), held_(held) {}

    ZuvaSuiteCommandResult execute(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                                   std::optional<std::int32_t> pid, std::optional<std::string> name,
                                   std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                                   const std::vector<std::string>& extra, double timeout) const override {
        std::unique_lock lock(mutex_);
        const bool plain =
            !pid && !name && !payload && !launchIfNeeded && !bringToFront && extra.empty() && timeout == 45;
        // Recorded before the wait, so a test can see a held call while it is still blocked.
        calls_.push_back({kind, from, to, plain});
        // Waiting gives up the mutex, which lets calls and release get in. Once held_ is false,
        // later calls pass straight through.
        released_.wait(lock, [this] { return !held_; });
        return result_;
    }
    bool send(ZuvaSuiteCommandKind, ZuvaSuiteApp, ZuvaSuiteApp, std::optional<std::int32_t>, std::optional<std::string>,
              std::optional<std::string>, bool, bool) const override {
        return false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, so a waiter cannot read the old flag, miss the notification and
        // sleep on.
        held_ = false;
        released_.notify_all();
    }

    struct Call {
        ZuvaSuiteCommandKind kind;
        ZuvaSuiteApp from, to;
        bool plain;  // no target, no flags, no folders, 45 seconds
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    static ZuvaSuiteCommandResult result(bool succeeded, std::string summary) {
        ZuvaSuiteCommandResult r;
        r.succeeded = succeeded;
        r.summary = std::move(summary);
        return r;
    }

private:
    ZuvaSuiteCommandResult result_;
    // Mutable because execute is const yet has to lock, wait and record.
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    mutable std::vector<Call> calls_;
    bool held_;
};

}  // namespace zuva::test
