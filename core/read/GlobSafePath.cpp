/*
 * The constructor settles path_ once, and a non-empty folder_ tells the destructor there is a link
 * to clean up, so the object must outlive every use of path().
 */
#include "core/read/GlobSafePath.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace zuva {

bool GlobSafePath::hasWildcards(const std::string& path) {
    return path.find_first_of("*?[") != std::string::npos;
}

GlobSafePath::GlobSafePath(const std::filesystem::path& path, const std::string& plainName)
    : path_(std::filesystem::absolute(path)) {
    // The whole absolute path is tested, so a folder named "a[1]" above the file also leads to a
    // link.
    if (!hasWildcards(path_.string())) return;
    // mkdtemp replaces the six X's in place, so pattern then holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvatable-link.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("Cannot create a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    folder_ = pattern;
    const std::filesystem::path link = folder_ / plainName;
    std::error_code error;
    // A relative target would be resolved from the link's own folder, hence the absolute path_.
    std::filesystem::create_symlink(path_, link, error);
    if (error) {
        std::filesystem::remove_all(folder_, error);
        throw std::filesystem::filesystem_error("Cannot link to the file", path_, error);
    }
    path_ = link;
}

GlobSafePath::~GlobSafePath() {
    if (folder_.empty()) return;
    std::error_code ignored;
    // remove_all deletes the link without following it, so the linked file stays.
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zuva
