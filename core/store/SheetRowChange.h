#pragma once
// How the rows of one state of a sheet became the rows of the next: some removed, some inserted, the others
// kept in their order (their cells perhaps rewritten); or rows that are not the earlier ones at all. The store
// follows the rows of a visible order through it, so an order shown until a new projection is made still names
// the rows the user saw.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zuva {

struct SheetRowChange {
    std::vector<std::size_t> removed;   // ascending, storage indices in the earlier rows
    std::vector<std::size_t> inserted;  // ascending, storage indices in the later rows
    bool unrelated = false;             // the later rows came from elsewhere: no row carries over

    static SheetRowChange sameRows() { return {}; }
    static SheetRowChange removing(std::vector<std::size_t> rows) { return {std::move(rows), {}, false}; }
    static SheetRowChange inserting(std::vector<std::size_t> rows) { return {{}, std::move(rows), false}; }
    static SheetRowChange newRows() { return {{}, {}, true}; }

    // The change from the later rows back to the earlier ones.
    SheetRowChange reversed() const { return {inserted, removed, unrelated}; }
    // True when every earlier row keeps its index (nothing removed, nothing inserted before a kept row), given
    // the later row count.
    bool keepsEveryIndex(std::size_t laterRowCount) const;
    // The later index of an earlier row; none when it is gone.
    std::optional<std::size_t> follow(std::size_t row) const;
    // The rows of `order` at their later indices, in the same order, without the ones that are gone.
    std::vector<std::uint32_t> follow(const std::vector<std::uint32_t>& order) const;
};

}  // namespace zuva
