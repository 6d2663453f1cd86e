#pragma once

#include "core/model/SheetColumnId.h"

namespace zuva {

// The data store's sort: one column, named by its identity, ascending or descending.
struct SheetSortSpec {
    SheetColumnId column;
    bool ascending = true;

    bool operator==(const SheetSortSpec&) const = default;
};

}  // namespace zuva
