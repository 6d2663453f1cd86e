#pragma once
// A block of rows of one SheetRows: all cell texts back to back, and for every cell the offset where it
// ends. A chunk being written owns growable buffers; a finished chunk of a large sheet sits in a shared
// SheetRowSlab instead, packed: where no row holds more than 64 KiB of text, each row keeps where it starts (four
// bytes) and each cell where it ends within its row (two bytes, or one where no row holds more than 255), which
// at ten columns takes 24 or 14 bytes a row instead of 40. Sheets share chunks through
// shared_ptr<const SheetRowChunk>; only a sheet that holds the sole reference may change one in place.
//
// An overlaid chunk holds no cells of its own: it reads the rows of a plain base chunk, shared with the sheet
// it was rewritten from, except for the columns it has an overlay for. Only plain chunks can be written or
// have their raw text and offsets copied; appendRows() reads an overlaid one row by row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetRowSlab.h"
#include "core/model/SheetRows.h"

namespace zuva {

class SheetRowChunk {
public:
    static constexpr std::size_t targetRows = SheetRowsBuilder::chunkRows;
    static constexpr std::size_t targetBytes = SheetRowsBuilder::chunkBytes;

    explicit SheetRowChunk(std::size_t columnCount) : columnCount_(columnCount) {}
    SheetRowChunk(const SheetRowChunk&) = delete;
    SheetRowChunk& operator=(const SheetRowChunk&) = delete;
    // An exact-size copy of `rows` rows given by their text and cell end offsets, with buffers of its own.
    SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text,
                  std::span<const std::uint32_t> ends);
    // The same, packed into `memory` (packedBytes(columnCount, rows, text, ends, narrow) long) of `slab`; with
    // `narrow` false the ends are copied as they are, four bytes each, which takes less time and more room.
    SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text, std::span<const std::uint32_t> ends,
                  std::shared_ptr<SheetRowSlab> slab, char* memory, bool narrow = true);
    // An overlaid chunk over the plain chunk `base`, with one entry per column (null: the base's cells).
    SheetRowChunk(std::shared_ptr<const SheetRowChunk> base,
                  std::vector<std::shared_ptr<const SheetColumnCells>> overlays);
    static std::size_t packedBytes(std::size_t columnCount, std::size_t rows, std::string_view text,
                                   std::span<const std::uint32_t> ends, bool narrow = true) {
        return packedBytes(narrow ? narrowEndBytes(columnCount, rows, ends) : 0, rows, ends.size(), text.size());
    }

    std::size_t rowCount() const { return rowCount_; }
    std::size_t columnCount() const { return columnCount_; }
    bool overlaid() const { return base_ != nullptr; }
    // The plain chunk an overlaid one reads from, and its overlays (empty for a plain chunk).
    const std::shared_ptr<const SheetRowChunk>& base() const { return base_; }
    const std::vector<std::shared_ptr<const SheetColumnCells>>& overlays() const { return overlays_; }
    // For an overlaid chunk, its base's (an estimate, used for sizing).
    std::size_t textBytes() const {
        if (base_) return base_->textBytes();
        return slab_ ? textSize_ : ownText_.size();
    }
    std::size_t cellCount() const { return slab_ ? cellCount_ : ownEnds_.size(); }
    // A plain chunk's cells; ends() not of one packed with narrow ends (a chunk being written never is).
    std::string_view text() const { return {textData(), textBytes()}; }
    std::span<const std::uint32_t> ends() const {
        if (narrowEnds_) throw std::logic_error("A packed chunk keeps its cells' ends per row.");
        return {endsData(), cellCount()};
    }
    // Bytes of this chunk alone; an overlaid chunk's base and overlays are counted by the caller, once each
    // however many chunks share them.
    std::size_t memoryBytes() const {
        if (base_)
            return sizeof(*this) + overlays_.capacity() * sizeof(overlays_[0]) +
                   overlayCells_.capacity() * sizeof(overlayCells_[0]);
        return sizeof(*this) + (slab_ ? packedBytes(narrowEndBytes_, rowCount_, cellCount_, textSize_)
                                      : ownText_.capacity() + ownEnds_.capacity() * sizeof(std::uint32_t));
    }

    // Asks for what row(index) reads (where the row starts, where its cells end) to be brought into the cache.
    void prefetchRow(std::size_t index) const {
        if (base_) [[unlikely]] {
            base_->prefetchRow(index);
            return;
        }
        const std::size_t first = index * columnCount_;
        if (narrowEndBytes_ != 0) {
            __builtin_prefetch(rowStarts_ + index);
            __builtin_prefetch(static_cast<const char*>(narrowEnds_) + first * narrowEndBytes_);
        } else {
            __builtin_prefetch(endsData() + (first == 0 ? 0 : first - 1));
        }
    }

    SheetRowView row(std::size_t index) const {
        if (base_) [[unlikely]]
            return SheetRowView(base_->row(index), overlayCells_.data(), static_cast<std::uint32_t>(index));
        const std::size_t first = index * columnCount_;
        if (narrowEndBytes_ == 1)
            return SheetRowView(slabText_ + rowStarts_[index], static_cast<const std::uint8_t*>(narrowEnds_) + first,
                                columnCount_);
        if (narrowEndBytes_ == 2)
            return SheetRowView(slabText_ + rowStarts_[index], static_cast<const std::uint16_t*>(narrowEnds_) + first,
                                columnCount_);
        const std::uint32_t* ends = endsData();
        const std::uint32_t begin = first == 0 ? 0 : ends[first - 1];
        return SheetRowView(textData(), ends + first, begin, columnCount_);
    }

    // Writing; only for a chunk that owns its buffers (see makeOwned()).
    void reserve(std::size_t rows, std::size_t textBytes) {
        ownEnds_.reserve(rows * columnCount_);
        ownText_.reserve(textBytes);
    }
    // Adds one cell of the row being written; callers add exactly columnCount() cells, then call endRow().
    void appendCell(std::string_view text);
    void endRow() { ++rowCount_; }
    void appendRow(const SheetRowView& row);
    // Cells past the column count are dropped, missing ones are empty.
    void appendRow(std::span<const std::string_view> cells);
    // Copies rows [from, to) of another chunk of the same width (plain or overlaid).
    void appendRows(const SheetRowChunk& other, std::size_t from, std::size_t to);
    void shrinkToFit();
    // Empties the chunk and keeps its buffers for the next rows.
    void clear();
    // Moves a slab chunk's cells into buffers of its own so that it can grow.
    void makeOwned();

