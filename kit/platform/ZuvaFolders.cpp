/*
 * Works out per-user folders afresh on each call, so a changed environment variable takes effect
 * at the next one. The paths stack: home feeds the base folders, and those feed the Velquorix
 * ones. Only ensure creates a folder.
 */
#include "kit/platform/ZuvaFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zuva {
namespace {

std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    // XDG says relative values are invalid and must be ignored.
    if (value && value[0] == '/') return value;
    return fallback;
}

}  // namespace

std::filesystem::path ZuvaFolders::home() {
    // An empty HOME counts as unset; the user database entry is tried next, then the root folder.
    if (const char* value = std::getenv("HOME"); value && value[0]) return value;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path ZuvaFolders::dataHome() {
    return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share");
}

std::filesystem::path ZuvaFolders::configHome() {
    return fromEnvironment("XDG_CONFIG_HOME", home() / ".config");
}

std::filesystem::path ZuvaFolders::cacheHome() {
    return fromEnvironment("XDG_CACHE_HOME", home() / ".cache");
}

std::filesystem::path ZuvaFolders::velquorixData() {
    return dataHome() / "Velquorix";
}

std::filesystem::path ZuvaFolders::velquorixCache() {
    return cacheHome() / "Velquorix";
}

std::filesystem::path ZuvaFolders::suiteTelemetry() {
    return velquorixData() / "SuiteTelemetry";
}

// Throws std::filesystem::filesystem_error on failure. The result is the argument itself, so a
// temporary path must be copied within the same expression.
const std::filesystem::path& ZuvaFolders::ensure(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace zuva
