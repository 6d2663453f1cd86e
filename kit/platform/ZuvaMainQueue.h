#pragma once
// Work posted to the main thread. The studio installs an executor that hands work to its event loop; without
// one, work waits in a queue until someone pumps it (tests, command-line programs).
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zuva {

class ZuvaMainQueue {
public:
    using Task = std::function<void()>;
    using Executor = std::function<void(Task)>;

    static void post(Task task);
    static void setExecutor(Executor executor);  // empty executor: back to the manual queue
    // Runs the queued tasks (including ones queued while running); returns how many ran.
    static std::size_t pump();
    // Pumps until `done` is true or `timeoutSeconds` passes; returns `done()`.
    static bool pumpUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Whether the caller runs on the process's initial thread, the one the main queue's work runs on (the
    // studio's GUI thread, a test's own thread). Work waited for from there must run inline, not be posted.
    static bool isMainThread();
};

}  // namespace zuva
