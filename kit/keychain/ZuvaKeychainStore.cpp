#include "kit/keychain/ZuvaKeychainStore.h"

#include "kit/keychain/ZuvaKeychainError.h"
#include "kit/platform/ZuvaUnicode.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zuva {
namespace {

// How long one keyring call may take, an unlock prompt included, before it is given up.
constexpr std::chrono::seconds callTimeout{20};

// Raised for arguments the keyring cannot carry (attributes must be UTF-8 text).
constexpr int invalidArgumentStatus = -50;

const SecretSchema* schema() {
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "com.velquorix.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

// Cancels the call in progress when it outlasts the timeout, so a missing or hung keyring service (or an
// unanswered unlock prompt) never holds the caller for long.
class Deadline {
public:
    Deadline() : cancellable_(g_cancellable_new()), watcher_([this] { watch(); }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        condition_.notify_all();
        watcher_.join();
        g_object_unref(cancellable_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (!condition_.wait_for(lock, callTimeout, [this] { return finished_; })) g_cancellable_cancel(cancellable_);
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    bool finished_ = false;
    GCancellable* cancellable_;
    std::thread watcher_;
};

class Attributes {
public:
    Attributes(std::string_view service, std::string_view account)
        : service_(service), account_(account), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table_, const_cast<char*>("service"), service_.data());
        g_hash_table_insert(table_, const_cast<char*>("account"), account_.data());
    }
    ~Attributes() { g_hash_table_unref(table_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table() const { return table_; }
    bool valid() const {
        return ZuvaUnicode::isValidUTF8(service_) && ZuvaUnicode::isValidUTF8(account_) &&
               service_.find('\0') == std::string::npos && account_.find('\0') == std::string::npos;
    }

private:
    std::string service_;
    std::string account_;
    GHashTable* table_;
};

}  // namespace

void ZuvaKeychainStore::save(std::string_view secret, std::string_view service, std::string_view account) {
    Attributes attributes(service, account);
    if (!attributes.valid()) throw ZuvaKeychainError(invalidArgumentStatus);
    const std::string label = std::string(service) + " (" + std::string(account) + ")";
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    {
        Deadline deadline;
        // The Secret Service replaces an item with the same attributes in the same call, so the old secret
        // stays untouched unless the new one is stored.
        secret_password_storev_binary_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                           value, deadline.cancellable(), &error);
    }
    secret_value_unref(value);
    if (error) {
        const int status = error->code;
        g_error_free(error);
        throw ZuvaKeychainError(status);
    }
}

std::optional<std::string> ZuvaKeychainStore::load(std::string_view service, std::string_view account) {
    Attributes attributes(service, account);
    if (!attributes.valid()) return std::nullopt;
    GError* error = nullptr;
    SecretValue* value = nullptr;
    {
        Deadline deadline;
        value = secret_password_lookupv_binary_sync(schema(), attributes.table(), deadline.cancellable(), &error);
    }
    if (error) g_error_free(error);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::optional<std::string> result;
    std::string text(bytes ? bytes : "", bytes ? length : 0);
    if (ZuvaUnicode::isValidUTF8(text)) result = std::move(text);
    secret_value_unref(value);
    return result;
}

void ZuvaKeychainStore::remove(std::string_view service, std::string_view account) {
    Attributes attributes(service, account);
    if (!attributes.valid()) return;
    GError* error = nullptr;
    GList* left = nullptr;
    {
        Deadline deadline;
        secret_password_clearv_sync(schema(), attributes.table(), deadline.cancellable(), &error);
        // The clear passes over the items of a locked collection without a word: one found after it was refused.
        if (!error)
            left = secret_password_searchv_sync(schema(), attributes.table(), SECRET_SEARCH_ALL, deadline.cancellable(),
                                                &error);
    }
    const bool refused = left != nullptr;
    g_list_free_full(left, g_object_unref);
    if (error) {
        const int status = error->code;
        g_error_free(error);
        throw ZuvaKeychainError(status);
    }
    if (refused) throw ZuvaKeychainError(SECRET_ERROR_IS_LOCKED);
}

}  // namespace zuva
