#include "core/store/SheetDataStore.h"

#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "core/read/DialectDetector.h"
#include "core/read/TabularFileReader.h"
#include "core/store/SheetTextMatcher.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/utext.h>
#include <utility>

namespace zuva {
namespace {

std::shared_ptr<const std::vector<std::uint32_t>> emptyProjection() {
    return std::make_shared<const std::vector<std::uint32_t>>();
}

SheetDocumentMetadata emptyMetadata(std::string title) {
    SheetDocumentMetadata metadata;
    metadata.title = std::move(title);
    return metadata;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return ZuvaUnicode::nfc(a) == ZuvaUnicode::nfc(b);
}

// One filter rule prepared for testing many rows.
class PreparedRule {
public:
    explicit PreparedRule(const SheetFilterRule& rule)
        : op_(rule.op), column_(rule.columnIndex),
          matcher_(rule.op == SheetFilterOperator::equals ? ZuvaUnicode::trimmedView(rule.value)
                                                          : std::string_view(rule.value)),
          valueIsEmpty_(rule.value.empty()) {
        if (op_ == SheetFilterOperator::greaterThan || op_ == SheetFilterOperator::lessThan)
            number_ = DialectDetector::parseNumericValue(ZuvaUnicode::trimmedView(rule.value));
        if (op_ == SheetFilterOperator::regex && !valueIsEmpty_) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError;
            const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(rule.value);
            pattern_.reset(icu::RegexPattern::compile(pattern, 0, parseError, status));
            if (U_FAILURE(status)) pattern_.reset();
            if (pattern_) {
                status = U_ZERO_ERROR;
                regexMatcher_.reset(pattern_->matcher(status));
                if (U_FAILURE(status)) regexMatcher_.reset();
            }
        }
    }

    bool passes(const SheetRowView& row) {
        if (column_ < 0 || static_cast<std::size_t>(column_) >= row.size()) return true;
        const std::string_view cell = row[static_cast<std::size_t>(column_)];
        switch (op_) {
            case SheetFilterOperator::contains: return valueIsEmpty_ || matcher_.containedIn(cell);
            case SheetFilterOperator::equals: return matcher_.equals(ZuvaUnicode::trimmedView(cell));
            case SheetFilterOperator::notEmpty: return !ZuvaUnicode::trimmedView(cell).empty();
            case SheetFilterOperator::isEmpty: return ZuvaUnicode::trimmedView(cell).empty();
            case SheetFilterOperator::greaterThan:
            case SheetFilterOperator::lessThan: {
                if (!number_) return false;
                const auto value = DialectDetector::parseNumericValue(ZuvaUnicode::trimmedView(cell));
                if (!value) return false;
                return op_ == SheetFilterOperator::greaterThan ? *value > *number_ : *value < *number_;
            }
            case SheetFilterOperator::regex: return valueIsEmpty_ || matches(cell);
        }
        return true;
    }

private:
    bool matches(std::string_view cell) {
        if (!regexMatcher_) return false;  // an invalid pattern matches nothing
        UErrorCode status = U_ZERO_ERROR;
        text_.reset(utext_openUTF8(text_.release(), cell.data(), static_cast<int64_t>(cell.size()), &status));
        if (U_FAILURE(status)) return false;
        regexMatcher_->reset(text_.get());
        const bool found = regexMatcher_->find(status);
        return U_SUCCESS(status) && found;
    }

