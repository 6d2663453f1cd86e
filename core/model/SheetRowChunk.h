#pragma once
// A block of rows of one SheetRows: all cell texts back to back in one buffer, and for every cell the offset
// where it ends. Sheets share chunks through shared_ptr<const SheetRowChunk>; only a sheet that holds the
// sole reference may change one in place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetRows.h"

namespace zuva {

class SheetRowChunk {
public:
    // Rows per chunk a builder aims for: small enough that rebuilding one for an edit is cheap.
    static constexpr std::size_t targetRows = 1024;
    // A builder also closes a chunk at a row end once its text has reached this size.
    static constexpr std::size_t targetBytes = std::size_t{16} << 20;

    explicit SheetRowChunk(std::size_t columnCount) : columnCount_(columnCount) {}

    std::size_t rowCount() const { return rowCount_; }
    std::size_t columnCount() const { return columnCount_; }
    std::size_t textBytes() const { return text_.size(); }
    std::size_t memoryBytes() const {
        return sizeof(*this) + text_.capacity() + ends_.capacity() * sizeof(std::uint32_t);
    }

    SheetRowView row(std::size_t index) const {
        const std::size_t first = index * columnCount_;
        const std::uint32_t begin = first == 0 ? 0 : ends_[first - 1];
        return SheetRowView(text_.data(), ends_.data() + first, begin, columnCount_);
    }

    void reserve(std::size_t rows, std::size_t textBytes) {
        ends_.reserve(rows * columnCount_);
        text_.reserve(textBytes);
    }
    // Adds one cell of the row being written; callers add exactly columnCount() cells, then call endRow().
    void appendCell(std::string_view text);
    void endRow() { ++rowCount_; }
    void appendRow(const SheetRowView& row);
    // Cells past the column count are dropped, missing ones are empty.
    void appendRow(std::span<const std::string_view> cells);
    // Copies rows [from, to) of another chunk of the same width.
    void appendRows(const SheetRowChunk& other, std::size_t from, std::size_t to);
    void shrinkToFit();

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::size_t rowCount_ = 0;
    std::size_t columnCount_ = 0;
};

}  // namespace zuva
