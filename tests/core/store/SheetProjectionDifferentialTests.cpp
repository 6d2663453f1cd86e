// The projection in parts, its sort read from a column order made in merged runs and kept between projections,
// checked byte for byte against a plain pass written from the rules alone: the rows the search and rules keep,
// tested row by row, sorted as a stable sort of those rows by the plain comparison of their cells. The sheet holds
// ties, empty cells, mixed columns, texts equal under the collator but not in bytes (case, NFC and NFD), invalid UTF-8
// and NUL bytes.
#include "core/model/DialectNumberReading.h"
#include "core/sql/SheetSQLDifferentialCases.h"
#include "core/store/SheetColumnOrder.h"
#include "core/store/SheetDataStore.h"
#include "core/store/SheetProjection.h"
#include "kit/platform/ZuvaCollation.h"
#include "support/CancelWhileRunning.h"
#include "support/FreshStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

using namespace zuva;

namespace {

// More parts than rows per part would ever make, so every merge and every part boundary is crossed.
constexpr std::size_t manyParts = 7;

// The stable sort of `kept` by the plain comparison of the column's cells.
std::vector<std::uint32_t> sortedPlainly(const SheetRows& rows, const SheetColumnSchema& column,
                                         std::vector<std::uint32_t> kept, bool ascending) {
    const std::size_t at = column.id;
    if (column.inferredType == SheetColumnType::integer || column.inferredType == SheetColumnType::decimal) {
        std::stable_sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view left = rows.cell(a, at), right = rows.cell(b, at);
            const auto x = DialectDetector::parseNumericValue(left), y = DialectDetector::parseNumericValue(right);
            if (x.has_value() != y.has_value()) return x.has_value();  // numbers first, both ways
            if (x) return ascending ? *x < *y : *x > *y;
            return ascending ? left < right : left > right;
        });
        return kept;
    }
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    std::stable_sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view left = rows.cell(a, at), right = rows.cell(b, at);
        UErrorCode compared = U_ZERO_ERROR;
        const UCollationResult order =
            collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                  icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), compared);
        return ascending ? order == UCOL_LESS : order == UCOL_GREATER;
    });
    return kept;
}

