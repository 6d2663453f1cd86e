/*
 * Names the folder for exports and, before it is used, creates it and checks what really stands at
 * that path, throwing filesystem_error with the reason on a refusal.
 */
#include "app/controller/SheetPrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "kit/platform/ZuvaFolders.h"

namespace zuva {
namespace {

constexpr const char* folderName = "ZuvaTableExports";

[[noreturn]] void refuse(const std::filesystem::path& folder, std::errc reason) {
    throw std::filesystem::filesystem_error("Cannot use the export folder", folder, std::make_error_code(reason));
}

}  // namespace

std::filesystem::path SheetPrivateFolder::exportsFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty or relative value is passed over, so the runtime path never depends on the working
    // directory.
    if (runtime && runtime[0] == '/') return std::filesystem::path(runtime) / folderName;
    return ZuvaFolders::cacheHome() / folderName;
}

// The reference returned is the argument itself, so it lives only as long as the caller's path.
const std::filesystem::path& SheetPrivateFolder::prepare(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder.parent_path());
    // mkdir leaves an existing entry as it is, even a link, so EEXIST goes on to the checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::filesystem::filesystem_error("Cannot create the export folder", folder,
                                                std::error_code(errno, std::generic_category()));
    // lstat: a link is refused, never followed.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        throw std::filesystem::filesystem_error("Cannot use the export folder", folder,
                                                std::error_code(errno, std::generic_category()));
    if (S_ISLNK(info.st_mode)) refuse(folder, std::errc::too_many_symbolic_link_levels);
    if (!S_ISDIR(info.st_mode)) refuse(folder, std::errc::not_a_directory);
    // Checked before the chmod, which for root would succeed on another user's folder too.
    if (info.st_uid != ::geteuid()) refuse(folder, std::errc::permission_denied);
    // An own folder that others may enter (made by hand, or by an older build) is closed again.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw std::filesystem::filesystem_error("Cannot use the export folder", folder,
                                                std::error_code(errno, std::generic_category()));
    return folder;
}

}  // namespace zuva
