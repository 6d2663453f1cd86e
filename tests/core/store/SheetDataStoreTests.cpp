/*
 * Tests a sheet store that keeps its rows in storage order and shows them through a separate list
 * of storage row indices, the projection, made from a search query, filter rules and a sort. Small
 * helpers build a five-row city sheet or a large counted sheet, and the cases change a store and
 * compare the text read back through visible positions. Edits, deletions and reads take visible
 * positions, while rows().cell takes storage ones, so expectations often need both numberings. On
 * large sheets a change may leave the projection stale; then projectionInput, computeProjection
 * and applyProjection must follow in that order, with no change of the store in between. Rules and
 * sorts hold a column's identity, not its place, which the later cases check across renames,
 * moves, undo and redo.
 */
#include "core/model/SheetColumnCells.h"
#include "core/store/SheetDataStore.h"
#include "core/store/SheetProjectionCache.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/CancelWhileRunning.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zuva;

namespace {

// Names and types are read in parallel by index, so types needs at least as many entries as names.
// Each column's id is its position, and no identity is given here: the store hands those out when
// it loads the payload.
LoadedSheetPayload payload(const std::vector<std::string>& names, const std::vector<SheetColumnType>& types,
                           const std::vector<std::vector<std::string>>& rows) {
    LoadedSheetPayload result;
    for (std::size_t i = 0; i < names.size(); ++i) result.columns.push_back({i, names[i], types[i]});
    // The width is passed on its own because the rows alone cannot tell it when there are none.
    result.rows = SheetRows::fromVectors(rows, names.size());
    result.metadata.title = "t.csv";
    return result;
}

// The cells are picked for their edge cases: pop holds an empty cell and the word "abc" among its
// numbers, and note holds padded, empty and blank text. Tests name these rows by storage index,
// ANKARA being 0 and Konya 4, so a row added or moved here changes expectations in many of them.
SheetDataStore cityStore() {
    SheetDataStore store;
    store.load(payload({"city", "pop", "note"},
                       {SheetColumnType::text, SheetColumnType::integer, SheetColumnType::text},
                       {{"ANKARA", "5", " x "},
                        {"İzmir", "", "abc"},
                        {"Istanbul", "15", ""},
                        {"bursa", "abc", "  "},
                        {"Konya", "-1", "y"}}));
    return store;
}

// Reads through visible positions, so the result is in the order shown, after search, rules and
// sort. The cells are copied into strings, which lets a test compare them after the store has
// changed.
std::vector<std::string> visibleColumn(const SheetDataStore& store, long column) {
    std::vector<std::string> cells;
    for (std::size_t r = 0; r < store.visibleRowCount(); ++r)
        cells.emplace_back(store.value(static_cast<long>(r), column));
    return cells;
}

// A rule on the column at `column` in `store` (none past its columns).
SheetFilterRule rule(const SheetDataStore& store, int column, SheetFilterOperator op, std::string value) {
    // The rule takes the column's identity from this store, so it fits the store and its copies. A
    // rule built from another load would name a column the store under test does not have.
    return {ZuvaIdentifiers::uuidString(), store.columnId(column), op, std::move(value)};
}

}  // namespace

TEST(SheetDataStore, SearchFoldsQueryAndCellsAlike) {
    auto store = cityStore();
    // A query of blanks counts as no query, so all five rows stay.
    store.setSearchQuery("   ");
    EXPECT_EQ(store.visibleRowCount(), 5u);
    // The query is trimmed and compared without regard to case: " ank " becomes a search for "ank"
    // and finds ANKARA alone.
    store.setSearchQuery(" ank ");
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"ANKARA"}));
    // A cell always matches its own text, whatever the locale's casing rules.
    for (const char* locale : {"tr_TR.UTF-8", "C.UTF-8"}) {
        test::ScopedLocale scoped({locale});
        store.setSearchQuery("İzmir");
        EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"İzmir"})) << locale;
        store.setSearchQuery("ISTANBUL");
        EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"Istanbul"})) << locale;
    }
    store.setSearchQuery("zzz");
    EXPECT_EQ(store.visibleRowCount(), 0u);
}

// Each case sets one rule alone on a copy of the same store and compares the cities left, in
// storage order because nothing is sorted.
TEST(SheetDataStore, FilterOperators) {
    const SheetDataStore city = cityStore();
    struct Case {
        SheetFilterRule rule;
        std::vector<std::string> cities;
    };
    // An empty value for contains or regex filters nothing, and so does a rule whose column the
    // sheet lacks, as with column 99. Equals trims and ignores case, so "  X " finds " x ", and
    // blank cells count as empty. Comparisons are strict and skip cells that are not numbers: less
    // than 5 keeps only Konya's -1, not ANKARA's 5, nor the cells "" and "abc". A value that is no
    // number ("ten") or a pattern that does not parse ("[") keeps no row. Regex, unlike contains,
    // respects case.
    const std::vector<Case> cases = {
        {rule(city, 0, SheetFilterOperator::contains, ""), {"ANKARA", "İzmir", "Istanbul", "bursa", "Konya"}},
        {rule(city, 0, SheetFilterOperator::contains, "AN"), {"ANKARA", "Istanbul"}},
        {rule(city, 2, SheetFilterOperator::equals, ""), {"Istanbul", "bursa"}},
        {rule(city, 2, SheetFilterOperator::equals, "  X "), {"ANKARA"}},
        {rule(city, 2, SheetFilterOperator::notEmpty, ""), {"ANKARA", "İzmir", "Konya"}},
        {rule(city, 2, SheetFilterOperator::isEmpty, ""), {"Istanbul", "bursa"}},
        {rule(city, 1, SheetFilterOperator::greaterThan, "2"), {"ANKARA", "Istanbul"}},
        {rule(city, 1, SheetFilterOperator::lessThan, "5"), {"Konya"}},
        {rule(city, 1, SheetFilterOperator::greaterThan, "ten"), {}},
        {rule(city, 0, SheetFilterOperator::regex, ""), {"ANKARA", "İzmir", "Istanbul", "bursa", "Konya"}},
        {rule(city, 0, SheetFilterOperator::regex, "^[A-Z]+$"), {"ANKARA"}},
        {rule(city, 0, SheetFilterOperator::regex, "["), {}},
        {rule(city, 99, SheetFilterOperator::equals, "nothing"), {"ANKARA", "İzmir", "Istanbul", "bursa", "Konya"}},
    };
    for (const auto& c : cases) {
        // A copy keeps the column identities of city, so the rules built from city still find
        // their columns in it.
        auto store = city;
        store.setFilterRules({c.rule});
        EXPECT_EQ(visibleColumn(store, 0), c.cities) << rawValue(c.rule.op) << " '" << c.rule.value << "'";
    }
}

TEST(SheetDataStore, SearchRulesAndSortCombine) {
    auto store = cityStore();
    // The rule drops İzmir, whose pop is empty, and bursa, whose pop is "abc". ANKARA 5, Istanbul
    // 15 and Konya -1 all contain an "a" and exceed -5, and sorted downwards they read 15, 5, -1.
    store.setSearchQuery("a");
    store.setFilterRules({rule(store, 1, SheetFilterOperator::greaterThan, "-5")});
    store.toggleSort(store.columnId(1));
    store.toggleSort(store.columnId(1));  // descending
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"Istanbul", "ANKARA", "Konya"}));
}

// A projection computed from an input, away from the store, gives the rows the store's own rebuild gives.
TEST(SheetDataStore, ComputedProjectionEqualsTheRebuiltOne) {
    const SheetDataStore city = cityStore();
    struct Case {
        const char* name;
        std::string query;
        std::vector<SheetFilterRule> rules;
        std::optional<SheetSortSpec> sort;
    };
    // Each part of a projection is tried alone, then all three together. The last case sorts by an
    // identity that no column has, which must leave the rows in storage order on both paths.
    const std::vector<Case> cases = {
        {"nothing", "", {}, std::nullopt},
        {"search", " an ", {}, std::nullopt},
        {"rule", "", {rule(city, 1, SheetFilterOperator::greaterThan, "0")}, std::nullopt},
        {"text sort descending", "", {}, SheetSortSpec{city.columnId(0), false}},
        {"number sort", "", {}, SheetSortSpec{city.columnId(1), true}},
        {"all three", "a", {rule(city, 2, SheetFilterOperator::notEmpty, "")}, SheetSortSpec{city.columnId(0), true}},
        {"sort of no column", "", {}, SheetSortSpec{SheetColumnId::fresh(), true}},
    };
    for (const auto& c : cases) {
        // The reference goes through the store's own setters. Toggling takes a column from
        // ascending to descending, so the loop that sets the sort needs one or two toggles, and
        // none when the case has no sort.
        auto rebuilt = city;
        rebuilt.setSearchQuery(c.query);
        rebuilt.setFilterRules(c.rules);
        while (rebuilt.sortSpec() != c.sort) rebuilt.toggleSort(c.sort ? c.sort->column : SheetColumnId());

        auto computed = city;
        // The input is a value of its own: changing its query, rules and sort here leaves the
        // store as it was. The store takes them on only when the projection is applied.
        SheetProjectionInput input = computed.projectionInput();
        input.searchQuery = c.query;
        input.filterRules = c.rules;
        input.sortSpec = c.sort;
        auto visible = SheetDataStore::computeProjection(input);
        ASSERT_TRUE(computed.applyProjection(input, std::move(visible))) << c.name;
        EXPECT_EQ(computed.visibleRowIndices(), rebuilt.visibleRowIndices()) << c.name;
        EXPECT_EQ(computed.searchQuery(), c.query) << c.name;
        EXPECT_EQ(computed.filterRules(), c.rules) << c.name;
        EXPECT_EQ(computed.sortSpec(), c.sort) << c.name;
        // Rebuilding from the state just taken on must give the same rows again. This would fail
        // if the row order had been applied without the query, rules or sort it was made for.
        computed.rebuildProjection();
        EXPECT_EQ(computed.visibleRowIndices(), rebuilt.visibleRowIndices()) << c.name << ", rebuilt again";
    }
}

