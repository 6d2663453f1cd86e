#include "kit/platform/ZuvaNotificationCenter.h"

#include <vector>

namespace zuva {

ZuvaNotificationCenter& ZuvaNotificationCenter::shared() {
    // Never destroyed: a detached thread may still post while the process exits.
    static auto* center = new ZuvaNotificationCenter();
    return *center;
}

ZuvaNotificationCenter::Token ZuvaNotificationCenter::addObserver(std::string name, Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = next_++;
    observers_.emplace(token, Entry{std::move(name), std::move(observer)});
    return token;
}

void ZuvaNotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    observers_.erase(token);
}

void ZuvaNotificationCenter::post(const ZuvaNotification& notification) {
    // Observers run outside the lock so they may add or remove observers or post again.
    std::vector<std::pair<Token, Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [token, entry] : observers_)
            if (entry.name == notification.name) matching.emplace_back(token, entry.observer);
    }
    for (const auto& [token, observer] : matching) {
        bool stillRegistered;
        {
            std::lock_guard lock(mutex_);
            stillRegistered = observers_.count(token) != 0;
        }
        if (stillRegistered) observer(notification);
    }
}

}  // namespace zuva
