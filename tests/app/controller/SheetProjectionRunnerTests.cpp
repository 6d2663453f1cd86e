#include <gtest/gtest.h>

#include <QThreadPool>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ControllerTestSupport.h"
#include "app/controller/SheetProjectionRunner.h"
#include "support/FreshStore.h"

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
    return test::freshStoreLike(model.store()).visibleRowIndices();
}

TEST(SheetProjectionRunnerTests, TwoAwaitedKeystrokesProjectTwiceAsTheStoreWould) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    EXPECT_EQ(&runner, &test::runnerOf(model)) << "one runner per controller";
    const auto start = model.shown().revision;
    for (const char* typed : {"a", "an"}) {
        const QFuture<void> done = runner.setSearchText(typed);
        EXPECT_EQ(model.searchText(), typed) << "the field follows at once";
        ASSERT_TRUE(finish(done));
        EXPECT_EQ(model.store().searchQuery(), typed);
        EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model)) << typed;
    }
    EXPECT_EQ(model.shown().revision, start + 2);
    EXPECT_EQ(model.shown().visibleRowCount, 4u) << "Istanbul, Ankara, Antalya, Adana";
    ASSERT_TRUE(finish(runner.setSearchText({})));
    EXPECT_EQ(model.shown().visibleRowCount, 8u);
}

TEST(SheetProjectionRunnerTests, ANewerKeystrokeSupersedesTheWaitingOnes) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    const auto start = model.shown().revision;
    std::vector<QFuture<void>> typed;
    for (const char* text : {"k", "ka", "kay"}) typed.push_back(runner.setSearchText(text));
    for (auto& future : typed) ASSERT_TRUE(finish(future));
    EXPECT_EQ(model.store().searchQuery(), "kay");
    EXPECT_EQ(model.shown().revision, start + 1) << "one projection applied, for the newest text";
    EXPECT_EQ(test::visibleRows(model), (std::vector<std::vector<std::string>>{{"Kayseri", "333", "2"}}));
}

TEST(SheetProjectionRunnerTests, RowsChangedMeanwhileAreProjectedAgain) {
    SheetStudioViewModel model;
    loadCities(model);
    const QFuture<void> done = test::runnerOf(model).setSearchText("zz");
    test::storeOf(model).updateCell(0, 0, "Izzet");  // before the projection is back
    ASSERT_TRUE(finish(done));
    EXPECT_EQ(test::visibleRows(model), (std::vector<std::vector<std::string>>{{"Izzet", "1250.5", "12"}}));
}

TEST(SheetProjectionRunnerTests, HeaderSortsToggleAndBuildOnTheWaitingOnes) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    const std::optional<SheetSortSpec> expected[] = {SheetSortSpec{model.store().columnId(1), true},
                                                     SheetSortSpec{model.store().columnId(1), false}, std::nullopt};
    for (const auto& sort : expected) {
        ASSERT_TRUE(finish(runner.toggleSort(model.store().columnId(1))));
        EXPECT_EQ(model.shown().sortSpec, sort);
        EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
    }
    // Two clicks before the first is back: ascending, then descending on top of it.
    runner.toggleSort(model.store().columnId(0));
    ASSERT_TRUE(finish(runner.toggleSort(model.store().columnId(0))));
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), false}));
    EXPECT_EQ(test::visibleRows(model).front().front(), "Konya");
    ASSERT_TRUE(finish(runner.clearSort()));
    EXPECT_EQ(model.shown().sortSpec, std::nullopt);
    EXPECT_EQ(test::visibleRows(model).front().front(), "Istanbul");
}

TEST(SheetProjectionRunnerTests, ChangesMadeByOthersMeanwhileWin) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);

    // "Reset" while a search is on its way: the search is gone.
    QFuture<void> search = runner.setSearchText("an");
    model.perform({SheetStudioCommandKind::clearAllFilters});
    ASSERT_TRUE(finish(search));
    EXPECT_EQ(model.searchText(), "");
    EXPECT_EQ(model.store().searchQuery(), "");
    EXPECT_EQ(model.shown().visibleRowCount, 8u);

    // Another sort while a header click is on its way: the other one stays.
    QFuture<void> sort = runner.toggleSort(model.store().columnId(0));
    test::storeOf(model).toggleSort(model.store().columnId(2));
    ASSERT_TRUE(finish(sort));
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(2), true}));
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

