#include "kit/platform/ZuvaAtomicFile.h"

#include "kit/platform/ZuvaFileDescriptor.h"

#include "kit/platform/ZuvaIdentifiers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zuva {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

}  // namespace

void ZuvaAtomicFile::write(const std::filesystem::path& path, std::string_view contents, mode_t mode,
                           bool createFolders) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (createFolders) std::filesystem::create_directories(folder);
    const std::filesystem::path temporary =
        folder / ("." + path.filename().string() + "." + ZuvaIdentifiers::uuidString().substr(0, 8) + ".tmp");
    ZuvaFileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file) fail("Cannot create", temporary);
    // The umask may have narrowed the mode; the caller's choice wins.
    ::fchmod(file.get(), mode);
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(file.get(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            file.reset();
            ::unlink(temporary.c_str());
            errno = saved;
            fail("Cannot write", path);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // close() reports late write errors of some file systems, so its result counts too.
    if (::fsync(file.get()) != 0 || file.close() != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("Cannot write", path);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("Cannot replace", path);
    }
}

}  // namespace zuva
