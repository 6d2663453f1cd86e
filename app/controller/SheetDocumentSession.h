#pragma once
// Everything the studio controller holds for the open document and nothing else: what was computed from it,
// the choices made for it, and the work running for it. The controller keeps one session and replaces it whole
// whenever the document is replaced: an open, a paste, a blank sheet, a close, a promoted query result, and an
// undo or redo that brings back another sheet. The column choices name their column by identity (SheetColumnId),
// so they stay on it wherever it moves, and go back to their default when it goes (syncStateFromStore), but for
// a cleaning step's, which stays; a new session takes over those whose column a promotion, or the undo of one,
// carries over (SheetSessionColumns).
// Profiles name their column by identity too, and follow it when the columns change.
//
// The rule: a request captures the current session (and the store's data version, where an edit made meanwhile
// matters) when it is made, before any panel or question; its continuation changes the controller's state only
// while that session is still the current one, and otherwise only clears its own session's busy flag. So a
// result never lands on a later document, nothing of one document survives into the next, and work left
// running for an old document never blocks the same action on the new one. Results still reach the controller
// only through its SheetResultGate. GUI thread only.
#include <QFuture>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/SheetPivotChoice.h"
#include "app/controller/SheetQuickStats.h"
#include "app/controller/SheetSelectedRow.h"
#include "core/model/SheetColumnId.h"
#include "core/store/SheetFilterRule.h"
#include "core/store/SheetSortSpec.h"
#include "core/transform/SheetColumnProfile.h"
#include "core/transform/SheetPivotResult.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SheetStudioViewModel;

struct SheetDocumentSession {
    explicit SheetDocumentSession(std::uint64_t generation) : generation(generation) {}

    // Counts the controller's sessions: 1 for the first.
    const std::uint64_t generation;
    // The document the rows belong to: the generation of the session it began with. A promotion, or the undo or
    // redo of one, goes on with the same document in a new session.
    std::uint64_t document = generation;

    // Profiles and the insights written from them; a second profiling request joins the running one.
    std::vector<SheetColumnProfile> columnProfiles;
    bool isProfiling = false;
    // While profiling: each column's profile once the run has it, none before.
    std::vector<std::optional<SheetColumnProfile>> arrivingProfiles;
    std::string aiInsightText;
    // While the assistant answers a request (a query to write, insights); its own token, which its Cancel and quit
    // cancel, is the controller's (below).
    bool isRunningAI = false;

    // The pivot: the one asked for and its result, the one running (what was asked and the store's version) and
    // the newest asked. Its columns are chosen by identity; by default it groups by the first column and sums the
    // first numeric one.
    SheetPivotChoice pivotChoice;
    std::optional<SheetPivotResult> pivotResult;
    // The choice the result shown was computed for: the result goes when one of its own columns goes.
    SheetPivotChoice pivotResultChoice;
    std::optional<std::pair<SheetPivotChoice, std::uint64_t>> pivotRunning;
    std::uint64_t pivotRequest = 0;

    // The selection: a column of the grid (the first one unless another was picked), and the row Delete Row acts
    // on (SheetSelectedRow).
    SheetColumnId selectedColumn;
    SheetSelectedRow selectedRow;

    // The grid footer's summary of the selected column.
    SheetQuickStats quickStats;

    // The filter rule being built: its column is the first one unless another was picked.
    SheetColumnId newFilterColumn;
    SheetFilterOperator newFilterOp = SheetFilterOperator::contains;
    std::string newFilterValue;

    // The columns a regex replacement and a deduplication look at; none is every column. One that went stays.
    SheetColumnId regexColumn;
    SheetColumnId dedupeColumn;

    // The projection runner's wishes (SheetProjectionRunner): the sort wished, and the store's sort it was wished
    // over; meaningful while the runner is busy. They name their column by identity, and go with it when the
    // columns change.
    std::optional<SheetSortSpec> sortWish;
    std::optional<SheetSortSpec> sortWishBase;
    // The search field's text, the runner's search wish: a new session over the same file (a promotion, or the
    // undo or redo of one) takes it over, as the store keeps its search; another document starts without one.
    std::string searchText;

    // Work running for this document: one cleaning step, one export and one query at a time, and the count of
    // whole-sheet work (pivots, cleaning, exports) for isWorking.
    bool isCleaning = false;
    bool isExporting = false;
    bool isRunningSQL = false;
    std::size_t workInFlight = 0;

private:
    // What stops or waits for the work running: the controller's alone. What reads the session sees whether it runs
    // (isRunningSQL, isRunningAI, isProfiling, pivotRunning); only commands stop it. The tokens of the running query
    // and the assistant's request, and the futures of the profiling and the pivot, which a second request joins.
    friend class SheetStudioViewModel;
    std::shared_ptr<ZuvaCancellationToken> runningAIRequest;
    std::shared_ptr<ZuvaCancellationToken> runningQuery;
    QFuture<void> profiling;
    QFuture<void> pivot;
};

}  // namespace zuva
