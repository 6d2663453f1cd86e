#pragma once
// The one sheet the studio shows: columns, rows, metadata, the visible projection (search, filter rules,
// sort) and a 20-step undo history. Used from one thread; operations never throw.
//
// Snapshots and results share row storage with the live sheet (SheetRows is copy-on-write per chunk), so the
// history costs only the chunks that edits touched. The visible-row list is shared too: snapshot() hands work on
// other threads the sheet as it is, and a change that needs a new projection can leave computing it to such
// work (Projection::later). What projections keep from one to the next (a sorted column's order, the rows the
// rules keep) is filed under stamps of the cells it was made from, so an edit or a step renews only what it
// touched, and an undo brings back the stamps of the rows it brings back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/LoadedSheetPayload.h"
#include "core/model/SheetStoreSnapshot.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/store/SheetDroppedView.h"
#include "core/store/SheetFilterRule.h"
#include "core/store/SheetProjection.h"
#include "core/store/SheetRowChange.h"
#include "core/store/SheetSortSpec.h"

namespace zuva {

struct SheetQuickColumnSummary {
    std::size_t count = 0;
    std::size_t nonEmpty = 0;
    std::optional<double> sum, avg, min, max;
};

class SheetReadProgress;

class SheetDataStore {
public:
    static constexpr std::size_t maxUndoDepth = 20;

    // When a change that needs a new projection computes it: at once, or later, elsewhere
    // (projectionInput/computeProjection/applyProjection). Until then the store keeps a provisional projection:
    // the rows of the previous order that are still there, at their new indices, in the same order (none when
    // the rows were replaced by others, such as an SQL result). Later is now when the sheet has at most
    // `immediateProjectionRows` rows, or when nothing is searched, filtered or sorted and the provisional projection
    // would cost a pass over the rows (some removed): then the projection costs less than the trip to another thread,
    // or no more than the provisional one.
    enum class Projection { now, later };
    static constexpr std::size_t immediateProjectionRows = 16384;

    SheetDataStore();

    const std::vector<SheetColumnSchema>& columns() const { return columns_; }
    const SheetRows& rows() const { return rows_; }
    const std::vector<std::uint32_t>& visibleRowIndices() const { return *visibleRowIndices_; }
    const SheetDocumentMetadata& metadata() const { return metadata_; }
    const std::string& searchQuery() const { return searchQuery_; }
    const std::optional<SheetSortSpec>& sortSpec() const { return sortSpec_; }
    const std::vector<SheetFilterRule>& filterRules() const { return filterRules_; }

    // The identity of the column at `position`; none past the columns.
    SheetColumnId columnId(long position) const;

    std::size_t totalRowCount() const { return rows_.rowCount(); }
    std::size_t visibleRowCount() const { return visibleRowIndices_->size(); }
    std::size_t columnCount() const { return columns_.size(); }
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }

    // Both hand back what the store held before (rows, history, projection), so a caller can free a large
    // sheet away from its thread; dropping the result frees it at once.
    // `storageOrder`, when given for the payload's row count, is taken as the projection instead of making it
    // here: a reader's worker can make it (storageOrder()), so a large document arrives without that work.
    std::shared_ptr<void> load(LoadedSheetPayload payload,
                               std::shared_ptr<const std::vector<std::uint32_t>> storageOrder = nullptr);
    std::shared_ptr<void> clear();
    void createBlankSheet(int columnCount, int rowCount, const std::string& title);
    // Pasted text: `progress`, when given, follows its parse and stops it when cancelled (SheetReadCancelled).
    bool loadDelimitedText(std::string_view text, const std::string& title, SheetReadProgress* progress = nullptr);

    void rebuildProjection();
    // Every row in storage order: the projection of a sheet that nothing searches, filters or sorts. Safe on any
    // thread.
    static std::shared_ptr<const std::vector<std::uint32_t>> storageOrder(std::size_t rowCount);

