#pragma once
// A session-bus connection served by a thread of its own: the thread handles what arrives (signals,
// method calls to exported objects) and runs every other use of the connection, so no two threads ever
// touch it at once. Callbacks registered on the connection run on that thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaSessionBus.h"

namespace zuva {

class ZuvaSessionBusThread {
public:
    using Job = std::function<void(ZuvaSessionBus&)>;

    // None when there is no session bus.
    static std::unique_ptr<ZuvaSessionBusThread> start();
    // Stops the thread; jobs not yet run are dropped.
    ~ZuvaSessionBusThread();
    ZuvaSessionBusThread(const ZuvaSessionBusThread&) = delete;
    ZuvaSessionBusThread& operator=(const ZuvaSessionBusThread&) = delete;

    // Runs `job` on the thread and waits until it has run. Called from the thread itself, it runs at once.
    void perform(const Job& job);

private:
    ZuvaSessionBusThread(std::unique_ptr<ZuvaSessionBus> bus, ZuvaFileDescriptor wake);
    void serve();
    void runPendingJobs();

    struct PendingJob {
        Job job;
        bool done = false;
    };

    std::unique_ptr<ZuvaSessionBus> bus_;
    ZuvaFileDescriptor wake_;  // eventfd: a job was queued or the thread should stop
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<PendingJob>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zuva
