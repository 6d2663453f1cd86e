#pragma once
// Notifications between the user's processes: a broadcast signal Posted(s name, s object) on the session bus
// at /com/velquorix/DistributedNotificationCenter, interface com.velquorix.DistributedNotificationCenter; an
// empty object means none. Every process of the user that observes a name receives its posts, the poster
// included. Observers never run on the bus thread nor inside `post`: each delivery is a new task on
// ZuvaMainQueue, so handlers run only where that queue is pumped. Without a session bus, posting and
// observing do nothing, at once and silently. Safe on any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zuva {

class ZuvaSessionBusThread;

class ZuvaDistributedNotificationCenter {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(const std::optional<std::string>& object)>;

    static constexpr const char* objectPath = "/com/velquorix/DistributedNotificationCenter";
    static constexpr const char* interfaceName = "com.velquorix.DistributedNotificationCenter";
    static constexpr const char* signalName = "Posted";

    // The process's center, connected on first use and never torn down.
    static ZuvaDistributedNotificationCenter& defaultCenter();

    ZuvaDistributedNotificationCenter();  // connects to the session bus, when there is one
    ~ZuvaDistributedNotificationCenter();
    ZuvaDistributedNotificationCenter(const ZuvaDistributedNotificationCenter&) = delete;
    ZuvaDistributedNotificationCenter& operator=(const ZuvaDistributedNotificationCenter&) = delete;

    // Sent before this returns.
    void post(const std::string& name, const std::optional<std::string>& object = std::nullopt);
    // Posts of `name` made after this returns reach `handler`.
    Token addObserver(const std::string& name, Handler handler);
    // Deliveries already queued for the token are dropped too.
    void removeObserver(Token token);

private:
    struct Observers;
    static void deliver(const std::weak_ptr<Observers>& weakObservers, const std::string& name,
                        const std::string& objectText);
    void subscribeIfNeeded(const std::string& name);
    void unsubscribeIfUnused(const std::string& name);

    std::shared_ptr<Observers> observers_;  // shared with queued deliveries, which may outlive the center
    std::unique_ptr<ZuvaSessionBusThread> bus_;
};

}  // namespace zuva