// A computed projection is applied only to the store it was computed from, as it was.
TEST(SheetDataStore, AProjectionOfAChangedStoreIsRefused) {
    // Each entry alters something the input was taken from: cells, rows, columns, history, query,
    // rules, sort or the projection itself. Replacing the rows with the very same rows counts as a
    // change too.
    const std::vector<std::pair<const char*, std::function<void(SheetDataStore&)>>> changes = {
        {"edit", [](SheetDataStore& s) { s.updateCell(0, 0, "Adana"); }},
        {"appended row", [](SheetDataStore& s) { s.appendEmptyRow(); }},
        {"appended column", [](SheetDataStore& s) { s.appendColumn(); }},
        {"deleted row", [](SheetDataStore& s) { s.deleteVisibleRow(1); }},
        {"undo", [](SheetDataStore& s) { s.undo(); }},
        {"search", [](SheetDataStore& s) { s.setSearchQuery("k"); }},
        {"rules", [](SheetDataStore& s) { s.setFilterRules({rule(s, 0, SheetFilterOperator::equals, "x")}); }},
        {"sort", [](SheetDataStore& s) { s.toggleSort(s.columnId(1)); }},
        {"replaced rows", [](SheetDataStore& s) { s.replaceDataset(s.columns(), s.rows(), false); }},
        {"cleared", [](SheetDataStore& s) { s.clear(); }},
        {"another projection",
         [](SheetDataStore& s) {
             // Applying one projection makes an input taken earlier out of date, even though the
             // query, the rules and the rows are the same as before. Of two computed side by side,
             // only the first to arrive is accepted.
             auto input = s.projectionInput();
             s.applyProjection(input, SheetDataStore::computeProjection(input));
         }},
    };
    for (const auto& [name, change] : changes) {
        auto store = cityStore();
        store.updateCell(2, 0, "Istanbul!");  // something to undo
        SheetProjectionInput input = store.projectionInput();
        // The query "an" exists only in the input, so if the projection were accepted by mistake
        // it would show in the store's query as well as in its rows.
        input.searchQuery = "an";
        const auto visible = SheetDataStore::computeProjection(input);
        change(store);
        // This is a copy of the indices, taken after the change and before the attempt, so it
        // shows that a refusal leaves the order exactly as the change left it.
        const auto before = store.visibleRowIndices();
        EXPECT_FALSE(store.applyProjection(input, visible)) << name;
        EXPECT_EQ(store.visibleRowIndices(), before) << name;
        EXPECT_NE(store.searchQuery(), "an") << name;
    }
    // An edit that changes nothing and a plain rebuild are no changes.
    auto store = cityStore();
    // The input is taken before a no-op edit and a rebuild and must still be accepted after them.
    // A store that counted every call as a change would throw away work that is still right.
    const SheetProjectionInput input = store.projectionInput();
    store.updateCell(0, 0, "ANKARA");
    store.rebuildProjection();
    EXPECT_TRUE(store.applyProjection(input, SheetDataStore::computeProjection(input)));
}

TEST(SheetDataStore, NumericSortPutsNumbersFirstBothWays) {
    SheetDataStore store;
    store.load(payload({"n"}, {SheetColumnType::integer}, {{"10"}, {""}, {"2"}, {"abc"}, {"-1"}}));
    // Numbers come first in both directions. Only the order inside each group turns round: -1, 2,
    // 10 then "", "abc" going up, and 10, 2, -1 then "abc", "" going down.
    store.toggleSort(store.columnId(0));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"-1", "2", "10", "", "abc"}));
    store.toggleSort(store.columnId(0));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"10", "2", "-1", "abc", ""}));
    // The third toggle of the same column takes the sort away, and the rows return to storage
    // order.
    store.toggleSort(store.columnId(0));
    EXPECT_FALSE(store.sortSpec());
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"10", "", "2", "abc", "-1"}));
    store.toggleSort(store.columnId(0));
    // Toggling a column other than the sorted one starts a new ascending sort. As no column has
    // this identity, the earlier sort by n is given up and storage order shows.
    const SheetColumnId gone = SheetColumnId::fresh();
    store.toggleSort(gone);  // no column of the sheet: stays set, leaves the order alone
    EXPECT_EQ(store.sortSpec(), (SheetSortSpec{gone, true}));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"10", "", "2", "abc", "-1"}));
}

TEST(SheetDataStore, SortOfMixedCellsIsStableAndSafe) {
    std::vector<std::vector<std::string>> rows;
    // The list mixes numbers, words, blanks and spellings such as "NaN", "inf" and "∞". A
    // comparison that let NaN take part as a number would break the strict weak ordering that
    // standard sorting needs, and the result would then be undefined.
    const char* cells[] = {"3", "x", "", "1.5", "x", "-", "NaN", "inf", "3", " ", "Zeta", "zeta", "1e3", "∞"};
    // The second column holds each row's storage index. With 14 cells over 2000 rows every text
    // comes back more than a hundred times, which gives the stability check plenty of ties.
    for (int i = 0; i < 2000; ++i) rows.push_back({cells[i % 14], std::to_string(i)});
    for (auto type : {SheetColumnType::decimal, SheetColumnType::text}) {
        SheetDataStore store;
        store.load(payload({"v", "i"}, {type, SheetColumnType::integer}, rows));
        // The first pass sorts ascending and the second descending. Turning a stable ascending
        // result round would pass the first and fail the second, because ties would then run
        // backwards.
        for (int pass = 0; pass < 2; ++pass) {
            store.toggleSort(store.columnId(0));
            ASSERT_EQ(store.visibleRowCount(), rows.size());
            // Equal keys keep storage order in both directions.
            for (std::size_t r = 1; r < store.visibleRowCount(); ++r) {
                const long at = static_cast<long>(r);
                // Only neighbours with the same text are compared, since their keys are surely
                // equal. Pairs such as "Zeta" and "zeta" differ in text and are passed over,
                // whether or not they tie.
                if (store.value(at, 0) != store.value(at - 1, 0)) continue;
                EXPECT_LT(std::stoi(std::string(store.value(at - 1, 1))), std::stoi(std::string(store.value(at, 1))));
            }
        }
    }
}

TEST(SheetDataStore, TextSortComparesDigitRunsByValueIgnoringCase) {
    SheetDataStore store;
    // Compared letter by letter, file10 would come before File2, as "1" is less than "2", and the
    // capital F would go before both. Taking digit runs as numbers and ignoring case gives 1, 2,
    // 10.
    store.load(payload({"f"}, {SheetColumnType::text}, {{"file10"}, {"File2"}, {"file1"}}));
    store.toggleSort(store.columnId(0));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"file1", "File2", "file10"}));
    store.toggleSort(store.columnId(0));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"file10", "File2", "file1"}));
}

TEST(SheetDataStore, EditsGoThroughTheProjectionAndKeepPosition) {
    auto store = cityStore();
    store.toggleSort(store.columnId(1));  // -1, 5, 15, then "" and "abc"
    ASSERT_EQ(store.value(0, 0), "Konya");
    // Visible position 0 is Konya, stored last because the sort moved it up. The write has to be
    // led through the projection to storage row 4.
    store.updateCell(0, 1, "100");
    EXPECT_EQ(store.rows().cell(4, 1), "100");  // Konya is stored row 4
    EXPECT_EQ(store.value(0, 0), "Konya");      // not re-sorted until the next rebuild
    EXPECT_TRUE(store.metadata().isDirty);
    store.rebuildProjection();
    // With Konya at 100 the numbers are now 5, 15 and 100, so the rebuild moves it from position 0
    // to position 2.
    EXPECT_EQ(store.value(2, 0), "Konya");

    SheetDataStore fresh = cityStore();
    fresh.updateCell(0, 0, "ANKARA");  // same text: no history, not dirty
    // Row 9 and column 7 lie outside this sheet of 5 rows and 3 columns. Such edits are dropped
    // and leave neither an undo step nor a dirty mark.
    fresh.updateCell(9, 0, "x");
    fresh.updateCell(0, 7, "x");
    EXPECT_FALSE(fresh.canUndo());
    EXPECT_FALSE(fresh.metadata().isDirty);
    fresh.updateCell(1, 0, "I\u0307zmir");  // canonically equivalent to the stored "İzmir"
    EXPECT_FALSE(fresh.canUndo());
    fresh.updateCell(1, 0, "Izmir");
    EXPECT_TRUE(fresh.canUndo());
}