TEST(SheetProjectionRunnerTests, ASortOnItsWayIsDroppedByANewDocument) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    const QFuture<void> sorted = runner.toggleSort(model.store().columnId(0));
    model.perform({SheetStudioCommandKind::newBlankSheet});  // before the sort is back
    ASSERT_TRUE(finish(sorted));
    EXPECT_EQ(model.shown().sortSpec, std::nullopt) << "the new sheet comes up unsorted";
    EXPECT_EQ(model.store().sortSpec(), std::nullopt);
    EXPECT_EQ(model.shown().visibleRowCount, model.store().totalRowCount());
}

// A sort or a search cancelled before its projection is back: nothing of it applies, the sort and the search field
// go back to the store's, and the next wish is computed as usual.
TEST(SheetProjectionRunnerTests, ACancelledSortOrSearchAppliesNothingAndTheNextWishDoes) {
    using Work = SheetProjectionRunner::Work;
    struct Case {
        const char* name;
        Work work;
        std::function<QFuture<void>(SheetStudioViewModel&, SheetProjectionRunner&)> wish;
    };
    const Case cases[] = {
        {"sort", Work::sort,
         [](auto& model, SheetProjectionRunner& runner) { return runner.toggleSort(model.store().columnId(0)); }},
        {"search", Work::search, [](auto&, SheetProjectionRunner& runner) { return runner.setSearchText("an"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetStudioViewModel model;
        loadCities(model);
        SheetProjectionRunner& runner = test::runnerOf(model);
        const auto rows = model.store().visibleRowIndices();
        const auto version = model.store().version();
        {
            test::HeldProjections held;
            const QFuture<void> wished = c.wish(model, runner);
            EXPECT_EQ(runner.work(), c.work);
            EXPECT_TRUE(runner.canCancel());
            model.perform({SheetStudioCommandKind::cancelProjection});
            EXPECT_EQ(model.searchText(), "") << "the field shows the store's search again at once";
            EXPECT_FALSE(runner.canCancel());
            EXPECT_TRUE(runner.isCancelling());
            ASSERT_TRUE(finish(wished)) << "the held work stops by itself";
        }
        EXPECT_FALSE(runner.isBusy());
        EXPECT_EQ(model.shown().sortSpec, std::nullopt);
        EXPECT_EQ(model.store().searchQuery(), "");
        EXPECT_EQ(model.store().visibleRowIndices(), rows);
        EXPECT_EQ(model.store().version(), version) << "nothing applied";

        ASSERT_TRUE(finish(c.wish(model, runner)));
        EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
        EXPECT_NE(model.store().visibleRowIndices(), rows);
    }
}

// Text typed into a cell while a cancelled projection was on its way is kept when it comes back (the grid's reload
// that follows would drop it).
TEST(SheetProjectionRunnerTests, TextTypedWhileACancelledSortStopsIsKept) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    QFuture<void> wished;
    {
        test::HeldProjections held;
        wished = runner.toggleSort(model.store().columnId(0));
        model.perform({SheetStudioCommandKind::cancelProjection});
        model.onCommitOpenEdits = [&model] {
            model.onCommitOpenEdits = nullptr;
            model.perform(studioCommand::editCell(0, 1, "typed"));
        };
    }
    ASSERT_TRUE(finish(wished));
    EXPECT_EQ(model.store().value(0, 1), "typed");
}

// The Cancel of a sort stops the sort only: a search typed while it was computed is kept and searched for.
TEST(SheetProjectionRunnerTests, ASearchTypedWhileASortIsComputedOutlivesTheSortsCancel) {
    using Work = SheetProjectionRunner::Work;
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    QFuture<void> sorted, searched;
    {
        test::HeldProjections held;
        sorted = model.perform(studioCommand::toggleSort(model.store().columnId(0)));
        searched = model.perform(studioCommand::search("an"));
        ASSERT_EQ(runner.work(), Work::sort);
        model.perform({SheetStudioCommandKind::cancelProjection});
        EXPECT_EQ(model.searchText(), "an") << "the field keeps what was typed";
        EXPECT_TRUE(runner.isBusy());
        EXPECT_EQ(runner.work(), Work::search);
    }
    ASSERT_TRUE(finish(sorted));
    ASSERT_TRUE(finish(searched));
    EXPECT_EQ(model.shown().sortSpec, std::nullopt) << "the sort was cancelled";
    EXPECT_EQ(model.store().searchQuery(), "an");
    EXPECT_EQ(model.shown().visibleRowCount, 4u) << "Istanbul, Ankara, Antalya, Adana";
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

// At quit the projection being computed stops, whatever it is for: no worker outlives the application.
TEST(SheetProjectionRunnerTests, QuittingStopsTheProjectionBeingComputed) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    test::HeldProjections held;
    (void)runner.toggleSort(model.store().columnId(0));
    ASSERT_TRUE(runner.isBusy());
    model.cancelWorkAtQuit();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "the held worker stops by itself";
}

// A wish made after a Cancel, while the cancelled projection is still on its way, is the one applied.
TEST(SheetProjectionRunnerTests, AWishAfterACancelIsAppliedOnceTheCancelledWorkIsBack) {
    SheetStudioViewModel model;
    loadCities(model);
    SheetProjectionRunner& runner = test::runnerOf(model);
    QFuture<void> first, second;
    {
        test::HeldProjections held;
        first = runner.toggleSort(model.store().columnId(0));
        model.perform({SheetStudioCommandKind::cancelProjection});
        second = runner.toggleSort(model.store().columnId(1));
    }
    ASSERT_TRUE(finish(first));
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(1), true}))
        << "ascending: the cancelled sort is not built on";
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

