#pragma once
// An owned file descriptor: closed when the owner goes, moved but never copied. Every descriptor the kit opens
// lives in one of these, so no failure path has to remember to close it.
#include <unistd.h>

#include <utility>

namespace zuva {

class ZuvaFileDescriptor {
public:
    ZuvaFileDescriptor() = default;
    explicit ZuvaFileDescriptor(int fd) : fd_(fd) {}
    ZuvaFileDescriptor(const ZuvaFileDescriptor&) = delete;
    ZuvaFileDescriptor& operator=(const ZuvaFileDescriptor&) = delete;
    ZuvaFileDescriptor(ZuvaFileDescriptor&& other) noexcept : fd_(other.release()) {}
    ZuvaFileDescriptor& operator=(ZuvaFileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~ZuvaFileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }

    // Closes the current descriptor (if any) and owns `fd` instead.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes now and reports close()'s result (0 or -1 with errno), for callers that must know a write landed.
    int close() {
        const int fd = release();
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int fd_ = -1;
};

}  // namespace zuva
