#include "app/launch/claim/ZuvaTableInstanceClaim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zuva {
namespace {

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// Waits until `socket` is ready for `events` (or has failed: the next call says so); false at the deadline.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

Clock::time_point deadlineIn(int milliseconds) {
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

bool isPrivateFolder(const std::string& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & 077) == 0;
}

// A socket at `path` for this user only: bound, listening, its file closed to others.
ZuvaFileDescriptor bindListener(const std::string& path) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) return {};
    ZuvaFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return {};
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) return {};
    if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
        ::unlink(address->sun_path);
        return {};
    }
    return socket;
}

// Holds an exclusive lock on `path` until it goes; waits up to `timeoutMs` for another holder. A file removed (by
// a studio leaving) while this start waited on it locks nothing any more: the lock is taken again on the file now
// at the path.
class FileLock {
public:
    FileLock(const std::string& path, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            file_.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
            if (!file_) return;
            while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
                if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
                    file_.reset();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            struct stat locked {
            }, named{};
            if (::fstat(file_.get(), &locked) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
                return;
        }
        file_.reset();
    }
    bool held() const { return file_.valid(); }

private:
    ZuvaFileDescriptor file_;  // closing it drops the lock
};

}  // namespace

std::string ZuvaTableInstanceClaim::defaultSocketPath() {
    std::string folder;
    struct stat status {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] && ::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode)) {
        folder = runtime;
    } else {
        // The shared temporary folder: another user may have made the folder first, so it is used only when it
        // is a real folder of this user that nobody else can enter.
        const char* temporary = std::getenv("TMPDIR");
        std::string base = temporary && temporary[0] ? temporary : "/tmp";
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        folder = base + "/zuvatable-" + std::to_string(::getuid());
        ::mkdir(folder.c_str(), 0700);
        if (!isPrivateFolder(folder)) return {};
    }
    return folder + "/com.velquorix.zuvatable.instance";
}

std::optional<uid_t> ZuvaTableInstanceClaim::socketPeerUid(int socket) {
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool ZuvaTableInstanceClaim::send(const std::string& socketPath, const std::string& message) {
    return deliver(socketPath, message) == Delivery::acknowledged;
}

ZuvaTableInstanceClaim::Delivery ZuvaTableInstanceClaim::deliver(const std::string& socketPath,
                                                                 const std::string& message) {
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    if (!address) return Delivery::nobodyListens;
    ZuvaFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return Delivery::unanswered;
    // Each step has its own time, as a studio still starting up accepts only once its event loop runs.
    auto deadline = deadlineIn(sendTimeoutMs);
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        // A full backlog refuses at once; anything else means nobody listens.
        if (errno != EAGAIN) return Delivery::nobodyListens;
        if (Clock::now() >= deadline) return Delivery::unanswered;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The arguments go only to a studio of this user.
    const std::optional<uid_t> listener = socketPeerUid(socket.get());
    if (!listener || *listener != ::getuid()) return Delivery::unanswered;

    deadline = deadlineIn(sendTimeoutMs);
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written >= 0) {
            sent += static_cast<std::size_t>(written);
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(socket.get(), POLLOUT, deadline))) {
            return Delivery::unanswered;
        }
    }
    std::string reply;
    deadline = deadlineIn(answerTimeoutMs);
    while (reply.find('\n') == std::string::npos) {
        std::array<char, 64> buffer{};
        const ssize_t read = ::recv(socket.get(), buffer.data(), buffer.size(), 0);
        if (read == 0) return Delivery::unanswered;
        if (read > 0) {
            reply.append(buffer.data(), static_cast<std::size_t>(read));
            if (reply.size() > sizeof(acknowledgement)) return Delivery::unanswered;
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(socket.get(), POLLIN, deadline))) {
            return Delivery::unanswered;
        }
    }
    return reply == acknowledgement ? Delivery::acknowledged : Delivery::unanswered;
}

ZuvaTableInstanceClaim::Result ZuvaTableInstanceClaim::claim(const std::string& socketPath,
                                                             const std::string& message) {
    Result result;
    if (socketPath.empty()) return result;
    // Hands over to whoever listens. A studio that took the connection but never answered is still there: it is
    // not replaced, and this start runs on its own.
    const auto someoneListens = [&] {
        const Delivery delivery = deliver(socketPath, message);
        if (delivery == Delivery::acknowledged) result.role = Role::handedOver;
        return delivery != Delivery::nobodyListens;
    };
    if (someoneListens()) return result;
    // The lock covers "is anyone listening? then bind", so two first starts cannot both listen. It is held
    // only for the claim.
    const FileLock lock(socketPath + ".lock", sendTimeoutMs);
    if (!lock.held() || someoneListens()) return result;
    // Nobody listens: whatever is at the path is left from a crash.
    ::unlink(socketPath.c_str());
    result.listener = bindListener(socketPath);
    if (result.listener) result.role = Role::primary;
    return result;
}

void ZuvaTableInstanceClaim::release(const std::string& socketPath) {
    if (socketPath.empty()) return;
    const std::string lockPath = socketPath + ".lock";
    // Removed only while held: no start is between its check and its bind.
    const FileLock lock(lockPath, sendTimeoutMs);
    if (lock.held()) ::unlink(lockPath.c_str());
}

bool ZuvaTableInstanceClaim::passOn(const ZuvaFileDescriptor& listener) {
    const int flags = ::fcntl(listener.get(), F_GETFD);
    if (flags < 0 || ::fcntl(listener.get(), F_SETFD, flags & ~FD_CLOEXEC) != 0) return false;
    return ::setenv(listenerVariable, std::to_string(listener.get()).c_str(), 1) == 0;
}

ZuvaFileDescriptor ZuvaTableInstanceClaim::inherited(const std::string& socketPath) {
    const char* named = std::getenv(listenerVariable);
    if (!named) return {};
    const std::string text = named;
    ::unsetenv(listenerVariable);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0) return {};
    // Only a listening socket of this user's at the expected path is taken; anything else is left alone.
    struct stat status {};
    int listening = 0;
    socklen_t length = sizeof(listening);
    sockaddr_un address{};
    socklen_t addressLength = sizeof(address);
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode) ||
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening != 1 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0 ||
        address.sun_family != AF_UNIX || socketPath.empty() ||
        std::strncmp(address.sun_path, socketPath.c_str(), sizeof(address.sun_path)) != 0)
        return {};
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return ZuvaFileDescriptor(fd);
}

}  // namespace zuva
