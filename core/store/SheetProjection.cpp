/*
 * Works out which rows of a sheet are shown and in what order. The rules mark the rows they keep,
 * the search narrows those marks, and the sort column's order is then read through them; without a
 * sort the kept rows stay in storage order. Rule marks and column orders go through the input's
 * cache when it has one, filed under stamps of the cells they were made from, while the search is
 * matched afresh on every call. Passes over the rows are split into parts that run side by side,
 * and a cancel ends in SheetProjectionCancelled instead of a partial result.
 */
#include "core/store/SheetProjection.h"

#include "core/model/DialectNumberReading.h"
#include "core/model/LargeBufferAllocator.h"
#include "core/store/SheetTextMatcher.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"
#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unicode/regex.h>
#include <unicode/utext.h>

namespace zuva {
namespace {

// Rows are kept or not in parts of at least this many.
constexpr std::size_t minimumRowsPerPart = 16384;

// One filter rule prepared for testing many rows, its column found among `columns`.
class PreparedRule {
public:
    // Does the work that depends only on the rule once, so that passes() is left with the cell.
    // Only equals trims its text here, to match the trimmed cell it is compared with; contains and
    // regex take the value as typed, spaces included.
    PreparedRule(const SheetFilterRule& rule, const std::vector<SheetColumnSchema>& columns)
        : op_(rule.op), column_(positionOfColumn(columns, rule.column)),
          matcher_(rule.op == SheetFilterOperator::equals ? ZuvaUnicode::trimmedView(rule.value)
                                                          : std::string_view(rule.value)),
          valueIsEmpty_(rule.value.empty()) {
        // A value that does not parse as a number leaves number_ empty, and the comparison then
        // keeps no row.
        if (op_ == SheetFilterOperator::greaterThan || op_ == SheetFilterOperator::lessThan)
            number_ = DialectDetector::parseNumericValue(ZuvaUnicode::trimmedView(rule.value));
        if (op_ == SheetFilterOperator::regex && !valueIsEmpty_) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError;
            const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(rule.value);
            pattern_.reset(icu::RegexPattern::compile(pattern, 0, parseError, status));
            // A pattern that does not compile leaves regexMatcher_ null, which matches() answers
            // with false; the rule then hides every row that has the column.
            if (U_FAILURE(status)) pattern_.reset();
            if (pattern_) {
                status = U_ZERO_ERROR;
                regexMatcher_.reset(pattern_->matcher(status));
                if (U_FAILURE(status)) regexMatcher_.reset();
            }
        }
    }

    bool passes(const SheetRowView& row) {
        // A rule without its column, or a row too short to reach it, keeps the row whatever the
        // operator is, so even notEmpty passes there.
        if (!column_ || *column_ >= row.size()) return true;
        const std::string_view cell = row[*column_];
        switch (op_) {
            case SheetFilterOperator::contains: return valueIsEmpty_ || matcher_.containedIn(cell);
            case SheetFilterOperator::equals: return matcher_.equals(ZuvaUnicode::trimmedView(cell));
            case SheetFilterOperator::notEmpty: return !ZuvaUnicode::trimmedView(cell).empty();
            case SheetFilterOperator::isEmpty: return ZuvaUnicode::trimmedView(cell).empty();
            case SheetFilterOperator::greaterThan:
            case SheetFilterOperator::lessThan: {
                // Both sides must be numbers. With the value "10", a cell "12" passes greaterThan
                // and fails lessThan, while a cell of plain words fails both, so the two operators
                // together do not cover every row.
                if (!number_) return false;
                const auto value = DialectDetector::parseNumericValue(ZuvaUnicode::trimmedView(cell));
                if (!value) return false;
                return op_ == SheetFilterOperator::greaterThan ? *value > *number_ : *value < *number_;
            }
            // An empty pattern keeps every row, as an empty contains does.
            case SheetFilterOperator::regex: return valueIsEmpty_ || matches(cell);
        }
        return true;
    }

private:
    bool matches(std::string_view cell) {
        if (!regexMatcher_) return false;  // an invalid pattern matches nothing
        UErrorCode status = U_ZERO_ERROR;
        // release() hands the previous UText back to ICU for reuse, so one is allocated for the
        // first cell and not for each. It reads the cell's bytes in place, so the cell must stay
        // valid until find() is done.
        text_.reset(utext_openUTF8(text_.release(), cell.data(), static_cast<int64_t>(cell.size()), &status));
        if (U_FAILURE(status)) return false;
        regexMatcher_->reset(text_.get());
        // Finds the pattern anywhere in the cell: "b+" matches "abbc". A whole-cell match needs
        // anchors in the pattern.
        const bool found = regexMatcher_->find(status);
        return U_SUCCESS(status) && found;
    }

