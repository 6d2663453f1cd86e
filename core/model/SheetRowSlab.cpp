#include "core/model/SheetRowSlab.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace zuva {
namespace {

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

SheetRowSlab::SheetRowSlab(std::size_t bytes, bool onDemand) {
    capacity_ = (bytes + pageSize() - 1) / pageSize() * pageSize();
    void* memory = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        memory_ = static_cast<char*>(memory);
        mapped_ = true;
        // The first write to a fresh page can cost more than the page itself (under a hypervisor, many times
        // more): large pages, where the system gives them, take one such write for 512 small ones.
        ::madvise(memory_, capacity_, MADV_HUGEPAGE);
        if (onDemand) return;
        // Pay it here, once per page.
        if (::madvise(memory_, capacity_, MADV_POPULATE_WRITE) != 0)
            for (std::size_t offset = 0; offset < capacity_; offset += pageSize()) memory_[offset] = 0;
        return;
    }
    memory_ = static_cast<char*>(std::malloc(capacity_));
    if (!memory_) throw std::bad_alloc();
}

SheetRowSlab::~SheetRowSlab() {
    if (mapped_)
        ::munmap(memory_, capacity_);
    else
        std::free(memory_);
}

char* SheetRowSlab::allocate(std::size_t bytes) {
    const std::size_t start = (used_ + 3) & ~std::size_t{3};
    if (start > capacity_ || bytes > capacity_ - start) return nullptr;
    used_ = start + bytes;
    return memory_ + start;
}

void SheetRowSlab::releaseUnused() {
    if (!mapped_) {
        used_ = capacity_;
        return;
    }
    const std::size_t keep = (used_ + pageSize() - 1) / pageSize() * pageSize();
    if (keep < capacity_) {
        ::munmap(memory_ + keep, capacity_ - keep);
        capacity_ = keep;
    }
    if (capacity_ == 0) {
        memory_ = nullptr;
        mapped_ = false;
    }
    used_ = capacity_;
}

}  // namespace zuva
