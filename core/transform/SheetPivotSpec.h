#pragma once
// What a pivot groups by, what it aggregates and how many groups it reports.
#include "core/transform/SheetAggregateKind.h"

namespace zuva {

struct SheetPivotSpec {
    static constexpr int minimumTopLimit = 5;
    static constexpr int maximumTopLimit = 500;

    int groupByColumnIndex = 0;  // positions in the column list
    int valueColumnIndex = 0;
    SheetAggregateKind aggregate = SheetAggregateKind::count;
    int topLimit = 20;  // must not be negative when a pivot runs

    SheetPivotSpec() = default;
    // Clamps topLimit to minimumTopLimit … maximumTopLimit; assigning the field later does not.
    SheetPivotSpec(int groupByColumnIndex, int valueColumnIndex, SheetAggregateKind aggregate, int topLimit);

    bool operator==(const SheetPivotSpec&) const = default;
};

}  // namespace zuva
