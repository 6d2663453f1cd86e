#pragma once
// Rows collected cell by cell where each cell knows its column: cell texts share one buffer, each row is a
// run of (column, text length) entries. Cell texts follow one another in the buffer in the order of their
// cells, so a cell needs no offset of its own: a cell's text is appended just before the cell. At the end the rows are
// laid out, padded with empty cells, into a SheetRows. Used by the readers whose rows are sparse or whose width is
// known only at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetRows.h"

namespace zuva {

class SparseSheetCells {
public:
    using Text = std::basic_string<char, std::char_traits<char>, LargeBufferAllocator<char>>;
    struct Cell {
        std::uint32_t column;
        std::uint32_t length;
    };

    void reserve(std::size_t textBytes, std::size_t cellCount) {
        text_.reserve(textBytes);
        cells_.reserve(cellCount);
    }

    // Cell texts are appended here; a cell then takes the text from `textOffset` (where the previous cell's
    // text ended) to the end.
    Text& text() { return text_; }
    void appendCell(std::uint32_t column, std::size_t textOffset) {
        cells_.push_back({column, static_cast<std::uint32_t>(text_.size() - textOffset)});
    }
    std::size_t cellCount() const { return cells_.size(); }
    Cell& cell(std::size_t index) { return cells_[index]; }
    // Drops the cells from `cellCount` on and the text from `textSize` on.
    void truncate(std::size_t cellCount, std::size_t textSize) {
        cells_.resize(cellCount);
        text_.resize(textSize);
    }
    // The cells from `firstCell` to the last one form the next row; later cells of a column win.
    void endRow(std::size_t firstCell) { rowStarts_.push_back({firstCell, openTextStart(firstCell)}); }

    // Calls `visit(column, text)` for each cell from `firstCell` to the last one, a row not yet ended.
    template <typename Visit>
    void forEachCellFrom(std::size_t firstCell, Visit visit) const {
        std::size_t offset = openTextStart(firstCell);
        const std::string_view text(text_);
        for (std::size_t i = firstCell; i < cells_.size(); ++i) {
            visit(cells_[i].column, text.substr(offset, cells_[i].length));
            offset += cells_[i].length;
        }
    }

    std::size_t rowCount() const { return rowStarts_.size(); }
    std::vector<std::string> rowStrings(std::size_t row, std::size_t columnCount) const;
    // Rows from `firstRow` on, each exactly `columnCount` cells; cells past it are dropped. Throws
    // SheetReaderError::tooLarge, before laying anything out, when they would be over SheetCellBudget.
    SheetRows rows(std::size_t firstRow, std::size_t columnCount) const;
    // Appends the rows from `firstRow` on to `builder`, laid out as `rows` does; the caller checks the budget.
    void appendRows(SheetRowsBuilder& builder, std::size_t firstRow, std::size_t columnCount) const;

private:
    struct RowStart {
        std::size_t cell;
        std::size_t text;
    };
    // Where the text of the cells from `firstCell` to the last one begins: they end the buffer.
    std::size_t openTextStart(std::size_t firstCell) const {
        std::size_t start = text_.size();
        for (std::size_t i = firstCell; i < cells_.size(); ++i) start -= cells_[i].length;
        return start;
    }
    std::size_t rowEnd(std::size_t row) const {
        return row + 1 < rowStarts_.size() ? rowStarts_[row + 1].cell : cells_.size();
    }
    // Calls `visit(column, text)` for each cell of the row, in order.
    template <typename Visit>
    void forEachCell(std::size_t row, Visit visit) const {
        std::size_t offset = rowStarts_[row].text;
        const std::string_view text(text_);
        for (std::size_t i = rowStarts_[row].cell; i < rowEnd(row); ++i) {
            visit(cells_[i].column, text.substr(offset, cells_[i].length));
            offset += cells_[i].length;
        }
    }

    Text text_;
    std::vector<Cell, LargeBufferAllocator<Cell>> cells_;
    std::vector<RowStart> rowStarts_;
};

}  // namespace zuva
