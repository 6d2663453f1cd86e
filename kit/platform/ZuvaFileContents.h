#pragma once
// Reading a whole file into memory. Files in shared and user folders are read as regular files only, without
// blocking and within a size cap of their kind: a FIFO, a device or a huge file at a known path never stalls or
// fills the reader.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaFileContents {
    // Whether the last part of the path may be a symbolic link. Files that their writer only ever replaces whole
    // (mailboxes, status files, tiles, caches) are never links: one there was put by someone else.
    enum class Links { follow, refuse };

    // Size caps by kind of file.
    static constexpr std::size_t recordLimit = std::size_t{1} << 20;     // suite mailbox, status, tile, desktop entry
    static constexpr std::size_t settingsLimit = std::size_t{16} << 20;  // user defaults, release history
    static constexpr std::size_t catalogLimit = std::size_t{32} << 20;   // model catalog and its cache, language pack
    static constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max();

    // The file's bytes, opened non-blocking and close-on-exec. None when it cannot be opened or read; errno
    // tells why: EISDIR for a folder, EINVAL for anything else that is no regular file, ELOOP for a link where
    // links are refused, EFBIG past `limit`.
    static std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit = noLimit,
                                           Links links = Links::follow);
    // The reason a read failed with `error`, as a sentence for logs and error messages: "… is larger than 1 MiB".
    static std::string failureDescription(const std::filesystem::path& path, int error, std::size_t limit);
};

}  // namespace zuva
