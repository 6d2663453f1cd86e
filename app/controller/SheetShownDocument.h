#pragma once
// What the views show of the store: its metadata, columns, row counts, sort and filter rules as of the last
// refresh, and a revision that counts the refreshes. Between refreshes it may lag behind the store (a change
// made with a projection still to come); the views read only this, so what they show is one refresh, whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/store/SheetDataStore.h"

namespace zuva {

struct SheetShownDocument {
    std::int64_t revision = 0;
    SheetDocumentMetadata metadata;
    std::vector<SheetColumnSchema> columns;
    std::size_t totalRowCount = 0;
    std::size_t visibleRowCount = 0;
    std::optional<SheetSortSpec> sortSpec;
    std::vector<SheetFilterRule> filterRules;

    // Takes the store's state, and counts one more revision.
    void refresh(const SheetDataStore& store) {
        metadata = store.metadata();
        columns = store.columns();
        totalRowCount = store.totalRowCount();
        visibleRowCount = store.visibleRowCount();
        sortSpec = store.sortSpec();
        filterRules = store.filterRules();
        ++revision;
    }
};

}  // namespace zuva
