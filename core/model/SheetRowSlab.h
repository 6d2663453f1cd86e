#pragma once
// A large block of memory that holds the cells of many row chunks. Its pages are mapped and written once when
// it is made, so that filling it later runs at copying speed; making one may run on another thread. A slab
// made `onDemand` leaves its pages to be mapped as they are written, so room never written costs no memory.
#include <cstddef>

namespace zuva {

class SheetRowSlab {
public:
    explicit SheetRowSlab(std::size_t bytes, bool onDemand = false);  // throws std::bad_alloc
    ~SheetRowSlab();
    SheetRowSlab(const SheetRowSlab&) = delete;
    SheetRowSlab& operator=(const SheetRowSlab&) = delete;

    // `bytes` of room aligned for 32-bit offsets; nullptr when the slab is full.
    char* allocate(std::size_t bytes);
    // Gives the pages past the last allocation back to the system; nothing more can be allocated.
    void releaseUnused();
    std::size_t used() const { return used_; }

private:
    char* memory_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    bool mapped_ = false;
};

}  // namespace zuva
