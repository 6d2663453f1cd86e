#include "app/controller/SheetKeyringCalls.h"

#include <thread>
#include <utility>

namespace zuva {

SheetKeyringCalls::~SheetKeyringCalls() {
    std::deque<Line::Call> dropped;
    {
        const std::lock_guard lock(line_->mutex);
        line_->closed = true;
        dropped.swap(line_->waiting);
    }
    line_->idle.notify_all();
    for (const Line::Call& call : dropped) {
        try {
            if (call.ifDropped) call.ifDropped();
        } catch (...) {
            // A word that cannot be said is not the end's failure.
        }
    }
}

void SheetKeyringCalls::submit(std::function<void()> call, std::function<void()> ifDropped) {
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
            if (line->waiting.empty() || line->closed) {
                line->running = false;
                line->idle.notify_all();
                return;
            }
            call = std::move(line->waiting.front().run);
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
