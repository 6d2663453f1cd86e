/*
 * Keeps one sheet's columns and rows together with a projection, the list of storage row indices
 * in the order the user sees them. A change of the data first pushes the old state on the undo
 * stack, then alters columns_ and rows_, gives new stamps to the columns whose cells changed, and
 * in most cases records through rebase() what an order of the earlier state could be patched from.
 * reproject() then computes the projection at once, or marks it stale and leaves a provisional
 * one. A projection computed elsewhere comes back through applyProjection(), which takes it only
 * while version_ is still the one its input was made with. Stamps name the contents of a column,
 * so undo can bring old stamps back, while version_ and dataVersion_ only go up.
 */
#include "core/store/SheetDataStore.h"

#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/read/DialectDetector.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace zuva {
namespace {

// An empty list rather than a null pointer: value(), visibleRow() and others dereference
// visibleRowIndices_ without a check, so each place that empties the projection puts this there.
std::shared_ptr<const std::vector<std::uint32_t>> emptyProjection() {
    return std::make_shared<const std::vector<std::uint32_t>>();
}

SheetDocumentMetadata emptyMetadata(std::string title) {
    SheetDocumentMetadata metadata;
    metadata.title = std::move(title);
    return metadata;
}

// Equal bytes settle most comparisons without normalizing. Otherwise both sides are compared in
// NFC, so "é" as one code point equals "e" followed by a combining accent.
bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return ZuvaUnicode::nfc(a) == ZuvaUnicode::nfc(b);
}

// The pasted text without the blank lines and the white space around it, but for the tabs on its first and last
// lines: they stand for empty cells (cells copied from a spreadsheet whose top-left one is empty). Empty when the
// text is blank.
std::string_view pastedTable(std::string_view text) {
    // The offsets below come from subtracting pointers, which needs `trimmed` to point into
    // `text`. A blank text therefore returns before that.
    const std::string_view trimmed = ZuvaUnicode::trimmedView(text);
    if (trimmed.empty()) return {};
    const std::size_t begin = static_cast<std::size_t>(trimmed.data() - text.data());
    std::size_t end = begin + trimmed.size();
    std::optional<std::size_t> firstTab;
    // Each newline forgets the tabs before it, so only a tab on the line where the table starts
    // counts. In "\t\nB" none is left and the table starts at B; in "\t\n\tB" it starts at offset
    // 2, which keeps one empty cell before B. decodeNext moves `at` on, hence the saved
    // `character`.
    for (std::size_t at = 0; at < begin;) {
        const std::size_t character = at;
        const char32_t c = ZuvaUnicode::decodeNext(text, at);
        if (ZuvaUnicode::isNewline(c))
            firstTab.reset();
        else if (c == U'\t' && !firstTab)
            firstTab = character;
    }
    // The end moves past each tab up to the line's end, and white space after the last tab stays
    // out. In "A\t \t \n" the end goes from 1 to 2, then to 4.
    for (std::size_t at = end; at < text.size();) {
        const char32_t c = ZuvaUnicode::decodeNext(text, at);
        if (ZuvaUnicode::isNewline(c)) break;
        if (c == U'\t') end = at;
    }
    return text.substr(firstTab.value_or(begin), end - firstTab.value_or(begin));
}

}  // namespace

SheetDataStore::SheetDataStore() : visibleRowIndices_(emptyProjection()), metadata_(emptyMetadata("Untitled")) {}

// Letters as in a spreadsheet, from a position counted from 0. There is no zero digit, hence the
// minus one at each step: 25 gives Z; 26 gives A, then 26 / 26 - 1 = 0 gives another A, so AA; 701
// gives ZZ and 702 gives AAA.
std::string SheetDataStore::columnLetter(std::size_t position) {
    std::string letters;
    std::size_t n = position;
    for (;;) {
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        if (n <= 25) break;
        n = n / 26 - 1;
    }
    return letters;
}

// A position outside the columns gives an empty identity, which tests false, as identify() relies
// on.
SheetColumnId SheetDataStore::columnId(long position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= columns_.size()) return {};
    return columns_[static_cast<std::size_t>(position)].identity;
}

// Clears the search, sort, rules and both histories but leaves visibleRowIndices_ as it is, so the
// caller has to set or rebuild the projection itself.
void SheetDataStore::resetViewState() {
    searchQuery_.clear();
    sortSpec_.reset();
    filterRules_.clear();
    undoStack_.clear();
    redoStack_.clear();
}

