#pragma once
// Rows collected cell by cell where each cell knows its column: cell texts share one buffer, each row is a
// run of (column, text range) entries. At the end the rows are laid out, padded with empty cells, into a
// SheetRows. Used by the readers whose rows are sparse or whose width is known only at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetRows.h"
#include "core/read/LargeBufferAllocator.h"

namespace zuva {

class SparseSheetCells {
public:
    using Text = std::basic_string<char, std::char_traits<char>, LargeBufferAllocator<char>>;
    struct Cell {
        std::uint32_t column;
        std::uint32_t length;
        std::size_t offset;
    };

    void reserve(std::size_t textBytes, std::size_t cellCount) {
        text_.reserve(textBytes);
        cells_.reserve(cellCount);
    }

    // Cell texts are appended here; a cell then names its range.
    Text& text() { return text_; }
    void appendCell(std::uint32_t column, std::size_t textOffset) {
        cells_.push_back({column, static_cast<std::uint32_t>(text_.size() - textOffset), textOffset});
    }
    std::size_t cellCount() const { return cells_.size(); }
    Cell& cell(std::size_t index) { return cells_[index]; }
    // Drops the cells from `cellCount` on and the text from `textSize` on.
    void truncate(std::size_t cellCount, std::size_t textSize) {
        cells_.resize(cellCount);
        text_.resize(textSize);
    }
    // The cells from `firstCell` to the last one form the next row; later cells of a column win.
    void endRow(std::size_t firstCell) { rowStarts_.push_back(firstCell); }

    std::size_t rowCount() const { return rowStarts_.size(); }
    std::vector<std::string> rowStrings(std::size_t row, std::size_t columnCount) const;
    // Rows from `firstRow` on, each exactly `columnCount` cells; cells past it are dropped. Throws
    // SheetReaderError::tooLarge, before laying anything out, when they would be over SheetCellBudget.
    SheetRows rows(std::size_t firstRow, std::size_t columnCount) const;

private:
    std::size_t rowEnd(std::size_t row) const {
        return row + 1 < rowStarts_.size() ? rowStarts_[row + 1] : cells_.size();
    }
    std::string_view cellText(const Cell& cell) const {
        return std::string_view(text_).substr(cell.offset, cell.length);
    }

    Text text_;
    std::vector<Cell, LargeBufferAllocator<Cell>> cells_;
    std::vector<std::size_t> rowStarts_;
};

}  // namespace zuva
