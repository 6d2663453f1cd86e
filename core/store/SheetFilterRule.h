#pragma once
// One filter rule of the data store: a test of one column's cells. The column is named by its identity, so the rule
// stays on it wherever it moves; a rule whose column is gone keeps every row.
#include <string>

#include "core/model/SheetColumnId.h"
#include "core/store/SheetFilterOperator.h"

namespace zuva {

struct SheetFilterRule {
    std::string id;  // a UUID, fixed at creation
    SheetColumnId column;
    SheetFilterOperator op = SheetFilterOperator::contains;
    std::string value;

    bool operator==(const SheetFilterRule&) const = default;
};

}  // namespace zuva