// Moves the large contents out and hands them back behind an untyped pointer: they are freed when
// its last holder lets go, so the caller chooses when and on which thread. Columns, metadata and
// stamps stay behind for load() and clear() to overwrite. The store gets a new cache, while a
// projection input made earlier may still hold the old one.
std::shared_ptr<void> SheetDataStore::takeContents() {
    columnBases_.clear();
    struct Contents {
        SheetRows rows;
        std::shared_ptr<const std::vector<std::uint32_t>> visible;
        std::vector<Snapshot> undo, redo;
        // Orders kept for the rows going: no later state of the store can use them.
        std::shared_ptr<SheetProjectionCache> cache;
    };
    auto taken = std::make_shared<Contents>(Contents{std::exchange(rows_, SheetRows()),
                                                     std::exchange(visibleRowIndices_, emptyProjection()),
                                                     std::exchange(undoStack_, {}), std::exchange(redoStack_, {}),
                                                     std::exchange(cache_, std::make_shared<SheetProjectionCache>())});
    return taken;
}

// Replaces the document and returns the old contents for the caller to release. `storageOrder`
// spares the pass that writes the index of every row; only its size is checked, so it has to be 0,
// 1, 2 and so on, as storageOrder() makes it. With another size, or null, the projection is
// computed here.
std::shared_ptr<void> SheetDataStore::load(LoadedSheetPayload payload,
                                           std::shared_ptr<const std::vector<std::uint32_t>> storageOrder) {
    std::shared_ptr<void> previous = takeContents();
    columns_ = std::move(payload.columns);
    // A new document: what its columns may carry is another store's.
    identify(columns_, false);
    rows_ = std::move(payload.rows);
    metadata_ = std::move(payload.metadata);
    resetViewState();
    // After columns_ is set, since one stamp is made per column, and before the projection, whose
    // input carries the stamps to the cache.
    restamp();
    // A projection still being computed for the previous document now has an old version, and
    // applyProjection() refuses it.
    ++version_;
    ++dataVersion_;
    if (storageOrder && storageOrder->size() == rows_.rowCount()) {
        visibleRowIndices_ = std::move(storageOrder);
        projectionIsStale_ = false;
    } else {
        rebuildProjection();
    }
    return previous;
}

std::shared_ptr<void> SheetDataStore::clear() {
    std::shared_ptr<void> previous = takeContents();
    columns_.clear();
    metadata_ = emptyMetadata("ZuvaTable");
    resetViewState();
    restamp();
    ++version_;
    ++dataVersion_;
    // takeContents() left an empty projection, which is the right one for no rows, so nothing
    // needs computing.
    projectionIsStale_ = false;
    return previous;
}

// Sizes out of range are clamped, not refused: 0 columns and 20000 rows give 1 column and 10000
// rows. The columns need no identity here because load() gives each a fresh one. The contents
// load() returns are dropped at once.
void SheetDataStore::createBlankSheet(int columnCount, int rowCount, const std::string& title) {
    const std::size_t width = static_cast<std::size_t>(std::clamp(columnCount, 1, 64));
    const std::size_t height = static_cast<std::size_t>(std::clamp(rowCount, 1, 10000));
    LoadedSheetPayload payload;
    for (std::size_t i = 0; i < width; ++i) payload.columns.push_back({i, columnLetter(i), SheetColumnType::text});
    SheetRowsBuilder builder(width);
    for (std::size_t r = 0; r < height; ++r) builder.endRow();
    payload.rows = builder.finish();
    payload.metadata = emptyMetadata(title);
    load(std::move(payload));
}

