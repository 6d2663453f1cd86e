// Decodes arbitrary bytes as the hand-over message a later start sends to the running studio, and routes the
// arguments it carries: a message is refused or gives a folder and arguments, each routed or dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/launch/ZuvaTableLaunchRoute.h"
#include "app/launch/claim/ZuvaTableHandOverRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const auto handOver = ZuvaTableHandOverRequest::decode(message);
    if (!handOver) return 0;
    const auto routes = ZuvaTableLaunchRoute::routeAll(handOver->arguments, handOver->workingFolder);
    if (routes.size() > handOver->arguments.size()) std::abort();
    for (const auto& route : routes)
        if (route.opensFile() && route.file().string().find('\0') != std::string::npos) std::abort();
    // What the studio reads, a later start writes the same way.
    const auto again = ZuvaTableHandOverRequest::decode(handOver->encode());
    if (!again || again->arguments != handOver->arguments || again->workingFolder != handOver->workingFolder)
        std::abort();
    return 0;
}