// The text with leading and trailing white space and line breaks (the White_Space property) removed.
std::string_view trimmedPlainly(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    int32_t begin = 0, end = static_cast<int32_t>(text.size());
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, end, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

icu::UnicodeString unicodeOf(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The text as case-insensitive tests compare it: fully case-folded, then composed (NFC).
icu::UnicodeString foldedPlainly(std::string_view text) {
    icu::UnicodeString folded = unicodeOf(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status)->normalize(folded, status);
}

bool containsPlainly(std::string_view cell, std::string_view needle) {
    return foldedPlainly(cell).indexOf(foldedPlainly(needle)) >= 0;
}

bool passesPlainly(const SheetFilterRule& rule, const std::vector<SheetColumnSchema>& columns,
                   const std::vector<std::string>& row) {
    std::size_t column = 0;
    while (column < columns.size() && !(rule.column && columns[column].identity == rule.column)) ++column;
    if (column >= columns.size() || column >= row.size()) return true;
    const std::string_view cell = row[column], trimmed = trimmedPlainly(cell);
    switch (rule.op) {
        case SheetFilterOperator::contains: return rule.value.empty() || containsPlainly(cell, rule.value);
        case SheetFilterOperator::equals: return foldedPlainly(trimmed) == foldedPlainly(trimmedPlainly(rule.value));
        case SheetFilterOperator::notEmpty: return !trimmed.empty();
        case SheetFilterOperator::isEmpty: return trimmed.empty();
        case SheetFilterOperator::greaterThan:
        case SheetFilterOperator::lessThan: {
            const auto value = DialectDetector::parseNumericValue(trimmedPlainly(rule.value));
            const auto number = DialectDetector::parseNumericValue(trimmed);
            if (!value || !number) return false;
            return rule.op == SheetFilterOperator::greaterThan ? *number > *value : *number < *value;
        }
        case SheetFilterOperator::regex: {
            if (rule.value.empty()) return true;
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError;
            const std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(unicodeOf(rule.value), 0, parseError, status));
            if (U_FAILURE(status)) return false;  // an invalid pattern matches nothing
            const icu::UnicodeString text = unicodeOf(cell);
            const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
            return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
        }
    }
    return true;
}

struct Narrowing {
    const char* name;
    std::string search;
    std::vector<SheetFilterRule> rules;
};

// The sheet's columns with identities of their own, as a store gives them.
test::DifferentialSheet identifiedSheet(std::size_t rowCount) {
    test::DifferentialSheet sheet = test::differentialSheet(rowCount);
    for (SheetColumnSchema& column : sheet.columns) column.identity = SheetColumnId::fresh();
    return sheet;
}

// Rules on the columns of `sheet`, named by identity.
std::vector<Narrowing> narrowings(const test::DifferentialSheet& sheet) {
    const auto on = [&](std::size_t position) { return sheet.columns.at(position).identity; };
    return {
        {"nothing", "", {}},
        {"a search", "a", {}},
        {"a non-ASCII search", "\xC3\xA4rger", {}},  // "ärger" also finds "Ärger"
        {"a search for nothing there", "\xE2\x98\x83", {}},
        {"a rule", "", {{"r1", on(4), SheetFilterOperator::contains, "e"}}},
        {"empty cells", "", {{"r2", on(1), SheetFilterOperator::isEmpty, ""}}},
        {"a rule and a search", "1", {{"r3", on(0), SheetFilterOperator::greaterThan, "0"}}},
        {"two rules",
         "",
         {{"r4", on(5), SheetFilterOperator::notEmpty, ""}, {"r5", on(6), SheetFilterOperator::regex, "^[a-z]"}}},
        {"a padded search", " \tABC\n", {}},
        {"a search that folds to more letters", "ss", {}},       // "\xC3\x9F" folds to "ss"
        {"a search beside a dotted capital I", "istanbul", {}},  // "\xC4\xB0stanbul" folds apart
        {"a decomposed search", "nai\xCC\x88ve", {}},            // finds the composed "na\xC3\xAFve" too
        {"equals", "", {{"r6", on(4), SheetFilterOperator::equals, " zebra "}}},  // trimmed, in either case
        {"less than", "", {{"r7", on(1), SheetFilterOperator::lessThan, "2.5"}}},
        {"a value that is no number", "", {{"r8", on(0), SheetFilterOperator::greaterThan, "many"}}},
        {"an invalid pattern", "", {{"r9", on(4), SheetFilterOperator::regex, "("}}},
        {"rules on no column",
         "",
         {{"r10", SheetColumnId::fresh(), SheetFilterOperator::isEmpty, ""},
          {"r11", SheetColumnId(), SheetFilterOperator::equals, "x"}}},
    };
}

// The rows `narrowing` keeps, in storage order, tested row by row: a row stays when some cell contains the trimmed
// search (none when it is empty) and it passes every rule.
std::vector<std::uint32_t> keptPlainly(const test::DifferentialSheet& sheet, const Narrowing& narrowing) {
    const std::string_view query = trimmedPlainly(narrowing.search);
    std::vector<std::uint32_t> kept;
    for (std::size_t r = 0; r < sheet.cells.size(); ++r) {
        const auto& row = sheet.cells[r];
        const bool found = query.empty() || std::any_of(row.begin(), row.end(), [&](const std::string& cell) {
                               return containsPlainly(cell, query);
                           });
        if (found && std::all_of(narrowing.rules.begin(), narrowing.rules.end(),
                                 [&](const SheetFilterRule& rule) { return passesPlainly(rule, sheet.columns, row); }))
            kept.push_back(static_cast<std::uint32_t>(r));
    }
    return kept;
}

SheetProjectionInput inputOf(const test::DifferentialSheet& sheet) {
    SheetProjectionInput input;
    input.columns = sheet.columns;
    input.rows = sheet.rows;
    return input;
}

// The same with a cache of its own, the columns stamped from `firstStamp` on.
SheetProjectionInput cachedInputOf(const test::DifferentialSheet& sheet, std::uint64_t firstStamp) {
    SheetProjectionInput input = inputOf(sheet);
    input.cache = std::make_shared<SheetProjectionCache>();
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) input.columnStamps.push_back(firstStamp + c);
    input.rowsStamp = 1;
    return input;
}

}  // namespace

