/*
 * Pins down the pure decisions behind a sheet table: how columns and a sort are turned into
 * comparable signatures, what a header says, how wide a column is, and when the view must be
 * rebuilt or reloaded. Most checks call static functions with literal inputs, so they need neither
 * widgets nor a store. The update decision is the exception: it depends on what the same object
 * was given before, so those calls form one ordered sequence.
 */
#include <gtest/gtest.h>

#include "app/ui/grid/SheetTableSync.h"

namespace zuva {
namespace {

// No identity is given here, so each column keeps the default one, which signatures print as 0.
const std::vector<SheetColumnSchema> salesColumns = {
    {0, "city", SheetColumnType::text},     {1, "revenue", SheetColumnType::decimal},
    {2, "units", SheetColumnType::integer}, {3, "active", SheetColumnType::boolean},
    {4, "date", SheetColumnType::date},
};

TEST(SheetTableSyncTests, Signatures) {
    EXPECT_EQ(SheetTableSync::columnSignature({{2, "city", SheetColumnType::text}}),
              std::vector<std::string>{"2:city:TEXT:0"});
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(SheetTableSync::columnSignature(salesColumns),
              (std::vector<std::string>{"0:city:TEXT:0", "1:revenue:NUM:0", "2:units:INT:0", "3:active:BOOL:0",
                                        "4:date:DATE:0"}));
    // The last field is the identity, separate from the leading identifier: 2 and 14 here.
    EXPECT_EQ(SheetTableSync::columnSignature({{2, "city", SheetColumnType::text, SheetColumnId(14)}}),
              std::vector<std::string>{"2:city:TEXT:14"});
    EXPECT_TRUE(SheetTableSync::columnSignature({}).empty());
    EXPECT_EQ(SheetTableSync::sortSignature(std::nullopt), "none");
    EXPECT_EQ(SheetTableSync::sortSignature(SheetSortSpec{SheetColumnId(2), false}), "2:false");
    EXPECT_EQ(SheetTableSync::sortSignature(SheetSortSpec{SheetColumnId(1), true}), "1:true");
}

TEST(SheetTableSyncTests, HeaderTitlesCarryTheTypeAndTheArrowOfTheSortedColumn) {
    struct Case {
        SheetColumnSchema column;
        std::optional<SheetSortSpec> sort;
        const char* title;
    };
    // The arrow goes to the column the sort names by identity, wherever it stands.
    const SheetColumnId price = SheetColumnId::fresh(), other = SheetColumnId::fresh();
    // The fourth case has a default identity on both sides and still gets no arrow: an unset
    // identity matches no column, not even another unset one.
    const Case cases[] = {
        {{1, "price", SheetColumnType::decimal, price}, SheetSortSpec{price, true}, "price [NUM] \u25B2"},
        {{1, "price", SheetColumnType::decimal, price}, SheetSortSpec{price, false}, "price [NUM] \u25BC"},
        {{1, "price", SheetColumnType::decimal, price}, SheetSortSpec{other, true}, "price [NUM]"},
        {{1, "price", SheetColumnType::decimal}, SheetSortSpec{SheetColumnId(), true}, "price [NUM]"},
        {{0, "city", SheetColumnType::text}, std::nullopt, "city [TEXT]"},
        {{3, "active", SheetColumnType::boolean}, std::nullopt, "active [BOOL]"},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetTableSync::headerTitle(c.column, c.sort), c.title);
}

TEST(SheetTableSyncTests, WidthsCountTheNamesGraphemesWithinTheLimits) {
    // The long literal is split after \x9F because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    const std::pair<const char*, int> cases[] = {
        {"ab", 124},                              // 84, raised to the minimum
        {"0123456789", 148},                      // 8 × 10 + 68
        {"abcdefghijklmnopqrstuvwxyz0123", 260},  // 308, cut to the maximum
        {"\xC4\x85\xC4\x99", 124},                // "ąę": two characters, not four bytes
        {"stra\xC3\x9F"
         "enname_mit_u\xCC\x88",
         204},  // 17 characters: "ü" as u + combining mark is one
    };
    for (const auto& [name, width] : cases) EXPECT_EQ(SheetTableSync::columnWidth(name), width) << name;
    // This width lies between the limits, so clamping can't hide a wrong count: 14 characters give
    // 180, while the 16 bytes would give 196.
    EXPECT_EQ(SheetTableSync::columnWidth("\xC4\x85\xC4\x99"
                                          "abcdefghijkl"),
              8 * 14 + 68);
}

// Dragging has wider limits than automatic sizing: 76 to 640 for a data column, against 124 to
// 260. The gutter keeps to 48 to 96.
TEST(SheetTableSyncTests, DraggedWidthsAreClampedPerColumn) {
    struct Case {
        bool gutter;
        int dragged, kept;
    };
    for (const Case c : {Case{true, 20, 48}, Case{true, 70, 70}, Case{true, 200, 96}, Case{false, 20, 76},
                         Case{false, 300, 300}, Case{false, 900, 640}})
        EXPECT_EQ(SheetTableSync::clampedWidth(c.gutter, c.dragged), c.kept) << c.gutter << " " << c.dragged;
}

TEST(SheetTableSyncTests, RebuildAndReloadDecisions) {
    using D = SheetTableSync::Decision;
    auto renamed = salesColumns;
    renamed[0].name = "town";
    auto retyped = salesColumns;
    retyped[2].inferredType = SheetColumnType::decimal;
    // Copied from retyped, so the identity is the only difference between the two and must alone
    // trigger the column rebuild.
    auto reidentified = retyped;
    reidentified[4].identity = SheetColumnId(9);
    struct Step {
        const char* what;
        std::int64_t revision;
        std::vector<SheetColumnSchema> columns;
        std::optional<SheetSortSpec> sort;
        D expected;
    };
    // Each step is judged against the one before it, so reordering them changes the expected
    // values. The first flag is for rebuilding columns, the second for reloading rows. Going from
    // revision 2 to 1 still reloads: revisions are compared for difference, not for growth.
    const Step steps[] = {
        {"the first update does both", 0, salesColumns, std::nullopt, D{true, true}},
        {"nothing changed", 0, salesColumns, std::nullopt, D{false, false}},
        {"a new revision reloads only", 1, salesColumns, std::nullopt, D{false, true}},
        {"a sort and its revision", 2, salesColumns, SheetSortSpec{SheetColumnId(1), true}, D{true, true}},
        {"only the direction: columns, no reload", 2, salesColumns, SheetSortSpec{SheetColumnId(1), false},
         D{true, false}},
        {"a renamed column", 2, renamed, SheetSortSpec{SheetColumnId(1), false}, D{true, false}},
        {"a retyped column", 2, retyped, SheetSortSpec{SheetColumnId(1), false}, D{true, false}},
        {"a revision going down", 1, retyped, SheetSortSpec{SheetColumnId(1), false}, D{false, true}},
        {"no sort any more", 1, retyped, std::nullopt, D{true, false}},
        {"a column of another sheet, named and typed alike", 1, reidentified, std::nullopt, D{true, false}},
    };
    // One object serves all the steps, since it carries the previous state from call to call.
    SheetTableSync sync;
    for (const Step& step : steps)
        EXPECT_EQ(sync.update(step.revision, step.columns, step.sort), step.expected) << step.what;

    // A fresh object is needed to see a first update. With no columns the signature is empty, so a
    // first call must count as a change even when there is nothing to list.
    SheetTableSync empty;
    EXPECT_EQ(empty.update(0, {}, std::nullopt), (D{true, true})) << "no columns: still once, for the gutter";
}

}  // namespace
}  // namespace zuva
