/*
 * Reads rows through `visible`, a list of storage indices in display order; when it is null, rows
 * are read in storage order.
 */
#include "core/store/SheetStoreSnapshot.h"

#include <algorithm>

namespace zuva {

void SheetStoreSnapshot::forEachVisibleRow(
    std::size_t begin, std::size_t end,
    const std::function<bool(std::size_t position, const SheetRowView& row)>& visit) const {
    end = std::min(end, visibleRowCount());
    if (begin >= end) return;
    if (!visible) {
        rows.forEachRow(begin, end, visit);
        return;
    }
    const std::vector<std::uint32_t>& order = *visible;
    for (std::size_t position = begin; position < end; ++position) {
        // The visitor gets the place in the visible order, not the storage index, and stops the
        // walk by returning false.
        if (!visit(position, rows.row(order[position]))) return;
    }
}

SheetRows SheetStoreSnapshot::visibleRows() const {
    if (!visible) return rows;
    const std::vector<std::uint32_t>& order = *visible;
    // Equal length is not enough: order 1, 0 over two rows still needs selecting.
    bool identity = order.size() == rows.rowCount();
    for (std::size_t i = 0; identity && i < order.size(); ++i) identity = order[i] == i;
    if (identity) return rows;
    return rows.selecting(order);
}

}  // namespace zuva
