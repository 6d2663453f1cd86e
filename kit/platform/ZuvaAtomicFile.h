#pragma once
// The one way to write a file that other processes or later runs read: a temporary file in the same folder
// created with the final permissions, written whole, synced, then renamed over the target.
#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace zuva {

struct ZuvaAtomicFile {
    // Throws std::system_error on failure; the temporary file never outlives a failed call.
    static void write(const std::filesystem::path& path, std::string_view contents, mode_t mode = 0644,
                      bool createFolders = true);
};

}  // namespace zuva
