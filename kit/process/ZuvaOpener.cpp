#include "kit/process/ZuvaOpener.h"

#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "kit/platform/ZuvaParallel.h"

extern char** environ;

namespace zuva {
namespace {

std::mutex handlerMutex;
ZuvaOpener::Handler customHandler;

bool launchXdgOpen(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // "--" is not understood by xdg-open; a URL that starts with "-" is refused instead.
    std::string argument = url;
    char* argv[] = {const_cast<char*>("xdg-open"), argument.data(), nullptr};
    pid_t pid = 0;
    const int status = ZuvaParallel::unpinnedForSpawn(
        [&] { return posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ); });
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) return false;
    // Reap the child without blocking the caller.
    std::thread([pid] {
        int ignored;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

}  // namespace

bool ZuvaOpener::open(const std::string& urlOrPath) {
    if (urlOrPath.empty() || urlOrPath.front() == '-') return false;
    Handler handler;
    {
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
