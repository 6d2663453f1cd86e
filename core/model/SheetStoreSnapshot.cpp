/*
 * Turns the visible list into a sheet, first testing whether it merely repeats storage order.
 */
#include "core/model/SheetStoreSnapshot.h"

namespace zuva {

// With three rows, {0, 1} fails the size test and {0, 2, 1} fails at position 1.
SheetRows SheetStoreSnapshot::visibleRows() const {
    if (!visible) return rows;
    const std::vector<std::uint32_t>& order = *visible;
    bool identity = order.size() == rows.rowCount();
    for (std::size_t i = 0; identity && i < order.size(); ++i) identity = order[i] == i;
    if (identity) return rows;
    return rows.selecting(order);
}

}  // namespace zuva
