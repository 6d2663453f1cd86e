// `ZuvaTable`: a later start hands its arguments to the running studio and exits; the first start becomes the
// studio. This program decides which, and links next to nothing, so that a hand-over does not wait for the
// dynamic loader to map the studio's libraries (Qt, ICU, …: most of a start's time). The first start passes
// its bound socket on to the studio program, which it replaces with exec().
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/launch/claim/ZuvaTableHandOverRequest.h"
#include "app/launch/claim/ZuvaTableInstanceClaim.h"
#include "app/launch/claim/ZuvaTableQuitSignals.h"
#include "kit/platform/ZuvaHugePageHeap.h"

namespace {

// The studio program, at the path compiled in relative to this program's folder.
std::string studioProgram() {
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) return {};
    self.resize(static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + ZUVA_STUDIO_PROGRAM;
}

}  // namespace

int main(int argc, char** argv) {
    using zuva::ZuvaTableInstanceClaim;
    const auto request = zuva::ZuvaTableHandOverRequest::ofThisProcess(argc, argv);
    // A running studio would drop a longer message, and this start would then become a second studio.
    if (const auto refusal = request.refusal()) {
        std::fprintf(stderr, "ZuvaTable: %s\n", refusal->c_str());
        return 2;
    }
    const std::string message = request.encode();
    const std::string socketPath = ZuvaTableInstanceClaim::defaultSocketPath();
    const ZuvaTableInstanceClaim::Result claim = ZuvaTableInstanceClaim::claim(socketPath, message);
    if (claim.role == ZuvaTableInstanceClaim::Role::handedOver) return 0;
    // This start becomes the studio: the quit signals are held from here until the studio program handles them,
    // so that none ends it half made. Not before the claim, which can wait half a minute for a busy studio's
    // answer: a later start stays one Ctrl+C can end. One that comes between the bind and here leaves a socket
    // nobody listens on, which the next start replaces.
    zuva::ZuvaTableQuitSignals::block();
    // Without a socket of its own (no private runtime folder) the studio runs on its own.
    if (claim.role == ZuvaTableInstanceClaim::Role::primary && !ZuvaTableInstanceClaim::passOn(claim.listener))
        std::fprintf(stderr, "ZuvaTable: the single-instance socket cannot be passed on: %s\n", std::strerror(errno));
    const std::string studio = studioProgram();
    // Set here, the studio program need not start itself again to have it.
    zuva::ZuvaHugePageHeap::askInNextProgram();
    ::execv(studio.c_str(), argv);
    std::fprintf(stderr, "ZuvaTable: cannot start %s: %s\n", studio.c_str(), std::strerror(errno));
    return 127;
}
