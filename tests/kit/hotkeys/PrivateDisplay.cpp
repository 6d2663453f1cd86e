/*
 * Starts an Xvfb child process, learns over a pipe which display number it chose, and sets DISPLAY
 * to that for as long as the object lives. Each failure leaves the constructor early with an empty
 * name, which running() turns into false. The destructor drops the DISPLAY override first, then
 * terminates the child and reaps it.
 */
#include "PrivateDisplay.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zuva::test {

PrivateDisplay::PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // The server writes its display number to this descriptor once it accepts connections.
    std::string fdText = std::to_string(fds[1]);
    std::string program = "Xvfb";
    std::vector<std::string> arguments{program, "-displayfd", fdText, "-screen", "0", "320x240x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without this close the parent would hold the pipe's write end open itself, and a server that
    // died early would never show up as end of file.
    close(fds[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd waiting{fds[0], POLLIN, 0};
    // Takes one byte at a time up to the newline, so "7\n" gives ":7".
    while (poll(&waiting, 1, 30000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_.emplace("DISPLAY", name_);
}

PrivateDisplay::~PrivateDisplay() {
    display_.reset();
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

}  // namespace zuva::test
