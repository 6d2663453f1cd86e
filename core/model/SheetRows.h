#pragma once
// The engine's one row container: a rectangle of cell texts, every row exactly `columnCount()` cells.
//
// Cell text lives in large shared buffers; each chunk of rows keeps offsets into one buffer, so a cell is a
// cheap std::string_view. Copies of a SheetRows share their chunks: a copy costs one small vector of chunk
// pointers, and a change (setCell, appendRow, removeRow, ...) rebuilds only the chunk it touches
// (copy-on-write). Undo snapshots, projections and results therefore share unchanged rows. A rewrite of the
// cells of a few columns (appendChunkReplacingColumns) shares the other columns of each chunk as well.
//
// Views returned by cell()/row() stay valid until the SheetRows they came from is changed or destroyed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnCells.h"

namespace zuva {

class SheetRowChunk;

// One row seen through its chunk. Its cells lie back to back; the view knows where each ends, counted either
// from the chunk's text (`begin` is where the first cell starts) or, in a packed chunk, from the row's first byte
// in one or two bytes a cell.
class SheetRowView {
public:
    SheetRowView() = default;
    SheetRowView(const char* base, const std::uint32_t* ends, std::uint32_t begin, std::size_t columns)
        : base_(base), ends_(ends), begin_(begin), columns_(columns) {}
    SheetRowView(const char* rowText, const std::uint16_t* ends, std::size_t columns)
        : base_(rowText), ends_(ends), columns_(columns), endBytes_(2) {}
    SheetRowView(const char* rowText, const std::uint8_t* ends, std::size_t columns)
        : base_(rowText), ends_(ends), columns_(columns), endBytes_(1) {}
    // The same row with some columns read from `overlays` (one entry per column, null where the base holds
    // the cell, and the base's cell too where a sparse overlay holds none); `row` is the row's index in its chunk.
    SheetRowView(const SheetRowView& base, const SheetColumnCells* const* overlays, std::uint32_t row)
        : base_(base.base_), ends_(base.ends_), overlays_(overlays), begin_(base.begin_), row_(row),
          columns_(base.columns_), endBytes_(base.endBytes_) {}
    std::size_t size() const { return columns_; }
    std::string_view operator[](std::size_t column) const {
        if (overlays_ && overlays_[column] && overlays_[column]->holds(row_)) [[unlikely]]
            return (*overlays_[column])[row_];
        return baseCell(column);
    }
    // The sum of the cells' sizes. Overlaid cells lie elsewhere, so a row is not one span of text.
    std::size_t textBytes() const {
        if (columns_ == 0) return 0;
        std::size_t bytes = cellEnd(columns_ - 1) - begin_;
        if (overlays_) [[unlikely]]
            for (std::size_t column = 0; column < columns_; ++column)
                if (overlays_[column] && overlays_[column]->holds(row_))
                    bytes = bytes - baseCell(column).size() + (*overlays_[column])[row_].size();
        return bytes;
    }
    // Whether textBytes() > limit. Mostly decided by sizes at hand (the base row's span, the overlays' whole
    // text) without reading an overlaid cell, which lies elsewhere in memory.
    bool textBytesExceed(std::size_t limit) const {
        if (columns_ == 0) return false;
        std::size_t atMost = cellEnd(columns_ - 1) - begin_;
        if (overlays_) [[unlikely]]
            for (std::size_t column = 0; column < columns_; ++column)
                if (overlays_[column]) atMost += overlays_[column]->textBytes();
        return atMost > limit && textBytes() > limit;
    }
    std::vector<std::string> strings() const;
    // The cells back to back as one text, when they lie so: none of them overlaid. A search reads a row once so.
    bool isOneText() const {
        if (overlays_) [[unlikely]]
            for (std::size_t column = 0; column < columns_; ++column)
                if (overlays_[column] && overlays_[column]->holds(row_)) return false;
        return true;
    }
    // The row's text (only when isOneText()) and where a cell ends in it.
    std::string_view text() const {
        return columns_ == 0 ? std::string_view() : std::string_view(base_ + begin_, cellEnd(columns_ - 1) - begin_);
    }
    std::size_t cellEndInText(std::size_t column) const { return cellEnd(column) - begin_; }
    // Asks for the row's first cells to be brought into the cache ahead of reading them.
    void prefetch() const {
        __builtin_prefetch(base_ + begin_);
        __builtin_prefetch(base_ + begin_ + 64);
    }

private:
    std::uint32_t cellEnd(std::size_t column) const {
        if (endBytes_ == 1) return static_cast<const std::uint8_t*>(ends_)[column];
        if (endBytes_ == 2) return static_cast<const std::uint16_t*>(ends_)[column];
        return static_cast<const std::uint32_t*>(ends_)[column];
    }
    std::string_view baseCell(std::size_t column) const {
        const std::uint32_t start = column == 0 ? begin_ : cellEnd(column - 1);
        return {base_ + start, cellEnd(column) - start};
    }

