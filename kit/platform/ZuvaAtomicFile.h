#pragma once
// The one way to write a file that other processes or later runs read: the contents go to a temporary file in
// the same folder, written whole and synced, which then replaces the target in one rename. Readers see the old
// file or the new one, never a part.
//
// The temporary file has no name while it is written (O_TMPFILE) where the file system allows, so a killed
// write leaves nothing behind; elsewhere it is a hidden file named after the target and the writing process,
// and the next write of the same target removes those whose process has ended. Its name is kept short enough
// for any target name the file system takes.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace zuva {

struct ZuvaAtomicFile {
    // Writes a file of the program's own with exactly `mode`. Throws std::system_error on failure.
    static void write(const std::filesystem::path& path, std::string_view contents, mode_t mode = 0644,
                      bool createFolders = true);
    // Writes a file the user keeps (an export): through a symbolic link, its target is replaced and the link
    // stays; an existing file keeps its permission bits, a new one gets those the umask leaves of 0666. The
    // folder must exist. Throws std::system_error on failure; the old file is then untouched.
    static void replaceDocument(const std::filesystem::path& path, std::string_view contents);
    // The same for contents too large to hold at once: `produce` calls `write` with each piece in order, and the
    // file replaces the target once it returns. When `produce` or a write throws, nothing is left behind, the
    // exception passes on and the old file is untouched.
    using Write = std::function<void(std::string_view piece)>;
    static void streamDocument(const std::filesystem::path& path,
                               const std::function<void(const Write& write)>& produce);
    // The same for a file another library writes itself (a database): `build` writes the new file at the path
    // it is given, in the same folder; once it returns, the file gets the permissions above, is synced and
    // replaces the target. When `build` throws, its file (and any "-journal", "-wal" or "-shm" beside it) is
    // removed and the exception passes on; the old file is untouched.
    static void replaceDocument(const std::filesystem::path& path,
                                const std::function<void(const std::filesystem::path& temporary)>& build);

    // Files written send their pages to the disk in stretches of `bytes` as they grow (16 MiB), for tests; 0: the
    // default.
    static void setWritebackBytesForTesting(std::size_t bytes);
};

}  // namespace zuva