// Returns false for blank text or text without records. The store is changed only by the load() at
// the end, so until then a failure or a stop leaves the open document as it was.
bool SheetDataStore::loadDelimitedText(std::string_view text, const std::string& title, SheetReadProgress* progress) {
    const std::string_view table = pastedTable(text);
    if (table.empty()) return false;
    const double start = ZuvaClock::monotonicSeconds();
    const SheetDelimiterKind delimiter = DialectDetector::detectDelimiter(table, "csv");
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(table, delimiter, progress);
    if (records.empty() || records.fieldCount(0) == 0) return false;

    const std::size_t width = records.maxFieldCount();
    std::vector<std::string> headers;
    headers.reserve(width);
    SheetRows rows;
    // A single record is taken as data, not as a header: pasting "1\t2" gives columns A and B and
    // one row.
    if (records.size() == 1) {
        for (std::size_t i = 0; i < width; ++i) headers.push_back(columnLetter(i));
        rows = records.rows(0, width, progress);
    } else {
        // The width is that of the widest record, so a short or blank header is filled up with
        // letters by position: a header of only "Name" over rows of three fields gives Name, B, C.
        for (std::size_t i = 0; i < width; ++i) {
            const std::string_view header =
                i < records.fieldCount(0) ? ZuvaUnicode::trimmedView(records.field(0, i)) : std::string_view{};
            headers.push_back(header.empty() ? columnLetter(i) : std::string(header));
        }
        rows = records.rows(1, width, progress);
    }

    if (progress) progress->stopIfCancelled();
    LoadedSheetPayload payload;
    payload.columns = DialectDetector::inferColumnTypes(headers, rows, DialectDetector::inferenceSampleRows);
    payload.rows = std::move(rows);
    payload.metadata = emptyMetadata(title);
    payload.metadata.format = delimiter == SheetDelimiterKind::tab ? SheetFormatKind::tsv : SheetFormatKind::csv;
    payload.metadata.delimiter = delimiter;
    payload.metadata.fileSizeBytes = static_cast<std::int64_t>(text.size());
    payload.metadata.loadDurationMs = (ZuvaClock::monotonicSeconds() - start) * 1000.0;
    payload.metadata.isDirty = true;
    load(std::move(payload));
    return true;
}

// Only version_ goes up, not dataVersion_, as the rows are the same. The new version also turns
// away a projection still being computed for the earlier query. No undo step is made.
void SheetDataStore::setSearchQuery(std::string query, Projection timing) {
    searchQuery_ = std::move(query);
    ++version_;
    reproject(timing);
}

void SheetDataStore::setFilterRules(std::vector<SheetFilterRule> rules, Projection timing) {
    filterRules_ = std::move(rules);
    ++version_;
    reproject(timing);
}

// Repeated calls on one column go from ascending to descending to no sort. Another column starts
// at ascending, whatever the direction was before.
std::optional<SheetSortSpec> SheetDataStore::toggledSort(const std::optional<SheetSortSpec>& sort,
                                                         SheetColumnId column) {
    if (!sort || sort->column != column) return SheetSortSpec{column, true};
    if (sort->ascending) return SheetSortSpec{column, false};
    return std::nullopt;
}

// Takes no timing: the projection is computed before this returns, whatever the number of rows.
void SheetDataStore::toggleSort(SheetColumnId column) {
    sortSpec_ = toggledSort(sortSpec_, column);
    ++version_;
    rebuildProjection();
}

void SheetDataStore::rebuildProjection() {
    visibleRowIndices_ = computeProjection(projectionInput());
    projectionIsStale_ = false;
    dropUsedBases();
}

// A basis carries the rows of an earlier state. Once the cache holds the order for the column's
// present stamp there is nothing left to patch, so the basis is let go.
void SheetDataStore::dropUsedBases() {
    for (std::size_t column = 0; column < columnBases_.size() && column < columnStamps_.size(); ++column)
        if (columnBases_[column] && cache_->holdsOrder(columnStamps_[column])) columnBases_[column].reset();
}

