/*
 * Hands a URL or path to the installed handler or, with none set, to a detached xdg-open. The
 * handler is shared by all threads and guarded by a mutex.
 */
#include "kit/process/ZuvaOpener.h"

#include <mutex>
#include <system_error>

#include "kit/process/ZuvaProcessRunner.h"

namespace zuva {
namespace {

std::mutex handlerMutex;
ZuvaOpener::Handler customHandler;

bool launchXdgOpen(const std::string& url) {
    // "--" is not understood by xdg-open; a URL that starts with "-" is refused instead.
    try {
        ZuvaProcessRunner::startDetached("xdg-open", {url});
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

bool ZuvaOpener::open(const std::string& urlOrPath) {
    if (urlOrPath.empty() || urlOrPath.front() == '-') return false;
    Handler handler;
    {
        // The handler is copied under the lock but called after its release, so it may call
        // setHandler itself without a deadlock.
        std::lock_guard lock(handlerMutex);
        handler = customHandler;
    }
    if (handler) return handler(urlOrPath);
    return launchXdgOpen(urlOrPath);
}

void ZuvaOpener::setHandler(Handler handler) {
    std::lock_guard lock(handlerMutex);
    customHandler = std::move(handler);
}

}  // namespace zuva
