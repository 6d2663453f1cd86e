#pragma once
// What every export format shares: rows walked with exactly one value per column, and a first guess of the
// output size. Used only by the export engine's files.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/model/SheetOrderedRows.h"

namespace zuva::SheetExportRows {

// Calls visit(index, values) for every row with exactly one value per column; cells past the row's width
// are empty.
template <typename Visit>
void forEachPaddedRow(std::size_t columnCount, const SheetOrderedRows& rows, Visit&& visit) {
    std::vector<std::string_view> values(columnCount);
    const std::size_t available = std::min(columnCount, rows.columnCount());
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        for (std::size_t j = 0; j < available; ++j) values[j] = row[j];
        visit(index, values);
        return true;
    });
}

// Rough output size, to reserve once: the cells' own bytes and `perCell` bytes of syntax around each.
inline std::size_t estimatedBytes(const SheetOrderedRows& rows, std::size_t columnCount, std::size_t perCell) {
    return rows.textBytes() + rows.rowCount() * columnCount * perCell + 256;
}

}  // namespace zuva::SheetExportRows