    // The same projection computed away from the store: take the input (and change its query, rules or sort
    // as wished), compute on any thread, apply on the store's thread. Both ways give identical rows.
    //
    // Counts every change of the rows, columns, query, rules or sort (a rebuilt projection alone is none).
    std::uint64_t version() const { return version_; }
    // Counts every change of the rows or columns and every new document (a search, rule or sort is none).
    std::uint64_t dataVersion() const { return dataVersion_; }
    // True while the projection is a provisional one left by a change made with Projection::later.
    bool projectionIsStale() const { return projectionIsStale_; }
    SheetStoreSnapshot snapshot() const;
    SheetProjectionInput projectionInput() const;
    // Reads only the input; safe on any thread.
    static std::shared_ptr<const std::vector<std::uint32_t>> computeProjection(const SheetProjectionInput& input);
    // Takes the input's query, rules and sort with `visible`, their projection. Refused (false, nothing
    // changes) when the store has changed since the input was taken.
    bool applyProjection(const SheetProjectionInput& input, std::shared_ptr<const std::vector<std::uint32_t>> visible);
    void setSearchQuery(std::string query, Projection timing = Projection::now);
    void setFilterRules(std::vector<SheetFilterRule> rules, Projection timing = Projection::now);
    // No sort → ascending → descending → no sort on the same column; ascending on another one.
    void toggleSort(SheetColumnId column);
    static std::optional<SheetSortSpec> toggledSort(const std::optional<SheetSortSpec>& sort, SheetColumnId column);

    // The cell at a visible position; empty when out of range. Valid until the store changes.
    std::string_view value(long visibleRow, long column) const;
    std::vector<std::string> visibleRow(long at) const;
    // The rows in projection order (shares storage with the store when nothing is hidden or reordered).
    SheetRows allVisibleRows() const;

    // A cell edit keeps the projection (the edited row stays where it is), and so do its undo and redo. The undo
    // or redo of another change shows the projection shown with that state again, at once, when the search,
    // rules and sort have not changed since; otherwise it reprojects.
    void updateCell(long visibleRow, long column, std::string_view newValue);
    void appendEmptyRow(Projection timing = Projection::now);
    void appendColumn(std::optional<std::string> named = std::nullopt, Projection timing = Projection::now);
    void deleteVisibleRow(long at, Projection timing = Projection::now);
    // `change` says how the new rows stand to the current ones (a cleaning step keeps or removes rows; an SQL
    // result is new rows); a provisional projection and the undo history follow the rows through it.
    // A column handed over with its identity (a step that renames or repairs it) is that column; one without
    // (or repeating an identity already taken) is a new column. Rules and the sort name their column by identity,
    // wherever it now stands; those whose column is gone are dropped and returned. Undo and redo drop them the same
    // way.
    SheetDroppedView replaceDataset(std::vector<SheetColumnSchema> columns, SheetRows rows, bool markDirty,
                                    Projection timing = Projection::now,
                                    SheetRowChange change = SheetRowChange::newRows());
    // What an undo or redo changed besides the rows: the rules and sort left without their column, and whether
    // the rows it brought are unrelated to the ones before (a promotion taken back or made again); and how the
    // rows before it became the rows it brought.
    struct Restored {
        SheetDroppedView dropped;
        bool newRows = false;
        SheetRowChange rowChange = SheetRowChange::sameRows();
    };
    bool undo(Projection timing = Projection::now, Restored* restored = nullptr);
    bool redo(Projection timing = Projection::now, Restored* restored = nullptr);
    // The position in `after` of the column at `index` in `before`, by identity. None when it is gone (or
    // `index` names no column of `before`).
    static std::optional<int> followedColumn(const std::vector<SheetColumnSchema>& before, int index,
                                             const std::vector<SheetColumnSchema>& after);
    // Columns from elsewhere (a query result) about to replace `current`: each takes the identity of the column of
    // `current` it is named after (the n-th column of a name that of the n-th column of that name), so the rules
    // and the sort on those columns go on; the others stay new.
    static std::vector<SheetColumnSchema> identifiedByName(const std::vector<SheetColumnSchema>& current,
                                                           std::vector<SheetColumnSchema> incoming);

    SheetQuickColumnSummary quickColumnSummary(long columnIndex) const;
    // The same over a snapshot's visible rows; safe on any thread. Throws SheetWorkCancelled once `cancel` is
    // cancelled.
    static SheetQuickColumnSummary quickColumnSummary(const SheetStoreSnapshot& snapshot, long columnIndex,
                                                      const ZuvaCancellationToken* cancel = nullptr);

