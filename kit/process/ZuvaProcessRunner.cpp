#include "kit/process/ZuvaProcessRunner.h"

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaParallel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaProcessError.h"

extern char** environ;

namespace zuva {

namespace {

// Output collected during one run: standard error always held to its tail, standard output too unless the
// caller wants all of it. Only the runner's thread touches it.
struct BoundedBuffer {
    bool keepFullStdout = false;
    std::size_t tailLimit = ZuvaProcessRunner::tailLimit;
    std::string out;
    std::string err;

    void appendStdout(std::string_view bytes) {
        out.append(bytes);
        if (!keepFullStdout) trim(out);
    }
    void appendStderr(std::string_view bytes) {
        err.append(bytes);
        trim(err);
    }

private:
    void trim(std::string& buffer) const {
        if (buffer.size() > tailLimit) buffer.erase(0, buffer.size() - tailLimit);
    }
};

[[noreturn]] void throwErrno(int code, const std::string& what) {
    throw std::system_error(code, std::generic_category(), what);
}

// A pipe whose both ends are close-on-exec, so a program started by another run at the same time never
// inherits them; the read end does not block.
struct Pipe {
    ZuvaFileDescriptor read;
    ZuvaFileDescriptor write;

    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throwErrno(errno, "pipe");
        read.reset(fds[0]);
        write.reset(fds[1]);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    }
};

class SpawnFileActions {
public:
    SpawnFileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    explicit SpawnAttributes(short extraFlags = 0) {
        ::posix_spawnattr_init(&attributes_);
        // The child starts with no blocked signals and default dispositions, whatever this process set.
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> result;
    std::map<std::string, bool> used;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        auto equals = text.find('=');
        std::string key(text.substr(0, equals));
        auto override = overrides.find(key);
        if (override == overrides.end()) {
            result.emplace_back(text);
        } else if (!used[key]) {
            used[key] = true;
            result.push_back(key + "=" + override->second);
        }
    }
    for (const auto& [key, value] : overrides)
        if (!used[key]) result.push_back(key + "=" + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (auto& text : strings) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// waitpid(), again when a signal cuts it short.
pid_t waitForChild(pid_t pid, int& status, int options) {
    pid_t rc;
    while ((rc = ::waitpid(pid, &status, options)) < 0 && errno == EINTR) {}
    return rc;
}

// The started child. Until `reap` it stays unreaped (a zombie at worst), so its process id can be signalled
// safely; destroying an unreaped child (the run is unwinding through an exception) kills and reaps it.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {
        long fd = ::syscall(SYS_pidfd_open, pid, 0);
        pidfd_.reset(fd >= 0 ? static_cast<int>(fd) : -1);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (reaped_) return;
        ::kill(pid_, SIGKILL);
        reap();
    }

    pid_t pid() const { return pid_; }
    // Readable once the child has ended; -1 when the kernel has no process descriptors.
    int exitDescriptor() const { return pidfd_.get(); }

    bool hasExited() const {
        siginfo_t info{};
        int rc;
        do {
            rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (rc != 0 && errno == EINTR);
        // An error (ECHILD when this process ignores SIGCHLD and the child was reaped by the system) means
        // there is nothing left to wait for.
        return rc != 0 || info.si_pid == pid_;
    }

    std::int32_t reap() {
        int status = 0;
        const pid_t rc = waitForChild(pid_, status, 0);
        reaped_ = true;
        if (rc < 0) return -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return WTERMSIG(status);
        return status;
    }

private:
    pid_t pid_;
    ZuvaFileDescriptor pidfd_;
    bool reaped_ = false;
};

enum class ReadOutcome { data, wouldBlock, endOfStream };

ReadOutcome readChunk(ZuvaFileDescriptor& fd, std::vector<char>& scratch, std::string_view& chunk) {
    while (true) {
        ssize_t count = ::read(fd.get(), scratch.data(), scratch.size());
        if (count > 0) {
            chunk = std::string_view(scratch.data(), static_cast<std::size_t>(count));
            return ReadOutcome::data;
        }
        if (count == 0) {
            fd.reset();
            return ReadOutcome::endOfStream;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadOutcome::wouldBlock;
        fd.reset();  // a broken pipe end counts as its end
        return ReadOutcome::endOfStream;
    }
}

// Everything still buffered in a pipe whose writer has ended. Output that a left-behind grandchild writes
// later is not waited for.
std::string drain(ZuvaFileDescriptor& fd, std::vector<char>& scratch) {
    std::string rest;
    std::string_view chunk;
    while (fd.get() >= 0 && readChunk(fd, scratch, chunk) == ReadOutcome::data) rest.append(chunk);
    return rest;
}

// Starts the program with standard input from /dev/null and both outputs into the pipes' write ends.
pid_t spawnChild(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                 const std::optional<std::filesystem::path>& workingDirectory,
                 const std::optional<std::map<std::string, std::string>>& environment, const Pipe& outPipe,
                 const Pipe& errPipe) {
    std::vector<std::string> argumentStrings;
    argumentStrings.reserve(arguments.size() + 1);
    argumentStrings.push_back(executable.string());
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(argumentStrings);

    std::vector<std::string> environmentStrings;
    std::vector<char*> envp;
    if (environment) {
        environmentStrings = childEnvironment(*environment);
        envp = pointers(environmentStrings);
    }

    SpawnFileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(actions.get(), outPipe.write.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), errPipe.write.get(), STDERR_FILENO);
    if (workingDirectory) ::posix_spawn_file_actions_addchdir_np(actions.get(), workingDirectory->c_str());
    SpawnAttributes attributes;

    pid_t pid = 0;
    const int rc = ZuvaParallel::unpinnedForSpawn([&] {
        return ::posix_spawn(&pid, executable.c_str(), actions.get(), attributes.get(), argv.data(),
                             environment ? envp.data() : environ);
    });
    if (rc != 0) throwErrno(rc, "Cannot start " + executable.string());
    return pid;
}

// Takes what the child writes into the bounded buffer and hands each valid UTF-8 chunk to the handler; or,
// with a consumer, hands standard output to it as it comes and keeps none of it. Both are held by value: a
// handler made from nullptr at the call is a temporary that ends before the run does.
class OutputCollector {
public:
    OutputCollector(bool captureFullStdout, ZuvaProcessRunner::OutputHandler onOutput,
                    ZuvaProcessRunner::StdoutConsumer consume = nullptr)
        : onOutput_(std::move(onOutput)), consume_(std::move(consume)), scratch_(256 * 1024) {
        buffer_.keepFullStdout = captureFullStdout;
    }

