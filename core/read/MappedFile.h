#pragma once
// A whole file read into memory: mapped from disk when it is a regular file (read-only, private), so reading
// costs no copy. Only regular files are accepted; anything else (folders, FIFOs, devices) is refused unread.
//
// A file that shrinks under its mapping while it is read (another program truncates or rewrites it) would stop the
// process at the first read past its new end (SIGBUS): those pages read as zeros instead (as the rest of its last
// page does), and a read made through reading() fails as a file that could not be read when the file is shorter
// at its end than when it was mapped, or such a page was met.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/read/SheetReadProgress.h"
#include "kit/platform/ZuvaFileDescriptor.h"

namespace zuva {

class MappedFile {
public:
    // How the pages of a mapped file come in: all at once as it is mapped, or each as it is first read (for a
    // file read a stretch at a time, whose pages go before the rest come).
    enum class Pages { atOnce, asRead };

    // Throws SheetReaderError::unreadableFile naming the file and the reason (SheetUnreadableFile.h).
    explicit MappedFile(const std::filesystem::path& path, Pages pages = Pages::atOnce);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // Brings the pages of bytes [begin, end) in at once, for a stretch about to be read (with Pages::asRead); a
    // system that cannot leaves them to come as they are read.
    void prefetch(std::size_t begin, std::size_t end) const;
    // Tells the system that bytes before `offset` will not be read again, so their pages can leave memory
    // (a later read of them still works; it reads from disk again).
    void release(std::size_t offset);
    // The same for bytes [begin, end) alone: only the whole pages inside go. Separate ranges may be released from
    // several threads at once. Returns the offset up to which pages have gone (`begin` when none has).
    std::size_t release(std::size_t begin, std::size_t end);

    // Whether the file shrank under the mapping: it is shorter now, or a page past its new end was met.
    bool shrank() const;
    // Runs `read`, which reads these bytes, and gives its result; when the file shrank meanwhile, its result or its
    // failure (other than a cancel) gives way to SheetReaderError::unreadableFile naming `path`.
    template <typename Read>
    auto reading(const std::filesystem::path& path, Read&& read) const {
        try {
            auto result = read();
            requireWhole(path);
            return result;
        } catch (const SheetReadCancelled&) {
            throw;
        } catch (...) {
            requireWhole(path);
            throw;
        }
    }

private:
    void requireWhole(const std::filesystem::path& path) const;

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::atomic<bool> shrank_ = false;  // a page past the file's end was met
    ZuvaFileDescriptor file_;           // while mapped: its size now
    std::size_t released_ = 0;
    std::string buffer_;  // when the file could not be mapped
};

}  // namespace zuva
