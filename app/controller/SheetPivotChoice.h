#pragma once
// The pivot the user asked for: the columns it groups by and sums, by identity, so the choice stays on its
// columns wherever they move, and what it aggregates and how many groups it shows. A pivot runs over the spec
// it gives for the columns of the moment (positions, as the engine reads them).
#include <vector>

#include "core/model/SheetColumnId.h"
#include "core/model/SheetColumnSchema.h"
#include "core/transform/SheetAggregateKind.h"
#include "core/transform/SheetPivotSpec.h"

namespace zuva {

struct SheetPivotChoice {
    SheetColumnId groupBy;
    SheetColumnId value;
    SheetAggregateKind aggregate = SheetAggregateKind::count;
    int topLimit = 20;

    // The spec over `columns`, with topLimit clamped as SheetPivotSpec's constructor does. A group column not
    // among them groups nothing (an empty result); a value column not among them is the first column.
    SheetPivotSpec specOver(const std::vector<SheetColumnSchema>& columns) const;

    bool operator==(const SheetPivotChoice&) const = default;
};

}  // namespace zuva
