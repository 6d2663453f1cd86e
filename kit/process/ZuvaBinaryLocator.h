#pragma once
// Finds an executable by name: the bundle's resources "bin/" folder, the resources folder, the extra
// folders, the usual system folders, then PATH. Only a regular file the user may execute counts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/platform/ZuvaBundle.h"

namespace zuva {

struct ZuvaBinaryLocator {
    ZuvaBinaryLocator() = delete;

    static std::optional<std::filesystem::path> locate(std::string_view name,
                                                       const ZuvaBundle& bundle = ZuvaBundle::main(),
                                                       const std::vector<std::string>& extraSearchDirectories = {});

    // Every place looked at, in order (not normalised, not de-duplicated).
    static std::vector<std::filesystem::path> candidates(std::string_view name, const ZuvaBundle& bundle,
                                                         const std::vector<std::string>& extraSearchDirectories);
    static bool isExecutableFile(const std::filesystem::path& path);
};

}  // namespace zuva
