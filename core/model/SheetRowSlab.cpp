#include "core/model/SheetRowSlab.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace zuva {
namespace {

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// Slabs of reused() sizes are rounded up to, so that parts of about the same size find each other's slabs.
constexpr std::size_t reusedStep = std::size_t{1} << 20;

// The slabs dropped by the holders of reused() ones, waiting to be handed out again.
struct ReusedPool {
    std::mutex lock;
    std::vector<SheetRowSlab*> waiting;
    std::size_t waitingBytes = 0;

    void giveBack(SheetRowSlab* slab) {
        {
            const std::lock_guard held(lock);
            if (waitingBytes + slab->capacity() <= SheetRowSlab::keptReusedBytes) {
                waiting.push_back(slab);
                waitingBytes += slab->capacity();
                return;
            }
        }
        delete slab;
    }
};

ReusedPool& reusedPool() {
    // Never destroyed: a slab may be dropped after static destruction has begun.
    static auto* pool = new ReusedPool;
    return *pool;
}

}  // namespace

std::shared_ptr<SheetRowSlab> SheetRowSlab::reused(std::size_t bytes) {
    bytes = std::max((bytes + reusedStep - 1) / reusedStep * reusedStep, reusedStep);
    ReusedPool& pool = reusedPool();
    SheetRowSlab* slab = nullptr;
    {
        // The smallest waiting slab that is large enough.
        const std::lock_guard held(pool.lock);
        auto best = pool.waiting.end();
        for (auto it = pool.waiting.begin(); it != pool.waiting.end(); ++it)
            if ((*it)->capacity_ >= bytes && (best == pool.waiting.end() || (*it)->capacity_ < (*best)->capacity_))
                best = it;
        if (best != pool.waiting.end()) {
            slab = *best;
            pool.waitingBytes -= slab->capacity_;
            *best = pool.waiting.back();
            pool.waiting.pop_back();
        }
    }
    if (slab)
        slab->used_ = 0;
    else
        slab = new SheetRowSlab(bytes, true);
    return {slab, [](SheetRowSlab* dropped) { reusedPool().giveBack(dropped); }};
}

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
    const std::size_t start = (used_ + 7) & ~std::size_t{7};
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