    SheetFilterOperator op_;
    int column_;
    SheetTextMatcher matcher_;
    bool valueIsEmpty_;
    std::optional<double> number_;
    std::unique_ptr<icu::RegexPattern> pattern_;
    std::unique_ptr<icu::RegexMatcher> regexMatcher_;
    struct UTextCloser {
        void operator()(UText* text) const { utext_close(text); }
    };
    std::unique_ptr<UText, UTextCloser> text_;
};

// Finder-like order: case-insensitive, digit runs by value, the user's locale.
std::unique_ptr<icu::Collator> standardCollator() {
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    if (collator) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

// Rows in the order of their cells read as numbers; the cells that are no number follow in plain text
// order, in both directions. Ties keep storage order.
std::vector<std::uint32_t> numericOrder(const SheetRows& rows, std::vector<std::uint32_t> kept, std::size_t column,
                                        bool ascending) {
    struct NumberKey {
        double number;
        std::uint32_t row;
    };
    struct TextKey {
        std::string_view text;
        std::uint32_t row;
    };
    const auto cellOf = [&](std::uint32_t row) { return rows.cell(row, column); };
    std::vector<std::optional<double>> parsed(kept.size());
    ZuvaParallel::forRanges(kept.size(), 16384, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) parsed[i] = DialectDetector::parseNumericValue(cellOf(kept[i]));
    });
    std::vector<NumberKey> numbers;
    std::vector<TextKey> texts;
    numbers.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (parsed[i])
            numbers.push_back({*parsed[i], kept[i]});
        else
            texts.push_back({cellOf(kept[i]), kept[i]});
    }
    // Rows arrive in storage order, so breaking ties by row index gives the stable order.
    if (ascending) {
        std::sort(numbers.begin(), numbers.end(), [](const NumberKey& a, const NumberKey& b) {
            return a.number < b.number || (a.number == b.number && a.row < b.row);
        });
        std::sort(texts.begin(), texts.end(), [](const TextKey& a, const TextKey& b) {
            const int order = a.text.compare(b.text);
            return order < 0 || (order == 0 && a.row < b.row);
        });
    } else {
        std::sort(numbers.begin(), numbers.end(), [](const NumberKey& a, const NumberKey& b) {
            return a.number > b.number || (a.number == b.number && a.row < b.row);
        });
        std::sort(texts.begin(), texts.end(), [](const TextKey& a, const TextKey& b) {
            const int order = a.text.compare(b.text);
            return order > 0 || (order == 0 && a.row < b.row);
        });
    }
    std::size_t at = 0;
    for (const auto& key : numbers) kept[at++] = key.row;
    for (const auto& key : texts) kept[at++] = key.row;
    return kept;
}

// Collation sort keys of the kept rows' cells, made in parallel: each part's keys in one buffer, each
// position naming its part and its span there.
class CollationKeys {
public:
    // False when no collator could be made; the keys are then missing.
    bool make(const SheetRows& rows, const std::vector<std::uint32_t>& kept, std::size_t column) {
        partKeys_.assign(ZuvaParallel::threadCount(), {});
        spans_.assign(kept.size(), {});
        parts_.assign(kept.size(), 0);
        bool collatorMissing = false;
        ZuvaParallel::forRanges(kept.size(), 8192, [&](std::size_t part, std::size_t begin, std::size_t end) {
            const auto collator = standardCollator();
            if (!collator) {
                collatorMissing = true;
                return;
            }
            std::string& keys = partKeys_[part];
            keys.reserve((end - begin) * 24);
            std::vector<uint8_t> buffer(256);
            for (std::size_t i = begin; i < end; ++i) {
                const icu::UnicodeString cell = icu::UnicodeString::fromUTF8(rows.cell(kept[i], column));
                int32_t length = collator->getSortKey(cell, buffer.data(), static_cast<int32_t>(buffer.size()));
                if (length > static_cast<int32_t>(buffer.size())) {
                    buffer.resize(static_cast<std::size_t>(length));
                    length = collator->getSortKey(cell, buffer.data(), length);
                }
                spans_[i] = {static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(length)};
                parts_[i] = static_cast<std::uint8_t>(part);
                keys.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
            }
        });
        return !collatorMissing;
    }

    std::string_view key(std::uint32_t position) const {
        return std::string_view(partKeys_[parts_[position]]).substr(spans_[position].first, spans_[position].second);
    }

private:
    std::vector<std::string> partKeys_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // part-local offset, length
    std::vector<std::uint8_t> parts_;
};

// Rows in text order through the collator; ties keep storage order. Without a collator nothing moves.
std::vector<std::uint32_t> collatedOrder(const SheetRows& rows, std::vector<std::uint32_t> kept, std::size_t column,
                                         bool ascending) {
    CollationKeys keys;
    if (!keys.make(rows, kept, column)) return kept;
    std::vector<std::uint32_t> order(kept.size());
    std::iota(order.begin(), order.end(), 0u);
    // Positions follow storage order, so breaking ties by position gives the stable order.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int comparison = keys.key(a).compare(keys.key(b));
        return (ascending ? comparison < 0 : comparison > 0) || (comparison == 0 && a < b);
    });
    std::vector<std::uint32_t> result(kept.size());
    for (std::size_t i = 0; i < order.size(); ++i) result[i] = kept[order[i]];
    return result;
}

}  // namespace

