#include "kit/platform/ZuvaFileContents.h"

#include <fstream>
#include <sstream>

namespace zuva {

std::optional<std::string> ZuvaFileContents::read(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream contents;
    contents << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return std::move(contents).str();
}

}  // namespace zuva
