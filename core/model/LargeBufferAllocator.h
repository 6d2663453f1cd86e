#pragma once
// An allocator for the big buffers filled once (cell texts, cell tables and row positions of millions of entries).
// Blocks of 1 MB and more are mapped directly and marked for transparent huge pages, so filling them costs
// one page fault per 2 MB instead of one per 4 KB; smaller blocks come from the ordinary heap.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace zuva {

template <typename T>
struct LargeBufferAllocator {
    using value_type = T;
    static constexpr std::size_t mappedFrom = std::size_t{1} << 20;
    static constexpr std::size_t hugePage = std::size_t{2} << 20;

    LargeBufferAllocator() = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom) return static_cast<T*>(::operator new(bytes));
        // Map a little more and trim, so that the block starts on a huge-page boundary.
        const std::size_t mapped = bytes + hugePage;
        void* base = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(base);
        const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
        if (aligned > start) ::munmap(base, aligned - start);
        const std::uintptr_t end = aligned + roundedLength(bytes);
        if (start + mapped > end) ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
        ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    // Marks the whole huge pages within a block of `count` items that another allocator gave and nothing has
    // written to yet (a std::vector's reserved room), so that filling it costs fewer faults.
    static void adviseHugePages(const T* block, std::size_t count) {
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
        const std::uintptr_t end = (start + count * sizeof(T)) & ~(hugePage - 1);
        if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }

    void deallocate(T* pointer, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom)
            ::operator delete(pointer);
        else
            ::munmap(pointer, roundedLength(bytes));
    }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }

private:
    static std::size_t roundedLength(std::size_t bytes) {
        constexpr std::size_t page = 4096;
        return (bytes + page - 1) / page * page;
    }
};

// `count` items, zero, in an ordinary vector whose room, when it spans a quarter of a huge page or more, reaches a
// huge page past them and is marked for huge pages: filling it then costs a fault per 2 MB, where a fault for every
// 4 KB of fresh memory can cost more than the work that fills it.
template <typename T>
std::vector<T> zeroedInHugePages(std::size_t count) {
    constexpr std::size_t perPage = LargeBufferAllocator<T>::hugePage / sizeof(T);
    std::vector<T> items;
    if (count >= perPage / 4) {
        items.reserve(count + perPage);
        LargeBufferAllocator<T>::adviseHugePages(items.data(), items.capacity());
    }
    items.resize(count);
    return items;
}

}  // namespace zuva