// Works out, for each present column, an earlier state whose order could be patched into the new
// one: its stamp, its rows, the row change since and the rows touched. Call it when columns_,
// rows_, columnStamps_ and sortSpec_ already hold the new state; the `before` arguments describe
// the state just left. An unrelated change leaves every column without a basis.
void SheetDataStore::rebase(const std::vector<SheetColumnSchema>& beforeColumns, const SheetRows& beforeRows,
                            const std::vector<std::uint64_t>& beforeStamps, const Bases& beforeBases,
                            const SheetRowChange& change, const std::optional<std::vector<std::uint32_t>>& touched) {
    // Built apart and assigned at the end, because callers pass columnBases_ itself as
    // `beforeBases`, and it is read throughout the loop.
    Bases bases(columns_.size());
    const bool sameIndices = change.removed.empty() && change.inserted.empty();
    for (std::size_t column = 0; column < columns_.size() && !change.unrelated; ++column) {
        // Asked backwards, from the present columns to the earlier ones, so a column that moved
        // still finds its earlier stamp. A new column finds none and gets no basis.
        const auto was = followedColumn(columns_, static_cast<int>(column), beforeColumns);
        if (!was || static_cast<std::size_t>(*was) >= beforeStamps.size()) continue;
        const auto earlier = static_cast<std::size_t>(*was);
        const std::shared_ptr<const SheetColumnBasis> older =
            earlier < beforeBases.size() ? beforeBases[earlier] : nullptr;
        if (columnStamps_[column] == beforeStamps[earlier]) {  // the same cells: what they could be patched from
            bases[column] = older;
            continue;
        }
        const bool sorted = sortSpec_ && sortSpec_->column == columns_[column].identity;
        const std::uint64_t stamp = beforeStamps[earlier];
        // Without an order of the state just left, an older state's order may be patched through both changes.
        if (older && !cache_->holdsOrder(stamp) && (sorted || cache_->holdsOrder(older->stamp))) {
            const bool olderSameIndices = older->change.removed.empty() && older->change.inserted.empty();
            // This change moves no row, so the older change still describes the indices and only
            // the touched rows add up: {2, 7} and {3, 7} give {2, 3, 7}. Both lists have to be
            // ascending for set_union. When either is not given, the joined one is left unset too.
            if (sameIndices) {
                std::optional<std::vector<std::uint32_t>> both;
                if (older->touched && touched) {
                    both.emplace();
                    std::set_union(older->touched->begin(), older->touched->end(), touched->begin(), touched->end(),
                                   std::back_inserter(*both));
                }
                bases[column] = std::make_shared<const SheetColumnBasis>(
                    SheetColumnBasis{older->stamp, older->rows, older->column, older->change, std::move(both)});
                continue;
            }
            // The reverse case: the older change moved no row, so the present change alone
            // describes the indices. The older touched rows are numbered as before this change, so
            // they are not passed on. Two changes that both move rows are not joined, and go on to
            // the test below.
            if (olderSameIndices && !older->change.unrelated) {
                bases[column] = std::make_shared<const SheetColumnBasis>(
                    SheetColumnBasis{older->stamp, older->rows, older->column, change, std::nullopt});
                continue;
            }
        }
        // A basis on the state just left is kept only where it can pay: the column is the sorted
        // one, or its order is in the cache.
        if (sorted || cache_->holdsOrder(stamp))
            bases[column] =
                std::make_shared<const SheetColumnBasis>(SheetColumnBasis{stamp, beforeRows, earlier, change, touched});
    }
    columnBases_ = std::move(bases);
}

// Gives every column a new stamp, so no cached order matches any of them. Needed whenever rows
// come or go, since an order lists every row.
void SheetDataStore::restamp() {
    rowsStamp_ = SheetProjectionCache::newStamp();
    columnStamps_.resize(columns_.size());
    for (auto& stamp : columnStamps_) stamp = SheetProjectionCache::newStamp();
}

// For a change within one column: the other columns keep their stamps, and with them their cached
// orders. The resize makes room for a column just appended, so columns_ has to be up to date
// first.
void SheetDataStore::restampColumn(std::size_t column) {
    rowsStamp_ = SheetProjectionCache::newStamp();
    columnStamps_.resize(columns_.size());
    if (column < columnStamps_.size()) columnStamps_[column] = SheetProjectionCache::newStamp();
}

// Starts with new stamps for all, then gives the old stamp back to each column that still shares
// its cells with the column at the same position before. Inserted or removed rows rule this out,
// since the indices in the old orders would no longer fit.
void SheetDataStore::restampReplaced(const std::vector<SheetColumnSchema>& beforeColumns, const SheetRows& before,
                                     const SheetRowChange& change) {
    // Copied first, because restamp() overwrites the stamps.
    const std::vector<std::uint64_t> kept = columnStamps_;
    restamp();
    if (change.unrelated || !change.removed.empty() || !change.inserted.empty()) return;
    for (std::size_t column = 0; column < columns_.size() && column < beforeColumns.size(); ++column)
        if (column < kept.size() && rows_.sharesColumn(before, column)) columnStamps_[column] = kept[column];
}

std::shared_ptr<const std::vector<std::uint32_t>> SheetDataStore::storageOrder(std::size_t rowCount) {
    auto order = std::make_shared<std::vector<std::uint32_t>>(rowCount);
    std::iota(order->begin(), order->end(), 0u);
    return order;
}

