#pragma once
// The filter rules and the sort that a change of columns left without their column: the caller tells the user.
#include <optional>
#include <vector>

#include "core/store/SheetFilterRule.h"
#include "core/store/SheetSortSpec.h"

namespace zuva {

struct SheetDroppedView {
    std::vector<SheetFilterRule> filterRules;  // as they stood, naming columns that are gone
    std::optional<SheetSortSpec> sortSpec;

    bool empty() const { return filterRules.empty() && !sortSpec; }
    bool operator==(const SheetDroppedView&) const = default;
};

}  // namespace zuva
