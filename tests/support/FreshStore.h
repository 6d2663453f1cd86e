#pragma once
// A store loaded anew with another store's cells, search, rules and sort: nothing kept from earlier projections.
// Its columns have identities of their own, so the rules and the sort are moved to its column at the same place.
#include <optional>
#include <vector>

#include "core/store/SheetDataStore.h"

namespace zuva::test {

inline SheetDataStore freshStoreLike(const SheetDataStore& store) {
    SheetDataStore fresh;
    LoadedSheetPayload payload;
    payload.columns = store.columns();
    payload.rows = store.rows();
    fresh.load(std::move(payload));
    const auto same = [&](SheetColumnId column) {
        const auto position = positionOfColumn(store.columns(), column);
        return position ? fresh.columnId(static_cast<long>(*position)) : SheetColumnId();
    };
    fresh.setSearchQuery(store.searchQuery());
    std::vector<SheetFilterRule> rules = store.filterRules();
    for (SheetFilterRule& rule : rules) rule.column = same(rule.column);
    fresh.setFilterRules(std::move(rules));
    std::optional<SheetSortSpec> sort = store.sortSpec();
    if (sort) sort->column = same(sort->column);
    while (fresh.sortSpec() != sort) fresh.toggleSort(sort ? sort->column : SheetColumnId());
    return fresh;
}

}  // namespace zuva::test