TEST(SheetProjectionDifferential, PartsAndKeptOrdersGiveThePlainRows) {
    const test::DifferentialSheet sheet = identifiedSheet(700);
    // One cache for every projection below: each column's order is made once and read by every narrowing.
    SheetProjectionInput cached = cachedInputOf(sheet, 100);
    for (const Narrowing& narrowing : narrowings(sheet)) {
        SheetProjectionInput plain = inputOf(sheet);
        plain.searchQuery = cached.searchQuery = narrowing.search;
        plain.filterRules = cached.filterRules = narrowing.rules;
        const std::vector<std::uint32_t> kept = keptPlainly(sheet, narrowing);
        EXPECT_EQ(*SheetProjection::project(plain, 1), kept) << narrowing.name << ", one part";
        EXPECT_EQ(*SheetProjection::project(cached, manyParts), kept) << narrowing.name << ", in parts";
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            for (const bool ascending : {true, false}) {
                plain.sortSpec = cached.sortSpec = SheetSortSpec{sheet.columns[c].identity, ascending};
                const auto expected = sortedPlainly(sheet.rows, sheet.columns[c], kept, ascending);
                EXPECT_EQ(*SheetProjection::project(plain, 1), expected)
                    << narrowing.name << ", one part, column " << sheet.columns[c].name
                    << (ascending ? " up" : " down");
                EXPECT_EQ(*SheetProjection::project(cached, manyParts), expected)
                    << narrowing.name << ", in parts, column " << sheet.columns[c].name
                    << (ascending ? " up" : " down");
            }
        }
        plain.sortSpec = cached.sortSpec = std::nullopt;
    }
}

// Every row ascending is the column's kept order itself: a second projection shares it with the first, and both
// give the plain rows; down, or narrowed, each projection has rows of its own.
TEST(SheetProjectionDifferential, EveryRowAscendingSharesTheKeptOrder) {
    const test::DifferentialSheet sheet = identifiedSheet(700);
    SheetProjectionInput input = cachedInputOf(sheet, 200);
    std::vector<std::uint32_t> every(sheet.cells.size());
    std::iota(every.begin(), every.end(), 0u);
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        for (const bool ascending : {true, false}) {
            input.sortSpec = SheetSortSpec{sheet.columns[c].identity, ascending};
            const auto first = SheetProjection::project(input, manyParts), again = SheetProjection::project(input, 1);
            const auto expected = sortedPlainly(sheet.rows, sheet.columns[c], every, ascending);
            EXPECT_EQ(*first, expected) << sheet.columns[c].name << (ascending ? " up" : " down");
            EXPECT_EQ(*again, expected) << sheet.columns[c].name << (ascending ? " up" : " down");
            EXPECT_EQ(first == again, ascending) << sheet.columns[c].name << (ascending ? " up" : " down");
        }
    }
}

namespace {

void expectEveryCountOfRunsAgrees(const test::DifferentialSheet& sheet) {
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        for (const auto keys : {SheetColumnOrder::Keys::numeric, SheetColumnOrder::Keys::collated}) {
            const SheetColumnOrder one = SheetColumnOrder::make(sheet.rows, c, keys, 1);
            for (const std::size_t runs : {2u, 3u, 8u, 64u}) {
                const SheetColumnOrder merged = SheetColumnOrder::make(sheet.rows, c, keys, runs);
                EXPECT_EQ(merged.ascending, one.ascending) << sheet.columns[c].name << ", " << runs << " runs";
                EXPECT_EQ(merged.tiedWithPrevious, one.tiedWithPrevious) << sheet.columns[c].name;
                EXPECT_EQ(merged.numberCount, one.numberCount) << sheet.columns[c].name;
            }
        }
    }
}

}  // namespace

