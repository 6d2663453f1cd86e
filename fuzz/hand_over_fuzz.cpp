// Decodes arbitrary bytes as the hand-over message a later start sends to the running studio, and routes the
// arguments it carries: a message is refused or gives a folder and arguments, each routed or dropped.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/launch/ZuvaTableInstanceLink.h"
#include "app/launch/ZuvaTableLaunchRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto handOver = ZuvaTableHandOver::decode(message);
    if (!handOver) return 0;
    const auto routes = ZuvaTableLaunchRoute::routeAll(handOver->arguments, handOver->workingFolder);
    if (routes.size() > static_cast<std::size_t>(handOver->arguments.size())) std::abort();
    for (const auto& route : routes)
        if (route.opensFile() && route.file().string().find('\0') != std::string::npos) std::abort();
    (void)handOver->encode();
    return 0;
}
