#include "kit/platform/ZuvaFileContents.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "kit/platform/ZuvaFileDescriptor.h"

namespace zuva {

namespace {

std::optional<std::string> failure(int error) {
    errno = error;
    return std::nullopt;
}

// "1 MiB", "16 MiB", or bytes for caps that are no whole number of MiB.
std::string limitText(std::size_t limit) {
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    if (limit % mebibyte == 0) return std::to_string(limit / mebibyte) + " MiB";
    return std::to_string(limit) + " bytes";
}

}  // namespace

std::optional<std::string> ZuvaFileContents::read(const std::filesystem::path& path, std::size_t limit, Links links) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    ZuvaFileDescriptor file(::open(path.c_str(), flags));
    if (!file) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::nullopt;
    // A folder opens fine; only reading it fails.
    if (S_ISDIR(info.st_mode)) return failure(EISDIR);
    if (!S_ISREG(info.st_mode)) return failure(EINVAL);
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limit) return failure(EFBIG);
    std::string contents;
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) return contents;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // The size may have grown since fstat, and files under /proc report none.
        if (static_cast<std::size_t>(count) > limit - contents.size()) return failure(EFBIG);
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string ZuvaFileContents::failureDescription(const std::filesystem::path& path, int error, std::size_t limit) {
    const std::string name = path.string();
    switch (error) {
        case EFBIG: return name + " is larger than " + limitText(limit) + ".";
        case EISDIR: return name + " is a folder.";
        case EINVAL: return name + " is not a regular file.";
        case ELOOP: return name + " is a symbolic link where none is expected, or a loop of links.";
        default: return name + ": " + std::generic_category().message(error) + ".";
    }
}

}  // namespace zuva
