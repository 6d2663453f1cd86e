#pragma once
// An earlier state of one column that a new order of it can be patched from: its stamp, the rows it was part of,
// how those rows became the current ones, and, when known, which kept rows' cells were rewritten since.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/SheetRows.h"
#include "core/store/SheetRowChange.h"

namespace zuva {

struct SheetColumnBasis {
    std::uint64_t stamp = 0;
    SheetRows rows;
    std::size_t column = 0;  // the column's position in `rows`
    SheetRowChange change;   // how `rows` became the current rows
    // The current indices, ascending, of the kept rows whose cell was rewritten (none of the inserted ones);
    // unknown: found by comparing the cells.
    std::optional<std::vector<std::uint32_t>> touched;

    // The kept rows whose cell of the column differs in `current` (at `column`), ascending, found in `parts` parts.
    std::vector<std::uint32_t> touchedRows(const SheetRows& current, std::size_t currentColumn,
                                           std::size_t parts) const;
};

}  // namespace zuva
