#pragma once
// The row the row commands (Delete Row) act on: the row the user picked, held by its index among the store's rows,
// so a sort, a search or a filter that moves it leaves it the same row; and where the rows shown put it as of the
// last refresh, which is what the views show selected. When the rows change (a step removes some, an undo brings
// some back) it follows its row to its new index; it ends when its row is gone or no longer among the rows shown.
// GUI thread only.
#include <cstdint>
#include <optional>

#include "core/store/SheetDataStore.h"
#include "core/store/SheetRowChange.h"

namespace zuva {

class SheetSelectedRow {
public:
    // Where the views show the row (its visible position as of the last refresh); none: no row is selected.
    std::optional<int> shownAt() const { return shownAt_; }

    // Picks the row the store's visible rows show at `position`; none, or a position past them, picks no row.
    // True when the selection changed.
    bool pick(std::optional<int> position, const SheetDataStore& store);
    // The store's rows changed as `change` says: the row keeps its place among them, or the selection ends.
    void follow(const SheetRowChange& change);
    // The row's position among the store's visible rows now; none (and the selection ends) when they no longer
    // hold it. Taken as where the views show it. True when that changed.
    bool refresh(const SheetDataStore& store);
    // The row's position among the store's visible rows now, none when they do not hold it: where a projection
    // carried it, else where it was shown last, else one pass over the rows shown.
    std::optional<int> positionIn(const SheetDataStore& store) const;

    // The row picked (its index among the store's rows), none when no row is.
    std::optional<std::uint32_t> row() const { return row_; }
    // A projection computed off the GUI thread found `row` at `position` of the rows it shows (none: they do not
    // hold it), and the store took it at `storeVersion`: while the row is still the one picked and the store
    // unchanged, its position is taken from here rather than searched for on the GUI thread.
    void carry(std::uint32_t row, std::optional<int> position, std::uint64_t storeVersion);

private:
    struct Carried {
        std::uint32_t row;
        std::optional<int> position;
        std::uint64_t storeVersion;
    };
    std::optional<std::uint32_t> row_;  // its index among the store's rows
    std::optional<int> shownAt_;
    std::optional<Carried> carried_;
};

}  // namespace zuva