SheetDataStore::SheetDataStore() : visibleRowIndices_(emptyProjection()), metadata_(emptyMetadata("Untitled")) {}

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

void SheetDataStore::resetViewState() {
    searchQuery_.clear();
    sortSpec_.reset();
    filterRules_.clear();
    undoStack_.clear();
    redoStack_.clear();
}

std::shared_ptr<void> SheetDataStore::takeContents() {
    struct Contents {
        SheetRows rows;
        std::shared_ptr<const std::vector<std::uint32_t>> visible;
        std::vector<Snapshot> undo, redo;
    };
    auto taken = std::make_shared<Contents>(Contents{std::exchange(rows_, SheetRows()),
                                                     std::exchange(visibleRowIndices_, emptyProjection()),
                                                     std::exchange(undoStack_, {}), std::exchange(redoStack_, {})});
    return taken;
}

std::shared_ptr<void> SheetDataStore::load(LoadedSheetPayload payload,
                                           std::shared_ptr<const std::vector<std::uint32_t>> storageOrder) {
    std::shared_ptr<void> previous = takeContents();
    columns_ = std::move(payload.columns);
    rows_ = std::move(payload.rows);
    metadata_ = std::move(payload.metadata);
    resetViewState();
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
    ++version_;
    ++dataVersion_;
    projectionIsStale_ = false;
    return previous;
}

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

bool SheetDataStore::loadDelimitedText(std::string_view text, const std::string& title) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(text);
    if (trimmed.empty()) return false;
    const double start = ZuvaClock::monotonicSeconds();
    const SheetDelimiterKind delimiter = DialectDetector::detectDelimiter(trimmed, "csv");
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(trimmed, delimiter);
    if (records.empty() || records.fieldCount(0) == 0) return false;

    const std::size_t width = records.maxFieldCount();
    std::vector<std::string> headers;
    headers.reserve(width);
    SheetRows rows;
    if (records.size() == 1) {
        for (std::size_t i = 0; i < width; ++i) headers.push_back(columnLetter(i));
        rows = records.rows(0, width);
    } else {
        for (std::size_t i = 0; i < width; ++i) {
            const std::string_view header =
                i < records.fieldCount(0) ? ZuvaUnicode::trimmedView(records.field(0, i)) : std::string_view{};
            headers.push_back(header.empty() ? columnLetter(i) : std::string(header));
        }
        rows = records.rows(1, width);
    }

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

std::optional<SheetSortSpec> SheetDataStore::toggledSort(const std::optional<SheetSortSpec>& sort, int columnIndex) {
    if (!sort || sort->columnIndex != columnIndex) return SheetSortSpec{columnIndex, true};
    if (sort->ascending) return SheetSortSpec{columnIndex, false};
    return std::nullopt;
}

void SheetDataStore::toggleSort(int columnIndex) {
    sortSpec_ = toggledSort(sortSpec_, columnIndex);
    ++version_;
    rebuildProjection();
}

namespace {

std::vector<std::uint32_t> sortedIndices(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                         std::vector<std::uint32_t> kept, const SheetSortSpec& spec) {
    const std::size_t column = static_cast<std::size_t>(spec.columnIndex);
    if (column >= rows.columnCount()) return kept;
    const SheetColumnType type = columns[column].inferredType;
    if (type == SheetColumnType::integer || type == SheetColumnType::decimal)
        return numericOrder(rows, std::move(kept), column, spec.ascending);
    return collatedOrder(rows, std::move(kept), column, spec.ascending);
}

std::vector<std::uint32_t> projectRows(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                       std::string_view searchQuery, const std::vector<SheetFilterRule>& filterRules,
                                       const std::optional<SheetSortSpec>& sortSpec) {
    const SheetTextMatcher query(ZuvaUnicode::trimmedView(searchQuery));
    std::vector<std::uint32_t> kept;
    if (query.isEmpty() && filterRules.empty()) {
        kept.resize(rows.rowCount());
        std::iota(kept.begin(), kept.end(), 0u);
    } else {
        // Rows are tested in parallel ranges; each range keeps its own rules (regex matchers hold state).
        std::vector<std::vector<std::uint32_t>> keptPerPart(ZuvaParallel::threadCount());
        ZuvaParallel::forRanges(rows.rowCount(), 16384, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::vector<PreparedRule> rules;
            rules.reserve(filterRules.size());
            for (const auto& rule : filterRules) rules.emplace_back(rule);
            auto& mine = keptPerPart[part];
            rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
                if (!query.isEmpty()) {
                    bool found = false;
                    for (std::size_t c = 0; c < row.size() && !found; ++c) found = query.containedIn(row[c]);
                    if (!found) return true;
                }
                for (auto& rule : rules)
                    if (!rule.passes(row)) return true;
                mine.push_back(static_cast<std::uint32_t>(index));
                return true;
            });
        });
        for (auto& part : keptPerPart) kept.insert(kept.end(), part.begin(), part.end());
    }
    if (sortSpec && sortSpec->columnIndex >= 0 && static_cast<std::size_t>(sortSpec->columnIndex) < columns.size())
        kept = sortedIndices(columns, rows, std::move(kept), *sortSpec);
    return kept;
}

}  // namespace

