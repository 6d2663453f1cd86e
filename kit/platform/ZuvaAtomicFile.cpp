#include "kit/platform/ZuvaAtomicFile.h"

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaIdentifiers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace zuva {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporarySuffix = ".tmp";
// Bytes of the target's name kept in a temporary name: with the dot, the process id, the random part and the
// suffix the name stays within the 255 bytes of a file name.
constexpr std::size_t keptNameBytes = 200;

[[noreturn]] void fail(int error, const std::string& what, const fs::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// "." and the target's name, cut between characters to keptNameBytes, and "."; every temporary of the target
// starts so.
std::string temporaryPrefix(const fs::path& target) {
    std::string name = target.filename().string();
    if (name.size() > keptNameBytes) {
        std::size_t cut = keptNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + ".";
}

fs::path temporaryPath(const fs::path& folder, const fs::path& target) {
    return folder / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                     ZuvaIdentifiers::uuidString().substr(0, 8) + std::string(temporarySuffix));
}

// Removes the temporaries of `target` whose writing process has ended (killed mid-write); those of a process
// still running are its writes in progress.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string prefix = temporaryPrefix(target);
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return;
    while (const dirent* entry = ::readdir(directory)) {
        std::string_view name(entry->d_name);
        // A database built in a temporary may have left its journal beside it.
        for (const std::string_view companion : {"-journal", "-wal", "-shm"})
            if (name.ends_with(companion)) name.remove_suffix(companion.size());
        if (!name.starts_with(prefix) || !name.ends_with(temporarySuffix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0) continue;
        pid_t pid = 0;
        bool digits = true;
        for (const char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9') digits = false;
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

void writeAll(int fd, std::string_view contents, const fs::path& path) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno, "Cannot write", path);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::atomic<std::size_t> forcedWritebackBytes = 0;

// A large file's written pages sent to the disk while later ones are still being made, instead of all at the
// final sync: the disk works beside the writer, and the pages waiting for it stay a few stretches, so the
// kernel neither holds the writer back at its limit of unwritten pages nor leaves the whole file to the sync.
// A stretch on the disk leaves the page cache too: with a cache holding gigabytes of the file, each later
// write cost the kernel more, and a large file went out at a fifth of the disk's rate.
class Writeback {
public:
    Writeback(int fd, const fs::path& path) : fd_(fd), path_(path) {
        const std::size_t forced = forcedWritebackBytes.load(std::memory_order_relaxed);
        stretch_ = forced ? forced : std::size_t{16} << 20;
    }

    void wrote(std::size_t bytes) {
        written_ += bytes;
        while (supported_ && written_ - sent_ >= stretch_) {
            rangeSync(sent_, SYNC_FILE_RANGE_WRITE);
            sent_ += stretch_;
            // Waits for the stretch this far behind, long since sent.
            if (sent_ >= stretchesInFlight * stretch_) {
                const std::size_t done = sent_ - stretchesInFlight * stretch_;
                rangeSync(done, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
                if (supported_)
                    ::posix_fadvise(fd_, static_cast<off_t>(done), static_cast<off_t>(stretch_), POSIX_FADV_DONTNEED);
            }
        }
    }

private:
    static constexpr std::size_t stretchesInFlight = 8;

    void rangeSync(std::size_t offset, unsigned flags) {
        if (!supported_ || ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(stretch_), flags) == 0)
            return;
        // A file system without it leaves the whole file to the final sync. Any other error is the file's own: a
        // wait reports it once, and the final sync would not again.
        if (errno == EINVAL || errno == ENOSYS || errno == ESPIPE || errno == EOPNOTSUPP) {
            supported_ = false;
            return;
        }
        fail(errno, "Cannot write", path_);
    }

    const int fd_;
    const fs::path& path_;
    std::size_t stretch_ = 0, written_ = 0, sent_ = 0;
    bool supported_ = true;
};

// A replaced file of this size or more is let go on a thread of its own (letGo).
constexpr off_t heldBytes = off_t{64} << 20;

// What goes into the file: called once with a writer of its pieces.
using Produce = std::function<void(const ZuvaAtomicFile::Write&)>;

// Writes and syncs; the callers close, as close() reports late write errors of some file systems.
void finishFile(ZuvaFileDescriptor& file, const Produce& produce, std::optional<mode_t> mode, const fs::path& path) {
    // The umask may have narrowed the mode; the caller's choice wins.
    if (mode) ::fchmod(file.get(), *mode);
    Writeback writeback(file.get(), path);
    produce([&](std::string_view piece) {
        writeAll(file.get(), piece, path);
        writeback.wrote(piece.size());
    });
    if (::fsync(file.get()) != 0) fail(errno, "Cannot write", path);
}

Produce whole(std::string_view contents) {
    return [contents](const ZuvaAtomicFile::Write& write) { write(contents); };
}

// A large regular file at `target`, opened to be held while a rename replaces it; none otherwise.
ZuvaFileDescriptor heldWhileReplaced(const fs::path& target) {
    ZuvaFileDescriptor file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < heldBytes) return {};
    return file;
}

// Closes a file that a rename replaced on a thread of its own: its last reference takes with it the freeing of its
// blocks, which on a disk mounted to discard freed blocks took the rename half a second a gigabyte.
void letGo(ZuvaFileDescriptor file) {
    if (!file) return;
    const int fd = file.release();
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (...) {  // no thread to be had (no resources, or no memory for its state)
        ::close(fd);
    }
}

// Puts the written file at `target` through a named temporary, removed again on failure. The folder is synced
// after the rename: until then a crash could bring back the old file, or none where there was none.
void renameInto(const fs::path& temporary, const fs::path& target) {
    ZuvaFileDescriptor replaced = heldWhileReplaced(target);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        fail(saved, "Cannot replace", target);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    ZuvaFileDescriptor entries(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened for reading, or a file system that cannot sync one (EINVAL), keeps the
    // rename as safe as it can.
    if (entries && ::fsync(entries.get()) != 0 && errno != EINVAL) fail(errno, "Cannot write", target);
    letGo(std::move(replaced));
}

// The contents in an unnamed file of `folder`, then linked under a temporary name and renamed over the target.
// False when the file system has no unnamed files (or /proc is missing): nothing was written or left behind then.
bool writeUnnamed(const fs::path& folder, const fs::path& target, const Produce& produce, mode_t createMode,
                  std::optional<mode_t> mode) {
    // The file is linked into the folder through /proc.
    if (::access("/proc/self/fd", F_OK) != 0) return false;
    ZuvaFileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
    if (!file) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
        fail(errno, "Cannot create a file in", folder);
    }
    finishFile(file, produce, mode, target);
    const fs::path temporary = temporaryPath(folder, target);
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        fail(errno, "Cannot create", temporary);
    if (file.close() != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        fail(saved, "Cannot write", target);
    }
    renameInto(temporary, target);
    return true;
}

void writeNamed(const fs::path& folder, const fs::path& target, const Produce& produce, mode_t createMode,
                std::optional<mode_t> mode) {
    const fs::path temporary = temporaryPath(folder, target);
    ZuvaFileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode));
    if (!file) fail(errno, "Cannot create", temporary);
    try {
        finishFile(file, produce, mode, target);
    } catch (...) {
        file.reset();
        ::unlink(temporary.c_str());
        throw;
    }
    if (file.close() != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        fail(saved, "Cannot write", target);
    }
    renameInto(temporary, target);
}

// `createMode` is what the new file is created with (the umask applies); `mode`, when given, is set exactly.
void replace(const fs::path& target, const Produce& produce, mode_t createMode, std::optional<mode_t> mode) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    removeStaleTemporaries(folder, target);
    if (!writeUnnamed(folder, target, produce, createMode, mode)) writeNamed(folder, target, produce, createMode, mode);
}

