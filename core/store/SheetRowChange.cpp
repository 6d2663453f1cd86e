#include "core/store/SheetRowChange.h"

#include <algorithm>

namespace zuva {

bool SheetRowChange::keepsEveryIndex(std::size_t laterRowCount) const {
    if (unrelated || !removed.empty()) return false;
    // Rows inserted only after every kept row: the kept rows are the first ones.
    return inserted.empty() || inserted.front() + inserted.size() >= laterRowCount;
}

std::optional<std::size_t> SheetRowChange::follow(std::size_t row) const {
    if (unrelated) return std::nullopt;
    const auto removedBelow = std::lower_bound(removed.begin(), removed.end(), row);
    if (removedBelow != removed.end() && *removedBelow == row) return std::nullopt;
    // Its position among the kept rows, then past every inserted row that lands at or before it: inserted row m
    // lands before kept row k when inserted[m] - m <= k (a quantity that never decreases along the list).
    const std::size_t kept = row - static_cast<std::size_t>(removedBelow - removed.begin());
    std::size_t low = 0, high = inserted.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (inserted[middle] - middle <= kept)
            low = middle + 1;
        else
            high = middle;
    }
    return kept + low;
}

std::vector<std::uint32_t> SheetRowChange::follow(const std::vector<std::uint32_t>& order) const {
    std::vector<std::uint32_t> followed;
    if (unrelated) return followed;
    followed.reserve(order.size());
    for (const std::uint32_t row : order)
        if (const auto later = follow(row)) followed.push_back(static_cast<std::uint32_t>(*later));
    return followed;
}

}  // namespace zuva
