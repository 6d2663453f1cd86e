#pragma once
// The XDG folders that stand in for Application Support and Caches.
#include <filesystem>

namespace zuva {

struct ZuvaFolders {
    static std::filesystem::path home();
    static std::filesystem::path dataHome();    // $XDG_DATA_HOME or ~/.local/share
    static std::filesystem::path configHome();  // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path cacheHome();   // $XDG_CACHE_HOME or ~/.cache
    // "Application Support/Velquorix": $XDG_DATA_HOME/Velquorix
    static std::filesystem::path velquorixData();
    static std::filesystem::path velquorixCache();
    // The folder the suite's apps share: command mailboxes, live statuses and tiles.
    static std::filesystem::path suiteTelemetry();
    // Creates the folder and its parents when missing; returns it.
    static const std::filesystem::path& ensure(const std::filesystem::path& folder);
};

}  // namespace zuva