// Where a chain of symbolic links ends (the last link's target, which need not exist).
fs::path resolvedLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    fail(ELOOP, "Too many symbolic links at", path);
}

// The target's existing permission bits, when it is a regular file.
std::optional<mode_t> existingMode(const fs::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    return std::nullopt;
}

// The process's umask, read without changing it (umask() would, for every thread at once).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

void removeWithCompanions(const fs::path& file) {
    ::unlink(file.c_str());
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((file.string() + suffix).c_str());
}

}  // namespace

void ZuvaAtomicFile::setWritebackBytesForTesting(std::size_t bytes) {
    forcedWritebackBytes = bytes;
}

void ZuvaAtomicFile::write(const fs::path& path, std::string_view contents, mode_t mode, bool createFolders) {
    if (createFolders && path.has_parent_path()) fs::create_directories(path.parent_path());
    replace(path, whole(contents), mode, mode);
}

void ZuvaAtomicFile::replaceDocument(const fs::path& path, std::string_view contents) {
    streamDocument(path, whole(contents));
}

void ZuvaAtomicFile::streamDocument(const fs::path& path, const std::function<void(const Write&)>& produce) {
    const fs::path target = resolvedLinks(path);
    const std::optional<mode_t> mode = existingMode(target);
    replace(target, produce, mode.value_or(0666), mode);
}

void ZuvaAtomicFile::replaceDocument(const fs::path& path, const std::function<void(const fs::path&)>& build) {
    const fs::path target = resolvedLinks(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    removeStaleTemporaries(folder, target);
    const fs::path temporary = temporaryPath(folder, target);
    try {
        build(temporary);
        ZuvaFileDescriptor file(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file) fail(errno, "Cannot open", temporary);
        if (const auto mode = existingMode(target)) {
            ::fchmod(file.get(), *mode);
        } else {
            // The builder's library chose its own mode: a new file gets what the umask leaves of 0666.
            ::fchmod(file.get(), 0666 & ~currentUmask());
        }
        if (::fsync(file.get()) != 0) fail(errno, "Cannot write", target);
    } catch (...) {
        removeWithCompanions(temporary);
        throw;
    }
    renameInto(temporary, target);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((temporary.string() + suffix).c_str());
}

}  // namespace zuva
