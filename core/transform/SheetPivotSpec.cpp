/*
 * Bounds a pivot's group limit once, at construction.
 */
#include "core/transform/SheetPivotSpec.h"

#include <algorithm>

namespace zuva {

// A topLimit of 2 becomes 5, 900 becomes 500; column indices stay unchecked until computePivot.
SheetPivotSpec::SheetPivotSpec(int groupByColumnIndex, int valueColumnIndex, SheetAggregateKind aggregate, int topLimit)
    : groupByColumnIndex(groupByColumnIndex), valueColumnIndex(valueColumnIndex), aggregate(aggregate),
      topLimit(std::clamp(topLimit, minimumTopLimit, maximumTopLimit)) {}

}  // namespace zuva
