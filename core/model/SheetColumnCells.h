#pragma once
// The cells of one column over the rows of one chunk. A chunk whose cells were rewritten in a few columns keeps
// its other columns shared and reads the rewritten ones from these. Once written they are packed into a slab
// (mapped memory shared by many), so that freeing a large rewrite gives its memory straight back to the system
// instead of leaving it to the allocator's heap.
//
// Cells are appended in row order: one for every row, or, in sparse cells, only for the rows that hold one
// (holds()); the chunk reads the other rows' cells from its base. A cleaning step that changes one cell in eight
// keeps only those. Sparse cells may lie over an earlier step's cells of the same column (below()), which show
// where they hold none, so a later step keeps only its own cells too.
#include <bit>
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
    SheetColumnCells() = default;
    // Sparse cells over `rows` rows, none held yet.
    static std::shared_ptr<SheetColumnCells> sparse(std::size_t rows);
    // The sparse cells `newer` (sharing their text) over `below`, cells of the same rows, which show where
    // `newer` holds none.
    static std::shared_ptr<const SheetColumnCells> over(const SheetColumnCells& newer,
                                                        std::shared_ptr<const SheetColumnCells> below);

    void reserve(std::size_t rows, std::size_t textBytes);
    // The next row's cell, or in sparse cells the cell of `row` (after every row appended so far).
    void append(std::string_view text);
    void append(std::size_t row, std::string_view text);
    // Moves the cells into `slab`, or into a new slab put in its place when it is full or none; nothing can be
    // appended afterwards. Sparse cells that hold every row become plain ones.
    void pack(std::shared_ptr<SheetRowSlab>& slab);
    // The rows covered (every row of the chunk).
    std::size_t size() const { return sparse_ ? sparseRows_ : cellCount(); }
    bool isSparse() const { return sparse_; }
    // Whether `row` has a cell here; read for every overlaid cell of a row, so kept inline.
    bool holds(std::size_t row) const { return !sparse_ || holdsOwn(row) || (below_ && below_->holds(row)); }
    // Whether sparse cells hold a cell of `row` themselves, not from below.
    bool holdsOwn(std::size_t row) const { return (heldBits_[row / 64] >> (row % 64) & 1) != 0; }
    // The cell of a row that holds one.
    std::string_view operator[](std::size_t row) const {
        if (below_ && !holdsOwn(row)) [[unlikely]]
            return (*below_)[row];
        const std::size_t at =
            sparse_ ? heldBefore_[row / 64] + static_cast<std::size_t>(std::popcount(
                                                  heldBits_[row / 64] & ((std::uint64_t{1} << (row % 64)) - 1)))
                    : row;
        const std::uint32_t* ends = slab_ ? packedEnds_ : ends_.data();
        const std::uint32_t start = at == 0 ? 0 : ends[at - 1];
        return {(slab_ ? packedText_ : text_.data()) + start, ends[at] - start};
    }
    // The text of all the cells together, those below included.
    std::size_t textBytes() const {
        return (slab_ ? packedTextBytes_ : text_.size()) + (below_ ? below_->textBytes() : 0);
    }
    // Bytes of these cells alone, without those below.
    std::size_t memoryBytes() const;
    const std::shared_ptr<const SheetColumnCells>& below() const { return below_; }
    // How many cells lie below these.
    std::size_t layers() const { return layers_; }

private:
    std::size_t cellCount() const { return slab_ ? packedRows_ : ends_.size(); }

    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::shared_ptr<SheetRowSlab> slab_;
    const char* packedText_ = nullptr;
    const std::uint32_t* packedEnds_ = nullptr;
    std::size_t packedRows_ = 0;  // cells packed
    std::size_t packedTextBytes_ = 0;
    // Sparse cells: one bit per row that holds a cell, and per 64 rows the cells held before them.
    bool sparse_ = false;
    std::size_t sparseRows_ = 0;
    std::size_t nextSparseRow_ = 0;
    std::vector<std::uint64_t> heldBits_;
    std::vector<std::uint32_t> heldBefore_;
    std::shared_ptr<const SheetColumnCells> below_;
    std::size_t layers_ = 0;
};

}  // namespace zuva
