/*
 * Turns a program name into a path in two steps: candidates lists the possible paths in order
 * without looking at the disk, then locate returns the first that isExecutableFile accepts.
 * Position alone therefore decides between two copies of a program. PATH is read afresh at each
 * call.
 */
#include "kit/process/ZuvaBinaryLocator.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zuva {

namespace {

constexpr const char* fixedFolders[] = {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin"};

}  // namespace

std::vector<std::filesystem::path>
ZuvaBinaryLocator::candidates(std::string_view name, const ZuvaBundle& bundle,
                              const std::vector<std::string>& extraSearchDirectories) {
    std::vector<std::filesystem::path> result;
    // Joining a folder with an absolute path drops the folder, so a name such as "/bin/ls" gives
    // that same path for each place.
    const std::filesystem::path file{std::string(name)};
    if (!bundle.resourcesFolder.empty()) {
        result.push_back(bundle.resourcesFolder / "bin" / file);
        result.push_back(bundle.resourcesFolder / file);
    }
    for (const auto& folder : extraSearchDirectories) result.push_back(std::filesystem::path(folder) / file);
    for (const char* folder : fixedFolders) result.push_back(std::filesystem::path(folder) / file);
    if (const char* searchPath = std::getenv("PATH")) {
        std::string_view rest(searchPath);
        // The text after the last colon is handled before the loop ends: "/a::b:/c" gives the
        // pieces "/a", "", "b" and "/c", of which "/a" and "/c" are used.
        while (true) {
            auto colon = rest.find(':');
            std::string_view piece = rest.substr(0, colon);
            // A relative entry would make the answer depend on the current folder: it is not searched.
            if (!piece.empty() && piece.front() == '/') result.push_back(std::filesystem::path(piece) / file);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return result;
}

bool ZuvaBinaryLocator::isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    // Folders usually carry the execute permission too, so access alone would accept them. stat
    // follows links, so a link to a regular file counts.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> ZuvaBinaryLocator::locate(std::string_view name, const ZuvaBundle& bundle,
                                                               const std::vector<std::string>& extraSearchDirectories) {
    if (name.empty()) return std::nullopt;
    for (const auto& candidate : candidates(name, bundle, extraSearchDirectories))
        if (isExecutableFile(candidate)) return candidate;
    return std::nullopt;
}

}  // namespace zuva