    // One read from each pipe that is still open; none blocks.
    void readAvailable(Pipe& outPipe, Pipe& errPipe) {
        std::string_view chunk;
        if (outPipe.read.get() >= 0 && readChunk(outPipe.read, scratch_, chunk) == ReadOutcome::data) takeStdout(chunk);
        if (errPipe.read.get() >= 0 && readChunk(errPipe.read, scratch_, chunk) == ReadOutcome::data) {
            buffer_.appendStderr(chunk);
            deliver(chunk);
        }
    }

    // What is still buffered once the child has ended; the rest of standard error is not delivered.
    void drainAfterExit(Pipe& outPipe, Pipe& errPipe) {
        const std::string outRest = drain(outPipe.read, scratch_);
        if (!outRest.empty()) takeStdout(outRest);
        const std::string errRest = drain(errPipe.read, scratch_);
        if (!errRest.empty()) buffer_.appendStderr(errRest);
    }

    // The consumer asked for no more output.
    bool stopped() const { return stopped_; }
    BoundedBuffer& buffer() { return buffer_; }

private:
    void takeStdout(std::string_view chunk) {
        if (consume_) {
            if (!stopped_ && !consume_(chunk)) stopped_ = true;
            return;
        }
        buffer_.appendStdout(chunk);
        deliver(chunk);
    }

    void deliver(std::string_view chunk) const {
        if (onOutput_ && ZuvaUnicode::isValidUTF8(chunk)) onOutput_(std::string(chunk));
    }

    const ZuvaProcessRunner::OutputHandler onOutput_;
    const ZuvaProcessRunner::StdoutConsumer consume_;
    bool stopped_ = false;
    BoundedBuffer buffer_;
    std::vector<char> scratch_;
};

// Collects output until the child ends. A cancelled run's child, already sent SIGTERM by the cancellation,
// gets SIGKILL once the grace period has passed.
void waitForExit(const Child& child, Pipe& outPipe, Pipe& errPipe, OutputCollector& output,
                 const std::shared_ptr<ZuvaProcessCancellation>& cancellation) {
    std::optional<std::chrono::steady_clock::time_point> killAt;
    bool killed = false;
    while (!child.hasExited()) {
        pollfd fds[3];
        nfds_t count = 0;
        if (outPipe.read.get() >= 0) fds[count++] = {outPipe.read.get(), POLLIN, 0};
        if (errPipe.read.get() >= 0) fds[count++] = {errPipe.read.get(), POLLIN, 0};
        if (child.exitDescriptor() >= 0) fds[count++] = {child.exitDescriptor(), POLLIN, 0};
        // Without a process descriptor the end is noticed by looking again; with a cancellation the
        // grace period is watched the same way.
        int timeout = child.exitDescriptor() >= 0 ? -1 : 20;
        if (cancellation) timeout = timeout < 0 ? 100 : std::min(timeout, 100);
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0 && errno != EINTR) throwErrno(errno, "poll");

        output.readAvailable(outPipe, errPipe);
        if (output.stopped() && !killed) {
            ::kill(child.pid(), SIGKILL);
            killed = true;
        }

        if (cancellation && !killed && cancellation->isCancelled()) {
            const auto now = std::chrono::steady_clock::now();
            if (!killAt) {
                killAt = now + ZuvaProcessRunner::terminationGracePeriod;
            } else if (now >= *killAt) {
                ::kill(child.pid(), SIGKILL);
                killed = true;
            }
        }
    }
}

}  // namespace