// Decides between computing now and leaving the work for applyProjection(). It computes now when
// asked to, when the sheet has at most immediateProjectionRows rows, or when nothing narrows or
// sorts and a provisional order would itself cost a pass over the rows. Otherwise the projection
// is marked stale and the user goes on seeing the previous rows, carried through `change`.
void SheetDataStore::reproject(Projection timing, const SheetRowChange& change) {
    const bool narrowsOrOrders = !ZuvaUnicode::trimmedView(searchQuery_).empty() || !filterRules_.empty() || sortSpec_;
    // Even every row in storage order is an index per row to write: millions of them are left to the worker too
    // when the order meanwhile costs nothing (rows from elsewhere show none; rows that all keep their index keep it).
    const bool provisionalIsFree = change.unrelated || change.keepsEveryIndex(rows_.rowCount());
    if (timing == Projection::now || (!narrowsOrOrders && !provisionalIsFree) ||
        rows_.rowCount() <= immediateProjectionRows) {
        rebuildProjection();
        return;
    }
    projectionIsStale_ = true;
    // Every row the user sees keeps its index: the order stays as it is, shared (no pass over a million indices).
    if (change.keepsEveryIndex(rows_.rowCount())) return;
    visibleRowIndices_ = std::make_shared<const std::vector<std::uint32_t>>(change.follow(*visibleRowIndices_));
}

// Carries version_ along, which applyProjection() later compares, and the cache itself rather than
// a copy, so orders found or kept there are shared with this store.
SheetProjectionInput SheetDataStore::projectionInput() const {
    return {columns_, rows_,      searchQuery_,  filterRules_, sortSpec_, version_,
            cache_,   rowsStamp_, columnStamps_, columnBases_, nullptr};
}

SheetStoreSnapshot SheetDataStore::snapshot() const {
    return {columns_, rows_, visibleRowIndices_, dataVersion_};
}

// Reads nothing but its input, so it needs no state of the store while it runs.
std::shared_ptr<const std::vector<std::uint32_t>> SheetDataStore::computeProjection(const SheetProjectionInput& input) {
    return SheetProjection::project(input, SheetProjection::partsFor(input.rows.rowCount()));
}

// Takes a projection only if nothing raised version_ since its input was made; otherwise returns
// false and changes nothing. The search, rules and sort come from the input too, since it may have
// been given others than the store's, and they have to match the rows shown. Raising version_
// afterwards refuses a second result made from the same version.
bool SheetDataStore::applyProjection(const SheetProjectionInput& input,
                                     std::shared_ptr<const std::vector<std::uint32_t>> visible) {
    if (input.storeVersion != version_) return false;
    searchQuery_ = input.searchQuery;
    filterRules_ = input.filterRules;
    sortSpec_ = input.sortSpec;
    visibleRowIndices_ = std::move(visible);
    projectionIsStale_ = false;
    ++version_;
    dropUsedBases();
    return true;
}

// Goes from the visible row through the projection to the storage row. A position out of range
// gives an empty text, which the caller cannot tell from an empty cell.
std::string_view SheetDataStore::value(long visibleRow, long column) const {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (visibleRow < 0 || static_cast<std::size_t>(visibleRow) >= visible.size()) return {};
    const std::uint32_t row = visible[static_cast<std::size_t>(visibleRow)];
    if (column < 0 || row >= rows_.rowCount() || static_cast<std::size_t>(column) >= rows_.columnCount()) return {};
    return rows_.cell(row, static_cast<std::size_t>(column));
}

std::vector<std::string> SheetDataStore::visibleRow(long at) const {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (at < 0 || static_cast<std::size_t>(at) >= visible.size()) return {};
    return rows_.row(visible[static_cast<std::size_t>(at)]).strings();
}

SheetRows SheetDataStore::allVisibleRows() const {
    return snapshot().visibleRows();
}

// None while the projection is stale: a provisional order must not be kept in the history as the
// true result for this search and sort.
std::optional<SheetDataStore::ShownProjection> SheetDataStore::shownProjection() const {
    if (projectionIsStale_) return std::nullopt;
    return ShownProjection{visibleRowIndices_, searchQuery_, filterRules_, sortSpec_};
}

// Only the newest keptProjections entries keep their list of indices; older ones compute it again
// when restored. With a limit of 2, a history of 5 loses those at 0, 1 and 2. Adding on the left
// side avoids an unsigned underflow for a short history.
void SheetDataStore::keepNewestProjections(std::vector<Snapshot>& history) {
    for (std::size_t i = 0; i + keptProjections < history.size(); ++i) history[i].shown.reset();
}

