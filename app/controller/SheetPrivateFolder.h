#pragma once
// A folder only this user can enter, for files handed to another app: created with mode 0700 when missing,
// refused when it is a symbolic link, not a folder or not owned by this user; an own folder that others may
// enter is closed. (Other users share /tmp: a folder there could be planted in advance to read or swap what
// is written into it.)
#include <filesystem>

namespace zuva {

struct SheetPrivateFolder {
    // $XDG_RUNTIME_DIR/ZuvaTableExports, else ZuvaTableExports in the cache home.
    static std::filesystem::path exportsFolder();
    // The folder, made private; throws std::filesystem::filesystem_error (with the reason) when it cannot be.
    static const std::filesystem::path& prepare(const std::filesystem::path& folder);
};

}  // namespace zuva
