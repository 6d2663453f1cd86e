#include "app/controller/SheetKeyringCalls.h"

#include <thread>
#include <utility>

namespace zuva {

SheetKeyringCalls::~SheetKeyringCalls() {
    std::deque<Line::Call> dropped;
    IfDropped running;
    {
        const std::lock_guard lock(line_->mutex);
        line_->closed = true;
        dropped.swap(line_->waiting);
        running = std::move(line_->runningIfDropped);
    }
    line_->idle.notify_all();
    const auto tell = [](const IfDropped& ifDropped, bool started) {
        try {
            if (ifDropped) ifDropped(started);
        } catch (...) {
            // A word that cannot be said is not the end's failure.
        }
    };
    tell(running, true);
    for (const Line::Call& call : dropped) tell(call.ifDropped, false);
}

void SheetKeyringCalls::submit(std::function<void()> call, IfDropped ifDropped) {
    {
        const std::lock_guard lock(line_->mutex);
        line_->waiting.push_back({std::move(call), std::move(ifDropped)});
        if (std::exchange(line_->running, true)) return;
    }
    // Detached: whoever quits never waits for a call held at the unlock prompt.
    try {
        std::thread([line = line_] { drain(line); }).detach();
    } catch (...) {
        // No thread to run it: the call is not left queued, or every later one would wait behind it.
        {
            const std::lock_guard lock(line_->mutex);
            line_->waiting.clear();
            line_->running = false;
        }
        line_->idle.notify_all();
        throw;
    }
}

void SheetKeyringCalls::drain(const std::shared_ptr<Line>& line) {
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(line->mutex);
            line->runningIfDropped = nullptr;  // the call before ended
            if (line->waiting.empty() || line->closed) {
                line->running = false;
                line->idle.notify_all();
                return;
            }
            call = std::move(line->waiting.front().run);
            line->runningIfDropped = std::move(line->waiting.front().ifDropped);
            line->waiting.pop_front();
        }
        try {
            call();
        } catch (...) {
            // Each call reports its own failures.
        }
    }
}

bool SheetKeyringCalls::waitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(line_->mutex);
    return line_->idle.wait_for(lock, timeout, [this] { return !line_->running; });
}

}  // namespace zuva
