#include "core/read/MappedFile.h"

#include "core/read/SheetUnreadableFile.h"
#include "kit/platform/ZuvaFileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace zuva {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throwUnreadableFile(path, std::error_code(error, std::generic_category()));
}

// The mappings being read, for the handler of SIGBUS, which takes no lock: a slot is free while its `begin` is 0.
struct Watched {
    std::atomic<std::uintptr_t> begin = 0, end = 0;
    std::atomic<std::atomic<bool>*> shrank = nullptr;
};
std::array<Watched, 256> watched;
std::mutex watching;
struct sigaction before {};
std::uintptr_t pageBytes = 4096;

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Only a fault has an address: a SIGBUS sent by a process (si_code <= 0) is none of ours.
    for (Watched& slot : watched) {
        if (info->si_code <= 0) break;
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        std::atomic<bool>* const shrank = slot.shrank.load(std::memory_order_acquire);
        // A slot let go and taken again between the loads is skipped: the range is one file's.
        if (begin == 0 || slot.begin.load(std::memory_order_acquire) != begin || at < begin || at >= end) continue;
        // Zeros over the rest of the mapping from the page read: the read goes on, and fails once it ends.
        const std::uintptr_t page = at & ~(pageBytes - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            break;
        shrank->store(true, std::memory_order_release);
        return;
    }
    // Not a mapping of ours: as without this handler. An ignored SIGBUS that was sent stays ignored; an ignored
    // fault ends the process all the same, as the system does.
    if (before.sa_handler == SIG_IGN) {
        if (info->si_code <= 0) return;
    } else if (before.sa_handler != SIG_DFL) {
        if (before.sa_flags & SA_SIGINFO)
            before.sa_sigaction(signal, info, context);
        else
            before.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);  // delivered as the handler returns
}

void watch(const char* data, std::size_t size, std::atomic<bool>* shrank) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &before);
    });
    const std::lock_guard lock(watching);
    for (Watched& slot : watched) {
        if (slot.begin.load(std::memory_order_relaxed) != 0) continue;
        slot.shrank.store(shrank, std::memory_order_relaxed);
        const auto begin = reinterpret_cast<std::uintptr_t>(data);
        slot.end.store(begin + size, std::memory_order_relaxed);
        slot.begin.store(begin, std::memory_order_release);
        return;
    }
    // More files read at once than slots: this one is read unwatched.
}

void unwatch(const char* data) {
    const std::lock_guard lock(watching);
    for (Watched& slot : watched)
        if (slot.begin.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(data)) {
            slot.begin.store(0, std::memory_order_release);
            slot.end.store(0, std::memory_order_relaxed);
            return;
        }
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
        watch(data_, size_, &shrank_);
        file_ = std::move(file);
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
    if (!mapped_) return;
    unwatch(data_);
    ::munmap(const_cast<char*>(data_), size_);
}

bool MappedFile::shrank() const {
    if (shrank_.load(std::memory_order_acquire)) return true;
    struct stat info {};
    return file_ && ::fstat(file_.get(), &info) == 0 && static_cast<std::size_t>(info.st_size) < size_;
}

void MappedFile::requireWhole(const std::filesystem::path& path) const {
    if (shrank()) fail(path, EIO);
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
