#pragma once
// The keyring calls of one controller: run one at a time, in the order asked, on a thread of their own, so a
// look-up asked after a save reads what the save stored, and neither waits behind the sheet's work. A call may wait
// long at the keyring's unlock prompt (up to the keychain's own time limit): the owner's end does not wait for it.
// Calls not yet started then are dropped; the one running ends on its own, its thread with it.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace zuva {

class SheetKeyringCalls {
public:
    SheetKeyringCalls() = default;
    ~SheetKeyringCalls();
    SheetKeyringCalls(const SheetKeyringCalls&) = delete;
    SheetKeyringCalls& operator=(const SheetKeyringCalls&) = delete;

    // Runs `call` after every call submitted before it.
    void submit(std::function<void()> call);
    // Tests: waits up to `timeout` until no call runs or waits; returns whether none does.
    bool waitUntilDone(std::chrono::milliseconds timeout);

private:
    struct Line {
        std::mutex mutex;
        std::condition_variable idle;
        std::deque<std::function<void()>> waiting;
        bool running = false;  // a thread takes calls off `waiting`
        bool closed = false;
    };
    static void drain(const std::shared_ptr<Line>& line);

    // Shared with the thread, which may outlive this.
    std::shared_ptr<Line> line_ = std::make_shared<Line>();
};

}  // namespace zuva
