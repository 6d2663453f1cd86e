/*
 * Flag and process id change under one lock, so whichever of cancel and attach comes second sends
 * the SIGTERM.
 */
#include "kit/process/ZuvaProcessCancellation.h"

#include <csignal>

namespace zuva {

bool ZuvaProcessCancellation::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void ZuvaProcessCancellation::cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    // Zero means no child; kill would take it as this program's own process group.
    if (process_ > 0) ::kill(process_, SIGTERM);
}

void ZuvaProcessCancellation::attach(pid_t process) {
    std::lock_guard guard(lock_);
    process_ = process;
    if (cancelled_ && process_ > 0) ::kill(process_, SIGTERM);
}

void ZuvaProcessCancellation::detach() {
    std::lock_guard guard(lock_);
    process_ = 0;
}

}  // namespace zuva