// Few rows per run put each text in many runs (ranked apart, then found equal); many rows per run make each run
// number more texts than its first table holds.
TEST(SheetProjectionDifferential, AnyCountOfRunsMakesTheSameColumnOrder) {
    for (const std::size_t rowCount : {500u, 4000u}) {
        const test::DifferentialSheet sheet = test::differentialSheet(rowCount);
        expectEveryCountOfRunsAgrees(sheet);
    }
    // A column of a few thousand texts, many of them equal under the collator in other bytes (case, a composed and
    // a decomposed "é", digit runs of equal value), some empty.
    test::DifferentialSheet many;
    many.columns = {{0, "name", SheetColumnType::text}};
    for (std::size_t r = 0; r < 6000; ++r) {
        const std::string number = std::to_string((r * 7919) % 2500);
        const char* const forms[] = {"caf\xC3\xA9 ", "CAF\xC3\x89 ", "cafe\xCC\x81 ", "caf\xC3\xA9 0", ""};
        many.cells.push_back({r % 11 == 0 ? std::string() : forms[r % 5] + number});
    }
    many.rows = SheetRows::fromVectors(many.cells, 1);
    expectEveryCountOfRunsAgrees(many);
    const SheetColumnOrder order = SheetColumnOrder::make(many.rows, 0, SheetColumnOrder::Keys::collated, 8);
    std::vector<std::uint32_t> all(many.rows.rowCount());
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(order.ascending, sortedPlainly(many.rows, many.columns[0], all, true));
}

// The store renews what its projections keep for exactly the cells a change touched: after each change its
// sorted and filtered rows are those of a store that never kept anything.
TEST(SheetProjectionDifferential, KeptOrdersFollowEditsStepsAndUndo) {
    const test::DifferentialSheet sheet = test::differentialSheet(300);
    SheetDataStore store;
    const auto load = [&](SheetDataStore& into, const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
        LoadedSheetPayload payload;
        payload.columns = columns;
        payload.rows = rows;
        into.load(std::move(payload));
    };
    load(store, sheet.columns, sheet.rows);
    const auto expectFresh = [&](const char* after) {
        EXPECT_EQ(store.visibleRowIndices(), test::freshStoreLike(store).visibleRowIndices()) << after;
    };
    const int name = 4;  // a text column
    store.toggleSort(store.columnId(name));
    store.setFilterRules({{"r", store.columnId(1), SheetFilterOperator::notEmpty, ""}});
    expectFresh("a sort and a rule");
    const std::size_t top = store.visibleRowIndices().front();
    store.updateCell(0, name, "\xE2\x80\x94 first after the edit");
    store.rebuildProjection();
    EXPECT_NE(store.visibleRowIndices().front(), top) << "the edited row moves";
    expectFresh("an edit of the sorted column");
    store.updateCell(3, 1, "");
    store.rebuildProjection();
    expectFresh("an edit of the filtered column");

    // A step that rewrites one other column keeps the sorted column's cells where they lie.
    const SheetRows& before = store.rows();
    SheetRows stepped(before.columnCount());
    const auto& starts = before.chunkStarts();
    for (std::size_t chunk = 0; chunk < starts.size(); ++chunk) {
        const std::size_t end = chunk + 1 < starts.size() ? starts[chunk + 1] : before.rowCount();
        auto cells = std::make_shared<SheetColumnCells>();
        for (std::size_t row = starts[chunk]; row < end; ++row) cells->append(row % 5 ? before.cell(row, 0) : "5");
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(before.columnCount());
        replaced[0] = std::move(cells);
        stepped.appendChunkReplacingColumns(before, chunk, std::move(replaced));
    }
    ASSERT_TRUE(stepped.sharesColumn(store.rows(), name));
    store.replaceDataset(store.columns(), stepped, true, SheetDataStore::Projection::now, SheetRowChange::sameRows());
    expectFresh("a step on another column");
    SheetRows renamed = store.rows();
    renamed.setCell(10, name, "0000");
    store.replaceDataset(store.columns(), renamed, true, SheetDataStore::Projection::now, SheetRowChange::sameRows());
    expectFresh("a step on the sorted column");
    store.deleteVisibleRow(0);
    expectFresh("a removed row");
    // A cell edit's undo keeps the projection shown; the rebuild reads the orders kept for the rows brought back.
    while (store.undo()) {
        store.rebuildProjection();
        expectFresh("an undo");
    }
    while (store.redo()) {
        store.rebuildProjection();
        expectFresh("a redo");
    }
    store.toggleSort(store.columnId(name));
    expectFresh("descending");
    store.setSearchQuery("a");
    expectFresh("a search");
}

