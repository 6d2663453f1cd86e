#pragma once

namespace zuva {

// The data store's sort: one column, ascending or descending.
struct SheetSortSpec {
    int columnIndex = 0;
    bool ascending = true;

    bool operator==(const SheetSortSpec&) const = default;
};

}  // namespace zuva
