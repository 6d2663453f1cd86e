#pragma once
// A large block of memory that holds the cells of many row chunks. Its pages are mapped and written once when
// it is made, so that filling it later runs at copying speed; making one may run on another thread. A slab
// made `onDemand` leaves its pages to be mapped as they are written, so room never written costs no memory.
//
// A slab made by reused() goes back to a pool when the last holder drops it, its pages kept mapped, and a later
// reused() hands it out again: rows read part after part and let go at once are written into the same pages part
// after part, where fresh ones would fault in for every part (the first write to a fresh page costs far more than
// the write itself).
#include <cstddef>
#include <memory>

namespace zuva {

class SheetRowSlab {
public:
    explicit SheetRowSlab(std::size_t bytes, bool onDemand = false);  // throws std::bad_alloc
    ~SheetRowSlab();
    SheetRowSlab(const SheetRowSlab&) = delete;
    SheetRowSlab& operator=(const SheetRowSlab&) = delete;

    // An empty slab of at least `bytes`, from the pool when one there is large enough. The pool keeps at most
    // `keptReusedBytes` of slabs waiting. Safe to call, and to drop what it gave, from several threads at once.
    static std::shared_ptr<SheetRowSlab> reused(std::size_t bytes);
    static constexpr std::size_t keptReusedBytes = std::size_t{256} << 20;

    // `bytes` of room aligned for 64-bit values; nullptr when the slab is full.
    char* allocate(std::size_t bytes);
    // Gives the pages past the last allocation back to the system; nothing more can be allocated. Not for a
    // slab from reused(), whose pages are kept for its next use.
    void releaseUnused();
    std::size_t used() const { return used_; }
    std::size_t capacity() const { return capacity_; }

private:
    char* memory_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    bool mapped_ = false;
};

}  // namespace zuva