// A view that fails as a projection is shown is that projection's failure: the error shows, and what waited for the
// projection still goes on (the search's own future, a pivot of the rows searched); nothing stays busy.
TEST(SheetProjectionRunnerTests, AViewThatFailsAsTheProjectionIsShownHoldsNothingBack) {
    SheetStudioViewModel model;
    model.setLanguage(ZuvaLanguage::en);
    loadCities(model);
    bool armed = false;
    QObject::connect(&model, &SheetStudioViewModel::documentChanged, &model, [&armed] {
        if (std::exchange(armed, false)) throw std::runtime_error("the grid went away");
    });
    const QFuture<void> searched = model.perform(studioCommand::search("an"));
    armed = true;
    const QFuture<void> pivot = model.perform({SheetStudioCommandKind::computePivot});
    ASSERT_TRUE(finish(searched));
    ASSERT_TRUE(finish(pivot));
    EXPECT_FALSE(armed) << "the view failed";
    EXPECT_EQ(model.toast().message(), "The work stopped with an error: the grid went away");
    EXPECT_FALSE(searched.isCanceled());
    EXPECT_EQ(model.store().searchQuery(), "an");
    EXPECT_FALSE(pivot.isCanceled());
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->totalRowsProcessed, 4u) << "Istanbul, Ankara, Antalya, Adana";
    EXPECT_FALSE(model.isWorking());
    EXPECT_FALSE(test::runnerOf(model).isBusy());
}

