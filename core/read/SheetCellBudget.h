#pragma once
// How many cells a read may lay out. A sparse input (JSON records with keys of their own, a workbook row
// reaching the last column, a delimited file whose first line is much wider than the rest) becomes a dense
// sheet whose padding costs memory the file never held; a read checks its size against this budget before
// it allocates, and fails with SheetReaderError::tooLarge instead of exhausting memory.
#include <cstddef>
#include <cstdint>

namespace zuva::SheetCellBudget {

// Every cell costs its end offset (4 bytes) even when empty. A read may take a quarter of the physical
// memory for them, and never more than 2^31 cells.
std::uint64_t maximumCells();
// Throws SheetReaderError::tooLarge when `rows` × `columns` is over the budget.
void check(std::uint64_t rows, std::uint64_t columns);

}  // namespace zuva::SheetCellBudget
