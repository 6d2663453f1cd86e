#pragma once
// One filter rule of the data store: a test of one column's cells.
#include <string>

#include "core/store/SheetFilterOperator.h"

namespace zuva {

struct SheetFilterRule {
    std::string id;  // a UUID, fixed at creation
    int columnIndex = 0;
    SheetFilterOperator op = SheetFilterOperator::contains;
    std::string value;

    bool operator==(const SheetFilterRule&) const = default;
};

}  // namespace zuva
