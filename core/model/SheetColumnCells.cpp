/*
 * Builds the cells of one column as a single run of text plus the end offset of each cell, then
 * packs both into a slab. Cells are appended first and packed afterwards; packing closes them to
 * further appends. Sparse cells also keep a bit per row and a running count per 64 rows, which
 * turn a row into its place among the offsets.
 */
#include "core/model/SheetColumnCells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/model/SheetRowSlab.h"

namespace zuva {

std::shared_ptr<SheetColumnCells> SheetColumnCells::sparse(std::size_t rows) {
    auto cells = std::make_shared<SheetColumnCells>();
    cells->sparse_ = true;
    cells->sparseRows_ = rows;
    cells->heldBits_.assign((rows + 63) / 64, 0);
    cells->heldBefore_.assign((rows + 63) / 64, 0);
    return cells;
}

std::shared_ptr<const SheetColumnCells> SheetColumnCells::over(const SheetColumnCells& newer,
                                                               std::shared_ptr<const SheetColumnCells> below) {
    if (!newer.sparse_) throw std::invalid_argument("Only sparse column cells lie over others.");
    if (below->size() != newer.size()) throw std::invalid_argument("Layered column cells cover the same rows.");
    // The copy has the newer cells' own text, through the same slab if they are packed; whatever
    // they lay over before gives way to `below`.
    auto cells = std::make_shared<SheetColumnCells>(newer);
    cells->layers_ = below->layers_ + 1;
    cells->below_ = std::move(below);
    return cells;
}

void SheetColumnCells::reserve(std::size_t rows, std::size_t textBytes) {
    ends_.reserve(rows);
    text_.reserve(textBytes);
}

void SheetColumnCells::append(std::string_view text) {
    if (slab_) throw std::logic_error("Packed column cells cannot grow.");
    if (sparse_) throw std::logic_error("Sparse column cells are appended with their row.");
    // Offsets are 32-bit. Subtracting from the limit, instead of adding the sizes, keeps the check
    // itself from overflowing.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("A column of sheet rows cannot hold more than 4 GiB of text.");
    text_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SheetColumnCells::append(std::size_t row, std::string_view text) {
    if (!sparse_) {
        if (row != ends_.size()) throw std::invalid_argument("Column cells are appended row after row.");
        append(text);
        return;
    }
    if (slab_) throw std::logic_error("Packed column cells cannot grow.");
    if (row >= sparseRows_ || row < nextSparseRow_)
        throw std::invalid_argument("Sparse column cells are appended in row order, within their rows.");
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("A column of sheet rows cannot hold more than 4 GiB of text.");
    // Rows past the last one held get their count before them once the next row is held.
    for (std::size_t word = row / 64 + 1; word < heldBefore_.size(); ++word)
        heldBefore_[word] = static_cast<std::uint32_t>(ends_.size() + 1);
    heldBits_[row / 64] |= std::uint64_t{1} << (row % 64);
    nextSparseRow_ = row + 1;
    text_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SheetColumnCells::pack(std::shared_ptr<SheetRowSlab>& slab) {
    if (slab_) return;
    // With every row held, a cell's place is its row number. The cells below must go along with
    // the bits, since a lookup with cells below reads the bits first.
    if (sparse_ && ends_.size() == sparseRows_) {
        sparse_ = false;
        below_ = nullptr;
        layers_ = 0;
        std::vector<std::uint64_t>().swap(heldBits_);
        std::vector<std::uint32_t>().swap(heldBefore_);
    }
    static constexpr std::size_t slabBytes = std::size_t{2} << 20;
    const std::size_t endsBytes = ends_.size() * sizeof(std::uint32_t);
    const std::size_t bytes = endsBytes + text_.size();
    char* memory = slab ? slab->allocate(bytes) : nullptr;
    if (!memory) {
        if (slab) slab->releaseUnused();
        // Cells larger than 2 MB get a slab of their own size.
        slab = std::make_shared<SheetRowSlab>(std::max(bytes, slabBytes));
        memory = slab->allocate(bytes);
    }
    // Offsets first (the memory is 4-byte aligned), then the text.
    if (endsBytes > 0) std::memcpy(memory, ends_.data(), endsBytes);
    if (!text_.empty()) std::memcpy(memory + endsBytes, text_.data(), text_.size());
    packedEnds_ = reinterpret_cast<const std::uint32_t*>(memory);
    packedText_ = memory + endsBytes;
    packedRows_ = ends_.size();
    packedTextBytes_ = text_.size();
    // Sharing the slab keeps the packed pointers valid, and a set slab is also what marks these
    // cells as packed.
    slab_ = slab;
    // Swapping with an empty temporary frees the room, which clear() would keep.
    std::string().swap(text_);
    std::vector<std::uint32_t>().swap(ends_);
}

std::size_t SheetColumnCells::memoryBytes() const {
    const std::size_t held =
        heldBits_.capacity() * sizeof(std::uint64_t) + heldBefore_.capacity() * sizeof(std::uint32_t);
    // Counts only these cells' part of the slab, not the whole of it.
    if (slab_) return sizeof(*this) + held + packedRows_ * sizeof(std::uint32_t) + packedTextBytes_;
    return sizeof(*this) + held + text_.capacity() + ends_.capacity() * sizeof(std::uint32_t);
}

}  // namespace zuva
