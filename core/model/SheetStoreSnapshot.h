#pragma once
// The store's sheet at one moment, for whole-sheet work on another thread (pivots, profiles, exports, queries,
// the quick column summary): the columns, the rows and the visible rows in projection order. The rows share
// their chunks with the store (copy-on-write) and the visible list is shared, never copied, so taking one costs
// a few small vectors however large the sheet is; it stays valid and unchanged while the store moves on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetOrderedRows.h"
#include "core/model/SheetRows.h"

namespace zuva {

struct SheetStoreSnapshot {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    // Storage indices of the visible rows, in order, each below rows.rowCount(); none means every row in
    // storage order.
    std::shared_ptr<const std::vector<std::uint32_t>> visible;
    std::uint64_t dataVersion = 0;  // the store's dataVersion() when taken

    // The visible rows where they lie, in projection order; valid while the snapshot is. Reads only the
    // snapshot: safe on any thread.
    SheetOrderedRows visibleInPlace() const {
        return visible ? SheetOrderedRows(rows, *visible) : SheetOrderedRows(rows);
    }
    std::size_t visibleRowCount() const { return visibleInPlace().rowCount(); }
    // Visits the visible rows at positions [begin, end) in projection order; `position` counts visible rows.
    // Return false to stop.
    void forEachVisibleRow(std::size_t begin, std::size_t end,
                           const std::function<bool(std::size_t position, const SheetRowView& row)>& visit) const {
        visibleInPlace().forEachRow(begin, end, visit);
    }
    // The visible rows as a sheet of their own; shares the storage when nothing is hidden or reordered, else
    // copies the rows, so call it on a worker.
    SheetRows visibleRows() const;
};

}  // namespace zuva