    // Bijective base-26 column letters: 0 → "A", 25 → "Z", 26 → "AA", 702 → "AAA".
    static std::string columnLetter(std::size_t position);

private:
    // The projection shown with a state's rows and what it was made for. Undo and redo bring it back with the
    // rows when the search, rules and sort are still the same, instead of computing it again.
    struct ShownProjection {
        std::shared_ptr<const std::vector<std::uint32_t>> visible;
        std::string searchQuery;
        std::vector<SheetFilterRule> filterRules;
        std::optional<SheetSortSpec> sortSpec;
    };
    struct Snapshot {
        std::vector<SheetColumnSchema> columns;
        SheetRows rows;
        bool isCellEdit = false;  // the change between this state and the next one was one cell's text
        std::optional<ShownProjection> shown;
        // How these rows became the rows of the state that was current when this one was saved.
        SheetRowChange rowChange;
        std::uint64_t rowsStamp = 0;
        std::vector<std::uint64_t> columnStamps;
    };
    // Only the newest states of each history keep their projection: each costs an index per visible row.
    static constexpr std::size_t keptProjections = 2;

    // The projection shown now, when it is the one made for the rows (not a provisional one).
    std::optional<ShownProjection> shownProjection() const;
    static void keepNewestProjections(std::vector<Snapshot>& history);
    void pushUndoSnapshot(SheetRowChange rowChange, bool isCellEdit = false);
    bool restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to, Projection timing, Restored* restored);
    void resetViewState();
    // Gives every column an identity of its own: a column without one, or repeating one, gets a new one.
    static void identify(std::vector<SheetColumnSchema>& columns, bool keepGiven);
    // Drops the rules and the sort whose column is not among the current columns, and returns them.
    SheetDroppedView dropViewOfGoneColumns();
    // After the rows changed as `change` says (or only the search, rules or sort, with the same rows).
    void reproject(Projection timing, const SheetRowChange& change = SheetRowChange::sameRows());
    // After a change from the columns, rows and stamps `before*` (as `change` says; `touched`, when known, the
    // kept rows whose cells were rewritten): each column whose cells changed gets an earlier state to patch its
    // order from, when an order of that state is kept or may soon be (the sorted column).
    using Bases = std::vector<std::shared_ptr<const SheetColumnBasis>>;
    void rebase(const std::vector<SheetColumnSchema>& beforeColumns, const SheetRows& beforeRows,
                const std::vector<std::uint64_t>& beforeStamps, const Bases& beforeBases, const SheetRowChange& change,
                const std::optional<std::vector<std::uint32_t>>& touched);
    // Drops the bases of the columns whose current order is kept: nothing is patched from them any more.
    void dropUsedBases();
    std::shared_ptr<void> takeContents();
    // New stamps: for the rows and every column, or for the rows and one column.
    void restamp();
    void restampColumn(std::size_t column);
    // After the rows and columns were replaced by `before` as `change` says: a column whose cells the new rows
    // share with the old ones keeps its stamp.
    void restampReplaced(const std::vector<SheetColumnSchema>& beforeColumns, const SheetRows& before,
                         const SheetRowChange& change);

    std::vector<SheetColumnSchema> columns_;
    SheetRows rows_;
    std::shared_ptr<const std::vector<std::uint32_t>> visibleRowIndices_;
    SheetDocumentMetadata metadata_;
    std::string searchQuery_;
    std::optional<SheetSortSpec> sortSpec_;
    std::vector<SheetFilterRule> filterRules_;
    std::vector<Snapshot> undoStack_;
    std::vector<Snapshot> redoStack_;
    std::uint64_t version_ = 0;
    std::uint64_t dataVersion_ = 0;
    bool projectionIsStale_ = false;
    std::shared_ptr<SheetProjectionCache> cache_ = std::make_shared<SheetProjectionCache>();
    std::uint64_t rowsStamp_ = 0;
    std::vector<std::uint64_t> columnStamps_;
    Bases columnBases_;  // one per column, or none
};

}  // namespace zuva