    SheetFilterOperator op_;
    std::optional<std::size_t> column_;
    SheetTextMatcher matcher_;
    bool valueIsEmpty_;
    std::optional<double> number_;
    // Declared before regexMatcher_ so that it is destroyed after it: an ICU matcher refers to the
    // pattern it was made from.
    std::unique_ptr<icu::RegexPattern> pattern_;
    std::unique_ptr<icu::RegexMatcher> regexMatcher_;
    struct UTextCloser {
        void operator()(UText* text) const { utext_close(text); }
    };
    std::unique_ptr<UText, UTextCloser> text_;
};

using ZuvaParallelSort::eachPart;

void throwIfCancelled(const ZuvaCancellationToken* cancel) {
    if (ZuvaCancellationToken::cancelled(cancel)) throw SheetProjectionCancelled();
}

// Marks each row `parts` parts at a time: 1 where `passes` holds (each part gets its own tester, made by `tester`:
// regex matchers hold state), skipping the rows `within` leaves out, when given.
template <typename Tester>
std::vector<std::uint8_t> markRows(const SheetRows& rows, std::size_t parts, const std::vector<std::uint8_t>* within,
                                   const std::function<Tester()>& tester, const ZuvaCancellationToken* cancel) {
    // A whole byte per row lets parts write neighbouring rows at the same time; the packed bits of
    // a vector<bool> would share bytes between parts.
    const std::size_t count = rows.rowCount();
    std::vector<std::uint8_t> marks = zeroedInHugePages<std::uint8_t>(count);
    // At least one part and at most one per row: 8 parts asked for 3 rows become 3, and an empty
    // sheet gets one part with nothing to do.
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    eachPart(parts, [&](std::size_t part) {
        Tester passes = tester();
        const auto [begin, end] = ZuvaParallelSort::partRange(count, part, parts);
        rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
            // Returning false ends this part's pass early; its remaining marks stay 0, which is
            // why the check after the parts has to throw.
            if (SheetColumnOrder::cancelledAt(index, cancel)) return false;
            // The mark from `within` is tested first, so the search does not read the cells of a
            // row the rules already dropped.
            if ((!within || (*within)[index]) && passes(row)) marks[index] = 1;
            return true;
        });
    });
    // Marks left half made by a cancel never leave here.
    throwIfCancelled(cancel);
    return marks;
}

std::vector<std::uint8_t> marksOfRules(const SheetRows& rows, const std::vector<SheetColumnSchema>& columns,
                                       const std::vector<SheetFilterRule>& filterRules, std::size_t parts,
                                       const ZuvaCancellationToken* cancel) {
    using Tester = std::function<bool(const SheetRowView&)>;
    return markRows<Tester>(
        rows, parts, nullptr,
        [&]() -> Tester {
            // Held by a shared_ptr because std::function needs a copyable callable, and a
            // PreparedRule, with its unique_ptr members, can only be moved.
            auto prepared = std::make_shared<std::vector<PreparedRule>>();
            prepared->reserve(filterRules.size());
            for (const auto& rule : filterRules) prepared->emplace_back(rule, columns);
            return [prepared](const SheetRowView& row) {
                // Rules combine with "and": the first one that fails settles the row, and the
                // later ones are not run.
                for (auto& rule : *prepared)
                    if (!rule.passes(row)) return false;
                return true;
            };
        },
        cancel);
}

