#pragma once
// Remembers files and folders the user chose, across launches: a map from standardised path to bookmark
// data under one key of a user defaults domain. A path that is not UTF-8 is kept by its bytes, so any name
// the file system allows is stored losslessly. On this platform a bookmark is the path itself, and scoped
// access needs no grant, so starting and ending it always succeed.
#include "kit/platform/ZuvaUserDefaults.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

class ZuvaSecurityBookmarkStore {
public:
    ZuvaSecurityBookmarkStore(std::string storageKey, ZuvaUserDefaults& defaults);

    // Throws ZuvaSecurityBookmarkError when no bookmark can be made (the location does not exist); a bookmark
    // that could not be stored returns the defaults' failure.
    ZuvaUserDefaults::WriteResult saveBookmark(const std::filesystem::path& url);
    // Every stored location that still resolves, sorted by path; entries that do not resolve stay stored.
    std::vector<std::filesystem::path> resolveAllBookmarks() const;
    // Removes the entry stored under exactly this (standardised) path.
    ZuvaUserDefaults::WriteResult removeBookmark(std::string_view forPath);

    template <typename Body>
    auto withScopedAccess(const std::filesystem::path& url, Body&& body) -> decltype(body()) {
        struct Access {
            const std::filesystem::path& url;
            bool started;
            ~Access() {
                if (started) stopAccessingSecurityScopedResource(url);
            }
        } access{url, startAccessingSecurityScopedResource(url)};
        return body();
    }

private:
    static bool startAccessingSecurityScopedResource(const std::filesystem::path& url);
    static void stopAccessingSecurityScopedResource(const std::filesystem::path& url);

    ZuvaUserDefaults::Dictionary storedMap() const;  // caller holds lock_

    ZuvaUserDefaults& defaults_;
    std::string storageKey_;
    mutable std::mutex lock_;
};

}  // namespace zuva
