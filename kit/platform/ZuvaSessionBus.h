#pragma once
// A small client of the user's session bus (sd-bus), for the suite's presence checks and the distributed
// notification center. The address is DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus; a bus is never
// autolaunched, and without one `connect` answers "not there" at once. Method calls time out within a second.
// A connection is not thread-safe: one thread uses it at a time (ZuvaSessionBusThread serves one from a
// thread of its own).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

namespace zuva {

class ZuvaSessionBus {
public:
    static constexpr std::chrono::microseconds callTimeout{1'000'000};

    // What a subscription or an exported object holds on to; dropping it ends the subscription. Must be
    // dropped on the thread that uses the connection.
    class Slot {
    public:
        virtual ~Slot() = default;
    };

    // The address a connection would use; none when there is no session bus to reach.
    static std::optional<std::string> address();
    // A new connection, or none when there is no session bus.
    static std::unique_ptr<ZuvaSessionBus> connect();
    ~ZuvaSessionBus();
    ZuvaSessionBus(const ZuvaSessionBus&) = delete;
    ZuvaSessionBus& operator=(const ZuvaSessionBus&) = delete;

    // Every name on the bus, well-known and unique; none when the call fails.
    std::optional<std::vector<std::string>> listNames();
    // Claims a well-known name; false when another connection owns it or the call fails.
    bool requestName(const std::string& name);
    // org.freedesktop.Application.Activate with no platform data, on the object the name's owner exports.
    bool activateApplication(const std::string& busName);
    // Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show the item of a file:// URI,
    // selected; false when no file manager answers.
    bool showItemInFileManager(const std::string& fileURI);
    // The object path the freedesktop application interface lives at: "/" and the name, "." as "/", "-" as "_".
    static std::string applicationObjectPath(std::string_view busName);

    // A broadcast signal with two string arguments; false when it could not be sent.
    bool emitSignal(const std::string& path, const std::string& interface, const std::string& member,
                    const std::string& first, const std::string& second);
    // Receives the broadcast signals with two string arguments whose first argument is `firstArgument`;
    // the bus filters them. The callback runs inside `process` on the connection's thread.
    using SignalHandler = std::function<void(const std::string& first, const std::string& second)>;
    std::unique_ptr<Slot> subscribe(const std::string& path, const std::string& interface, const std::string& member,
                                    const std::string& firstArgument, SignalHandler handler);
    // Exports org.freedesktop.Application at `path` answering Activate; `onActivate` runs inside `process`.
    std::unique_ptr<Slot> exportApplication(const std::string& path, std::function<void()> onActivate);

    // For the serving thread: handles every message that has arrived (false when the connection broke),
    // the descriptor to wait on, the events to wait for and how long to wait at most (-1: no limit), in ms.
    bool process();
    int descriptor() const;
    short events() const;
    int timeoutMilliseconds() const;

private:
    explicit ZuvaSessionBus(sd_bus* bus) : bus_(bus) {}
    sd_bus* bus_;
};

}  // namespace zuva
