/*
 * Keeps one picked row by its index in the store and works out its visible position on demand.
 * After the store's rows change, follow() has to translate the index before positionIn() or
 * refresh() compares it with the new visible rows. A carried position is a shortcut, used only
 * while row and store version both match.
 */
#include "app/controller/SheetSelectedRow.h"

#include <algorithm>

namespace zuva {

bool SheetSelectedRow::pick(std::optional<int> position, const SheetDataStore& store) {
    const std::vector<std::uint32_t>& visible = store.visibleRowIndices();
    std::optional<std::uint32_t> row;
    if (position && *position >= 0 && static_cast<std::size_t>(*position) < visible.size())
        row = visible[static_cast<std::size_t>(*position)];
    // Position 7 over five visible rows leaves `row` empty, and the shown position is then emptied
    // with it.
    const std::optional<int> shownAt = row ? position : std::nullopt;
    if (row == row_ && shownAt == shownAt_) return false;
    row_ = row;
    carried_.reset();
    shownAt_ = shownAt;
    return true;
}

void SheetSelectedRow::follow(const SheetRowChange& change) {
    carried_.reset();
    if (!row_) return;
    const auto later = change.follow(*row_);
    // shownAt_ keeps its old value here, so the next refresh() can detect the move and return
    // true.
    row_ = later ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*later)) : std::nullopt;
}

std::optional<int> SheetSelectedRow::positionIn(const SheetDataStore& store) const {
    if (!row_ || *row_ >= store.totalRowCount()) return std::nullopt;
    // A carried position of none is an answer too: the row is known to be hidden, and no search
    // follows.
    if (carried_ && carried_->row == *row_ && carried_->storeVersion == store.version()) return carried_->position;
    const std::vector<std::uint32_t>& visible = store.visibleRowIndices();
    // Where it was shown last, unless the rows shown moved; else one pass over them.
    if (shownAt_ && static_cast<std::size_t>(*shownAt_) < visible.size() &&
        visible[static_cast<std::size_t>(*shownAt_)] == *row_)
        return shownAt_;
    const auto found = std::find(visible.begin(), visible.end(), *row_);
    if (found == visible.end()) return std::nullopt;
    return static_cast<int>(found - visible.begin());
}

void SheetSelectedRow::carry(std::uint32_t row, std::optional<int> position, std::uint64_t storeVersion) {
    carried_ = Carried{row, position, storeVersion};
}

bool SheetSelectedRow::refresh(const SheetDataStore& store) {
    const std::optional<int> shownAt = positionIn(store);
    // A hidden row is forgotten here, so clearing a filter later does not select it again.
    if (!shownAt) row_.reset();
    if (shownAt == shownAt_) return false;
    shownAt_ = shownAt;
    return true;
}

}  // namespace zuva
