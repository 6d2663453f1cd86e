#pragma once
// A pivot's ranked top groups, with the grand total over every group (also those past the limit).
#include <cstddef>
#include <string>
#include <vector>

#include "core/transform/SheetAggregateKind.h"
#include "core/transform/SheetPivotEntry.h"

namespace zuva {

struct SheetPivotResult {
    std::string groupColumnName;
    std::string valueColumnName;  // the value column actually used
    SheetAggregateKind aggregate = SheetAggregateKind::count;
    std::vector<SheetPivotEntry> entries;  // rank order
    std::size_t totalRowsProcessed = 0;
    double grandTotalValue = 0;

    bool operator==(const SheetPivotResult&) const = default;
};

}  // namespace zuva