void SheetDataStore::rebuildProjection() {
    visibleRowIndices_ = std::make_shared<const std::vector<std::uint32_t>>(
        projectRows(columns_, rows_, searchQuery_, filterRules_, sortSpec_));
    projectionIsStale_ = false;
}

std::shared_ptr<const std::vector<std::uint32_t>> SheetDataStore::storageOrder(std::size_t rowCount) {
    auto order = std::make_shared<std::vector<std::uint32_t>>(rowCount);
    std::iota(order->begin(), order->end(), 0u);
    return order;
}

void SheetDataStore::reproject(Projection timing, const SheetRowChange& change) {
    const bool narrowsOrOrders = !ZuvaUnicode::trimmedView(searchQuery_).empty() || !filterRules_.empty() || sortSpec_;
    if (timing == Projection::now || !narrowsOrOrders || rows_.rowCount() <= immediateProjectionRows) {
        rebuildProjection();
        return;
    }
    projectionIsStale_ = true;
    // Every row the user sees keeps its index: the order stays as it is, shared (no pass over a million indices).
    if (change.keepsEveryIndex(rows_.rowCount())) return;
    visibleRowIndices_ = std::make_shared<const std::vector<std::uint32_t>>(change.follow(*visibleRowIndices_));
}

SheetProjectionInput SheetDataStore::projectionInput() const {
    return {columns_, rows_, searchQuery_, filterRules_, sortSpec_, version_};
}

SheetStoreSnapshot SheetDataStore::snapshot() const {
    return {columns_, rows_, visibleRowIndices_, dataVersion_};
}

std::vector<std::uint32_t> SheetDataStore::computeProjection(const SheetProjectionInput& input) {
    return projectRows(input.columns, input.rows, input.searchQuery, input.filterRules, input.sortSpec);
}

bool SheetDataStore::applyProjection(const SheetProjectionInput& input, std::vector<std::uint32_t> visible) {
    if (input.storeVersion != version_) return false;
    searchQuery_ = input.searchQuery;
    filterRules_ = input.filterRules;
    sortSpec_ = input.sortSpec;
    visibleRowIndices_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(visible));
    projectionIsStale_ = false;
    ++version_;
    return true;
}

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

std::optional<SheetDataStore::ShownProjection> SheetDataStore::shownProjection() const {
    if (projectionIsStale_) return std::nullopt;
    return ShownProjection{visibleRowIndices_, searchQuery_, filterRules_, sortSpec_};
}

void SheetDataStore::keepNewestProjections(std::vector<Snapshot>& history) {
    for (std::size_t i = 0; i + keptProjections < history.size(); ++i) history[i].shown.reset();
}

void SheetDataStore::pushUndoSnapshot(SheetRowChange rowChange, bool isCellEdit) {
    // Every change of the rows or columns (other than a new document) starts here.
    ++version_;
    ++dataVersion_;
    // A cell edit keeps the projection: its undo has none to bring back.
    undoStack_.push_back(
        {columns_, rows_, isCellEdit, isCellEdit ? std::nullopt : shownProjection(), std::move(rowChange)});
    if (undoStack_.size() > maxUndoDepth) undoStack_.erase(undoStack_.begin());
    keepNewestProjections(undoStack_);
    redoStack_.clear();
}

void SheetDataStore::updateCell(long visibleRow, long column, std::string_view newValue) {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (visibleRow < 0 || static_cast<std::size_t>(visibleRow) >= visible.size()) return;
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return;
    const std::size_t row = visible[static_cast<std::size_t>(visibleRow)];
    if (row >= rows_.rowCount() || static_cast<std::size_t>(column) >= rows_.columnCount()) return;
    if (canonicallyEqual(rows_.cell(row, static_cast<std::size_t>(column)), newValue)) return;
    pushUndoSnapshot(SheetRowChange::sameRows(), true);
    rows_.setCell(row, static_cast<std::size_t>(column), newValue);
    metadata_.isDirty = true;
}

