#pragma once
// Lets another thread stop a program started by ZuvaProcessRunner. Meant for one run: once cancelled it
// stays cancelled, and every later run with it fails before starting anything.
#include <memory>
#include <mutex>
#include <sys/types.h>

namespace zuva {

class ZuvaProcessCancellation final {
public:
    ZuvaProcessCancellation() = default;
    ZuvaProcessCancellation(const ZuvaProcessCancellation&) = delete;
    ZuvaProcessCancellation& operator=(const ZuvaProcessCancellation&) = delete;

    static std::shared_ptr<ZuvaProcessCancellation> make() { return std::make_shared<ZuvaProcessCancellation>(); }

    bool isCancelled() const;
    // Sets the flag for good and asks an attached running program to terminate (SIGTERM).
    void cancel();

    // Used by the runner: remembers the started child (a cancel that came first terminates it at once), and
    // forgets it before the child is reaped, so a later cancel never signals a reused process id.
    void attach(pid_t process);
    void detach();

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
    pid_t process_ = 0;
};

}  // namespace zuva