TEST(SheetDataStore, UndoRedoBoundsAndHistoryRules) {
    auto store = cityStore();
    // History keeps 20 steps. Of these 21 edits the oldest step is lost, so undoing all that is
    // left stops at "v0", the text after the first edit, and never gets back to " x ".
    for (int i = 0; i < 21; ++i) store.updateCell(0, 2, "v" + std::to_string(i));
    int undone = 0;
    while (store.undo()) ++undone;
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(store.value(0, 2), "v0");
    EXPECT_TRUE(store.redo());
    EXPECT_EQ(store.value(0, 2), "v1");
    // A new change after an undo discards the steps that could have been redone.
    store.appendEmptyRow();
    EXPECT_FALSE(store.canRedo());
    EXPECT_EQ(store.totalRowCount(), 6u);

    SheetDataStore replaced = cityStore();
    // The third argument says whether the sheet counts as dirty afterwards. The replacement is an
    // undo step like any other, and undoing it brings back columns, rows and the dirty state from
    // before.
    replaced.replaceDataset({{0, "only", SheetColumnType::text}}, SheetRows::fromVectors({{"a"}}, 1), false);
    EXPECT_FALSE(replaced.metadata().isDirty);
    EXPECT_EQ(replaced.columnCount(), 1u);
    EXPECT_TRUE(replaced.undo());
    EXPECT_EQ(replaced.columnCount(), 3u);
    EXPECT_EQ(replaced.totalRowCount(), 5u);
    EXPECT_FALSE(replaced.metadata().isDirty);
}

TEST(SheetDataStore, SnapshotsShareUnchangedRows) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 100000; ++i) rows.push_back({std::to_string(i), "some text " + std::to_string(i), "x"});
    SheetDataStore store;
    store.load(
        payload({"a", "b", "c"}, {SheetColumnType::integer, SheetColumnType::text, SheetColumnType::text}, rows));
    // The copy shares its storage with the store's rows, so unsharedBytes measures just what later
    // edits had to copy.
    const SheetRows original = store.rows();
    // The edits are 5000 rows apart, so they cannot all profit from one copied block. Twenty is
    // also the length of the history, so the undo loop below can take back every one of them.
    for (int i = 0; i < 20; ++i) store.updateCell(i * 5000, 1, "edited");
    // Each edit copies one small block of rows, never the sheet: twenty of them stay far below one copy.
    EXPECT_LT(store.rows().unsharedBytes(original), 20u * 64u * 1024u);
    // The second bound is relative: the storage copied for all twenty edits stays under a quarter
    // of what the whole sheet takes.
    EXPECT_LT(store.rows().unsharedBytes(original) * 4, original.memoryBytes());
    while (store.undo()) {}
    EXPECT_EQ(store.rows(), original);
}

// A sheet larger than the ones projected at once: numbers counting down, and every seventh row tagged.
SheetDataStore largeStore() {
    std::vector<std::vector<std::string>> rows;
    // The size hangs on the store's own limit, so the sheet stays above it if the limit changes.
    // The extra 4000 rows give room for a deletion without falling back to the limit.
    const int count = static_cast<int>(SheetDataStore::immediateProjectionRows) + 4000;
    // The first column holds count - i, so its numbers are unique and name their rows, the last
    // stored row is "1", and an ascending sort is exactly the reverse of storage order. Rows 0, 7,
    // 14 and so on are tagged, and a rule for "plain" hides them.
    for (int i = 0; i < count; ++i) rows.push_back({std::to_string(count - i), i % 7 == 0 ? "tag" : "plain"});
    SheetDataStore store;
    store.load(payload({"n", "kind"}, {SheetColumnType::integer, SheetColumnType::text}, rows));
    return store;
}