void SheetDataStore::appendEmptyRow(Projection timing) {
    pushUndoSnapshot(SheetRowChange::inserting({rows_.rowCount()}));
    const std::vector<std::string_view> empty(rows_.columnCount());
    rows_.appendRow(std::span<const std::string_view>(empty));
    metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
}

void SheetDataStore::appendColumn(std::optional<std::string> named, Projection timing) {
    pushUndoSnapshot(SheetRowChange::sameRows());
    const std::size_t position = columns_.size();
    std::string name = named ? ZuvaUnicode::trimmed(*named) : std::string();
    if (name.empty()) name = columnLetter(position);
    columns_.push_back({position, std::move(name), SheetColumnType::text});
    if (rows_.columnCount() < columns_.size()) rows_.insertColumn(rows_.columnCount());
    metadata_.isDirty = true;
    reproject(timing);
}

void SheetDataStore::deleteVisibleRow(long at, Projection timing) {
    const std::vector<std::uint32_t>& visible = *visibleRowIndices_;
    if (at < 0 || static_cast<std::size_t>(at) >= visible.size()) return;
    const std::size_t row = visible[static_cast<std::size_t>(at)];
    if (row >= rows_.rowCount()) return;
    pushUndoSnapshot(SheetRowChange::removing({row}));
    rows_.removeRow(row);
    metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
}

void SheetDataStore::replaceDataset(std::vector<SheetColumnSchema> columns, SheetRows rows, bool markDirty,
                                    Projection timing, SheetRowChange change) {
    pushUndoSnapshot(std::move(change));
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    if (markDirty) metadata_.isDirty = true;
    reproject(timing, undoStack_.back().rowChange);
}

bool SheetDataStore::restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to, Projection timing) {
    if (from.empty()) return false;
    Snapshot taken = std::move(from.back());
    from.pop_back();
    const bool isCellEdit = taken.isCellEdit;
    to.push_back({std::move(columns_), std::move(rows_), isCellEdit, isCellEdit ? std::nullopt : shownProjection(),
                  taken.rowChange.reversed()});
    keepNewestProjections(to);
    columns_ = std::move(taken.columns);
    rows_ = std::move(taken.rows);
    ++version_;
    ++dataVersion_;
    // A cell edit left the projection alone; taking it back or again does too.
    if (isCellEdit) return true;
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

bool SheetDataStore::undo(Projection timing) {
    return restore(undoStack_, redoStack_, timing);
}

bool SheetDataStore::redo(Projection timing) {
    return restore(redoStack_, undoStack_, timing);
}

SheetQuickColumnSummary SheetDataStore::quickColumnSummary(long columnIndex) const {
    return quickColumnSummary(snapshot(), columnIndex);
}

SheetQuickColumnSummary SheetDataStore::quickColumnSummary(const SheetStoreSnapshot& snapshot, long columnIndex) {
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
    constexpr std::size_t blockRows = 16384;
    const std::size_t blocks = (visibleCount + blockRows - 1) / blockRows;
    std::vector<Part> parts(blocks);
    ZuvaParallel::forRanges(blocks, 1, [&](std::size_t, std::size_t firstBlock, std::size_t endBlock) {
        for (std::size_t b = firstBlock; b < endBlock; ++b) {
            Part& part = parts[b];
            snapshot.forEachVisibleRow(b * blockRows, (b + 1) * blockRows, [&](std::size_t, const SheetRowView& row) {
                const std::string_view trimmed = ZuvaUnicode::trimmedView(row[column]);
                if (trimmed.empty()) return true;
                ++part.nonEmpty;
                const auto number = DialectDetector::parseNumericValue(trimmed);
                if (!number) return true;
                if (part.numeric == 0) part.low = part.high = *number;
                part.low = std::min(part.low, *number);
                part.high = std::max(part.high, *number);
                part.sum += *number;
                ++part.numeric;
                return true;
            });
        }
    });
    std::size_t numeric = 0;
    double sum = 0, low = 0, high = 0;
    for (const Part& part : parts) {
        summary.nonEmpty += part.nonEmpty;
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
