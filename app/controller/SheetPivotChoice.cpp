/*
 * Turns the column identities kept in a choice into the positions a pivot spec takes, looked up
 * afresh in the given columns.
 */
#include "app/controller/SheetPivotChoice.h"

namespace zuva {

SheetPivotSpec SheetPivotChoice::specOver(const std::vector<SheetColumnSchema>& columns) const {
    const auto position = [&](SheetColumnId column, int missing) {
        const auto found = positionOfColumn(columns, column);
        return found ? static_cast<int>(*found) : missing;
    };
    return SheetPivotSpec(position(groupBy, -1), position(value, 0), aggregate, topLimit);
}

}  // namespace zuva
