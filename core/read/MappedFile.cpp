#include "core/read/MappedFile.h"

#include "core/read/SheetUnreadableFile.h"
#include "kit/platform/ZuvaFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zuva {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throwUnreadableFile(path, std::error_code(error, std::generic_category()));
}

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path, Pages pages) {
    // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused below.
    ZuvaFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) fail(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail(path, errno);
    if (S_ISDIR(info.st_mode)) fail(path, EISDIR);
    if (!S_ISREG(info.st_mode)) fail(path, EINVAL);
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) return;
    void* mapping =
        ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | (pages == Pages::atOnce ? MAP_POPULATE : 0), file.get(), 0);
    if (mapping != MAP_FAILED) {
        ::madvise(mapping, size_, MADV_SEQUENTIAL);
        data_ = static_cast<const char*>(mapping);
        mapped_ = true;
        return;
    }
    // Some file systems cannot map; read the file instead.
    buffer_.resize(size_);
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t got = ::pread(file.get(), buffer_.data() + done, size_ - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(path, errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    buffer_.resize(done);
    size_ = done;
    data_ = buffer_.data();
}

MappedFile::~MappedFile() {
    if (mapped_) ::munmap(const_cast<char*>(data_), size_);
}

void MappedFile::prefetch(std::size_t begin, std::size_t end) const {
    if (!mapped_) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = begin / page * page, last = std::min(end, size_);
    if (last > first) ::madvise(const_cast<char*>(data_) + first, last - first, MADV_POPULATE_READ);
}

void MappedFile::release(std::size_t offset) {
    released_ = std::max(released_, release(released_, offset));
}

std::size_t MappedFile::release(std::size_t begin, std::size_t end) {
    if (!mapped_) return begin;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = std::min(end, size_) / page * page;
    if (last <= first) return begin;
    ::madvise(const_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
    return last;
}

}  // namespace zuva
