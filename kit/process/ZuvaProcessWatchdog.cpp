/*
 * Runs a thread that sleeps until the limit passes or the destructor sets a flag, and cancels only
 * in the first case; the destructor then waits for that thread.
 */
#include "kit/process/ZuvaProcessWatchdog.h"

namespace zuva {

ZuvaProcessWatchdog::ZuvaProcessWatchdog(std::shared_ptr<ZuvaProcessCancellation> cancellation,
                                         std::chrono::duration<double> limit)
    : thread_([this, cancellation = std::move(cancellation), limit] {
          std::unique_lock lock(mutex_);
          // The flag is tested under the lock before sleeping, so an end signalled before this
          // wait begins is still seen.
          if (!ended_.wait_for(lock, limit, [this] { return runEnded_; })) cancellation->cancel();
      }) {}

ZuvaProcessWatchdog::~ZuvaProcessWatchdog() {
    {
        std::lock_guard lock(mutex_);
        runEnded_ = true;
    }
    ended_.notify_all();
    thread_.join();
}

}  // namespace zuva
