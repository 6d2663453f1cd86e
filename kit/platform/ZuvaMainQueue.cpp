/*
 * Hands each posted task either to the installed executor or, without one, to a first-in first-out
 * queue that pump drains. One mutex guards both, and neither executor nor task runs while it is
 * held, so either may call post again.
 */
#include "kit/platform/ZuvaMainQueue.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace zuva {
namespace {

struct MainQueueState {
    std::mutex mutex;
    std::deque<ZuvaMainQueue::Task> tasks;
    ZuvaMainQueue::Executor executor;
};

// Never destroyed: a worker may still post while the program's statics go at exit.
MainQueueState& state() {
    static auto* instance = new MainQueueState;
    return *instance;
}

}  // namespace

void ZuvaMainQueue::post(Task task) {
    auto& s = state();
    Executor executor;
    {
        std::lock_guard lock(s.mutex);
        if (!s.executor) {
            s.tasks.push_back(std::move(task));
            return;
        }
        executor = s.executor;
    }
    executor(std::move(task));
}

// Tasks already queued are not passed to the new executor; they wait for pump.
void ZuvaMainQueue::setExecutor(Executor executor) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.executor = std::move(executor);
}

std::size_t ZuvaMainQueue::pump() {
    auto& s = state();
    std::size_t count = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(s.mutex);
            if (s.tasks.empty()) return count;
            task = std::move(s.tasks.front());
            s.tasks.pop_front();
        }
        task();
        ++count;
    }
}

// Pumps and tests done at least once, even with a zero timeout. The deadline is checked only
// between rounds, so a long task can overrun it.
bool ZuvaMainQueue::pumpUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool ZuvaMainQueue::isMainThread() {
    // On Linux the initial thread's id equals the process id.
    return ::gettid() == ::getpid();
}

}  // namespace zuva