// Nothing a view throws while a failed projection is put away leaves the controller: an editor that cannot hand on
// its text each time it is asked, or the grid failing as it is refreshed after the editor failed once. The error
// shows, the search's future finishes, and nothing stays busy.
TEST(SheetProjectionRunnerTests, AViewThatFailsAgainAsAFailedProjectionIsPutAwayHoldsNothingBack) {
    struct Case {
        const char* name;
        int editorFailures;
        bool gridFails;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"the editor fails each time", 1000, false, "the editor went away"},
        {"the editor fails once, then the grid", 1, true, "the grid went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int editorFailures = 0;
        bool gridFails = false;
        SheetStudioViewModel model;
        model.setLanguage(ZuvaLanguage::en);
        loadCities(model);
        model.onCommitOpenEdits = [&editorFailures] {
            if (editorFailures == 0) return;
            --editorFailures;
            throw std::runtime_error("the editor went away");
        };
        QObject::connect(&model, &SheetStudioViewModel::documentChanged, &model, [&gridFails] {
            if (gridFails) throw std::runtime_error("the grid went away");
        });
        const QFuture<void> searched = model.perform(studioCommand::search("an"));
        editorFailures = c.editorFailures;
        gridFails = c.gridFails;
        ASSERT_TRUE(finish(searched));
        EXPECT_EQ(model.toast().message(), std::string("The work stopped with an error: ") + c.error);
        EXPECT_TRUE(model.toast().isError());
        EXPECT_FALSE(model.isWorking());
        EXPECT_FALSE(test::runnerOf(model).isBusy());
        editorFailures = 0;
        gridFails = false;
    }
}

// A sort wished on a column that an undo takes away while the sort is computed goes with the column and is said to
// go: nothing sorts by a column the sheet lacks, and the redo, the undo and the promotion after it go on.
TEST(SheetProjectionRunnerTests, ASortWishedOnAColumnAnUndoTakesAwayGoesWithIt) {
    SheetStudioViewModel model;
    model.setLanguage(ZuvaLanguage::en);
    loadCities(model);
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::addColumn})));
    QFuture<void> sorted, undone;
    {
        test::HeldProjections held;
        sorted = model.perform(studioCommand::toggleSort(model.store().columnId(3)));
        undone = model.perform({SheetStudioCommandKind::undo});
        EXPECT_EQ(model.toast().message(), "Undid last edit. Filters and sort on columns it lacks (D) were cleared.");
    }
    ASSERT_TRUE(finish(sorted));
    ASSERT_TRUE(finish(undone));
    EXPECT_EQ(model.shown().columns.size(), 3u);
    EXPECT_EQ(model.store().sortSpec(), std::nullopt);
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));

    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::redo})));
    EXPECT_EQ(model.shown().columns.size(), 4u);
    EXPECT_EQ(model.toast().message(), "Redid edit.");
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_EQ(model.toast().message(), "Undid last edit.");
    model.setSQLText("SELECT city FROM sheet");
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::runQuery})));
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    EXPECT_EQ(model.shown().columns.size(), 1u);
    EXPECT_EQ(model.store().sortSpec(), std::nullopt);
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

// After a step, a filter, an undo or a redo the store needs its projection: the provisional order stays until it
// is back, and there is nothing to go back to.
TEST(SheetProjectionRunnerTests, AProjectionTheStoreNeedsCannotBeCancelled) {
    SheetStudioViewModel model;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < SheetDataStore::immediateProjectionRows + 10; ++i)
        cells.push_back({"name " + std::to_string(i), std::to_string(i % 7)});
    test::loadSheet(model, {{0, "name", SheetColumnType::text}, {1, "n", SheetColumnType::integer}},
                    test::rowsOf(cells));
    SheetProjectionRunner& runner = test::runnerOf(model);
    ASSERT_TRUE(finish(runner.toggleSort(model.store().columnId(1))));
    QFuture<void> added;
    {
        test::HeldProjections held;
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
        model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
        model.setNewFilterValue("3");
        added = model.perform({SheetStudioCommandKind::addFilterRule});
        ASSERT_TRUE(model.store().projectionIsStale());
        ASSERT_TRUE(runner.isBusy());
        EXPECT_EQ(runner.work(), SheetProjectionRunner::Work::update);
        EXPECT_FALSE(runner.canCancel());
        model.perform({SheetStudioCommandKind::cancelProjection});
    }
    ASSERT_TRUE(finish(added));
    EXPECT_FALSE(model.store().projectionIsStale());
    EXPECT_EQ(model.store().filterRules().size(), 1u);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(1), true}));
    EXPECT_EQ(model.store().visibleRowIndices(), rebuiltRows(model));
}

}  // namespace
}  // namespace zuva
