/*
 * Builds export names and the hand-over link from strings and paths, keeping no state; only
 * sameFile asks the file system. baseName cuts a title down to a stem, proposedPath joins a file
 * name to a folder and steps aside when that would hit the source, and handOverURL encodes a path
 * piece by piece.
 */
#include "app/controller/SheetExportNaming.h"

#include "kit/platform/ZuvaURL.h"

namespace zuva {
namespace {

// The same file by any path; a file that is not there (yet) by its path made whole.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // This compares the files themselves, so links are seen through, but a missing file cannot
    // match; the error overload gives false instead of throwing, and the paths are compared below.
    if (std::filesystem::equivalent(a, b, error)) return true;
    std::error_code errorA, errorB;
    const std::filesystem::path wholeA = std::filesystem::weakly_canonical(a, errorA);
    const std::filesystem::path wholeB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && wholeA == wholeB;
}

}  // namespace

std::string SheetExportNaming::baseName(std::string_view title) {
    while (!title.empty() && title.back() == '/') title.remove_suffix(1);
    // Only the last component: the base name becomes a file name inside the chosen folder.
    if (const auto slash = title.rfind('/'); slash != std::string_view::npos) title.remove_prefix(slash + 1);
    // "/data/report.csv/" has become "report.csv" by now and gives "report"; a title of slashes
    // alone is empty here and takes the fallback.
    std::string base = std::filesystem::path(std::string(title)).stem().string();
    return base.empty() ? std::string(fallbackBaseName) : base;
}

std::filesystem::path SheetExportNaming::proposedPath(const std::filesystem::path& folder, const std::string& fileName,
                                                      const std::optional<std::filesystem::path>& source) {
    std::filesystem::path proposed = folder / fileName;
    if (!source) return proposed;
    if (!sameFile(proposed, *source)) return proposed;
    const std::filesystem::path name(fileName);
    // Only the last extension moves behind the suffix: "a.tar.gz" becomes "a.tar (export).gz".
    return folder / (name.stem().string() + " (export)" + name.extension().string());
}

std::string SheetExportNaming::handOverURL(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::string encoded;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // "/a&b" is encoded as an empty piece and "a&b", giving "/a%26b". For the last piece slash
        // is npos, and substr cuts the oversized length at the end of the path.
        encoded += ZuvaURL::percentEncodeQueryComponent(std::string_view(path).substr(start, slash - start));
        if (slash == std::string::npos) break;
        encoded += '/';
        start = slash + 1;
    }
    return "zuvaalmanac://open?path=" + encoded;
}

}  // namespace zuva