// Call it before touching columns_ or rows_, as it stores them as they are. `rowChange` describes
// the step from this state to the next one. A new change also ends what could be redone.
void SheetDataStore::pushUndoSnapshot(SheetRowChange rowChange, bool isCellEdit) {
    // Every change of the rows or columns (other than a new document) starts here.
    ++version_;
    ++dataVersion_;
    // A cell edit keeps the projection: its undo has none to bring back.
    undoStack_.push_back({columns_, rows_, isCellEdit, isCellEdit ? std::nullopt : shownProjection(),
                          std::move(rowChange), rowsStamp_, columnStamps_});
    if (undoStack_.size() > maxUndoDepth) undoStack_.erase(undoStack_.begin());
    keepNewestProjections(undoStack_);
    redoStack_.clear();
}

// Leaves the projection alone: the edited row stays where the user sees it, even if it no longer
// fits the search, rules or sort, until the next projection. Positions out of range are ignored.
void SheetDataStore::updateCell(long visibleRow, long column, std::string_view newValue) {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (visibleRow < 0 || static_cast<std::size_t>(visibleRow) >= visible.size()) return;
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return;
    const std::size_t row = visible[static_cast<std::size_t>(visibleRow)];
    if (row >= rows_.rowCount() || static_cast<std::size_t>(column) >= rows_.columnCount()) return;
    // Text that differs only in its Unicode form makes no undo step and does not mark the document
    // dirty.
    if (canonicallyEqual(rows_.cell(row, static_cast<std::size_t>(column)), newValue)) return;
    pushUndoSnapshot(SheetRowChange::sameRows(), true);
    rows_.setCell(row, static_cast<std::size_t>(column), newValue);
    restampColumn(static_cast<std::size_t>(column));
    const Snapshot& before = undoStack_.back();
    rebase(before.columns, before.rows, before.columnStamps, columnBases_, before.rowChange,
           std::vector<std::uint32_t>{static_cast<std::uint32_t>(row)});
    metadata_.isDirty = true;
}

void SheetDataStore::appendEmptyRow(Projection timing) {
    pushUndoSnapshot(SheetRowChange::inserting({rows_.rowCount()}));
    const std::vector<std::string_view> empty(rows_.columnCount());
    rows_.appendRow(std::span<const std::string_view>(empty));
    restamp();
    // An empty list of touched rows says that no existing cell was rewritten, which is more than
    // leaving it unset, as replaceDataset() does.
    rebase(undoStack_.back().columns, undoStack_.back().rows, undoStack_.back().columnStamps, columnBases_,
           undoStack_.back().rowChange, std::vector<std::uint32_t>{});
    metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
}

// The cells of the other columns do not change, so they keep their stamps and bases, and rebase()
// is not needed. A name that is missing or blank becomes the letter of the position.
void SheetDataStore::appendColumn(std::optional<std::string> named, Projection timing) {
    pushUndoSnapshot(SheetRowChange::sameRows());
    const std::size_t position = columns_.size();
    std::string name = named ? ZuvaUnicode::trimmed(*named) : std::string();
    if (name.empty()) name = columnLetter(position);
    columns_.push_back({position, std::move(name), SheetColumnType::text, SheetColumnId::fresh()});
    // The rows may already be wider than the columns, and then the new column takes over cells
    // that exist.
    if (rows_.columnCount() < columns_.size()) rows_.insertColumn(rows_.columnCount());
    restampColumn(position);
    metadata_.isDirty = true;
    reproject(timing);
}

void SheetDataStore::deleteVisibleRow(long at, Projection timing) {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (at < 0 || static_cast<std::size_t>(at) >= visible.size()) return;
    // The storage index is read before the row goes; the change and removeRow() both count in
    // storage rows, not in visible ones.
    const std::size_t row = visible[static_cast<std::size_t>(at)];
    if (row >= rows_.rowCount()) return;
    pushUndoSnapshot(SheetRowChange::removing({row}));
    rows_.removeRow(row);
    restamp();
    rebase(undoStack_.back().columns, undoStack_.back().rows, undoStack_.back().columnStamps, columnBases_,
           undoStack_.back().rowChange, std::vector<std::uint32_t>{});
    metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
}

// Makes the identities unique. With `keepGiven`, a column keeps the one it came with unless an
// earlier column in the list has it already: of two equal ones the first stays and the second gets
// a fresh one.
void SheetDataStore::identify(std::vector<SheetColumnSchema>& columns, bool keepGiven) {
    std::vector<std::uint64_t> taken;
    taken.reserve(columns.size());
    for (SheetColumnSchema& column : columns) {
        const bool given =
            keepGiven && column.identity && std::find(taken.begin(), taken.end(), column.identity.value) == taken.end();
        if (!given) column.identity = SheetColumnId::fresh();
        taken.push_back(column.identity.value);
    }
}

