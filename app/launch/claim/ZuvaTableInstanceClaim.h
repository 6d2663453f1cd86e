#pragma once
// The first half of the one-studio-per-session rule, in plain sockets and without Qt, so that the small
// `ZuvaTable` launcher decides "hand over or become the studio" before anything large is loaded.
//
// The first start binds a socket in $XDG_RUNTIME_DIR that only the user may reach; a later start connects,
// checks that the listener runs as the same user (SO_PEERCRED), sends one size-capped JSON line, waits for the
// acknowledgement and exits. A socket left by a crash (nobody listens on it) is replaced, never one a studio
// still listens on; a lock on a file beside it (flock, dropped by
// the kernel when its holder dies) makes two first starts at once end with one listener.
//
// A primary claim's listening socket goes to the studio program across exec(): passOn() leaves it open and
// names it in the environment; the studio takes it with inherited().
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

#include "kit/platform/ZuvaFileDescriptor.h"

namespace zuva {

class ZuvaTableInstanceClaim {
public:
    static constexpr int sendTimeoutMs = 3000;
    // How long a later start waits for the acknowledgement once a studio took its connection: one still starting
    // answers only when its event loop runs, which on a loaded machine can take seconds.
    static constexpr int answerTimeoutMs = 30000;
    // The largest hand-over message a studio reads, its line feed included; a longer one is dropped unanswered.
    static constexpr std::size_t messageLimit = 256 * 1024;
    // What a studio answers once it has taken a hand-over.
    static constexpr char acknowledgement[] = "ok\n";
    // The environment variable that names the inherited listening socket.
    static constexpr const char* listenerVariable = "ZUVA_TABLE_LISTENER_FD";

    enum class Role { primary, handedOver, failed };
    struct Result {
        Role role = Role::failed;
        // Primary only: the bound socket, listening but not yet accepting.
        ZuvaFileDescriptor listener;
    };

    // $XDG_RUNTIME_DIR, else a folder of this user in the temporary folder; empty when that folder is not a
    // private folder of this user (the studio then runs on its own).
    static std::string defaultSocketPath();
    // Binds the socket at `socketPath` for this process, or hands `message` (one encoded hand-over request) to
    // the instance that listens there.
    static Result claim(const std::string& socketPath, const std::string& message);
    // At a clean exit of the studio that claimed `socketPath`: removes the lock file beside it.
    static void release(const std::string& socketPath);
    // Sends `message` to a listening instance of this user; true once it acknowledged.
    static bool send(const std::string& socketPath, const std::string& message);
    enum class Delivery { acknowledged, nobodyListens, unanswered };
    // As send(), and whether anyone listens at all: only a socket nobody listens on is left from a crash.
    static Delivery deliver(const std::string& socketPath, const std::string& message);
    static std::optional<uid_t> socketPeerUid(int socket);

    // Keeps `listener` open across exec() and names it in the environment; false when it cannot.
    static bool passOn(const ZuvaFileDescriptor& listener);
    // The listening socket for `socketPath` that the launcher passed on, if any; removes the variable so that
    // programs the studio starts do not see it.
    static ZuvaFileDescriptor inherited(const std::string& socketPath);
};

}  // namespace zuva
