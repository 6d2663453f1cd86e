/*
 * Lays sparse rows out at a fixed width, either as strings for one row or as dense rows through a
 * builder.
 */
#include "core/read/SparseSheetCells.h"

#include <algorithm>

#include "core/read/SheetCellBudget.h"

namespace zuva {

std::vector<std::string> SparseSheetCells::rowStrings(std::size_t row, std::size_t columnCount) const {
    std::vector<std::string> result(columnCount);
    // Cells come in the order they were appended, so a later cell of the same column overwrites an
    // earlier one.
    forEachCell(row, [&](std::uint32_t column, std::string_view text) {
        if (column < columnCount) result[column] = text;
    });
    return result;
}

SheetRows SparseSheetCells::rows(std::size_t firstRow, std::size_t columnCount) const {
    // The min keeps the subtraction from wrapping: with 3 rows and firstRow 5 it checks 0 rows.
    SheetCellBudget::check(rowStarts_.size() - std::min(firstRow, rowStarts_.size()), columnCount);
    SheetRowsBuilder builder(columnCount);
    appendRows(builder, firstRow, columnCount);
    return builder.finish();
}

void SparseSheetCells::appendRows(SheetRowsBuilder& builder, std::size_t firstRow, std::size_t columnCount) const {
    std::vector<std::string_view> row(columnCount);
    for (std::size_t r = firstRow; r < rowStarts_.size(); ++r) {
        // The row is reused, so without this a column with no cell would repeat the previous row's
        // text.
        std::fill(row.begin(), row.end(), std::string_view{});
        forEachCell(r, [&](std::uint32_t column, std::string_view text) {
            if (column < columnCount) row[column] = text;
        });
        builder.appendRow(row);
    }
}

}  // namespace zuva