// Random edits, steps, removed and added rows, undos and redos with a sort on, each projection made at once or
// elsewhere and applied: the sorted column's order, patched from the one kept before, gives the rows a store
// loaded fresh with the same cells gives.
TEST(SheetProjectionDifferential, PatchedOrdersAfterRandomChangesGiveTheFreshRows) {
    const test::DifferentialSheet sheet = test::differentialSheet(3000);
    std::mt19937 random(5);
    for (const int sorted : {4, 1}) {  // a text column, then a numeric one
        SheetDataStore store;
        LoadedSheetPayload payload;
        payload.columns = sheet.columns;
        payload.rows = sheet.rows;
        store.load(std::move(payload));
        store.toggleSort(store.columnId(sorted));
        const auto anyCell = [&] {
            return std::string(sheet.rows.cell(random() % sheet.rows.rowCount(), static_cast<std::size_t>(sorted)));
        };
        for (int round = 0; round < 60; ++round) {
            const bool later = random() % 2 == 0;
            const auto timing = later ? SheetDataStore::Projection::later : SheetDataStore::Projection::now;
            const long visible = static_cast<long>(random() % store.visibleRowCount());
            switch (random() % 7) {
                case 0:
                case 1: store.updateCell(visible, sorted, anyCell()); break;
                case 2: store.deleteVisibleRow(visible, timing); break;
                case 3: store.appendEmptyRow(timing); break;
                case 4: {  // a step rewriting some cells of the sorted column
                    SheetRows rows = store.rows();
                    for (int i = 0; i < 30; ++i)
                        rows.setCell(random() % rows.rowCount(), static_cast<std::size_t>(sorted), anyCell());
                    store.replaceDataset(store.columns(), rows, true, timing, SheetRowChange::sameRows());
                    break;
                }
                case 5: {  // a step removing rows
                    SheetRows rows = store.rows();
                    std::vector<std::size_t> removed;
                    for (int i = 0; i < 20; ++i) removed.push_back(random() % rows.rowCount());
                    std::sort(removed.begin(), removed.end());
                    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
                    rows.removeRows(removed);
                    store.replaceDataset(store.columns(), rows, true, timing, SheetRowChange::removing(removed));
                    break;
                }
                default:
                    if (random() % 2 ? store.undo(timing) : store.redo(timing)) break;
                    store.updateCell(visible, sorted, "");
            }
            if (random() % 3 == 0) store.toggleSort(store.columnId(sorted));  // the other direction, or none and back
            if (!store.sortSpec()) store.toggleSort(store.columnId(sorted));
            if (store.projectionIsStale() || random() % 2 == 0) {
                const SheetProjectionInput input = store.projectionInput();
                ASSERT_TRUE(store.applyProjection(input, SheetDataStore::computeProjection(input)));
            }
            SheetDataStore fresh;
            LoadedSheetPayload again;
            again.columns = store.columns();
            again.rows = store.rows();
            fresh.load(std::move(again));
            while (fresh.sortSpec() != SheetSortSpec{fresh.columnId(sorted), store.sortSpec()->ascending})
                fresh.toggleSort(fresh.columnId(sorted));
            // A cell edit keeps the projection shown until the next one is made; this one reads the kept order.
            store.rebuildProjection();
            ASSERT_EQ(store.visibleRowIndices(), fresh.visibleRowIndices())
                << "column " << sorted << ", round " << round;
        }
    }
}

