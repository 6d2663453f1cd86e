/*
 * Turns the machine's physical memory into a limit on cells, worked out once per process, and
 * refuses a sheet size above it.
 */
#include "core/read/SheetCellBudget.h"

#include <unistd.h>

#include <algorithm>

#include "core/read/SheetReaderError.h"

namespace zuva {
namespace {

constexpr std::uint64_t bytesPerCell = 4;
constexpr std::uint64_t memoryShare = 4;  // a quarter
constexpr std::uint64_t cellCap = std::uint64_t{1} << 31;

}  // namespace

std::uint64_t SheetCellBudget::maximumCells() {
    static const std::uint64_t cells = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return cellCap;
        const std::uint64_t memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
        // 16 GiB of memory gives 2^30 cells; from 32 GiB on, the cap decides.
        return std::min(cellCap, memory / memoryShare / bytesPerCell);
    }();
    return cells;
}

// Zero columns pass at any row count, which also keeps the division defined. With a limit of 10
// and 3 columns, 3 rows pass and 4 throw.
void SheetCellBudget::check(std::uint64_t rows, std::uint64_t columns) {
    const std::uint64_t most = maximumCells();
    // Compared by division, so that no product can overflow.
    if (columns > 0 && rows > most / columns) throw SheetReaderError::tooLarge(rows, columns, most);
}

}  // namespace zuva