// The rows the search and rules keep, a mark per row (1: kept); none when neither narrows.
std::shared_ptr<const std::vector<std::uint8_t>> marksOfSearchAndRules(const SheetProjectionInput& input,
                                                                       std::size_t parts) {
    // Trimmed first, so a search of nothing but spaces counts as no search.
    const SheetTextMatcher query(ZuvaUnicode::trimmedView(input.searchQuery));
    std::shared_ptr<const std::vector<std::uint8_t>> byRules;
    if (!input.filterRules.empty()) {
        const auto make = [&] {
            return marksOfRules(input.rows, input.columns, input.filterRules, parts, input.cancel.get());
        };
        if (input.cache) {
            // Per rule, the stamp of the cells it reads; the rows' own where its column has none.
            std::vector<std::uint64_t> stamps;
            for (const SheetFilterRule& rule : input.filterRules) {
                const auto at = positionOfColumn(input.columns, rule.column);
                // A rule whose column is gone reads no cell and keeps every row, so a fixed 0
                // serves as its stamp.
                stamps.push_back(!at ? 0 : *at < input.columnStamps.size() ? input.columnStamps[*at] : input.rowsStamp);
            }
            // Only the marks of the rules are cached, before the search narrows them, so typing
            // another search text can reuse them.
            byRules = input.cache->keptByRules(stamps, input.rows.rowCount(), input.filterRules, make);
        } else {
            byRules = std::make_shared<const std::vector<std::uint8_t>>(make());
        }
    }
    if (query.isEmpty()) return byRules;
    using Tester = std::function<bool(const SheetRowView&)>;
    return std::make_shared<const std::vector<std::uint8_t>>(markRows<Tester>(
        input.rows, parts, byRules.get(),
        [&]() -> Tester { return [&query](const SheetRowView& row) { return query.containedInSomeCell(row); }; },
        input.cancel.get()));
}

// Gets the column's order from the cache, or makes it: by patching an earlier order where
// possible, else by sorting the whole column. The column's type picks numeric or collated keys,
// and the keys are part of what the order is filed under, so a change of type does not pick up an
// order made the other way.
std::shared_ptr<const SheetColumnOrder> columnOrder(const SheetProjectionInput& input, std::size_t column,
                                                    std::size_t parts) {
    const SheetColumnType type = input.columns[column].inferredType;
    const SheetColumnOrder::Keys keys = type == SheetColumnType::integer || type == SheetColumnType::decimal
                                            ? SheetColumnOrder::Keys::numeric
                                            : SheetColumnOrder::Keys::collated;
    // An order left half made by a cancel never reaches the cache.
    const auto make = [&] {
        SheetColumnOrder order;
        const SheetColumnBasis* basis = column < input.columnBases.size() ? input.columnBases[column].get() : nullptr;
        // Patching needs both a basis for the column and an order with the same keys still kept
        // under the basis's stamp. If either is missing, or patched() gives nothing, the full sort
        // below runs.
        const auto earlier = basis && input.cache ? input.cache->keptOrder(basis->stamp, keys) : nullptr;
        auto patched = earlier ? SheetColumnOrder::patched(*earlier, input.rows, column, keys, basis->change,
                                                           basis->touchedRows(input.rows, column, parts), parts,
                                                           input.cancel.get())
                               : std::nullopt;
        if (patched)
            order = std::move(*patched);
        else
            order = SheetColumnOrder::make(input.rows, column, keys, parts, input.cancel.get());
        throwIfCancelled(input.cancel.get());
        return order;
    };
    // Filed without the sort direction: ascending and descending are both read from the same
    // order.
    if (input.cache && column < input.columnStamps.size())
        return input.cache->columnOrder(input.columnStamps[column], keys, make);
    return std::make_shared<const SheetColumnOrder>(make());
}

}  // namespace

std::size_t SheetProjection::partsFor(std::size_t rowCount) {
    return ZuvaParallel::partsFor(rowCount, minimumRowsPerPart);
}

std::shared_ptr<const std::vector<std::uint32_t>> SheetProjection::project(const SheetProjectionInput& input,
                                                                           std::size_t parts) {
    const ZuvaCancellationToken* cancel = input.cancel.get();
    throwIfCancelled(cancel);
    const auto kept = marksOfSearchAndRules(input, parts);
    const auto& sort = input.sortSpec;
    // A sort whose column is gone counts as no sort, and the rows fall back to storage order.
    const auto sorted = sort ? positionOfColumn(input.columns, sort->column) : std::nullopt;
    if (sorted) {
        const auto order = columnOrder(input, *sorted, parts);
        throwIfCancelled(cancel);
        // Every row ascending is the order itself: a copy would be 4 bytes a row written on one core.
        if (sort->ascending && !kept) return {order, &order->ascending};
        return std::make_shared<const std::vector<std::uint32_t>>(order->rows(sort->ascending, kept.get(), parts));
    }
    // The empty first argument stands for storage order: marks 1, 0, 1 give rows 0 and 2.
    if (kept) return std::make_shared<const std::vector<std::uint32_t>>(SheetColumnOrder::keptRows({}, *kept, parts));
    // Nothing searched, filtered or sorted: three rows give 0, 1, 2.
    auto rows = std::make_shared<std::vector<std::uint32_t>>(input.rows.rowCount());
    std::iota(rows->begin(), rows->end(), 0u);
    return rows;
}

}  // namespace zuva