namespace {

// Starts the program, collects its output until it ends, and reaps it.
ZuvaProcessResult runChild(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                           const std::optional<std::filesystem::path>& workingDirectory,
                           const std::optional<std::map<std::string, std::string>>& environment,
                           OutputCollector& output, const std::shared_ptr<ZuvaProcessCancellation>& cancellation) {
    if (cancellation && cancellation->isCancelled()) throw ZuvaProcessError::cancelled();

    Pipe outPipe;
    Pipe errPipe;
    // A larger pipe means fewer wake-ups for programs that write a lot; the default works too.
    ::fcntl(outPipe.write.get(), F_SETPIPE_SZ, 1 << 20);
    const pid_t pid = spawnChild(executable, arguments, workingDirectory, environment, outPipe, errPipe);
    // The write ends belong to the child now; without ours the reads see the end when it ends.
    outPipe.write.reset();
    errPipe.write.reset();

    Child child(pid);
    if (cancellation) cancellation->attach(pid);
    struct Detach {
        const std::shared_ptr<ZuvaProcessCancellation>& cancellation;
        ~Detach() {
            if (cancellation) cancellation->detach();
        }
    } detachOnExit{cancellation};

    waitForExit(child, outPipe, errPipe, output, cancellation);
    if (cancellation) cancellation->detach();
    output.drainAfterExit(outPipe, errPipe);
    const std::int32_t status = child.reap();

    if (cancellation && cancellation->isCancelled()) throw ZuvaProcessError::cancelled();

    ZuvaProcessResult result;
    result.exitCode = status;
    result.stdout = std::move(output.buffer().out);
    result.stderr = std::move(output.buffer().err);
    return result;
}

// Programs started detached that no thread could be made to reap (at a limit of threads or of memory): they run
// all the same, and are reaped by a later start once they have ended.
struct Unreaped {
    std::mutex lock;
    std::vector<pid_t> children;

    // Reaps those that ended, and keeps room for one more, so that a program started next can be listed even
    // where memory has run out.
    void reapEndedAndKeepRoom() {
        const std::lock_guard held(lock);
        std::erase_if(children, [](pid_t child) {
            int status;
            return waitForChild(child, status, WNOHANG) != 0;
        });
        children.reserve(children.size() + 1);
    }
};

Unreaped& unreaped() {
    // Never destroyed: a start may come from a thread still running at exit.
    static auto* children = new Unreaped;
    return *children;
}

}  // namespace

ZuvaProcessResult
ZuvaProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                       const std::optional<std::filesystem::path>& workingDirectory,
                       const std::optional<std::map<std::string, std::string>>& environment, bool captureFullStdout,
                       const std::shared_ptr<ZuvaProcessCancellation>& cancellation, const OutputHandler& onOutput) {
    OutputCollector output(captureFullStdout, onOutput);
    return runChild(executable, arguments, workingDirectory, environment, output, cancellation);
}

ZuvaProcessResult ZuvaProcessRunner::stream(const std::filesystem::path& executable,
                                            const std::vector<std::string>& arguments, const StdoutConsumer& consume) {
    OutputCollector output(false, nullptr, consume);
    return runChild(executable, arguments, std::nullopt, std::nullopt, output, nullptr);
}

void ZuvaProcessRunner::startDetached(const std::filesystem::path& executable,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> argumentStrings;
    argumentStrings.reserve(arguments.size() + 1);
    argumentStrings.push_back(executable.string());
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(argumentStrings);
    unreaped().reapEndedAndKeepRoom();

    SpawnFileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A session of its own: the program is not stopped by signals to this program's terminal or group.
    SpawnAttributes attributes(POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int rc = ZuvaParallel::unpinnedForSpawn([&] {
        return ::posix_spawnp(&pid, executable.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    });
    if (rc != 0) throwErrno(rc, "Cannot start " + executable.string());
    try {
        std::thread([pid] {
            int status;
            waitForChild(pid, status, 0);
        }).detach();
    } catch (...) {
        // The program has started: no failure to report. Listed in the room kept for it; should another start
        // have taken that room meanwhile and none be left, it stays a zombie until this program ends.
        const std::lock_guard held(unreaped().lock);
        try {
            unreaped().children.push_back(pid);
        } catch (const std::bad_alloc&) {}
    }
}

}  // namespace zuva
