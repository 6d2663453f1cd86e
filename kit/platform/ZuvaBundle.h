#pragma once
// What the program knows about itself: name, identifier, version and build compiled in, and where its
// resources are.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaBundle {
    std::string name;
    std::string identifier;
    std::optional<std::string> version;  // "1.0.0"
    std::optional<std::string> build;    // "100"
    std::filesystem::path resourcesFolder;

    // The running program: compiled-in values; resources at <prefix>/share/zuvatable next to the executable's
    // bin/ folder (or two levels up, from libexec/zuvatable/), or the source tree's resources/ when run from the
    // build tree. ZUVA_RESOURCES_DIR overrides.
    static const ZuvaBundle& main();
    // The resources/ folder of the source tree this program was built from.
    static std::filesystem::path sourceResourcesFolder();
    // A program with an identity of its own (the command-line tool) sets it once, before anything reads it.
    static void setMain(ZuvaBundle bundle);
    static std::filesystem::path executablePath();
    std::filesystem::path resource(const std::string& relative) const { return resourcesFolder / relative; }
    // The name the app goes by towards services: the bundle name, else the process name, else `fallback`.
    std::string resolvedName(std::string_view fallback) const;
};

}  // namespace zuva