// On a large sheet that nothing narrows or orders, a change made with Projection::later leaves even the storage
// order to be made elsewhere when the order shown meanwhile costs nothing: none for rows from elsewhere (an undone
// promotion), the same one for rows that all keep their index (a row appended). A removal still projects at once.
// In each case the sheet ends unsorted, in storage order.
TEST(SheetDataStore, ALargePlainSheetLeavesItsOrderToLaterWhenMeanwhileCostsNothing) {
    // The table gives, for each change, whether the projection is stale right after it and how
    // many rows show meanwhile. The deleted row expects one row fewer and no staleness.
    const struct {
        const char* name;
        std::function<void(SheetDataStore&)> change;
        bool stale;
        std::size_t shownMeanwhile;  // rows, or the rows before the change when stale with the same order
    } cases[] = {
        // Sorted by a column the result lacks: the order shown before the promotion is not the one to show again.
        {"an undone promotion",
         [](SheetDataStore& s) {
             // The one-row result has no "kind" column, so the sort on it is dropped. The undo
             // then brings back a large sheet with nothing sorted or filtered, and the sorted
             // order shown earlier no longer fits it. It shows no rows until storage order is
             // made.
             s.toggleSort(s.columnId(1));
             s.replaceDataset({{0, "n", SheetColumnType::integer}}, SheetRows::fromVectors({{"1"}}, 1), true,
                              SheetDataStore::Projection::later, SheetRowChange::newRows());
             ASSERT_FALSE(s.projectionIsStale()) << "one row: at once";
             s.undo(SheetDataStore::Projection::later);
         },
         true, 0},
        {"a row appended", [](SheetDataStore& s) { s.appendEmptyRow(SheetDataStore::Projection::later); }, true,
         SheetDataStore::immediateProjectionRows + 4000},
        {"a row deleted", [](SheetDataStore& s) { s.deleteVisibleRow(5, SheetDataStore::Projection::later); }, false,
         SheetDataStore::immediateProjectionRows + 4000 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetDataStore store = largeStore();
        c.change(store);
        EXPECT_EQ(store.projectionIsStale(), c.stale);
        EXPECT_EQ(store.visibleRowCount(), c.shownMeanwhile);
        // Computing and applying works whether or not the projection is stale, so one ending
        // serves all cases. The last check compares with the plain order 0 to n-1 for the row
        // count after the change.
        const SheetProjectionInput input = store.projectionInput();
        ASSERT_TRUE(store.applyProjection(input, SheetDataStore::computeProjection(input)));
        EXPECT_EQ(store.visibleRowIndices(), *SheetDataStore::storageOrder(store.totalRowCount()));
    }
}

// A reader's worker makes the projection of a new document; the store takes it as it is, or makes its own when
// it is for another row count.
TEST(SheetDataStore, ALoadTakesAStorageOrderMadeElsewhere) {
    // The order is held by a shared pointer, so the comparison with the snapshot below is one of
    // addresses: the store must use this very list and not an equal copy.
    const auto order = SheetDataStore::storageOrder(3);
    EXPECT_EQ(*order, (std::vector<std::uint32_t>{0, 1, 2}));
    SheetDataStore store;
    store.load(payload({"x"}, {SheetColumnType::text}, {{"a"}, {"b"}, {"c"}}), order);
    EXPECT_EQ(store.snapshot().visible, order);
    EXPECT_FALSE(store.projectionIsStale());
    EXPECT_EQ(store.value(2, 0), "c");
    // The order for three rows names index 2, which a two-row sheet does not have. Using it would
    // read past the rows, so the store makes its own order from the new count.
    store.load(payload({"x"}, {SheetColumnType::text}, {{"a"}, {"b"}}), order);
    EXPECT_EQ(store.visibleRowIndices(), (std::vector<std::uint32_t>{0, 1}));
}

// Until the projection made later arrives, the grid shows the rows the user saw, in the order they were seen,
// without the ones removed; an edit there changes the row shown. Each row's number is its identity.
TEST(SheetDataStore, ALaterProjectionShowsTheRowsSeenUntilApplied) {
    using Removal = std::function<std::vector<std::string>(SheetDataStore&)>;
    // Removes storage rows as a cleaning step does and names them.
    const auto removeRows = [](SheetDataStore& s, std::vector<std::size_t> gone) {
        // The names are read while the rows are still in the store, and the indices are handed on
        // last, after removeRows has used them. Turning these steps round would read the wrong
        // cells or an emptied list.
        std::vector<std::string> names;
        for (const std::size_t row : gone) names.emplace_back(s.rows().cell(row, 0));
        SheetRows rows = s.rows();
        rows.removeRows(gone);
        // Naming the removed storage rows lets the store drop them from the order shown and
        // renumber the rows behind them. Without it an index such as 8 would point to another row
        // once row 7 is gone.
        s.replaceDataset(s.columns(), std::move(rows), true, SheetDataStore::Projection::later,
                         SheetRowChange::removing(std::move(gone)));
        return names;
    };
    // A negative position counts from the end, so -1 with n rows shown means position n - 1. The
    // count is taken when the case runs, as the sheet does not exist yet when the table is built.
    const auto deleteShown = [](long position) -> Removal {
        return [position](SheetDataStore& s) {
            const long at = position < 0 ? static_cast<long>(s.visibleRowCount()) + position : position;
            std::vector<std::string> names{std::string(s.value(at, 0))};
            s.deleteVisibleRow(at, SheetDataStore::Projection::later);
            return names;
        };
    };
    // This is the storage index of the last row in largeStore, whose row count is the limit plus
    // 4000. The two must change together, or the cases at the end of the sheet would miss its
    // edge.
    const std::size_t last = SheetDataStore::immediateProjectionRows + 4000 - 1;
    // The duplicates are rows 1, 12, 23 and so on. The blank runs are the first 40 rows, rows 9001
    // to 9099 and the last 40. Both take hidden and shown rows alike, since every seventh row is
    // tagged.
    std::vector<std::size_t> everyEleventh, blankRuns;
    for (std::size_t row = 1; row <= last; row += 11) everyEleventh.push_back(row);
    for (std::size_t row = 0; row <= last; ++row)
        if (row < 40 || (row > 9000 && row < 9100) || row > last - 40) blankRuns.push_back(row);
    // With unchanged rules an undo or redo brings back the projection kept with its state and
    // nothing is stale. Changing the rules in between rules that out and forces the provisional
    // order these cases are about.
    const auto otherRules = [](SheetDataStore& s) {
        s.setFilterRules({rule(s, 0, SheetFilterOperator::contains, "1")});
    };

    // The function change returns the numbers of the rows that must vanish from view, while
    // prepare runs before the view is recorded. What prepare does is thus part of the starting
    // point and not of the change tested.
    const struct {
        const char* name;
        Removal change;
        std::function<void(SheetDataStore&)> prepare = {};
    } cases[] = {
        {"the first row shown", deleteShown(0)},
        {"a row in the middle", deleteShown(5000)},
        {"the last row shown", deleteShown(-1)},
        {"the first stored row", [&](SheetDataStore& s) { return removeRows(s, {0}); }},
        {"the last stored row", [&](SheetDataStore& s) { return removeRows(s, {last}); }},
        {"a hidden row", [&](SheetDataStore& s) { return removeRows(s, {7}); }},
        {"several rows",
         [&](SheetDataStore& s) {
             // Row 700 is a multiple of 7 and therefore hidden, while rows 2, 3 and 12001 are
             // shown, so the removal covers both kinds at once.
             return removeRows(s, {2, 3, 700, 12001, last - 1});
         }},
        {"duplicates: every eleventh row", [&](SheetDataStore& s) { return removeRows(s, everyEleventh); }},
        {"empty rows: runs at both ends and one inside", [&](SheetDataStore& s) { return removeRows(s, blankRuns); }},
        {"the undo of a deletion under other rules",
         [](SheetDataStore& s) {
             // Undoing the deletion returns a row to storage, but the user did not see it just
             // before, so nothing vanishes and it may not appear until the projection is applied.
             s.undo(SheetDataStore::Projection::later);
             return std::vector<std::string>{};
         },
         [&](SheetDataStore& s) {
             s.deleteVisibleRow(100);
             otherRules(s);
         }},
        {"the redo of a deletion under other rules",
         [](SheetDataStore& s) {
             // Row 300 is in storage again at this point, because prepare removed it and undid
             // that. Its number must be read before the redo takes it away a second time.
             std::vector<std::string> names{std::string(s.rows().cell(300, 0))};
             s.redo(SheetDataStore::Projection::later);
             return names;
         },
         [&](SheetDataStore& s) {
             removeRows(s, {300});
             s.undo();
             otherRules(s);
         }},
        {"the undo of a new row under other rules",
         [](SheetDataStore& s) {
             s.undo(SheetDataStore::Projection::later);
             return std::vector<std::string>{""};
         },
         [&](SheetDataStore& s) {
             // The appended row has empty cells, so its name is "". Clearing the rules lets it
             // show, as the rule for "plain" would hide it, and the undo then has a visible row to
             // take away.
             s.appendEmptyRow();
             s.setFilterRules({});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetDataStore store = largeStore();
        // Ascending order is the reverse of storage order here. Code that mixed up visible
        // positions and storage indices would therefore hit clearly different rows.
        store.toggleSort(store.columnId(0));
        store.setFilterRules({rule(store, 1, SheetFilterOperator::equals, "plain")});
        if (c.prepare) c.prepare(store);
        // Names are copied before the change, and the rows expected meanwhile are these names in
        // the same order minus the ones gone. Indices would not do, as a removal renumbers them.
        const std::vector<std::string> seen = visibleColumn(store, 0);
        const std::vector<std::string> gone = c.change(store);
        ASSERT_TRUE(store.projectionIsStale());
        std::vector<std::string> kept;
        for (const std::string& name : seen)
            if (std::find(gone.begin(), gone.end(), name) == gone.end()) kept.push_back(name);
        EXPECT_EQ(visibleColumn(store, 0), kept);

        // The middle of the list is edited while the order is still provisional. If removed rows
        // had not been renumbered, the text would land on a neighbour of the row shown, which the
        // scan of storage would reveal.
        const long edited = static_cast<long>(kept.size() / 2);
        store.updateCell(edited, 1, "edited");
        std::vector<std::string> editedRows;
        store.rows().forEachRow([&](std::size_t, const SheetRowView& row) {
            if (row[1] == "edited") editedRows.emplace_back(row[0]);
            return true;
        });
        EXPECT_EQ(editedRows, std::vector<std::string>{kept[static_cast<std::size_t>(edited)]});

        // Once applied, the projection shows what the rules and the sort ask, worked out here from the rows: the
        // numbers of the rows whose cells pass every rule (the cases use "equals" and "contains"), ascending.
        const SheetProjectionInput input = store.projectionInput();
        ASSERT_TRUE(store.applyProjection(input, SheetDataStore::computeProjection(input)));
        EXPECT_FALSE(store.projectionIsStale());
        std::vector<std::string> expected;
        store.rows().forEachRow([&](std::size_t, const SheetRowView& row) {
            // Plain comparison without trimming or folding is enough because the cells and values
            // of these cases are lower case or digits without padding. Each rule's column is
            // looked up by identity, and it exists in every case, so the position can be used
            // directly.
            const bool passes = std::all_of(store.filterRules().begin(), store.filterRules().end(), [&](const auto& r) {
                const std::string_view cell = row[*positionOfColumn(store.columns(), r.column)];
                return r.op == SheetFilterOperator::equals ? cell == r.value : cell.find(r.value) != cell.npos;
            });
            if (passes) expected.emplace_back(row[0]);
            return true;
        });
        // The names are compared as numbers, for as text "10" would come before "9". Every name
        // left here must parse, as stol throws on an empty one; the appended empty row is already
        // gone through its undo.
        std::sort(expected.begin(), expected.end(),
                  [](const std::string& a, const std::string& b) { return std::stol(a) < std::stol(b); });
        EXPECT_EQ(visibleColumn(store, 0), expected);
    }
}

// A change of the search or the rules, or a step that keeps every row, leaves the order shared until the new one
// arrives; rows from elsewhere show nothing until then. Nothing searched, filtered or sorted, or a small sheet:
// computed at once.
TEST(SheetDataStore, ALaterProjectionWithoutRemovalsOrOfNewRows) {
    const struct {
        const char* name;
        std::function<void(SheetDataStore&)> change;
        bool shared;
    } changes[] = {
        {"filter rules",
         [](SheetDataStore& s) {
             s.setFilterRules({rule(s, 1, SheetFilterOperator::equals, "tag")}, SheetDataStore::Projection::later);
         },
         true},
        {"search", [](SheetDataStore& s) { s.setSearchQuery("plain", SheetDataStore::Projection::later); }, true},
        {"a new row", [](SheetDataStore& s) { s.appendEmptyRow(SheetDataStore::Projection::later); }, true},
        {"rewritten cells",
         [](SheetDataStore& s) {
             // The rows are copied, altered and handed back as the same rows, which tells the
             // store that each index still means the same row. That is what allows the old order
             // to go on being shown.
             SheetRows rows = s.rows();
             rows.setCell(0, 1, "rewritten");
             s.replaceDataset(s.columns(), std::move(rows), true, SheetDataStore::Projection::later,
                              SheetRowChange::sameRows());
         },
         true},
        {"rows from elsewhere",
         [](SheetDataStore& s) {
             // The same rows are given in reverse and declared new. The old indices would still be
             // in range but would point to other rows, so the store must show none of them rather
             // than wrong ones.
             std::vector<std::uint32_t> reversed(s.totalRowCount());
             for (std::size_t i = 0; i < reversed.size(); ++i)
                 reversed[i] = static_cast<std::uint32_t>(reversed.size() - 1 - i);
             s.replaceDataset(s.columns(), s.rows().selecting(reversed), true, SheetDataStore::Projection::later,
                              SheetRowChange::newRows());
         },
         false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        SheetDataStore store = largeStore();
        // The sort and the rule matter: a large sheet with neither follows the simpler path for
        // plain sheets, tested further up.
        store.toggleSort(store.columnId(0));
        store.setFilterRules({rule(store, 1, SheetFilterOperator::equals, "plain")});
        // Holding the shared pointer keeps the old order alive, so an equal address afterwards
        // proves that the list was reused and not built again.
        const auto before = store.snapshot().visible;
        c.change(store);
        ASSERT_TRUE(store.projectionIsStale());
        if (c.shared)
            EXPECT_EQ(store.snapshot().visible, before) << "the order is shared, not copied";
        else
            EXPECT_EQ(store.visibleRowCount(), 0u);
    }

    SheetDataStore plain = largeStore();
    // The result has three rows and the sheet neither sort nor rules, so the order is made at once
    // although a later one was asked for.
    plain.replaceDataset(plain.columns(), plain.rows().selecting(std::vector<std::uint32_t>{5, 3, 1}), true,
                         SheetDataStore::Projection::later);
    EXPECT_FALSE(plain.projectionIsStale());
    EXPECT_EQ(plain.visibleRowCount(), 3u);
    auto small = cityStore();
    // In five rows only ANKARA with 5 and Istanbul with 15 pass the rule, and the ascending text
    // sort on city leaves them in that order.
    small.toggleSort(small.columnId(0));
    small.setFilterRules({rule(small, 1, SheetFilterOperator::greaterThan, "0")}, SheetDataStore::Projection::later);
    EXPECT_FALSE(small.projectionIsStale());
    EXPECT_EQ(visibleColumn(small, 0), (std::vector<std::string>{"ANKARA", "Istanbul"}));
}

TEST(SheetDataStore, ACellEditItsUndoAndRedoKeepTheProjection) {
    SheetDataStore store = largeStore();
    store.toggleSort(store.columnId(0));  // ascending: the last stored row first
    // The indices are copied here, because the store's own list is the thing under test and could
    // change with each step.
    const std::vector<std::uint32_t> sorted = store.visibleRowIndices();
    const std::uint64_t dataVersion = store.dataVersion();
    // Position 0 holds "1", the number of the last stored row. The new value belongs at the far
    // end, yet the row must stay where the user edited it.
    store.updateCell(0, 0, "999999");  // would sort last
    EXPECT_GT(store.dataVersion(), dataVersion);
    EXPECT_EQ(store.value(0, 0), "999999");
    // The loop runs the undo and then the redo, and both must keep the order without becoming
    // stale. Sorting anew would carry the row away from position 0 on the redo.
    for (const auto& step : {std::function<bool()>([&] { return store.undo(SheetDataStore::Projection::later); }),
                             std::function<bool()>([&] { return store.redo(SheetDataStore::Projection::later); })}) {
        ASSERT_TRUE(step());
        EXPECT_FALSE(store.projectionIsStale());
        EXPECT_EQ(store.visibleRowIndices(), sorted);
    }
    EXPECT_EQ(store.value(0, 0), "999999");
    ASSERT_TRUE(store.undo(SheetDataStore::Projection::later));
    EXPECT_EQ(store.value(0, 0), "1");
}

// The undo or redo of a step shows the projection shown with that state again, at once, while the search, rules and
// sort are the ones it was made for; after a change of them it is projected anew. A provisional projection is never
// brought back.
TEST(SheetDataStore, AStepsUndoAndRedoBringBackTheProjectionShownWithTheirRows) {
    SheetDataStore store = largeStore();
    store.toggleSort(store.columnId(0));
    store.setFilterRules({rule(store, 1, SheetFilterOperator::equals, "plain")});
    // The pointers before and after the step are kept so that undo and redo can be shown to return
    // these same lists and not equal ones computed again.
    const auto beforeStep = store.snapshot().visible;
    std::vector<std::uint32_t> reversed(store.totalRowCount());
    for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = static_cast<std::uint32_t>(reversed.size() - 1 - i);
    // The step turns the stored rows round while sort and rule stay. The view shows the same
    // numbers, but its storage indices differ, which is why the two lists must not be equal.
    store.replaceDataset(store.columns(), store.rows().selecting(reversed), true);
    const auto afterStep = store.snapshot().visible;
    ASSERT_NE(*afterStep, *beforeStep);

    ASSERT_TRUE(store.undo(SheetDataStore::Projection::later));
    EXPECT_FALSE(store.projectionIsStale());
    EXPECT_EQ(store.snapshot().visible, beforeStep);
    ASSERT_TRUE(store.redo(SheetDataStore::Projection::later));
    EXPECT_FALSE(store.projectionIsStale());
    EXPECT_EQ(store.snapshot().visible, afterStep);

    // The search changes after both projections were made, so the one kept for the earlier rows no
    // longer answers what is asked. The undo has to leave the sheet stale until a new one is
    // applied.
    store.setSearchQuery("9");
    ASSERT_TRUE(store.undo(SheetDataStore::Projection::later));
    EXPECT_TRUE(store.projectionIsStale());
    const SheetProjectionInput input = store.projectionInput();
    ASSERT_TRUE(store.applyProjection(input, SheetDataStore::computeProjection(input)));
    // An independent copy is rebuilt from the same state, which checks the applied order against
    // the store's own computation.
    SheetDataStore rebuilt = store;
    rebuilt.rebuildProjection();
    EXPECT_EQ(store.visibleRowIndices(), rebuilt.visibleRowIndices());

    // Undone while its projection was provisional: the redo projects anew.
    store.replaceDataset(store.columns(), store.rows().selecting(reversed), true, SheetDataStore::Projection::later);
    ASSERT_TRUE(store.projectionIsStale());
    ASSERT_TRUE(store.undo(SheetDataStore::Projection::later));
    ASSERT_TRUE(store.redo(SheetDataStore::Projection::later));
    EXPECT_TRUE(store.projectionIsStale());
}

TEST(SheetDataStore, ASnapshotStaysAsTakenAndReadsTheVisibleOrder) {
    auto store = cityStore();
    store.setFilterRules({rule(store, 1, SheetFilterOperator::greaterThan, "0")});
    store.toggleSort(store.columnId(1));
    store.toggleSort(store.columnId(1));  // descending: Istanbul 15, ANKARA 5
    // The snapshot shares the rows and the order with the store. The edit and the rule change that
    // follow must give the store new data and leave what the snapshot holds untouched.
    const SheetStoreSnapshot snapshot = store.snapshot();
    EXPECT_EQ(snapshot.dataVersion, store.dataVersion());
    EXPECT_EQ(snapshot.rows.unsharedBytes(store.rows()), 0u);
    EXPECT_EQ(snapshot.visible.get(), &store.visibleRowIndices());  // shared, not copied

    store.updateCell(0, 0, "changed");
    store.setFilterRules({});
    EXPECT_GT(store.dataVersion(), snapshot.dataVersion);
    std::vector<std::string> seen;
    std::vector<std::size_t> positions;
    // The range asks for ten rows where two are visible and simply ends at the last. The positions
    // passed to the callback count within the visible order, so they are 0 and 1 although the
    // storage rows are 2 and 0.
    snapshot.forEachVisibleRow(0, 10, [&](std::size_t position, const SheetRowView& row) {
        positions.push_back(position);
        seen.emplace_back(row[0]);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Istanbul", "ANKARA"}));
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(snapshot.visibleRows().toVectors(),
              (std::vector<std::vector<std::string>>{{"Istanbul", "15", ""}, {"ANKARA", "5", " x "}}));
    // The summary covers visible rows only: 15 + 5 = 20. Over the whole column, Konya's -1 would
    // make it 19.
    EXPECT_EQ(SheetDataStore::quickColumnSummary(snapshot, 1).sum, 20.0);

    // A null order stands for every row in storage order, so a snapshot can be made from columns
    // and rows alone, without an index list.
    const SheetStoreSnapshot everything{store.columns(), store.rows(), nullptr, 0};
    EXPECT_EQ(everything.visibleRowCount(), 5u);
    EXPECT_EQ(everything.visibleRows(), store.rows());
}

TEST(SheetDataStore, LoadAndClearHandBackWhatTheStoreHeld) {
    auto store = cityStore();
    store.updateCell(0, 0, "x");
    // Load returns what the store held before, and clear does the same, so its lifetime is the
    // caller's choice. Both also empty the history: the edit to "x" cannot be undone on the new
    // sheet.
    EXPECT_TRUE(store.load(payload({"a"}, {SheetColumnType::text}, {{"1"}})));
    EXPECT_EQ(store.totalRowCount(), 1u);
    EXPECT_FALSE(store.canUndo());
    store.updateCell(0, 0, "2");
    EXPECT_TRUE(store.clear());
    EXPECT_EQ(store.totalRowCount(), 0u);
    EXPECT_EQ(store.visibleRowCount(), 0u);
    EXPECT_FALSE(store.canUndo());
    EXPECT_EQ(store.metadata().title, "ZuvaTable");
}

// The orders a sort kept belong to the rows going: handed back with them, not held for a sheet that never uses them.
TEST(SheetDataStore, LoadAndClearHandBackTheOrdersKeptForTheRows) {
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<void>(SheetDataStore&)>>> ends = {
        {"load", [](SheetDataStore& s) { return s.load(payload({"a"}, {SheetColumnType::text}, {{"1"}})); }},
        {"clear", [](SheetDataStore& s) { return s.clear(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        auto store = cityStore();
        store.toggleSort(store.columnId(0));
        store.rebuildProjection();
        // A weak pointer watches the cache without keeping it alive. The input it is read from is
        // a temporary and is gone after this line.
        std::weak_ptr<SheetProjectionCache> kept = store.projectionInput().cache;
        // While the returned handle lives, the old cache does too, and the store already uses
        // another one. Once the handle is released nothing else may own the cache, or the orders
        // of a closed sheet would stay in memory.
        std::shared_ptr<void> previous = end(store);
        EXPECT_FALSE(kept.expired());
        EXPECT_NE(store.projectionInput().cache, kept.lock());
        previous.reset();
        EXPECT_TRUE(kept.expired());
    }
}

// The rules' marks are filed under the cells the rules read: a step that rewrites another column finds them
// kept, one that rewrites the rule's column makes them anew. Marks planted under the rule column's stamp that keep
// no row show which: the projection after the first step shows none of the rows.
TEST(SheetDataStore, RuleMarksOutliveAStepOnAnotherColumn) {
    auto store = cityStore();
    const std::vector<SheetFilterRule> rules{rule(store, 0, SheetFilterOperator::contains, "o")};
    store.setFilterRules(rules);
    // Only Konya contains an "o", so one row is shown. The tests below need a count other than
    // zero to tell real marks from the planted ones.
    const std::size_t shown = store.visibleRowCount();
    ASSERT_GT(shown, 0u);
    // The rows with `column` rewritten as a cleaning step rewrites it: the other columns shared.
    const auto rewritten = [&](std::size_t column) {
        // Rows are rebuilt chunk by chunk on the same boundaries. Each cell of the chosen column
        // gets an "x" added, which changes every cell but adds no "o", so the rule still finds the
        // same row.
        const SheetRows& from = store.rows();
        const std::vector<std::size_t>& starts = from.chunkStarts();
        SheetRows rows(from.columnCount());
        for (std::size_t chunk = 0; chunk < starts.size(); ++chunk) {
            const std::size_t end = chunk + 1 < starts.size() ? starts[chunk + 1] : from.rowCount();
            auto cells = std::make_shared<SheetColumnCells>();
            for (std::size_t row = starts[chunk]; row < end; ++row)
                cells->append(std::string(from.cell(row, column)) + "x");
            // Entries left null tell the new chunk to share the source's column. Only the
            // rewritten column gets new cells, and the others keep the stamps under which marks
            // are filed.
            std::vector<std::shared_ptr<const SheetColumnCells>> replaced(from.columnCount());
            replaced[column] = std::move(cells);
            rows.appendChunkReplacingColumns(from, chunk, std::move(replaced));
        }
        return rows;
    };
    const auto plantNoRowKept = [&] {
        const SheetProjectionInput input = store.projectionInput();
        const std::size_t count = input.rows.rowCount();
        // The callback makes the marks when none are kept under the key asked for. All zeros means
        // that no row passes, a result the rule itself would not give.
        const auto noRowKept = [count] { return std::vector<std::uint8_t>(count, 0); };
        input.cache->keptByRules({}, 0, {}, noRowKept);  // in place of the marks the projection made
        input.cache->keptByRules({input.columnStamps[0]}, count, rules, noRowKept);
    };
    // Rewriting column 2 leaves the rule's column alone, so the planted marks are found and no row
    // shows. Rewriting column 0 changes that column's stamp, so the marks are made anew and
    // Konya's row is back.
    for (const std::size_t column : {std::size_t{2}, std::size_t{0}}) {
        plantNoRowKept();
        store.replaceDataset(store.columns(), rewritten(column), true, SheetDataStore::Projection::now,
                             SheetRowChange::sameRows());
        EXPECT_EQ(store.visibleRowCount(), column == 0 ? shown : 0u) << "a step on column " << column;
        // The undo returns to the original rows, so each round starts from the same cells and the
        // marks planted next are filed under the stamp of the original column 0.
        store.undo(SheetDataStore::Projection::now);
    }
}

// A step that renames and moves columns keeps the rules and the sort on them; columns that come without an
// identity are new ones, whatever their names.
TEST(SheetDataStore, RulesAndTheSortFollowTheirColumnsByIdentity) {
    SheetDataStore store;
    store.load(payload({"id", "Åžehir", "amount"},
                       {SheetColumnType::integer, SheetColumnType::text, SheetColumnType::decimal},
                       {{"1", "Lisbon", "5"}, {"2", "Porto", "7"}, {"3", "Lisbon", "1"}}));
    // A copy of the columns as loaded is kept, since their identities are compared after several
    // replacements. Loading gives every column an identity of its own.
    const std::vector<SheetColumnSchema> loaded = store.columns();
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_TRUE(loaded[i].identity) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(loaded[i].identity, loaded[j].identity) << i << j;
    }
    store.setFilterRules({rule(store, 1, SheetFilterOperator::contains, "Lis")});
    store.toggleSort(store.columnId(2));

    // A repaired header, and the columns reordered: the rule and the sort stay on their columns.
    std::vector<SheetColumnSchema> repaired{loaded[2], loaded[1], loaded[0]};
    repaired[1].name = "Şehir";
    // The id is the column's position and has to follow the new order, while the identity travels
    // with the column and must not be touched.
    for (std::size_t i = 0; i < repaired.size(); ++i) repaired[i].id = i;
    EXPECT_TRUE(store
                    .replaceDataset(
                        repaired,
                        SheetRows::fromVectors({{"5", "Lisbon", "1"}, {"7", "Porto", "2"}, {"1", "Lisbon", "3"}}, 3),
                        true, SheetDataStore::Projection::now, SheetRowChange::sameRows())
                    .empty());
    const std::vector<SheetFilterRule> rules = store.filterRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].column, loaded[1].identity);
    EXPECT_EQ(store.sortSpec(), (SheetSortSpec{loaded[2].identity, true}));
    // Column 0 is now the amount. The rule on the city column keeps the two Lisbon rows, sorted by
    // amount as 1 and 5.
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"1", "5"}));
    // Undo takes them back to where they were, redo brings them here again.
    SheetDataStore::Restored restored;
    // The optional last argument receives what the step dropped. Nothing is lost here, and the
    // columns come back with their old names, places and ids.
    ASSERT_TRUE(store.undo(SheetDataStore::Projection::now, &restored));
    EXPECT_TRUE(restored.dropped.empty());
    EXPECT_EQ(store.columns(), loaded);
    EXPECT_EQ(store.filterRules(), rules);
    EXPECT_EQ(store.sortSpec(), (SheetSortSpec{loaded[2].identity, true}));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"3", "1"}));
    ASSERT_TRUE(store.redo(SheetDataStore::Projection::now, &restored));
    EXPECT_TRUE(restored.dropped.empty());
    EXPECT_EQ(store.sortSpec(), (SheetSortSpec{loaded[2].identity, true}));
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"1", "5"}));
    ASSERT_TRUE(store.undo());

    // The same names without identities are other columns: everything on the old ones is dropped and returned.
    const SheetFilterRule onCity = store.filterRules()[0];
    // The names match but no identities are given, so the store treats all three as new columns.
    // The rule and the sort cannot be moved by name; they are taken off and returned to the
    // caller.
    const SheetDroppedView dropped = store.replaceDataset({{0, "id", SheetColumnType::integer},
                                                           {1, "Åžehir", SheetColumnType::text},
                                                           {2, "amount", SheetColumnType::text}},
                                                          store.rows(), true);
    EXPECT_EQ(dropped, (SheetDroppedView{{onCity}, SheetSortSpec{loaded[2].identity, true}}));
    EXPECT_TRUE(store.filterRules().empty());
    EXPECT_EQ(store.sortSpec(), std::nullopt);
    for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_NE(store.columns()[i].identity, loaded[i].identity) << i;
    ASSERT_TRUE(store.undo());

    // An identity handed over twice is the column's once: the second column is a new one.
    std::vector<SheetColumnSchema> twice{loaded[1], loaded[1]};
    // Only the id is changed here, so both entries carry the same identity. The store must keep
    // identities unique, or a rule on that column would mean two of them.
    twice[1].id = 1;
    store.replaceDataset(twice, SheetRows::fromVectors({{"a", "b"}}, 2), true);
    EXPECT_EQ(store.columns()[0].identity, loaded[1].identity);
    EXPECT_NE(store.columns()[1].identity, loaded[1].identity);
    EXPECT_TRUE(store.columns()[1].identity);
}