private:
    // The bytes of each cell's end within its row when rows are packed from `ends`: 1 or 2 when every row's text
    // fits in as many, 0 (four-byte ends from the chunk's start) when one does not.
    static unsigned narrowEndBytes(std::size_t columnCount, std::size_t rows, std::span<const std::uint32_t> ends);
    static std::size_t packedBytes(unsigned narrowEndBytes, std::size_t rows, std::size_t cells,
                                   std::size_t textBytes) {
        return narrowEndBytes ? rows * sizeof(std::uint32_t) + cells * narrowEndBytes + textBytes
                              : cells * sizeof(std::uint32_t) + textBytes;
    }
    // Where cell `cell` of a packed chunk with narrow ends ends within its row.
    std::uint32_t narrowEnd(std::size_t cell) const {
        return narrowEndBytes_ == 1 ? static_cast<const std::uint8_t*>(narrowEnds_)[cell]
                                    : static_cast<const std::uint16_t*>(narrowEnds_)[cell];
    }
    // Where row `row` of a plain chunk starts and ends in its text.
    std::uint32_t rowBegin(std::size_t row) const;
    std::uint32_t rowEnd(std::size_t row) const;
    const char* textData() const { return slab_ ? slabText_ : ownText_.data(); }
    const std::uint32_t* endsData() const { return slab_ ? slabEnds_ : ownEnds_.data(); }

    std::string ownText_;
    std::vector<std::uint32_t> ownEnds_;
    std::vector<std::shared_ptr<const SheetColumnCells>> overlays_;
    // What row() reads, together.
    std::shared_ptr<const SheetRowChunk> base_;
    std::shared_ptr<SheetRowSlab> slab_;
    const char* slabText_ = nullptr;
    const std::uint32_t* slabEnds_ = nullptr;
    // A packed chunk's rows' starts and cells' ends within their rows, instead of slabEnds_.
    const std::uint32_t* rowStarts_ = nullptr;
    const void* narrowEnds_ = nullptr;
    unsigned narrowEndBytes_ = 0;
    std::size_t columnCount_ = 0;
    std::vector<const SheetColumnCells*> overlayCells_;  // overlays_ as plain pointers, for row views
    std::size_t textSize_ = 0;
    std::size_t cellCount_ = 0;
    std::size_t rowCount_ = 0;
};

}  // namespace zuva
