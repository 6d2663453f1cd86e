#include "kit/system/ZuvaSecurityBookmarkStore.h"

#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/system/ZuvaSecurityBookmarkError.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace zuva {
namespace {

std::string makeBookmarkData(const std::filesystem::path& standardized) {
    return standardized.string();
}

// Marks a map key that holds a path's bytes in base64: a path that is not UTF-8 cannot be a JSON key as it
// is. No standardised path starts so (they start with "/"), so the two kinds of key never meet.
constexpr std::string_view bytesKeyMark = "base64:";

// The map key of a standardised path: the path itself, or its bytes when it is not UTF-8.
std::string mapKey(std::string_view path) {
    if (ZuvaUnicode::isValidUTF8(path)) return std::string(path);
    return std::string(bytesKeyMark) + ZuvaBase64::encode(path);
}

std::optional<std::filesystem::path> resolveBookmarkData(std::string_view data) {
    if (data.empty()) return std::nullopt;
    std::filesystem::path path(data);
    if (!path.is_absolute()) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return path;
}

}  // namespace

ZuvaSecurityBookmarkStore::ZuvaSecurityBookmarkStore(std::string storageKey, ZuvaUserDefaults& defaults)
    : defaults_(defaults), storageKey_(std::move(storageKey)) {}

ZuvaUserDefaults::Dictionary ZuvaSecurityBookmarkStore::storedMap() const {
    auto stored = defaults_.dictionary(storageKey_);
    if (!stored || !stored->is_object()) return ZuvaUserDefaults::Dictionary::object();
    // A map holding anything but bookmark data is not a bookmark map at all.
    for (const auto& [path, data] : stored->items())
        if (!data.is_string() || !ZuvaBase64::decode(data.get<std::string>()))
            return ZuvaUserDefaults::Dictionary::object();
    return *stored;
}

ZuvaUserDefaults::WriteResult ZuvaSecurityBookmarkStore::saveBookmark(const std::filesystem::path& url) {
    const auto standardized = ZuvaURL::standardizedPath(url.string());
    std::error_code error;
    if (standardized.empty() || !std::filesystem::exists(standardized, error))
        throw ZuvaSecurityBookmarkError(ZuvaSecurityBookmarkErrorCode::fileNotFound, url);
    const auto data = ZuvaBase64::encode(makeBookmarkData(standardized));

    std::lock_guard guard(lock_);
    auto map = storedMap();
    map[mapKey(standardized.string())] = data;
    return defaults_.setDictionary(storageKey_, map);
}

std::vector<std::filesystem::path> ZuvaSecurityBookmarkStore::resolveAllBookmarks() const {
    ZuvaUserDefaults::Dictionary map;
    {
        std::lock_guard guard(lock_);
        map = storedMap();
    }
    std::vector<std::filesystem::path> resolved;
    for (const auto& [path, data] : map.items()) {
        const auto bytes = ZuvaBase64::decode(data.get<std::string>());
        if (!bytes) continue;
        if (auto location = resolveBookmarkData(*bytes)) resolved.push_back(std::move(*location));
    }
    // Byte order of UTF-8 is code-point order.
    std::stable_sort(resolved.begin(), resolved.end(),
                     [](const auto& a, const auto& b) { return a.string() < b.string(); });
    return resolved;
}

ZuvaUserDefaults::WriteResult ZuvaSecurityBookmarkStore::removeBookmark(std::string_view forPath) {
    std::lock_guard guard(lock_);
    auto map = storedMap();
    map.erase(mapKey(forPath));
    return defaults_.setDictionary(storageKey_, map);
}

bool ZuvaSecurityBookmarkStore::startAccessingSecurityScopedResource(const std::filesystem::path&) {
    return true;
}

void ZuvaSecurityBookmarkStore::stopAccessingSecurityScopedResource(const std::filesystem::path&) {}

}  // namespace zuva
