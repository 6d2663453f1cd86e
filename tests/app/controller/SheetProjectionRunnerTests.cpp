#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "app/controller/SheetProjectionRunner.h"

namespace zuva {
namespace {

using test::finish;

// city, revenue, units over eight rows.
void loadCities(SheetStudioViewModel& model) {
    test::loadSheet(model,
                    {{0, "city", SheetColumnType::text},
                     {1, "revenue", SheetColumnType::decimal},
                     {2, "units", SheetColumnType::integer}},
                    SheetRows::fromVectors({{"Istanbul", "1250.5", "12"},
                                            {"Ankara", "980", "8"},
                                            {"Izmir", "1500.75", "15"},
                                            {"Bursa", "", "3"},
                                            {"Antalya", "720.25", "6"},
                                            {"Konya", "430.1", "4"},
                                            {"Adana", "610", "5"},
                                            {"Kayseri", "333", "2"}},
                                           3));
}

// The rows the store's own rebuild gives for the same query, rules and sort.
std::vector<std::uint32_t> rebuiltRows(const SheetStudioViewModel& model) {
    SheetDataStore copy;
    LoadedSheetPayload payload;
    payload.columns = model.store().columns();
    payload.rows = model.store().rows();
    copy.load(std::move(payload));
    copy.setSearchQuery(model.store().searchQuery());
    copy.setFilterRules(model.store().filterRules());
    const auto sort = model.store().sortSpec();
    while (copy.sortSpec() != sort) copy.toggleSort(sort ? sort->columnIndex : 0);
    return copy.visibleRowIndices();
}

TEST(SheetProjectionRunnerTests, TwoAwaitedKeystrokesProjectTwiceAsTheStoreWould) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = SheetProjectionRunner::of(model);
    EXPECT_EQ(&runner, &SheetProjectionRunner::of(model)) << "one runner per controller";
    const auto start = model.dataRevision();
    for (const char* typed : {"a", "an"}) {
        const QFuture<void> done = runner.setSearchText(typed);
        EXPECT_EQ(model.searchText(), typed) << "the field follows at once";
        ASSERT_TRUE(finish(done));
        EXPECT_EQ(model.store().searchQuery(), typed);
        EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model)) << typed;
    }
    EXPECT_EQ(model.dataRevision(), start + 2);
    EXPECT_EQ(model.visibleRowCount(), 4u) << "Istanbul, Ankara, Antalya, Adana";
    ASSERT_TRUE(finish(runner.setSearchText({})));
    EXPECT_EQ(model.visibleRowCount(), 8u);
}

TEST(SheetProjectionRunnerTests, ANewerKeystrokeSupersedesTheWaitingOnes) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = SheetProjectionRunner::of(model);
    const auto start = model.dataRevision();
    std::vector<QFuture<void>> typed;
    for (const char* text : {"k", "ka", "kay"}) typed.push_back(runner.setSearchText(text));
    for (auto& future : typed) ASSERT_TRUE(finish(future));
    EXPECT_EQ(model.store().searchQuery(), "kay");
    EXPECT_EQ(model.dataRevision(), start + 1) << "one projection applied, for the newest text";
    EXPECT_EQ(test::visibleRows(model), (std::vector<std::vector<std::string>>{{"Kayseri", "333", "2"}}));
}

TEST(SheetProjectionRunnerTests, RowsChangedMeanwhileAreProjectedAgain) {
    SheetStudioViewModel model;
    loadCities(model);
    const QFuture<void> done = SheetProjectionRunner::of(model).setSearchText("zz");
    model.store().updateCell(0, 0, "Izzet");  // before the projection is back
    ASSERT_TRUE(finish(done));
    EXPECT_EQ(test::visibleRows(model), (std::vector<std::vector<std::string>>{{"Izzet", "1250.5", "12"}}));
}

TEST(SheetProjectionRunnerTests, HeaderSortsToggleAndBuildOnTheWaitingOnes) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = SheetProjectionRunner::of(model);
    const std::optional<SheetSortSpec> expected[] = {SheetSortSpec{1, true}, SheetSortSpec{1, false}, std::nullopt};
    for (const auto& sort : expected) {
        ASSERT_TRUE(finish(runner.toggleSort(1)));
        EXPECT_EQ(model.sortSpec(), sort);
        EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
    }
    // Two clicks before the first is back: ascending, then descending on top of it.
    runner.toggleSort(0);
    ASSERT_TRUE(finish(runner.toggleSort(0)));
    EXPECT_EQ(model.sortSpec(), (SheetSortSpec{0, false}));
    EXPECT_EQ(test::visibleRows(model).front().front(), "Konya");
    ASSERT_TRUE(finish(runner.clearSort()));
    EXPECT_EQ(model.sortSpec(), std::nullopt);
    EXPECT_EQ(test::visibleRows(model).front().front(), "Istanbul");
}

TEST(SheetProjectionRunnerTests, ChangesMadeByOthersMeanwhileWin) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = SheetProjectionRunner::of(model);

    // "Reset" while a search is on its way: the search is gone.
    QFuture<void> search = runner.setSearchText("an");
    model.clearAllFilters();
    ASSERT_TRUE(finish(search));
    EXPECT_EQ(model.searchText(), "");
    EXPECT_EQ(model.store().searchQuery(), "");
    EXPECT_EQ(model.visibleRowCount(), 8u);

    // Another sort while a header click is on its way: the other one stays.
    QFuture<void> sort = runner.toggleSort(0);
    model.store().toggleSort(2);
    ASSERT_TRUE(finish(sort));
    EXPECT_EQ(model.sortSpec(), (SheetSortSpec{2, true}));
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

TEST(SheetProjectionRunnerTests, ASortOnItsWayIsDroppedByANewDocument) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = SheetProjectionRunner::of(model);
    const QFuture<void> sorted = runner.toggleSort(0);
    model.createNewBlankSheet();  // before the sort is back
    ASSERT_TRUE(finish(sorted));
    EXPECT_EQ(model.sortSpec(), std::nullopt) << "the new sheet comes up unsorted";
    EXPECT_EQ(model.store().sortSpec(), std::nullopt);
    EXPECT_EQ(model.visibleRowCount(), model.store().totalRowCount());
}

}  // namespace
}  // namespace zuva
