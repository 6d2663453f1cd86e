#pragma once
// The keyring calls of one controller: run one at a time, in the order asked, on a thread of their own, so a
// look-up asked after a save reads what the save stored, and neither waits behind the sheet's work. A call may wait
// long at the keyring's unlock prompt (up to the keychain's own time limit): the owner's end does not wait for it.
// Calls not yet started then are dropped, each with its word of what was not done; the one running ends on its own,
// its thread with it, and is told as perhaps not done: the process that ends after its owner cuts it off.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace zuva {

class SheetKeyringCalls {
public:
    SheetKeyringCalls() = default;
    ~SheetKeyringCalls();
    SheetKeyringCalls(const SheetKeyringCalls&) = delete;
    SheetKeyringCalls& operator=(const SheetKeyringCalls&) = delete;

    // What a call left undone at this one's end is told: `started` when it was still running then.
    using IfDropped = std::function<void(bool started)>;

    // Runs `call` after every call submitted before it. `ifDropped`, when given, runs at this one's end for a call
    // that never started or has not ended.
    void submit(std::function<void()> call, IfDropped ifDropped = {});
    // Tests: waits up to `timeout` until no call runs or waits; returns whether none does.
    bool waitUntilDone(std::chrono::milliseconds timeout);

private:
    struct Line {
        std::mutex mutex;
        std::condition_variable idle;
        struct Call {
            std::function<void()> run;
            IfDropped ifDropped;
        };
        std::deque<Call> waiting;
        IfDropped runningIfDropped;  // the running call's
        bool running = false;        // a thread takes calls off `waiting`
        bool closed = false;
    };
    static void drain(const std::shared_ptr<Line>& line);

    // Shared with the thread, which may outlive this.
    std::shared_ptr<Line> line_ = std::make_shared<Line>();
};

// Submits to `calls` with what a call dropped at their end leaves undone: the shape runThenApply submits to.
class SheetKeyringCallNoting {
public:
    SheetKeyringCallNoting(SheetKeyringCalls& calls, SheetKeyringCalls::IfDropped ifDropped)
        : calls_(calls), ifDropped_(std::move(ifDropped)) {}
    void submit(std::function<void()> call) { calls_.submit(std::move(call), ifDropped_); }

private:
    SheetKeyringCalls& calls_;
    SheetKeyringCalls::IfDropped ifDropped_;
};

}  // namespace zuva
