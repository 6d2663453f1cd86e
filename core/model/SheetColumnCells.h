#pragma once
// The cells of one column over the rows of one chunk, appended in row order. A chunk whose cells were
// rewritten in a few columns keeps its other columns shared and reads the rewritten ones from these. Once
// written they are packed into a slab (mapped memory shared by many), so that freeing a large rewrite gives
// its memory straight back to the system instead of leaving it to the allocator's heap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

class SheetRowSlab;

class SheetColumnCells {
public:
    void reserve(std::size_t rows, std::size_t textBytes);
    void append(std::string_view text);
    // Moves the cells into `slab`, or into a new slab put in its place when it is full or none; nothing can be
    // appended afterwards.
    void pack(std::shared_ptr<SheetRowSlab>& slab);
    // Read for every overlaid cell of a row, so kept inline.
    std::size_t size() const { return slab_ ? packedRows_ : ends_.size(); }
    std::string_view operator[](std::size_t row) const {
        const std::uint32_t* ends = slab_ ? packedEnds_ : ends_.data();
        const std::uint32_t start = row == 0 ? 0 : ends[row - 1];
        return {(slab_ ? packedText_ : text_.data()) + start, ends[row] - start};
    }
    // The text of all the cells together.
    std::size_t textBytes() const { return slab_ ? packedTextBytes_ : text_.size(); }
    std::size_t memoryBytes() const;

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::shared_ptr<SheetRowSlab> slab_;
    const char* packedText_ = nullptr;
    const std::uint32_t* packedEnds_ = nullptr;
    std::size_t packedRows_ = 0;
    std::size_t packedTextBytes_ = 0;
};

}  // namespace zuva