std::optional<int> SheetDataStore::followedColumn(const std::vector<SheetColumnSchema>& before, int index,
                                                  const std::vector<SheetColumnSchema>& after) {
    if (index < 0 || static_cast<std::size_t>(index) >= before.size()) return std::nullopt;
    const auto position = positionOfColumn(after, before[static_cast<std::size_t>(index)].identity);
    if (!position) return std::nullopt;
    return static_cast<int>(*position);
}

// With a, b, a now and a, a, a coming in, the first two take the identities of the first and third
// columns, and the last stays empty. Identities the incoming columns brought are discarded. The
// count goes down only on columns of the same name, as the name is tested first.
std::vector<SheetColumnSchema> SheetDataStore::identifiedByName(const std::vector<SheetColumnSchema>& current,
                                                                std::vector<SheetColumnSchema> incoming) {
    // The n-th column of a name stands for the n-th column of that name, so repeated names keep apart.
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        const std::string& name = incoming[i].name;
        const auto named = [&](const SheetColumnSchema& column) { return column.name == name; };
        auto occurrence = std::count_if(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(i), named);
        incoming[i].identity = {};
        for (const SheetColumnSchema& column : current)
            if (named(column) && occurrence-- == 0) {
                incoming[i].identity = column.identity;
                break;
            }
    }
    return incoming;
}

// Judged against columns_, so call it once the new columns are in place. What is taken out is
// returned, so the caller can report or restore it; the remaining rules keep their order.
SheetDroppedView SheetDataStore::dropViewOfGoneColumns() {
    const auto gone = [&](SheetColumnId column) { return !positionOfColumn(columns_, column); };
    SheetDroppedView dropped;
    std::vector<SheetFilterRule> kept;
    for (SheetFilterRule& rule : filterRules_)
        (gone(rule.column) ? dropped.filterRules : kept).push_back(std::move(rule));
    filterRules_ = std::move(kept);
    if (sortSpec_ && gone(sortSpec_->column)) dropped.sortSpec = std::exchange(sortSpec_, std::nullopt);
    return dropped;
}

// Rules and sort follow the identities of the incoming columns, so a column that arrives without
// one loses them.
SheetDroppedView SheetDataStore::replaceDataset(std::vector<SheetColumnSchema> columns, SheetRows rows, bool markDirty,
                                                Projection timing, SheetRowChange change) {
    pushUndoSnapshot(std::move(change));
    identify(columns, true);
    const std::vector<SheetColumnSchema> before = std::exchange(columns_, std::move(columns));
    const SheetRows beforeRows = std::exchange(rows_, std::move(rows));
    restampReplaced(before, beforeRows, undoStack_.back().rowChange);
    // Before rebase(), which looks at sortSpec_ to decide which column deserves a basis.
    SheetDroppedView dropped = dropViewOfGoneColumns();
    rebase(before, beforeRows, undoStack_.back().columnStamps, columnBases_, undoStack_.back().rowChange, std::nullopt);
    if (markDirty) metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
    return dropped;
}

// Serves undo and redo alike: the present state moves onto `to`, and the newest state of `from`
// takes its place. The search, rules and sort stay those of the moment, apart from what refers to
// columns that are gone.
bool SheetDataStore::restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to, Projection timing,
                             Restored* restored) {
    if (from.empty()) return false;
    Snapshot taken = std::move(from.back());
    from.pop_back();
    const bool isCellEdit = taken.isCellEdit;
    // The stored change led from the restored state to the present one, so it is reversed here:
    // `to.back().rowChange` then describes the step being made, which rebase() and reproject()
    // need.
    to.push_back({std::move(columns_), std::move(rows_), isCellEdit, isCellEdit ? std::nullopt : shownProjection(),
                  taken.rowChange.reversed(), rowsStamp_, std::move(columnStamps_)});
    keepNewestProjections(to);
    columns_ = std::move(taken.columns);
    rows_ = std::move(taken.rows);
    // The old stamps return with the old cells, so orders still in the cache under them fit again
    // at once.
    rowsStamp_ = taken.rowsStamp;
    columnStamps_ = std::move(taken.columnStamps);
    SheetDroppedView dropped = dropViewOfGoneColumns();
    rebase(to.back().columns, to.back().rows, to.back().columnStamps, columnBases_, to.back().rowChange, std::nullopt);
    if (restored) *restored = {std::move(dropped), taken.rowChange.unrelated, to.back().rowChange};
    ++version_;
    ++dataVersion_;
    // A cell edit left the projection alone; taking it back or again does too.
    if (isCellEdit) return true;
    // The saved projection is used again only if it was made for the search, rules and sort in
    // force now; otherwise it would show rows of another view.
    const auto& shown = taken.shown;
    if (shown && shown->searchQuery == searchQuery_ && shown->filterRules == filterRules_ &&
        shown->sortSpec == sortSpec_) {
        visibleRowIndices_ = shown->visible;
        projectionIsStale_ = false;
        return true;
    }
    reproject(timing, to.back().rowChange);
    return true;
}

