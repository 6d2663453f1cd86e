#pragma once
// Pure operations on a sheet's columns and rows: column profiles, pivots and the cleaning steps. No state;
// every function may run on any thread. Cleaning never changes its input: the result shares the chunks of
// rows it did not change. Given a cancellation token, each looks at it as it passes rows and throws
// SheetWorkCancelled (core/model/SheetWorkCancelled.h) once it is cancelled.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/model/SheetStoreSnapshot.h"
#include "core/transform/SheetColumnProfile.h"
#include "core/transform/SheetPivotResult.h"
#include "core/transform/SheetPivotSpec.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

struct SheetTransformEngine {
    SheetTransformEngine() = delete;

    // The group key of blank group cells.
    static constexpr std::string_view emptyGroupKey = "(Empty)";

    struct TrimResult {
        SheetRows rows;
        std::size_t cellsChanged = 0;
    };
    struct MojibakeRepairResult {
        std::vector<SheetColumnSchema> columns;
        SheetRows rows;
        std::size_t cellsChanged = 0;  // column names and cells
    };
    struct RowRemovalResult {
        SheetRows rows;
        std::vector<std::size_t> removedRows;  // ascending: the input's rows left out
    };
    struct RegexReplaceResult {
        SheetRows rows;
        std::size_t replacements = 0;
    };

    // One profile per column, in column order; a column reads the cell at its id. Columns and parts of their rows
    // are profiled side by side, with the answer of one pass over the rows in order.
    static std::vector<SheetColumnProfile> profileColumns(const std::vector<SheetColumnSchema>& columns,
                                                          const SheetRows& rows);
    static SheetPivotResult computePivot(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                         const SheetPivotSpec& spec);
    // The same over a snapshot's visible rows, in their order, without copying them. `columnDone`, when set, is
    // called with each column's index and profile as it is done, on the thread that made it. Once `cancel` is
    // cancelled no part reads on and the call throws, whatever columns were done.
    static std::vector<SheetColumnProfile>
    profileColumns(const SheetStoreSnapshot& snapshot,
                   const std::function<void(std::size_t index, const SheetColumnProfile& profile)>& columnDone = {},
                   const ZuvaCancellationToken* cancel = nullptr);
    static SheetPivotResult computePivot(const SheetStoreSnapshot& snapshot, const SheetPivotSpec& spec,
                                         const ZuvaCancellationToken* cancel = nullptr);

    // Cuts the rows of profiles and pivots into parts of `rows` rows (0: as the sheet's size and the cores say),
    // so that tests reach the work in parts on small sheets.
    static void splitWorkForTesting(std::size_t rows);
    // Pivots of very many groups tell them apart by only the low `bits` of their keys' hashes (64: all), so that
    // tests reach keys that share a hash.
    static void narrowPivotHashesForTesting(unsigned bits);
    // How many times profiles read the rows after their columns' first parts since the process started: once per
    // batch of columns, and again for the columns that outgrew their room.
    static std::size_t profilePassesForTesting();

    static TrimResult trimAllWhitespace(const SheetRows& rows, const ZuvaCancellationToken* cancel = nullptr);
    static MojibakeRepairResult repairTurkishMojibake(const std::vector<SheetColumnSchema>& columns,
                                                      const SheetRows& rows,
                                                      const ZuvaCancellationToken* cancel = nullptr);
    // Keeps the first row of every key: the cell at byColumnIndex, or the whole row when there is no index,
    // it is negative or the row has no cell there.
    static RowRemovalResult deduplicate(const SheetRows& rows, std::optional<int> byColumnIndex,
                                        const ZuvaCancellationToken* cancel = nullptr);
    static RowRemovalResult dropEmptyRows(const SheetRows& rows, const ZuvaCancellationToken* cancel = nullptr);
    // ICU pattern, no options; `replacement` is a template ($0, $1…, backslash escapes). Only the cell at
    // columnIndex when one is given. Throws SheetTransformError for a pattern that does not compile.
    static RegexReplaceResult regexReplace(const SheetRows& rows, std::string_view pattern,
                                           std::string_view replacement, std::optional<int> columnIndex,
                                           const ZuvaCancellationToken* cancel = nullptr);
};

}  // namespace zuva
