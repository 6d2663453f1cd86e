/*
 * Delivers named notifications to the observers registered under exactly that name. The posting
 * call copies the matching observers under the mutex, then calls each one unlocked if its token is
 * still registered, so one added meanwhile misses that notification.
 */
#pragma once
// In-process notifications: observers run synchronously on the posting thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaNotification {
    std::string name;
    std::map<std::string, std::string> userInfo;
};

class ZuvaNotificationCenter {
public:
    using Observer = std::function<void(const ZuvaNotification&)>;
    using Token = std::uint64_t;

    static ZuvaNotificationCenter& shared();

    Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);
    void post(const ZuvaNotification& notification);
    void post(std::string_view name) { post(ZuvaNotification{std::string(name), {}}); }

private:
    struct Entry {
        std::string name;
        Observer observer;
    };
    std::mutex mutex_;
    // Ordered by token, so observers run in the order they were added.
    std::map<Token, Entry> observers_;
    Token next_ = 1;
};

}  // namespace zuva
