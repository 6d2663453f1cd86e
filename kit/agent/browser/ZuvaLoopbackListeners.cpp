#include "kit/agent/browser/ZuvaLoopbackListeners.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaFileContents.h"

namespace zuva {
namespace {

constexpr std::string_view listenState = "0A";  // TCP_LISTEN as the kernel prints it
constexpr std::uint32_t loopbackAddress = 0x7F000001;

std::optional<std::uint32_t> hexNumber(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The kernel prints each 32-bit word of an address as the number its bytes make in memory, so a word read
// back needs ntohl to be in network order on any byte order.
std::optional<std::uint32_t> addressWord(std::string_view hex) {
    const auto word = hexNumber(hex);
    if (!word) return std::nullopt;
    return ntohl(*word);
}

bool reachesLoopbackV4(std::string_view hex) {
    const auto address = addressWord(hex);
    return address && (*address == loopbackAddress || *address == 0);
}

// "::" (any address) or the IPv4-mapped 127.0.0.1 and 0.0.0.0.
bool reachesLoopbackV6(std::string_view hex) {
    if (hex.size() != 32) return false;
    std::array<std::uint32_t, 4> words{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto word = addressWord(hex.substr(i * 8, 8));
        if (!word) return false;
        words[i] = *word;
    }
    if (words[0] != 0 || words[1] != 0) return false;
    if (words[2] == 0 && words[3] == 0) return true;
    return words[2] == 0x0000FFFF && (words[3] == loopbackAddress || words[3] == 0);
}

void collectOwners(const std::filesystem::path& table, bool ipv6, int port, std::vector<uid_t>& owners) {
    const auto contents = ZuvaFileContents::read(table);
    if (!contents) return;
    std::istringstream lines(*contents);
    std::string line;
    std::getline(lines, line);  // the column titles
    while (std::getline(lines, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        if (state != listenState) continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos) continue;
        const auto localPort = hexNumber(std::string_view(local).substr(colon + 1));
        if (!localPort || *localPort != static_cast<std::uint32_t>(port)) continue;
        const std::string_view address = std::string_view(local).substr(0, colon);
        if (!(ipv6 ? reachesLoopbackV6(address) : reachesLoopbackV4(address))) continue;
        // An owner that cannot be read is nobody's: it never passes for the current user.
        std::uint32_t owner = static_cast<std::uint32_t>(-1);
        const auto [end, error] = std::from_chars(uid.data(), uid.data() + uid.size(), owner);
        if (error != std::errc() || end != uid.data() + uid.size()) owner = static_cast<std::uint32_t>(-1);
        owners.push_back(static_cast<uid_t>(owner));
    }
}

}  // namespace

std::vector<uid_t> loopbackListenerOwners(const std::filesystem::path& procFolder, int port) {
    std::vector<uid_t> owners;
    collectOwners(procFolder / "net" / "tcp", false, port, owners);
    collectOwners(procFolder / "net" / "tcp6", true, port, owners);
    return owners;
}

}  // namespace zuva
