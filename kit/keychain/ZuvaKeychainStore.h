#pragma once
// Short text secrets in the user's system keyring (the Secret Service), one item per service and account.
// Saving replaces the item in one step; a failed save leaves the earlier secret in place.
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaKeychainStore {
    // Throws ZuvaKeychainError when the keyring refuses the item or cannot be reached in time.
    static void save(std::string_view secret, std::string_view service, std::string_view account);
    // None when there is no item, the keyring cannot be reached, or the data is not UTF-8.
    static std::optional<std::string> load(std::string_view service, std::string_view account);
    // A missing item is no error, nor is an account or service no item can have (not UTF-8). Throws
    // ZuvaKeychainError when the keyring refuses (a locked collection) or cannot be reached in time: the item
    // may still be there.
    static void remove(std::string_view service, std::string_view account);
};

}  // namespace zuva
