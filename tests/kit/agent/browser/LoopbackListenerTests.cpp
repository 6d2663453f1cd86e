#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/agent/browser/ZuvaLoopbackListeners.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

constexpr int port = 47891;
constexpr const char* header =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// One 32-bit word of an address as the kernel prints it: the number its network-order bytes make in memory.
std::string word(std::uint32_t hostOrder) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", htonl(hostOrder));
    return text;
}

std::string portHex(int value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string line(const std::string& address, int localPort, const char* state, const std::string& uid) {
    const std::string zeros(address.size(), '0');
    return "   0: " + address + ":" + portHex(localPort) + " " + zeros + ":0000 " + state +
           " 00000000:00000000 00:00000000 00000000  " + uid + "        0 4242 1 0000000000000000 100 0 0 10 0\n";
}

std::string v4(std::uint32_t address, int localPort, const char* state, const std::string& uid) {
    return line(word(address), localPort, state, uid);
}

std::string v6(std::array<std::uint32_t, 4> address, int localPort, const char* state, const std::string& uid) {
    return line(word(address[0]) + word(address[1]) + word(address[2]) + word(address[3]), localPort, state, uid);
}

TEST(LoopbackListeners, Table) {
    const uid_t self = ::geteuid();
    const uid_t other = self + 1;
    const std::string me = std::to_string(self), them = std::to_string(other);
    constexpr std::uint32_t loopback = 0x7F000001, any = 0;
    constexpr const char* listen = "0A";
    struct Case {
        const char* name;
        std::string tcp, tcp6;
        std::vector<uid_t> owners;
    };
    const Case cases[] = {
        {"mine on 127.0.0.1", v4(loopback, port, listen, me), "", {self}},
        {"another user's on any address", v4(any, port, listen, them), "", {other}},
        {"another loopback address", v4(0x7F000002, port, listen, them), "", {}},
        {"a private address", v4(0x0A000001, port, listen, them), "", {}},
        {"a connection, not a listener", v4(loopback, port, "01", them), "", {}},
        {"another port", v4(loopback, port + 1, listen, them), "", {}},
        {"IPv6 any address", "", v6({0, 0, 0, 0}, port, listen, them), {other}},
        {"IPv4-mapped loopback", "", v6({0, 0, 0xFFFF, loopback}, port, listen, them), {other}},
        {"IPv6 loopback only", "", v6({0, 0, 0, 1}, port, listen, them), {}},
        {"both lists", v4(loopback, port, listen, me), v6({0, 0, 0, 0}, port, listen, them), {self, other}},
        {"an unreadable owner is nobody's", v4(loopback, port, listen, "x1"), "", {static_cast<uid_t>(-1)}},
        {"malformed lines", "   0: nonsense\n   1: 0100007F 00000000:0000 0A\n", "\n", {}},
        {"no lists", "", "", {}},
    };
    for (const auto& [name, tcp, tcp6, owners] : cases) {
        test::TemporaryFolder proc;
        if (!tcp.empty()) test::writeFile(proc / "net/tcp", header + tcp);
        if (!tcp6.empty()) test::writeFile(proc / "net/tcp6", header + tcp6);
        EXPECT_EQ(loopbackListenerOwners(proc.path(), port), owners) << name;
    }
}

TEST(LoopbackListeners, ARealListenerOfThisProcess) {
    test::FakeHTTPServer server;
    EXPECT_EQ(loopbackListenerOwners("/proc", server.port()), std::vector<uid_t>{::geteuid()});
}

}  // namespace
}  // namespace zuva
