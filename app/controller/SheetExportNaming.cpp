#include "app/controller/SheetExportNaming.h"

#include "kit/platform/ZuvaURL.h"

namespace zuva {

std::string SheetExportNaming::baseName(std::string_view title) {
    while (!title.empty() && title.back() == '/') title.remove_suffix(1);
    // Only the last component: the base name becomes a file name inside the chosen folder.
    if (const auto slash = title.rfind('/'); slash != std::string_view::npos) title.remove_prefix(slash + 1);
    std::string base = std::filesystem::path(std::string(title)).stem().string();
    return base.empty() ? std::string(fallbackBaseName) : base;
}

std::string SheetExportNaming::handOverURL(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::string encoded;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        encoded += ZuvaURL::percentEncodeQueryComponent(std::string_view(path).substr(start, slash - start));
        if (slash == std::string::npos) break;
        encoded += '/';
        start = slash + 1;
    }
    return "zuvaalmanac://open?path=" + encoded;
}

}  // namespace zuva