bool SheetDataStore::undo(Projection timing, Restored* restored) {
    return restore(undoStack_, redoStack_, timing, restored);
}

bool SheetDataStore::redo(Projection timing, Restored* restored) {
    return restore(redoStack_, undoStack_, timing, restored);
}

SheetQuickColumnSummary SheetDataStore::quickColumnSummary(long columnIndex) const {
    return quickColumnSummary(snapshot(), columnIndex);
}

// Summarizes the visible rows of one column: `count` includes empty cells, `nonEmpty` leaves out
// blank ones, and the sum, average, minimum and maximum are set only if some cell reads as a
// number. Throws when cancelled.
SheetQuickColumnSummary SheetDataStore::quickColumnSummary(const SheetStoreSnapshot& snapshot, long columnIndex,
                                                           const ZuvaCancellationToken* cancel) {
    SheetQuickColumnSummary summary;
    const std::size_t visibleCount = snapshot.visibleRowCount();
    if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= snapshot.columns.size() || visibleCount == 0)
        return summary;
    const std::size_t column = static_cast<std::size_t>(columnIndex);
    summary.count = visibleCount;
    if (column >= snapshot.rows.columnCount()) return summary;

    // Blocks of a fixed size, summed in order: the same result on any number of threads (and, for a sheet of
    // one block, the plain running sum).
    struct Part {
        std::size_t nonEmpty = 0, numeric = 0;
        double sum = 0, low = 0, high = 0;
    };
    // The sum of doubles depends on the order of adding, so the blocks must not depend on the
    // number of threads. 40000 rows make (40000 + 16383) / 16384 = 3 blocks. Each block writes
    // only its own Part, so no lock is needed.
    constexpr std::size_t blockRows = 16384;
    const std::size_t blocks = (visibleCount + blockRows - 1) / blockRows;
    std::vector<Part> parts(blocks);
    ZuvaParallel::forRanges(blocks, 1, [&](std::size_t, std::size_t firstBlock, std::size_t endBlock) {
        for (std::size_t b = firstBlock; b < endBlock && !ZuvaCancellationToken::cancelled(cancel); ++b) {
            Part& part = parts[b];
            snapshot.forEachVisibleRow(b * blockRows, (b + 1) * blockRows, [&](std::size_t, const SheetRowView& row) {
                const std::string_view trimmed = ZuvaUnicode::trimmedView(row[column]);
                if (trimmed.empty()) return true;
                ++part.nonEmpty;
                const auto number = DialectDetector::parseNumericValue(trimmed);
                if (!number) return true;
                // The first number sets both ends. Starting from the zeros of Part, the numbers 5
                // and 8 would give a minimum of 0.
                if (part.numeric == 0) part.low = part.high = *number;
                part.low = std::min(part.low, *number);
                part.high = std::max(part.high, *number);
                part.sum += *number;
                ++part.numeric;
                return true;
            });
        }
    });
    // A cancelled run leaves some parts unfilled, so it has to end here, before they are added up
    // as if complete.
    throwIfCancelled(cancel);
    std::size_t numeric = 0;
    double sum = 0, low = 0, high = 0;
    for (const Part& part : parts) {
        summary.nonEmpty += part.nonEmpty;
        // A block without numbers still has zeros as its low and high, which must not enter the
        // minimum and maximum.
        if (part.numeric == 0) continue;
        low = numeric == 0 ? part.low : std::min(low, part.low);
        high = numeric == 0 ? part.high : std::max(high, part.high);
        sum += part.sum;
        numeric += part.numeric;
    }
    if (numeric > 0) {
        summary.sum = sum;
        summary.avg = sum / static_cast<double>(numeric);
        summary.min = low;
        summary.max = high;
    }
    return summary;
}

}  // namespace zuva