    const char* base_ = nullptr;
    const void* ends_ = nullptr;
    const SheetColumnCells* const* overlays_ = nullptr;
    std::uint32_t begin_ = 0;
    std::uint32_t row_ = 0;
    std::size_t columns_ = 0;
    unsigned endBytes_ = 4;
};

class SheetRows {
public:
    SheetRows() = default;
    explicit SheetRows(std::size_t columnCount) : columnCount_(columnCount) {}
    // Rows shorter than `columnCount` are padded with empty cells, longer ones cut.
    static SheetRows fromVectors(const std::vector<std::vector<std::string>>& rows, std::size_t columnCount);

    std::size_t rowCount() const { return rowCount_; }
    std::size_t size() const { return rowCount_; }
    bool empty() const { return rowCount_ == 0; }
    std::size_t columnCount() const { return columnCount_; }

    SheetRowView row(std::size_t index) const;
    // The rows at `indices`, each below rowCount(), into `views` (as long): over scattered rows much faster than
    // row() one by one, as the memory is asked for many rows at once rather than waited for row after row.
    void rowsAt(std::span<const std::uint32_t> indices, std::span<SheetRowView> views) const;
    std::string_view cell(std::size_t row, std::size_t column) const { return this->row(row)[column]; }
    std::vector<std::vector<std::string>> toVectors() const;

    // Visits rows in order, chunk by chunk (faster than row(i) in a loop). Return false to stop.
    void forEachRow(const std::function<bool(std::size_t index, const SheetRowView& row)>& visit) const;
    // The same over rows [begin, end).
    void forEachRow(std::size_t begin, std::size_t end,
                    const std::function<bool(std::size_t index, const SheetRowView& row)>& visit) const;

    // Changes; each rebuilds only the chunks it touches.
    void setCell(std::size_t row, std::size_t column, std::string_view text);
    void setRow(std::size_t row, std::span<const std::string_view> cells);
    void appendRow(std::span<const std::string_view> cells);
    void appendRow(const std::vector<std::string>& cells);
    void insertRow(std::size_t at, std::span<const std::string_view> cells);
    void removeRow(std::size_t row);
    void removeRows(std::span<const std::size_t> sortedRows);  // ascending, no duplicates
    void append(const SheetRows& other);                       // same column count; shares other's chunks
    void insertColumn(std::size_t at, std::string_view fill = {});
    void removeColumn(std::size_t at);
    void clear() { *this = SheetRows(columnCount_); }

    // A new sheet holding the given rows in the given order.
    SheetRows selecting(std::span<const std::uint32_t> rowIndices) const;
    // First row of each chunk, ascending; selecting() a whole chunk's rows in order shares that chunk.
    const std::vector<std::size_t>& chunkStarts() const { return chunkStarts_; }
    // The chunks themselves, for readers that keep what they learn of a chunk while it lives.
    const std::vector<std::shared_ptr<const SheetRowChunk>>& chunks() const { return chunks_; }
    // Appends chunk `chunk` of `source` (same column count) with the columns that have an entry in
    // `replaced` (one entry per column, null for an unchanged one) read from that entry, which holds one cell
    // per row of the chunk, or a sparse one for some rows (the others keep their cells). The unchanged columns
    // stay shared with `source`.
    void appendChunkReplacingColumns(const SheetRows& source, std::size_t chunk,
                                     std::vector<std::shared_ptr<const SheetColumnCells>> replaced);

