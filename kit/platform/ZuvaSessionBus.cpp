/*
 * Wraps one sd-bus connection to the user's bus. `connect` takes the address from `address` and
 * configures the raw bus, and the object then owns it until destruction. Outgoing calls block
 * until a reply or the timeout. Incoming traffic moves only when the owner calls `process`, which
 * dispatches through sd-bus to `receiveSignal` or `answerActivate` and from there to the handler
 * kept in a `BusSlot`. Between rounds the owner polls with `descriptor`, `events` and
 * `timeoutMilliseconds`.
 */
#include "kit/platform/ZuvaSessionBus.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

namespace zuva {
namespace {

// Shared by the calling side and the exporting side, so `activateApplication` reaches exactly what
// `exportApplication` offers.
constexpr const char* applicationInterface = "org.freedesktop.Application";

// D-Bus addresses escape every byte outside a small safe set as %xx.
std::string escapedAddressValue(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned, so that the shift below gives an index from 0 to 15 for bytes past ASCII
    // too.
    for (unsigned char c : value) {
        // The characters that structure an address (comma, semicolon, colon, equals sign) are
        // absent here, so a folder name holding one cannot split the address: "/run/a,b" becomes
        // "/run/a%2cb".
        const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                          c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (safe) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Match rules quote values in apostrophes; an apostrophe inside is written '\''.
std::string quotedRuleValue(std::string_view value) {
    // For example, it's becomes 'it'\''s': the quote closes, an escaped apostrophe follows and the
    // quote opens again.
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Ties a registration in sd-bus to its C++ handler. sd-bus holds the raw address of this object as
// userdata, so it lives on the heap and is not moved while registered.
class BusSlot final : public ZuvaSessionBus::Slot {
public:
    // Runs before the handlers below are destroyed, so the registration is released while they
    // still exist. After a failed registration `slot` is still null, which the unref accepts.
    ~BusSlot() override { sd_bus_slot_unref(slot); }
    sd_bus_slot* slot = nullptr;
    ZuvaSessionBus::SignalHandler onSignal;
    std::function<void()> onActivate;
};

int receiveSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
    // Both pointers refer to memory of the message; the handler receives strings built from them
    // for the length of the call.
    const char* first = nullptr;
    const char* second = nullptr;
    // A signal of the same name with other arguments (another program's) is not ours.
    if (sd_bus_message_read(message, "ss", &first, &second) < 0) return 0;
    static_cast<BusSlot*>(userdata)->onSignal(first, second);
    // Zero marks the signal as not consumed, so other matches on this connection still see it.
    return 0;
}

// The reply goes out after `onActivate` returns, so a slow handler keeps the caller waiting. The
// platform data in the message is not read.
int answerActivate(sd_bus_message* message, void* userdata, sd_bus_error*) {
    static_cast<BusSlot*>(userdata)->onActivate();
    return sd_bus_reply_method_return(message, "");
}

// sd-bus refers to this table for as long as an object is exported, hence the static storage. The
// "a{sv}" input and empty output are the signature that `activateApplication` calls with.
const sd_bus_vtable applicationVTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Activate", "a{sv}", "", answerActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

std::optional<std::string> ZuvaSessionBus::address() {
    // An address from the environment is taken as it is, without checking that anything listens
    // there. An empty variable counts as unset.
    if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS"); given && *given) return std::string(given);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::string socketPath = std::string(runtime) + "/bus";
    struct stat info {};
    // Requires an existing socket, so a missing or leftover plain file means "no bus" before any
    // connection is attempted.
    if (::stat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
    return "unix:path=" + escapedAddressValue(socketPath);
}

std::unique_ptr<ZuvaSessionBus> ZuvaSessionBus::connect() {
    const auto busAddress = address();
    if (!busAddress) return nullptr;
    sd_bus* bus = nullptr;
    // The settings below come before `sd_bus_start` because they shape the connection it opens;
    // being a bus client makes it send the Hello that the bus expects first.
    if (sd_bus_new(&bus) < 0) return nullptr;
    // sd-bus knows no autolaunch transport, so an "autolaunch:" address fails here instead of starting a bus.
    if (sd_bus_set_address(bus, busAddress->c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_set_method_call_timeout(bus, static_cast<uint64_t>(callTimeout.count())) < 0 || sd_bus_start(bus) < 0) {
        // No ZuvaSessionBus owns the raw bus yet, so it has to be released here.
        sd_bus_unref(bus);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<ZuvaSessionBus>(new ZuvaSessionBus(bus));
}

ZuvaSessionBus::~ZuvaSessionBus() {
    // Flushes first, so that messages still queued are written before the connection closes.
    sd_bus_flush_close_unref(bus_);
}

std::optional<std::vector<std::string>> ZuvaSessionBus::listNames() {
    char** names = nullptr;
    // The null third argument leaves out names that could be activated but are not on the bus now.
    if (sd_bus_list_names(bus_, &names, nullptr) < 0) return std::nullopt;
    std::vector<std::string> result;
    for (char** name = names; name && *name; ++name) {
        // sd-bus hands over a null-terminated array in which each string and the array itself are
        // separate allocations; each string is copied, then freed.
        result.emplace_back(*name);
        std::free(*name);
    }
    std::free(names);
    return result;
}

bool ZuvaSessionBus::requestName(const std::string& name) {
    // With no flags the call neither queues for a taken name nor replaces its owner. Asking again
    // for a name this connection already holds is an error to sd-bus too, so it also gives false.
    return sd_bus_request_name(bus_, name.c_str(), 0) >= 0;
}

bool ZuvaSessionBus::activateApplication(const std::string& busName) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const std::string path = applicationObjectPath(busName);
    // The final 0 is the number of entries in the "a{sv}" dictionary. The call blocks for at most
    // the timeout set in `connect`.
    const int rc = sd_bus_call_method(bus_, busName.c_str(), path.c_str(), applicationInterface, "Activate", &error,
                                      nullptr, "a{sv}", 0);
    // sd-bus may have stored allocated text in the error, so it is freed whatever the result.
    sd_bus_error_free(&error);
    return rc >= 0;
}

bool ZuvaSessionBus::showItemInFileManager(const std::string& fileURI) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // ShowItems(as uris, s startup id): one item, no startup notification.
    const int rc =
        sd_bus_call_method(bus_, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", &error, nullptr, "ass", 1, fileURI.c_str(), "");
    sd_bus_error_free(&error);
    return rc >= 0;
}

// For example, "org.example.My-App" gives "/org/example/My_App". Other characters are copied
// unchanged, so the argument has to be a valid bus name for the path to be valid.
std::string ZuvaSessionBus::applicationObjectPath(std::string_view busName) {
    std::string path = "/";
    for (char c : busName) path += c == '.' ? '/' : c == '-' ? '_' : c;
    return path;
}

bool ZuvaSessionBus::emitSignal(const std::string& path, const std::string& interface, const std::string& member,
                                const std::string& first, const std::string& second) {
    if (sd_bus_emit_signal(bus_, path.c_str(), interface.c_str(), member.c_str(), "ss", first.c_str(), second.c_str()) <
        0)
        return false;
    // Emitting may only queue the message; the flush writes it out now instead of at some later
    // `process`.
    return sd_bus_flush(bus_) >= 0;
}

std::unique_ptr<ZuvaSessionBus::Slot> ZuvaSessionBus::subscribe(const std::string& path, const std::string& interface,
                                                                const std::string& member,
                                                                const std::string& firstArgument,
                                                                SignalHandler handler) {
    auto slot = std::make_unique<BusSlot>();
    // Set before registering, so the handler is in place by the time a signal can be dispatched.
    slot->onSignal = std::move(handler);
    // Matching on arg0 lets the bus discard signals meant for other first arguments before they
    // reach this process.
    const std::string rule = "type='signal',path=" + quotedRuleValue(path) +
                             ",interface=" + quotedRuleValue(interface) + ",member=" + quotedRuleValue(member) +
                             ",arg0=" + quotedRuleValue(firstArgument);
    // Synchronous: once this returns the bus routes matching signals to this connection.
    if (sd_bus_add_match(bus_, &slot->slot, rule.c_str(), receiveSignal, slot.get()) < 0) return nullptr;
    return slot;
}

// Registers the object locally and claims no name; that is up to `requestName`. Callers using
// `activateApplication` look at the path from `applicationObjectPath`, so `path` has to agree with
// it.
std::unique_ptr<ZuvaSessionBus::Slot> ZuvaSessionBus::exportApplication(const std::string& path,
                                                                        std::function<void()> onActivate) {
    auto slot = std::make_unique<BusSlot>();
    slot->onActivate = std::move(onActivate);
    if (sd_bus_add_object_vtable(bus_, &slot->slot, path.c_str(), applicationInterface, applicationVTable, slot.get()) <
        0)
        return nullptr;
    return slot;
}

bool ZuvaSessionBus::process() {
    for (;;) {
        // One call handles at most one message. Stopping before it returns 0 could leave messages
        // in sd-bus's own queue, where polling the descriptor would not reveal them.
        const int rc = sd_bus_process(bus_, nullptr);
        if (rc < 0) return false;
        if (rc == 0) return true;
    }
}

int ZuvaSessionBus::descriptor() const {
    return sd_bus_get_fd(bus_);
}

// The poll mask depends on the connection's state, such as output waiting to be written, so it is
// asked for before each wait. An error gives an empty mask.
short ZuvaSessionBus::events() const {
    const int events = sd_bus_get_events(bus_);
    return static_cast<short>(events < 0 ? 0 : events);
}

int ZuvaSessionBus::timeoutMilliseconds() const {
    uint64_t until = 0;
    // sd-bus reports an absolute time in microseconds on the monotonic clock, and UINT64_MAX when
    // nothing is due.
    if (sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowMicroseconds = static_cast<uint64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
    if (until <= nowMicroseconds) return 0;
    // Rounds up: 1500 microseconds left become 2 ms. Rounding down would wake the caller before
    // the deadline and make it poll again with 0 until the time had come.
    const uint64_t waitMilliseconds = (until - nowMicroseconds + 999) / 1000;
    return waitMilliseconds > INT_MAX ? INT_MAX : static_cast<int>(waitMilliseconds);
}

}  // namespace zuva
