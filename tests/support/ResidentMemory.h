#pragma once
// The process's resident memory, read from the kernel without allocating: a block allocated while a test measures
// would stand between the blocks it measures and the free space of their heap.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zuva::test {

inline long residentKB() {
    char text[128] = {};
    const int file = ::open("/proc/self/statm", O_RDONLY);
    const ssize_t read = ::read(file, text, sizeof text - 1);
    ::close(file);
    long size = 0, resident = 0;
    if (read <= 0 || std::sscanf(text, "%ld %ld", &size, &resident) != 2) return 0;
    return resident * ::sysconf(_SC_PAGESIZE) / 1024;
}

}  // namespace zuva::test
