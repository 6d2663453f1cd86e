#pragma once
// Puts a time limit on a run: once `limit` has passed it cancels the run's cancellation (asking the program to
// stop; the runner kills it when it will not), unless the watchdog is destroyed first, which is how the run
// says it ended. Lives on the stack around ZuvaProcessRunner::run.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "kit/process/ZuvaProcessCancellation.h"

namespace zuva {

class ZuvaProcessWatchdog {
public:
    ZuvaProcessWatchdog(std::shared_ptr<ZuvaProcessCancellation> cancellation, std::chrono::duration<double> limit);
    ~ZuvaProcessWatchdog();
    ZuvaProcessWatchdog(const ZuvaProcessWatchdog&) = delete;
    ZuvaProcessWatchdog& operator=(const ZuvaProcessWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool runEnded_ = false;
    std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace zuva
