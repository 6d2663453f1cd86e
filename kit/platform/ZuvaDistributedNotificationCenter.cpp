/*
 * Keeps a table of observers by token and turns it into bus subscriptions, one for each observed
 * name. Adding or removing an observer changes the table under its mutex first, then hands the bus
 * thread a job that brings the subscription in line with the table. An incoming signal goes the
 * other way: the bus thread collects the matching tokens and queues main-queue tasks that find and
 * call the handlers. The jobs capture locals by reference, so they depend on `perform` not
 * returning before the job has run.
 */
#include "kit/platform/ZuvaDistributedNotificationCenter.h"

#include <vector>

#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBusThread.h"

namespace zuva {

struct ZuvaDistributedNotificationCenter::Observers {
    struct Entry {
        std::string name;
        // Shared so that a delivery can keep the handler alive after releasing the mutex, even if
        // the entry is erased during the call.
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex;
    // Ordered by token, so deliveries of one signal are queued in the order the observers were
    // added.
    std::map<Token, Entry> entries;
    Token next = 1;
    // One bus subscription per observed name; touched only on the bus thread.
    std::map<std::string, std::unique_ptr<ZuvaSessionBus::Slot>> subscriptions;

    // Takes the mutex itself, which is not recursive: callers must not hold it.
    bool observes(const std::string& name) {
        std::lock_guard lock(mutex);
        for (const auto& [token, entry] : entries)
            if (entry.name == name) return true;
        return false;
    }
};

ZuvaDistributedNotificationCenter& ZuvaDistributedNotificationCenter::defaultCenter() {
    static auto* center = new ZuvaDistributedNotificationCenter();
    return *center;
}

ZuvaDistributedNotificationCenter::ZuvaDistributedNotificationCenter()
    : observers_(std::make_shared<Observers>()), bus_(ZuvaSessionBusThread::start()) {}

ZuvaDistributedNotificationCenter::~ZuvaDistributedNotificationCenter() {
    // The slots are released on the bus thread, the only one that may touch them, while `bus_`
    // still exists.
    if (bus_) bus_->perform([this](ZuvaSessionBus&) { observers_->subscriptions.clear(); });
}

void ZuvaDistributedNotificationCenter::post(const std::string& name, const std::optional<std::string>& object) {
    if (!bus_) return;
    bus_->perform([&](ZuvaSessionBus& bus) {
        bus.emitSignal(objectPath, interfaceName, signalName, name, object.value_or(std::string()));
    });
}

ZuvaDistributedNotificationCenter::Token ZuvaDistributedNotificationCenter::addObserver(const std::string& name,
                                                                                        Handler handler) {
    Token token;
    {
        std::lock_guard lock(observers_->mutex);
        token = observers_->next++;
        observers_->entries.emplace(token, Observers::Entry{name, std::make_shared<Handler>(std::move(handler))});
    }
    // Called with the mutex released, because the job locks it on the bus thread while this thread
    // waits.
    subscribeIfNeeded(name);
    return token;
}

void ZuvaDistributedNotificationCenter::removeObserver(Token token) {
    std::string name;
    {
        std::lock_guard lock(observers_->mutex);
        auto found = observers_->entries.find(token);
        if (found == observers_->entries.end()) return;
        name = found->second.name;
        observers_->entries.erase(found);
    }
    unsubscribeIfUnused(name);
}

// Both run as jobs on the bus thread, in call order, and look at the observers there: whatever the
// interleaving of adds and removes, a name is subscribed exactly while someone observes it.
void ZuvaDistributedNotificationCenter::subscribeIfNeeded(const std::string& name) {
    if (!bus_) return;
    bus_->perform([&](ZuvaSessionBus& bus) {
        auto& subscriptions = observers_->subscriptions;
        // With two observers of one name, the second add finds the subscription and stops here.
        // The other test covers an observer removed before this job ran.
        if (subscriptions.count(name) || !observers_->observes(name)) return;
        // The slot is stored inside Observers, so a strong pointer in its callback would form a
        // cycle and keep both alive.
        std::weak_ptr<Observers> weakObservers = observers_;
        auto slot = bus.subscribe(objectPath, interfaceName, signalName, name,
                                  [weakObservers](const std::string& postedName, const std::string& objectText) {
                                      deliver(weakObservers, postedName, objectText);
                                  });
        // A failed subscription is not recorded, so the next add of the same name tries again.
        if (slot) subscriptions.emplace(name, std::move(slot));
    });
}

void ZuvaDistributedNotificationCenter::unsubscribeIfUnused(const std::string& name) {
    if (!bus_) return;
    bus_->perform([&](ZuvaSessionBus&) {
        if (!observers_->observes(name)) observers_->subscriptions.erase(name);
    });
}

// Runs on the bus thread: each observer of the name gets its own task on the main queue, which looks the
// token up again so that a removal in between wins.
void ZuvaDistributedNotificationCenter::deliver(const std::weak_ptr<Observers>& weakObservers, const std::string& name,
                                                const std::string& objectText) {
    auto observers = weakObservers.lock();
    if (!observers) return;
    std::vector<Token> tokens;
    {
        std::lock_guard lock(observers->mutex);
        for (const auto& [token, entry] : observers->entries)
            if (entry.name == name) tokens.push_back(token);
    }
    // An object posted as an empty string therefore arrives as nullopt, just like one left out.
    const std::optional<std::string> object =
        objectText.empty() ? std::nullopt : std::optional<std::string>(objectText);
    for (auto token : tokens) {
        ZuvaMainQueue::post([weakObservers, token, object] {
            auto current = weakObservers.lock();
            if (!current) return;
            std::shared_ptr<Handler> handler;
            {
                // Held for the lookup only, so the handler may itself add or remove observers
                // without deadlocking.
                std::lock_guard lock(current->mutex);
                auto found = current->entries.find(token);
                if (found == current->entries.end()) return;
                handler = found->second.handler;
            }
            (*handler)(object);
        });
    }
}

}  // namespace zuva
