#pragma once
// Every row of one column in sort order, made once and kept while the column does not change: a storage index
// (4 bytes) and a tie mark (1 bit) a row, no copy of any text. Both directions are read from it, and so is any
// subset of the rows, by keeping the marked rows in this order: a change of search or rules never sorts again.
//
// The order: a numeric column's numbers by value, then its other cells by their bytes (the numbers come first in
// both directions); any other column through the standard collator (case-insensitive, digit runs by value, the
// user's locale; without a collator nothing moves). Rows of equal keys keep storage order in both directions.
// The sort runs as `runs` sorted runs merged; every count of runs gives the same order, byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/model/SheetRows.h"
#include "core/store/SheetRowChange.h"

namespace zuva {

class ZuvaCancellationToken;

struct SheetColumnOrder {
    enum class Keys { numeric, collated };

    std::vector<std::uint32_t> ascending;  // every row's storage index, in ascending order
    std::vector<bool> tiedWithPrevious;    // the key at this position equals the one before
    std::size_t numberCount = 0;           // the first positions that hold numbers (numeric keys only)

    // Safe on any thread; `rows` is only read. Once `cancel` (when given) is cancelled, stops at the next block of
    // `rowsBetweenCancelChecks` rows or the next step, and returns an empty order.
    static SheetColumnOrder make(const SheetRows& rows, std::size_t column, Keys keys, std::size_t runs,
                                 const ZuvaCancellationToken* cancel = nullptr);
    // The order make() gives for `rows`, made from `before`, the order of the same column before its rows changed
    // as `change` says and the cells at `touched` (ascending later indices, none inserted) were rewritten: the rows
    // gone or touched taken out, then the touched and inserted ones placed by key among the others, in `runs` parts
    // side by side. None when that would cost more than making the order anew. Cancelled: empty, as make().
    static std::optional<SheetColumnOrder> patched(const SheetColumnOrder& before, const SheetRows& rows,
                                                   std::size_t column, Keys keys, const SheetRowChange& change,
                                                   std::span<const std::uint32_t> touched, std::size_t runs,
                                                   const ZuvaCancellationToken* cancel = nullptr);
    // Makes ahead what the first sort of a text column would make for the process and keep: the tables of the
    // collator's short keys (tens of milliseconds). Safe on any thread; throws nothing.
    static void prepareCollation() noexcept;
    // A few milliseconds of work per part at most between two looks at a cancel token.
    static constexpr std::size_t rowsBetweenCancelChecks = 4096;
    // Whether the visit of the row at `index` is one that looks at `cancel`, and finds it cancelled.
    static bool cancelledAt(std::size_t index, const ZuvaCancellationToken* cancel);

    // The rows in order, ascending or descending; only those whose entry in `kept` (one per row) is not 0, when
    // given, split among `parts` parts.
    std::vector<std::uint32_t> rows(bool ascendingOrder, const std::vector<std::uint8_t>* kept,
                                    std::size_t parts) const;

    // The rows of `order` (every row in storage order when it is empty) whose entry in `kept` is not 0, in that
    // order, split among `parts` parts.
    static std::vector<std::uint32_t> keptRows(std::span<const std::uint32_t> order,
                                               const std::vector<std::uint8_t>& kept, std::size_t parts);

private:
    // rows(false, kept, parts).
    std::vector<std::uint32_t> descending(const std::vector<std::uint8_t>* kept, std::size_t parts) const;
};

}  // namespace zuva