// A projection cancelled while it runs, at any of its looks at the token (as it keeps rows, orders the column or
// reads the order), stops with SheetProjectionCancelled and leaves nothing in the cache: the same input, no longer
// cancelled, gives the plain rows.
TEST(SheetProjectionDifferential, AProjectionCancelledWhileItRunsStopsAndTheNextOneIsWhole) {
    // Several blocks of rows between two looks at the token in each part.
    const test::DifferentialSheet sheet = identifiedSheet(SheetColumnOrder::rowsBetweenCancelChecks * 6);
    const std::vector<Narrowing> all = narrowings(sheet);
    std::uint64_t stamps = 1000;
    for (const std::size_t n : {0, 6, 7}) {  // nothing, a rule and a search, two rules
        const Narrowing& narrowing = all[n];
        const auto freshInput = [&] {
            SheetProjectionInput input = cachedInputOf(sheet, stamps += sheet.columns.size());
            input.searchQuery = narrowing.search;
            input.filterRules = narrowing.rules;
            input.sortSpec = SheetSortSpec{sheet.columns[4].identity, false};
            return input;
        };
        const auto expected = sortedPlainly(sheet.rows, sheet.columns[4], keptPlainly(sheet, narrowing), false);
        const std::size_t looks = test::looksAtToken([&](const auto& token) {
            SheetProjectionInput input = freshInput();
            input.cancel = token;
            EXPECT_EQ(*SheetProjection::project(input, manyParts), expected) << narrowing.name;
        });
        ASSERT_GT(looks, 4u) << narrowing.name;
        for (std::size_t look = 1; look <= looks; ++look) {
            SCOPED_TRACE(std::string(narrowing.name) + ", cancelled at look " + std::to_string(look));
            SheetProjectionInput input = freshInput();
            std::optional<std::vector<std::uint32_t>> answer;
            bool stopped = false;
            EXPECT_TRUE(test::cancelAtLook(look, [&](const auto& token) {
                input.cancel = token;
                try {
                    answer = *SheetProjection::project(input, manyParts);
                } catch (const SheetProjectionCancelled&) {
                    stopped = true;
                }
            }));
            EXPECT_TRUE(stopped);
            EXPECT_FALSE(answer);
            input.cancel = ZuvaCancellationToken::make();
            EXPECT_EQ(*SheetProjection::project(input, manyParts), expected);
        }
    }
}

// A column order cancelled while it is made, at any of its looks at the token, places no row, whichever its keys.
TEST(SheetProjectionDifferential, AColumnOrderCancelledWhileItIsMadePlacesNoRow) {
    const test::DifferentialSheet sheet = test::differentialSheet(SheetColumnOrder::rowsBetweenCancelChecks * 6);
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        for (const auto keys : {SheetColumnOrder::Keys::numeric, SheetColumnOrder::Keys::collated}) {
            const std::size_t looks = test::looksAtToken([&](const auto& token) {
                EXPECT_FALSE(SheetColumnOrder::make(sheet.rows, c, keys, manyParts, token.get()).ascending.empty());
            });
            ASSERT_GT(looks, 4u) << sheet.columns[c].name;
            for (std::size_t look = 1; look <= looks; ++look) {
                SCOPED_TRACE(sheet.columns[c].name + ", cancelled at look " + std::to_string(look));
                SheetColumnOrder order;
                EXPECT_TRUE(test::cancelAtLook(look, [&](const auto& token) {
                    order = SheetColumnOrder::make(sheet.rows, c, keys, manyParts, token.get());
                }));
                EXPECT_TRUE(order.ascending.empty());
                EXPECT_TRUE(order.tiedWithPrevious.empty());
                EXPECT_EQ(order.numberCount, 0u);
            }
        }
    }
}