    // Whether `column` holds the same cells here as in `other` because both read them from the same storage
    // (false when they may differ: the rows were split into chunks otherwise, or the column was rewritten).
    bool sharesColumn(const SheetRows& other, std::size_t column) const;
    // Bytes held by chunks, their bases and column overlays that `other` does not share with this one (for
    // tests and memory checks); each shared part is counted once.
    std::size_t unsharedBytes(const SheetRows& other) const;
    std::size_t memoryBytes() const;
    // No row holds more text than this (SheetRowView::textBytes()): the most text of one chunk and its
    // overlays. Read from the chunks' sizes, without visiting a row.
    std::size_t rowTextBytesBound() const;

    // Same size and the same text in every cell.
    bool operator==(const SheetRows& other) const;

private:
    friend class SheetRowsBuilder;
    std::size_t chunkIndex(std::size_t row) const;
    void recomputeStarts();
    void replaceRowInChunk(std::size_t row, const std::function<void(SheetRowChunk&, const SheetRowView&)>& write);
    void rebuildColumns(std::size_t newColumnCount,
                        const std::function<void(SheetRowChunk&, const SheetRowView&)>& write);
    std::vector<std::shared_ptr<const SheetRowChunk>> chunks_;
    std::vector<std::size_t> chunkStarts_;  // first row index of each chunk
    std::size_t rowCount_ = 0;
    std::size_t columnCount_ = 0;
};

// Builds a SheetRows row by row without per-cell allocations. Move-only.
class SheetRowsBuilder {
public:
    // Rows per chunk: small enough that rebuilding one for an edit is cheap.
    static constexpr std::size_t chunkRows = 1024;
    // A chunk also ends at a row end once its text has reached this size.
    static constexpr std::size_t chunkBytes = std::size_t{16} << 20;

    // How the builder gets the slabs its finished chunks go to: `preparedAhead` makes the next one on a helper
    // thread, its pages written before they are needed, so that one builder copies at full speed; `onDemand`
    // maps pages as they are written, for builders that run side by side on every core (no helper threads, and no
    // room written ahead that the rows never use); `reused`, for rows let go soon after they are built (a part of a
    // file read in parts), packs every chunk into slabs from SheetRowSlab::reused(), whose pages earlier parts have
    // written already, each cell's end in four bytes (no time spent packing them narrower).
    enum class Slabs { preparedAhead, onDemand, reused };

    explicit SheetRowsBuilder(std::size_t columnCount, Slabs slabs = Slabs::preparedAhead);
    ~SheetRowsBuilder();
    SheetRowsBuilder(SheetRowsBuilder&& other) noexcept;
    SheetRowsBuilder& operator=(SheetRowsBuilder&& other) noexcept;

    // Cells past columnCount are dropped.
    void appendCell(std::string_view text) {
        if (cellsInRow_ >= columnCount_) return;
        if (text.size() <= static_cast<std::size_t>(textLimit_ - textCursor_) && endsCursor_ != endsLimit_) {
            if (!text.empty()) std::memcpy(textCursor_, text.data(), text.size());
            textCursor_ += text.size();
            *endsCursor_++ = static_cast<std::uint32_t>(textCursor_ - textBase_);
            ++cellsInRow_;
            return;
        }
        appendCellSlowly(text);
    }
    // Pads a short row with empty cells.
    void endRow() {
        while (cellsInRow_ < columnCount_) appendCell({});
        cellsInRow_ = 0;
        ++rowCount_;
        if (++rowsInChunk_ >= chunkRows || static_cast<std::size_t>(textCursor_ - textBase_) >= chunkBytes) sealChunk();
    }
    void appendRow(std::span<const std::string_view> cells);
    std::size_t rowCount() const { return rowCount_; }
    std::size_t columnCount() const { return columnCount_; }
    SheetRows finish();

private:
    struct State;
    void appendCellSlowly(std::string_view text);
    void sealChunk();

    std::size_t columnCount_ = 0;
    Slabs slabs_ = Slabs::preparedAhead;
    std::size_t cellsInRow_ = 0;
    std::size_t rowCount_ = 0;
    std::size_t rowsInChunk_ = 0;
    // The chunk being written: text and cell end offsets in buffers of the state.
    char* textBase_ = nullptr;
    char* textCursor_ = nullptr;
    char* textLimit_ = nullptr;
    std::uint32_t* endsBase_ = nullptr;
    std::uint32_t* endsCursor_ = nullptr;
    std::uint32_t* endsLimit_ = nullptr;
    std::unique_ptr<State> state_;
};

}  // namespace zuva