// A rule and the sort name their column, not a place: whatever comes, goes or moves around it, they keep testing
// and ordering the same cells.
TEST(SheetDataStore, RulesAndTheSortStayOnTheirColumnWhereverItStands) {
    const auto text = SheetColumnType::text, integer = SheetColumnType::integer;
    const struct {
        const char* name;
        std::function<void(SheetDataStore&)> change;
    } cases[] = {
        {"a column inserted before it",
         [&](SheetDataStore& s) {
             // The old columns are passed on with their identities and the new one without. The
             // rule on pop has to move from place 1 to place 2 without being told.
             s.replaceDataset({{0, "new", text}, s.columns()[0], s.columns()[1]},
                              SheetRows::fromVectors({{"", "Lisbon", "5"}, {"", "Porto", "7"}, {"", "Faro", "1"}}, 3),
                              true, SheetDataStore::Projection::now, SheetRowChange::sameRows());
         }},
        {"an earlier column removed, then back by undo",
         [&](SheetDataStore& s) {
             s.replaceDataset({s.columns()[1]}, SheetRows::fromVectors({{"5"}, {"7"}, {"1"}}, 1), true,
                              SheetDataStore::Projection::now, SheetRowChange::sameRows());
             ASSERT_EQ(s.columnCount(), 1u);
             ASSERT_TRUE(s.undo());
         }},
        {"a column inserted before it, undone and done again",
         [&](SheetDataStore& s) {
             s.replaceDataset({{0, "new", text}, s.columns()[0], s.columns()[1]},
                              SheetRows::fromVectors({{"", "Lisbon", "5"}, {"", "Porto", "7"}, {"", "Faro", "1"}}, 3),
                              true, SheetDataStore::Projection::now, SheetRowChange::sameRows());
             ASSERT_TRUE(s.undo());
             ASSERT_TRUE(s.redo());
         }},
        {"a query result with the columns the other way round, promoted",
         [&](SheetDataStore& s) {
             // The result arrives without identities, so identifiedByName first fills them in from
             // the sheet's names. Passing the columns on directly would drop the rule and the
             // sort.
             s.replaceDataset(SheetDataStore::identifiedByName(s.columns(), {{0, "pop", integer}, {1, "city", text}}),
                              SheetRows::fromVectors({{"1", "Faro"}, {"7", "Porto"}, {"5", "Lisbon"}}, 2), true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetDataStore store;
        store.load(payload({"city", "pop"}, {text, integer}, {{"Lisbon", "5"}, {"Porto", "7"}, {"Faro", "1"}}));
        const SheetColumnId pop = store.columnId(1);
        // Every case ends with pop values 5, 7 and 1 in some order of rows. More than 2 keeps 5
        // and 7, and descending gives 7, 5, so one expectation fits all of them.
        store.setFilterRules({rule(store, 1, SheetFilterOperator::greaterThan, "2")});
        store.toggleSort(pop);
        store.toggleSort(pop);  // descending
        c.change(store);
        ASSERT_EQ(store.filterRules().size(), 1u);
        EXPECT_EQ(store.filterRules()[0].column, pop);
        EXPECT_EQ(store.sortSpec(), (SheetSortSpec{pop, false}));
        const auto at = positionOfColumn(store.columns(), pop);
        ASSERT_TRUE(at);
        EXPECT_EQ(visibleColumn(store, static_cast<long>(*at)), (std::vector<std::string>{"7", "5"}));
        // The projection made elsewhere agrees.
        const SheetProjectionInput input = store.projectionInput();
        EXPECT_EQ(*SheetDataStore::computeProjection(input), store.visibleRowIndices());
    }
}

// A query result's columns take the identities of the sheet's columns they are named after, the n-th column of a
// name that of the n-th column of that name.
TEST(SheetDataStore, AQueryResultsColumnsAreTheSheetsColumnsOfTheirNames) {
    SheetDataStore store;
    store.load(payload({"id", "city", "amount"},
                       {SheetColumnType::integer, SheetColumnType::text, SheetColumnType::decimal},
                       {{"1", "Lisbon", "5"}, {"2", "Porto", "7"}, {"3", "Lisbon", "1"}}));
    store.setFilterRules({rule(store, 1, SheetFilterOperator::contains, "Lis")});
    store.toggleSort(store.columnId(2));
    const SheetColumnId city = store.columnId(1), amount = store.columnId(2);
    // A query result grouped by city: the rule moves to "city", the sort's column is gone.
    const SheetDroppedView dropped = store.replaceDataset(
        SheetDataStore::identifiedByName(store.columns(),
                                         {{0, "city", SheetColumnType::text}, {1, "total", SheetColumnType::decimal}}),
        SheetRows::fromVectors({{"Porto", "7"}, {"Lisbon", "6"}}, 2), true);
    // The result has no amount column, so the sort is dropped and returned, while the rule finds
    // city in its new place 0. Of the two totals only Lisbon's 6, from 5 + 1, passes it.
    EXPECT_EQ(dropped, (SheetDroppedView{{}, SheetSortSpec{amount, true}}));
    ASSERT_EQ(store.filterRules().size(), 1u);
    EXPECT_EQ(store.filterRules()[0].column, city);
    EXPECT_EQ(store.columnId(0), city);
    EXPECT_EQ(visibleColumn(store, 1), (std::vector<std::string>{"6"}));
    ASSERT_TRUE(store.undo());
    EXPECT_EQ(store.filterRules()[0].column, city);
    EXPECT_EQ(store.columnId(1), city);
    // The undo brings the amount column back but not the sort that was dropped with it. Ascending
    // by amount would give 3 and 1; storage order gives 1 and 3.
    EXPECT_EQ(visibleColumn(store, 0), (std::vector<std::string>{"1", "3"}));

    // Repeated names stand for each other in turn; a name the sheet lacks is a new column.
    const std::vector<SheetColumnSchema> sheet{{0, "a", SheetColumnType::text, SheetColumnId::fresh()},
                                               {1, "b", SheetColumnType::text, SheetColumnId::fresh()},
                                               {2, "a", SheetColumnType::text, SheetColumnId::fresh()}};
    // Names alone decide. The first "a" arrives with the identity of "b" and gets that of the
    // sheet's first "a" instead. The second takes the sheet's second "a", and the third finds none
    // left and stays without, as does the unknown "c".
    const std::vector<SheetColumnSchema> result =
        SheetDataStore::identifiedByName(sheet, {{0, "a", SheetColumnType::text, sheet[1].identity},
                                                 {1, "c", SheetColumnType::text},
                                                 {2, "a", SheetColumnType::text},
                                                 {3, "b", SheetColumnType::text},
                                                 {4, "a", SheetColumnType::text}});
    const std::vector<SheetColumnId> identities{sheet[0].identity, {}, sheet[2].identity, sheet[1].identity, {}};
    for (std::size_t i = 0; i < result.size(); ++i) EXPECT_EQ(result[i].identity, identities[i]) << i;
}

// An undo or redo says which rules and sort lost their column, and whether its rows are another sheet's.
TEST(SheetDataStore, UndoAndRedoSayWhatLostItsColumn) {
    SheetDataStore store;
    store.load(payload({"city"}, {SheetColumnType::text}, {{"Lisbon"}, {"Porto"}}));
    store.appendColumn("note");
    // Two rules and a sort are set, and only the rule on city can survive the undo, which takes
    // the note column away again.
    const SheetFilterRule onNote = rule(store, 1, SheetFilterOperator::isEmpty, "");
    store.setFilterRules({onNote, rule(store, 0, SheetFilterOperator::contains, "o")});
    store.toggleSort(store.columnId(1));
    const SheetColumnId note = store.columnId(1);
    SheetDataStore::Restored restored;
    ASSERT_TRUE(store.undo(SheetDataStore::Projection::now, &restored));
    EXPECT_EQ(restored.dropped, (SheetDroppedView{{onNote}, SheetSortSpec{note, true}}));
    EXPECT_FALSE(restored.newRows);
    EXPECT_EQ(store.filterRules().size(), 1u);
    // The redo brings the column back but reports nothing, since the rule and sort on it were
    // already dropped by the undo and are not set again.
    ASSERT_TRUE(store.redo(SheetDataStore::Projection::now, &restored));
    EXPECT_TRUE(restored.dropped.empty());
    EXPECT_FALSE(restored.newRows);

    // A query result promoted and taken back: rows of another sheet, both ways.
    store.replaceDataset({{0, "city", SheetColumnType::text}}, SheetRows::fromVectors({{"Porto"}}, 1), true);
    // The first round undoes the promotion and the second redoes it. Both put rows on show that do
    // not match the ones before, so newRows is set each way.
    for (const bool undo : {true, false}) {
        ASSERT_TRUE(undo ? store.undo(SheetDataStore::Projection::now, &restored)
                         : store.redo(SheetDataStore::Projection::now, &restored));
        EXPECT_TRUE(restored.newRows) << undo;
    }

    // Columns by identity, wherever they stand and whatever they are called; a column without one is none.
    const SheetColumnId a = SheetColumnId::fresh(), b = SheetColumnId::fresh(), other = SheetColumnId::fresh();
    const std::vector<SheetColumnSchema> before{
        {0, "a", SheetColumnType::text, a}, {1, "b", SheetColumnType::text, b}, {2, "a", SheetColumnType::text}};
    const std::vector<SheetColumnSchema> after{{0, "b", SheetColumnType::text, a},
                                               {1, "c", SheetColumnType::text, other},
                                               {2, "a", SheetColumnType::text},
                                               {3, "b", SheetColumnType::text, b}};
    // Identity a is found at place 0 though its name changed, and b moved from 1 to 3. Place 2 has
    // no identity, so the equal name "a" does not count as a match, and indices outside the list
    // give none.
    EXPECT_EQ(SheetDataStore::followedColumn(before, 0, after), 0);
    EXPECT_EQ(SheetDataStore::followedColumn(before, 1, after), 3);
    EXPECT_EQ(SheetDataStore::followedColumn(before, 2, after), std::nullopt);
    EXPECT_EQ(SheetDataStore::followedColumn(after, 1, before), std::nullopt);
    EXPECT_EQ(SheetDataStore::followedColumn(before, 3, after), std::nullopt);
    EXPECT_EQ(SheetDataStore::followedColumn(before, -1, after), std::nullopt);
}

TEST(SheetDataStore, RowsAndColumns) {
    auto store = cityStore();
    store.setSearchQuery("bursa");
    // Visible position 0 under this search is bursa, stored as row 3, so that row goes. The search
    // stays set and finds nothing more, which makes the second deletion a no-op.
    store.deleteVisibleRow(0);
    EXPECT_EQ(store.totalRowCount(), 4u);
    EXPECT_EQ(store.visibleRowCount(), 0u);
    store.deleteVisibleRow(0);  // nothing visible: ignored
    EXPECT_EQ(store.totalRowCount(), 4u);
    store.setSearchQuery("");
    // A blank name is replaced by the letter of the column's place, here the fourth, "D". Other
    // names are trimmed, and existing rows get an empty cell in the new column.
    store.appendColumn("  ");
    EXPECT_EQ(store.columns().back().name, "D");
    EXPECT_EQ(store.columns().back().id, 3u);
    EXPECT_EQ(store.value(0, 3), "");
    store.appendColumn(" Total ");
    EXPECT_EQ(store.columns().back().name, "Total");
    EXPECT_EQ(store.rows().columnCount(), 5u);

    // The letters have no zero digit, so Z at 25 is followed by AA at 26. For BL, B counts 2 and L
    // counts 12: 2 * 26 + 12 - 1 = 63. ZZ at 701 is the last name of two letters.
    for (auto [n, letters] : std::vector<std::pair<int, std::string>>{
             {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {63, "BL"}, {701, "ZZ"}, {702, "AAA"}})
        EXPECT_EQ(SheetDataStore::columnLetter(static_cast<std::size_t>(n)), letters);
}

TEST(SheetDataStore, BlankSheetsAndClear) {
    SheetDataStore store;
    EXPECT_EQ(store.metadata().title, "Untitled");
    // The first size is columns and the second rows. Sizes below one are raised to one, and the
    // larger request further down is held to 64 columns and 10000 rows.
    store.createBlankSheet(0, 0, "x");
    EXPECT_EQ(store.columnCount(), 1u);
    EXPECT_EQ(store.columns()[0].name, "A");
    EXPECT_EQ(store.totalRowCount(), 1u);
    store.createBlankSheet(100, 20000, "big");
    EXPECT_EQ(store.columnCount(), 64u);
    EXPECT_EQ(store.columns().back().name, "BL");
    EXPECT_EQ(store.totalRowCount(), 10000u);
    EXPECT_FALSE(store.canUndo());
    // A cleared store has no rows, and reading a cell or a row from it gives empty text or an
    // empty list, so callers need no range check first.
    store.clear();
    EXPECT_EQ(store.metadata().title, "ZuvaTable");
    EXPECT_EQ(store.totalRowCount(), 0u);
    EXPECT_EQ(store.value(0, 0), "");
    EXPECT_TRUE(store.visibleRow(0).empty());
}

TEST(SheetDataStore, PastedText) {
    SheetDataStore store;
    // Text made up of blanks alone holds no cells and is refused.
    EXPECT_FALSE(store.loadDelimitedText(" \n\t ", "p"));
    // A single line is taken as data and not as a header, so its cells form row 0 and the columns
    // are named by their letters.
    ASSERT_TRUE(store.loadDelimitedText("a,b,c\n", "one line"));
    EXPECT_EQ(store.columns().size(), 3u);
    EXPECT_EQ(store.columns()[2].name, "C");
    EXPECT_EQ(store.visibleRow(0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(store.metadata().isDirty);

    // With two lines the first becomes the header. The second has one cell fewer and is filled up
    // with an empty one.
    ASSERT_TRUE(store.loadDelimitedText("name\tage\nAyşe\n", "two"));
    EXPECT_EQ(store.metadata().delimiter, SheetDelimiterKind::tab);
    EXPECT_EQ(store.metadata().format, SheetFormatKind::tsv);
    EXPECT_EQ(store.columns()[1].name, "age");
    EXPECT_EQ(store.visibleRow(0), (std::vector<std::string>{"Ayşe", ""}));
    EXPECT_EQ(store.metadata().fileSizeBytes, 15);  // UTF-8 bytes: ş is two

    // The data row is wider than the header, so the sheet takes four columns. The blank second
    // header and the missing fourth are named after their places, B and D.
    ASSERT_TRUE(store.loadDelimitedText("x;;z\n1;2;3;4\n", "blank headers"));
    EXPECT_EQ(store.columns()[1].name, "B");
    EXPECT_EQ(store.columns()[3].name, "D");
    EXPECT_EQ(store.columns()[0].inferredType, SheetColumnType::integer);

    // Cells copied from a spreadsheet: an empty top-left cell, and empty cells ending the last row, stay cells;
    // the blank lines around them go.
    ASSERT_TRUE(
        store.loadDelimitedText("\r\n \t\tQ1\tQ2\r\nNorth\t\t10\t20\r\nSouth\t\t\t\u00A0\r\n\t \r\n", "corner"));
    // The first line with content has a blank cell, an empty one, then Q1 and Q2, which makes four
    // columns with the first named A. South's last cell is a no-break space and reads as empty.
    // The closing line of blanks is dropped, leaving two rows.
    ASSERT_EQ(store.columns().size(), 4u);
    EXPECT_EQ(store.columns()[0].name, "A");
    EXPECT_EQ(store.columns()[2].name, "Q1");
    EXPECT_EQ(store.visibleRow(0), (std::vector<std::string>{"North", "", "10", "20"}));
    EXPECT_EQ(store.visibleRow(1), (std::vector<std::string>{"South", "", "", ""}));
    EXPECT_EQ(store.totalRowCount(), 2u);
    // Three tabs make four cells. The leading and trailing ones are kept even though they are
    // empty, as trimming the line would shift "x" to the first column.
    ASSERT_TRUE(store.loadDelimitedText("\tx\t\t\n", "one row"));
    EXPECT_EQ(store.visibleRow(0), (std::vector<std::string>{"", "x", "", ""}));
}

TEST(SheetDataStore, QuickColumnSummary) {
    SheetDataStore store;
    // The word "abc" counts as not empty but takes no part in the figures: 5 + 7 = 12, and the
    // average divides by the two numbers, giving 6, not by the three filled cells. A column that
    // does not exist has a count of 0 and no sum.
    store.load(payload({"v"}, {SheetColumnType::integer}, {{"5"}, {""}, {"abc"}, {"7"}}));
    const auto summary = store.quickColumnSummary(0);
    EXPECT_EQ(summary.count, 4u);
    EXPECT_EQ(summary.nonEmpty, 3u);
    EXPECT_EQ(summary.sum, 12.0);
    EXPECT_EQ(summary.avg, 6.0);
    EXPECT_EQ(summary.min, 5.0);
    EXPECT_EQ(summary.max, 7.0);
    const auto none = store.quickColumnSummary(3);
    EXPECT_EQ(none.count, 0u);
    EXPECT_FALSE(none.sum);
}

// A long column is summed in blocks (on several threads); the result is the one of a plain pass.
TEST(SheetDataStore, QuickColumnSummaryOfManyRows) {
    std::vector<std::vector<std::string>> rows;
    double sum = 0;
    for (int i = 0; i < 40000; ++i) {
        if (i < 16384) {
            rows.push_back({"x"});  // a first block without a number
        } else {
            rows.push_back({std::to_string(i - 20000)});
            // All values are whole numbers far below 2^53, so adding them in doubles is exact.
            // Block sums joined in any grouping therefore equal this plain sum, and the test can
            // ask for equality.
            sum += i - 20000;
        }
    }
    SheetDataStore store;
    store.load(payload({"v"}, {SheetColumnType::integer}, rows));
    const auto summary = store.quickColumnSummary(0);
    EXPECT_EQ(summary.count, 40000u);
    EXPECT_EQ(summary.nonEmpty, 40000u);
    EXPECT_EQ(summary.sum, sum);
    EXPECT_EQ(summary.avg, sum / (40000 - 16384));
    // The first number is at row 16384, giving 16384 - 20000 = -3616, and the last is 39999 -
    // 20000 = 19999. A block without numbers must not bring a 0 or other placeholder into the
    // minimum.
    EXPECT_EQ(summary.min, -3616.0);
    EXPECT_EQ(summary.max, 19999.0);
    // A token cancelled while it sums (held at each of its looks at the token in turn while another thread
    // cancels) stops it with SheetWorkCancelled; one not cancelled changes nothing.
    const SheetStoreSnapshot snapshot = store.snapshot();
    // A run without cancelling counts how often the work looks at its token, and the loop below
    // then cancels at each of those looks, numbered from 1.
    const std::size_t looks = test::looksAtToken(
        [&](const auto& token) { EXPECT_EQ(SheetDataStore::quickColumnSummary(snapshot, 0, token.get()).sum, sum); });
    ASSERT_GT(looks, 2u);
    for (std::size_t look = 1; look <= looks; ++look) {
        // The answer must still be empty after a cancelled run, so a partial summary can never be
        // taken for a finished one.
        std::optional<SheetQuickColumnSummary> answer;
        bool stopped = false;
        EXPECT_TRUE(test::cancelAtLook(look,
                                       [&](const auto& token) {
                                           try {
                                               answer = SheetDataStore::quickColumnSummary(snapshot, 0, token.get());
                                           } catch (const SheetWorkCancelled&) {
                                               stopped = true;
                                           }
                                       }))
            << "look " << look;
        EXPECT_TRUE(stopped) << "look " << look;
        EXPECT_FALSE(answer) << "look " << look;
    }
}

TEST(SheetFilterOperator, RawValuesAndTitles) {
    // Raw values are matched exactly, including case and the space, so "contains" in lower case
    // names no operator.
    EXPECT_EQ(enumFromRaw<SheetFilterOperator>(std::string_view("Not Empty")), SheetFilterOperator::notEmpty);
    EXPECT_FALSE(enumFromRaw<SheetFilterOperator>(std::string_view("contains")));
    EXPECT_EQ(localizedTitle(SheetFilterOperator::notEmpty, ZuvaLanguage::tr), "Dolu");
    EXPECT_EQ(localizedTitle(SheetFilterOperator::regex, ZuvaLanguage::tr), "Regex");
    // All seven operators have cases in the FilterOperators test above. A new one changes this
    // count and needs cases there as well.
    EXPECT_EQ(allCases<SheetFilterOperator>().size(), 7u);
}
