#pragma once
// Reading a whole file into memory.
#include <filesystem>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaFileContents {
    // The file's bytes; none when it cannot be opened or read (errno tells why).
    static std::optional<std::string> read(const std::filesystem::path& path);
};

}  // namespace zuva
