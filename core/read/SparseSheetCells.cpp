#include "core/read/SparseSheetCells.h"

#include <algorithm>

#include "core/read/SheetCellBudget.h"

namespace zuva {

std::vector<std::string> SparseSheetCells::rowStrings(std::size_t row, std::size_t columnCount) const {
    std::vector<std::string> result(columnCount);
    for (std::size_t i = rowStarts_[row]; i < rowEnd(row); ++i)
        if (cells_[i].column < columnCount) result[cells_[i].column] = cellText(cells_[i]);
    return result;
}

SheetRows SparseSheetCells::rows(std::size_t firstRow, std::size_t columnCount) const {
    SheetCellBudget::check(rowStarts_.size() - std::min(firstRow, rowStarts_.size()), columnCount);
    SheetRowsBuilder builder(columnCount);
    std::vector<std::string_view> row(columnCount);
    for (std::size_t r = firstRow; r < rowStarts_.size(); ++r) {
        std::fill(row.begin(), row.end(), std::string_view{});
        for (std::size_t i = rowStarts_[r]; i < rowEnd(r); ++i)
            if (cells_[i].column < columnCount) row[cells_[i].column] = cellText(cells_[i]);
        builder.appendRow(row);
    }
    return builder.finish();
}

}  // namespace zuva
