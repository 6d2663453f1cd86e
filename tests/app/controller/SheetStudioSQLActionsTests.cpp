#include <gtest/gtest.h>

#include <QThreadPool>

#include "ControllerTestSupport.h"

namespace zuva {
namespace {

using test::loadSheet;
using Rows = std::vector<std::vector<std::string>>;

// The cities sheet as stored.
const Rows cities = {{"Izmir", "10"}, {"Ankara", "5"}, {"Izmir", "7"}, {"Bursa", "1"},
                     {"Adana", "3"},  {"Van", "8"},    {"Muş", "2"}};

class SheetStudioSQLActionsTests : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
    }
    void loadCities() {
        loadSheet(model, test::columnsOf({{"city", SheetColumnType::text}, {"amount", SheetColumnType::integer}}),
                  test::rowsOf(cities));
    }
    void run(std::string sql) {
        model.setSQLText(std::move(sql));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
    }
    // Gives `sortChange` while the projection is held, then, while it is still computed, the promotion (or, with
    // `undone`, the undo of the promotion made before), and waits until both are shown.
    void changeTheSheetWhileSorting(const SheetStudioCommand& sortChange, bool undone) {
        test::HeldProjections held;
        const QFuture<void> sorted = model.perform(sortChange);
        ASSERT_TRUE(model.projectionWork().busy);
        const QFuture<void> changed = undone ? model.perform({SheetStudioCommandKind::undo})
                                             : model.perform({SheetStudioCommandKind::promoteQueryResult});
        held.release();
        ASSERT_TRUE(test::finish(sorted));
        ASSERT_TRUE(test::finish(changed));
        ASSERT_TRUE(test::spinUntil([&] { return !model.projectionWork().busy; }));
    }

    test::ScopedHome home;
    std::shared_ptr<test::FakeAssistant> assistant = std::make_shared<test::FakeAssistant>();
    SheetStudioViewModel model{assistant};
};

TEST_F(SheetStudioSQLActionsTests, QueryOverTheVisibleRowsInTheirOrder) {
    model.setSQLText("SELECT 1");
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::runQuery}).isFinished());  // no document
    EXPECT_FALSE(model.session().isRunningSQL);

    loadCities();
    test::storeOf(model).toggleSort(model.store().columnId(1));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::greaterThan));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
    model.setNewFilterValue("4");
    model.perform({SheetStudioCommandKind::addFilterRule});
    run("SELECT city, amount FROM sheet");
    ASSERT_TRUE(model.query().result);
    EXPECT_FALSE(model.query().errorText);
    EXPECT_EQ(model.query().result->columns, (std::vector<std::string>{"city", "amount"}));
    EXPECT_EQ(model.query().result->rows.toVectors(),
              (Rows{{"Ankara", "5"}, {"Izmir", "7"}, {"Van", "8"}, {"Izmir", "10"}}));
    EXPECT_FALSE(model.session().isRunningSQL);
}

TEST_F(SheetStudioSQLActionsTests, AFailureKeepsTheLastResult) {
    loadCities();
    run("SELECT COUNT(*) AS n FROM sheet");
    ASSERT_TRUE(model.query().result);
    const SheetSQLResult good = *model.query().result;
    const auto opened = model.toast().message();

    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"", "SQL query is empty."},
        {"   \n", "SQL query is empty."},
        {"SELECT nope FROM sheet", "no such column: nope"},
    };
    for (const auto& c : cases) {
        run(c.sql);
        ASSERT_TRUE(model.query().errorText) << c.sql;
        EXPECT_EQ(*model.query().errorText, c.error);
        EXPECT_EQ(model.query().result, good);
        EXPECT_FALSE(model.session().isRunningSQL);
        EXPECT_EQ(model.toast().message(), opened);  // the workbench shows it, no toast
    }
    run("SELECT 2 AS two");
    EXPECT_FALSE(model.query().errorText);  // cleared when a run starts
}

TEST_F(SheetStudioSQLActionsTests, ASecondRunWhileOneRunsIsRefusedWithAToast) {
    loadCities();
    model.setSQLText("SELECT city FROM sheet WHERE amount = 10");
    const QFuture<void> first = model.perform({SheetStudioCommandKind::runQuery});
    EXPECT_TRUE(model.session().isRunningSQL);
    model.setSQLText("SELECT 'second'");
    const QFuture<void> second = model.perform({SheetStudioCommandKind::runQuery});
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(model.toast().message(), "A query is still running; try again once it is done.");
    ASSERT_TRUE(test::finish(first));
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"Izmir"}}));
    EXPECT_EQ(model.query().text, "SELECT 'second'");  // the new text stays unrun
}

// The result shown while another query runs is not promoted over it: the query would stop without a word.
TEST_F(SheetStudioSQLActionsTests, APromotionWhileAQueryRunsIsRefusedWithAToast) {
    loadCities();
    run("SELECT city FROM sheet WHERE amount = 10");
    model.setSQLText("SELECT city FROM sheet WHERE amount = 5");
    const QFuture<void> running = model.perform({SheetStudioCommandKind::runQuery});
    ASSERT_TRUE(model.session().isRunningSQL);
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::promoteQueryResult}).isFinished());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(model.toast().message(), "A query is still running; try again once it is done.");
    EXPECT_EQ(model.shown().columns.size(), 2u) << "the sheet stays";
    ASSERT_TRUE(test::finish(running));
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"Ankara"}})) << "the query ran to its end";
}

// Nor while the assistant answers, whatever the road the promotion takes: its request would stop without a word.
TEST_F(SheetStudioSQLActionsTests, APromotionWhileTheAssistantAnswersIsRefusedWithAToast) {
    loadCities();
    run("SELECT city FROM sheet WHERE amount = 10");
    assistant->hold();
    model.setAIPromptText("q");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    ASSERT_TRUE(model.session().isRunningAI);
    EXPECT_TRUE(model.perform({.kind = SheetStudioCommandKind::promoteQueryResult}).isFinished());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(model.toast().message(), "The assistant is still answering; try again once it is done.");
    EXPECT_EQ(model.shown().columns.size(), 2u) << "the sheet stays";
    EXPECT_TRUE(model.session().isRunningAI);
    EXPECT_FALSE(assistant->requests()[0].cancellation->isCancelled()) << "the request goes on";
    assistant->release();
    ASSERT_TRUE(test::finish(asked));
    EXPECT_EQ(model.query().text, assistant->reply) << "its answer is written in";
}

TEST_F(SheetStudioSQLActionsTests, FilesAreRefused) {
    loadCities();
    test::TemporaryFolder folder;
    for (const std::string& sql : {"ATTACH DATABASE '" + (folder / "a.db").string() + "' AS other",
                                   "VACUUM INTO '" + (folder / "b.db").string() + "'"}) {
        run(sql);
        EXPECT_TRUE(model.query().errorText) << sql;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << sql;
    }
}

// A query that never ends: its worker finishes only because a stop reaches the engine too.
constexpr const char* endlessQuery =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n";

// What a view reads of the session cannot stop the work running for it: the running query and the assistant's
// request stop only through their Cancel commands (and quit, and a replaced document), and the profiling and pivot
// that a second request joins are not to be cancelled from outside.
template <typename Session>
concept StopsTheQuery = requires(const Session& session) {
    session.runningQuery->cancel();
};
template <typename Session>
concept StopsTheAssistant = requires(const Session& session) {
    session.runningAIRequest->cancel();
};
template <typename Session>
concept StopsTheProfiling = requires(const Session& session) {
    QFuture<void>(session.profiling).cancel();
};
template <typename Session>
concept StopsThePivot = requires(const Session& session) {
    QFuture<void>(session.pivot).cancel();
};
static_assert(!StopsTheQuery<SheetDocumentSession> && !StopsTheAssistant<SheetDocumentSession> &&
              !StopsTheProfiling<SheetDocumentSession> && !StopsThePivot<SheetDocumentSession>);

TEST_F(SheetStudioSQLActionsTests, AQueryPastTheTimeLimitIsStoppedAndFreesTheGuard) {
    loadCities();
    test::setQueryTimeLimitOf(model, std::chrono::seconds(1));
    model.setSQLText(endlessQuery);
    const QFuture<void> endless = model.perform({SheetStudioCommandKind::runQuery});
    ASSERT_TRUE(test::spinUntil([&] { return !model.session().isRunningSQL; }));
    EXPECT_EQ(model.query().errorText, "The query was stopped after 1 seconds.");
    run("SELECT COUNT(*) FROM sheet");  // the next query runs
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"7"}}));
    EXPECT_FALSE(model.query().errorText);
    ASSERT_TRUE(test::finish(endless));
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"7"}}));  // the stopped one brings nothing back
}

// The undo or redo of a promotion brings back another sheet: a query or an assistant's request still running for
// the one that goes stops, and the user is told, in the toast and, for a query, where its error shows.
TEST_F(SheetStudioSQLActionsTests, AnUndoOrRedoOfAPromotionThatStopsWorkSaysSo) {
    const std::string queryStopped = "The running query was stopped: the sheet it read was replaced.";
    const std::string requestStopped = "The assistant's request was stopped: the sheet it was about was replaced.";
    loadCities();
    run("SELECT city FROM sheet WHERE amount > 5");
    model.perform({SheetStudioCommandKind::promoteQueryResult});
    ASSERT_EQ(model.shown().totalRowCount, 3u);
    assistant->hold();
    model.setAIPromptText("q");
    const struct {
        SheetStudioCommandKind kind;
        bool querying;
        std::string toast;
    } cases[] = {
        {SheetStudioCommandKind::undo, true, "Undid last edit. " + queryStopped},
        {SheetStudioCommandKind::redo, true, "Redid edit. " + queryStopped},
        {SheetStudioCommandKind::undo, false, "Undid last edit. " + requestStopped},
        {SheetStudioCommandKind::redo, false, "Redid edit. " + requestStopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        QFuture<void> running;
        if (c.querying) {
            model.setSQLText(endlessQuery);
            running = model.perform({SheetStudioCommandKind::runQuery});
            ASSERT_TRUE(model.session().isRunningSQL);
        } else {
            const std::size_t asked = assistant->requests().size();
            running = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
            ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == asked + 1; }));
            ASSERT_TRUE(model.session().isRunningAI);
        }
        ASSERT_TRUE(test::finish(model.perform({c.kind})));
        EXPECT_FALSE(model.session().isRunningSQL);
        EXPECT_FALSE(model.session().isRunningAI);
        EXPECT_EQ(model.toast().message(), c.toast);
        if (c.querying) {
            EXPECT_EQ(model.query().errorText, queryStopped);
        }
        ASSERT_TRUE(test::finish(running));
    }
    assistant->release();
    EXPECT_EQ(model.shown().totalRowCount, 3u);
}

TEST_F(SheetStudioSQLActionsTests, ClosingTheDocumentStopsItsQuery) {
    loadCities();
    model.setSQLText(endlessQuery);
    const QFuture<void> endless = model.perform({SheetStudioCommandKind::runQuery});
    model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(model.query().errorText);
    ASSERT_TRUE(test::finish(endless));
    EXPECT_FALSE(model.query().result);
    EXPECT_FALSE(model.query().errorText);
}

// A query started while the projection after a filter change is still computed (a large sheet) waits for it
// and reads the rows the user is about to see, not the provisional order; closing the document meanwhile stops it.
TEST_F(SheetStudioSQLActionsTests, AQueryRightAfterAFilterReadsTheFilteredRows) {
    std::vector<std::vector<std::string>> cells;
    const std::size_t count = SheetDataStore::immediateProjectionRows + 1000;
    for (std::size_t i = 0; i < count; ++i) cells.push_back({i % 10 == 0 ? "ten" : "other", std::to_string(i)});
    const auto load = [&] {
        loadSheet(model, test::columnsOf({{"kind", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
                  test::rowsOf(cells));
    };
    const auto filterAndQuery = [&] {
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(0)));
        model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
        model.setNewFilterValue("ten");
        model.perform({SheetStudioCommandKind::addFilterRule});
        EXPECT_TRUE(model.store().projectionIsStale());
        model.setSQLText("SELECT COUNT(*) AS n, MIN(kind) AS k FROM sheet");
        return model.perform({SheetStudioCommandKind::runQuery});
    };
    load();
    ASSERT_TRUE(test::finish(filterAndQuery()));
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{std::to_string((count + 9) / 10), "ten"}}));

    load();
    const QFuture<void> query = filterAndQuery();
    model.perform({SheetStudioCommandKind::closeSheet});
    ASSERT_TRUE(test::finish(query));
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(model.query().result);
}

TEST_F(SheetStudioSQLActionsTests, PromotionReplacesTheSheetAndCanBeUndone) {
    model.perform({SheetStudioCommandKind::promoteQueryResult});  // no result: nothing
    EXPECT_FALSE(model.toast().message());

    loadCities();
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    run("SELECT city AS c, amount * 2 AS doubled FROM sheet WHERE amount > 100");
    ASSERT_TRUE(model.query().result);
    model.perform({SheetStudioCommandKind::promoteQueryResult});
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    ASSERT_EQ(model.shown().columns.size(), 2u);
    EXPECT_EQ(model.shown().columns[1].name, "doubled");
    EXPECT_EQ(model.shown().totalRowCount, 0u);
    EXPECT_EQ(model.shown().metadata.title, "sales.csv");  // the document keeps its name
    EXPECT_TRUE(model.shown().metadata.isDirty);
    EXPECT_EQ(model.toast().message(), "Promoted SQL result (0 rows) to active sheet.");
    EXPECT_TRUE(model.query().result);  // kept for another promotion

    model.setLanguage(ZuvaLanguage::tr);
    run("SELECT amount FROM sheet");
    test::storeOf(model).undo();
    test::syncFromStore(model);
    EXPECT_EQ(model.shown().totalRowCount, 7u);
    run("SELECT amount FROM sheet WHERE amount > 5");
    model.perform({SheetStudioCommandKind::promoteQueryResult});
    EXPECT_EQ(model.toast().message(), "SQL sonucu (3 satır) aktif tabloya aktarıldı.");
    EXPECT_EQ(model.shown().columns[0].inferredType, SheetColumnType::integer);
    ASSERT_TRUE(test::storeOf(model).undo());
    test::syncFromStore(model);
    EXPECT_EQ(model.shown().columns.size(), 2u);
    EXPECT_EQ(model.shown().totalRowCount, 7u);
}

// The rows of a promoted result are not the rows the user picked from: no selection carries over, so Delete Row
// removes nothing the user never chose.
TEST_F(SheetStudioSQLActionsTests, APromotionStartsWithNoSelection) {
    loadCities();
    model.setSelectedColumn(model.store().columnId(1));
    model.setSelectedRowIndex(2);
    run("SELECT city, SUM(amount) AS total FROM sheet GROUP BY city ORDER BY city");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt);
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(0));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::deleteSelectedRow})));
    EXPECT_EQ(model.shown().totalRowCount, 6u);
}

// Filters and the sort name their columns: on a promoted result they stay with a column of the same name, and
// those whose column is gone are cleared, which the toast says.
TEST_F(SheetStudioSQLActionsTests, APromotionKeepsFiltersOnColumnsItHasAndClearsTheRest) {
    loadCities();
    for (const auto& [column, value] : {std::pair{0, "Izmir"}, std::pair{1, "1"}}) {
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(column)));
        model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::contains));
        model.setNewFilterValue(value);
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    }
    ASSERT_EQ(model.shown().visibleRowCount, 1u);  // Izmir, 10
    run("SELECT city, COUNT(*) AS n FROM sheet GROUP BY city ORDER BY city");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    ASSERT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().filterRules[0].column, model.store().columnId(0));
    EXPECT_EQ(model.shown().filterRules[0].value, "Izmir");
    EXPECT_EQ(model.shown().visibleRowCount, 1u);
    ASSERT_TRUE(model.toast().message());
    EXPECT_NE(model.toast().message()->find("(amount) were cleared"), std::string::npos) << *model.toast().message();
}

// A promoted result with the sheet's columns the other way round: the filter and the sort stay on their columns,
// now at other places, and so they do when the promotion is undone.
TEST_F(SheetStudioSQLActionsTests, APromotionWithReorderedColumnsKeepsFiltersAndTheSortOnTheirColumns) {
    loadCities();
    const SheetColumnId city = model.store().columnId(0), amount = model.store().columnId(1);
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(0)));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::contains));
    model.setNewFilterValue("a");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(1)))));
    ASSERT_EQ(test::visibleRows(model), (Rows{{"Bursa", "1"}, {"Adana", "3"}, {"Ankara", "5"}, {"Van", "8"}}));
    run("SELECT amount, city FROM sheet");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    ASSERT_EQ(model.shown().columns.size(), 2u);
    EXPECT_EQ(model.store().columnId(0), amount);
    EXPECT_EQ(model.store().columnId(1), city);
    ASSERT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().filterRules[0].column, city);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{amount, true}));
    EXPECT_EQ(test::visibleRows(model), (Rows{{"1", "Bursa"}, {"3", "Adana"}, {"5", "Ankara"}, {"8", "Van"}}));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_EQ(model.shown().filterRules[0].column, city);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{amount, true}));
    EXPECT_EQ(test::visibleRows(model), (Rows{{"Bursa", "1"}, {"Adana", "3"}, {"Ankara", "5"}, {"Van", "8"}}));
}

// A header clicked just before a promotion, or its undo, sorts the sheet that follows by that column when it has
// it, and is said to be cleared when it has not: a sort still being computed never goes without a word.
TEST_F(SheetStudioSQLActionsTests, ASortStillComputedGoesOnOverAPromotionOrItsUndo) {
    struct Case {
        const char* name;
        const char* sql;
        bool undone;  // the promotion is made first, and undone while the sort is computed
        Rows shown;   // sorted by amount when the sheet that follows has it
        const char* toldCleared;
    };
    const Case cases[] = {
        {"a promotion of a result with the column", "SELECT city, amount FROM sheet WHERE amount > 4", false,
         Rows{{"Ankara", "5"}, {"Izmir", "7"}, {"Van", "8"}, {"Izmir", "10"}}, nullptr},
        {"the undo of a promotion", "SELECT city, amount FROM sheet WHERE amount > 4", true,
         Rows{{"Bursa", "1"},
              {"Muş", "2"},
              {"Adana", "3"},
              {"Ankara", "5"},
              {"Izmir", "7"},
              {"Van", "8"},
              {"Izmir", "10"}},
         nullptr},
        {"a promotion of a result without the column", "SELECT city FROM sheet WHERE amount > 4", false,
         Rows{{"Izmir"}, {"Ankara"}, {"Izmir"}, {"Van"}}, "(amount) were cleared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadCities();
        const SheetColumnId amount = model.store().columnId(1);
        run(c.sql);
        if (c.undone) {
            ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
        }
        ASSERT_EQ(model.shown().sortSpec, std::nullopt);

        changeTheSheetWhileSorting(studioCommand::toggleSort(amount), c.undone);
        if (HasFatalFailure()) return;

        EXPECT_EQ(test::visibleRows(model), c.shown);
        ASSERT_TRUE(model.toast().message());
        if (c.toldCleared) {
            EXPECT_EQ(model.shown().sortSpec, std::nullopt);
            EXPECT_NE(model.toast().message()->find(c.toldCleared), std::string::npos) << *model.toast().message();
        } else {
            EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{amount, true}));
            EXPECT_EQ(model.toast().message()->find("cleared"), std::string::npos) << *model.toast().message();
        }
    }
}

// A header clicked just before a promotion, or its undo, over a column the sheet that follows lacks replaces the
// sort it was clicked over: that one does not come back when the click is said to be cleared.
TEST_F(SheetStudioSQLActionsTests, ASortOnAColumnTheNextSheetLacksDoesNotBringBackTheOneItReplaced) {
    const struct {
        const char* name;
        bool undone;          // the promotion is made first, and undone while the sort is computed
        const char* clicked;  // the second column of the sheet shown, which the sheet that follows lacks
        Rows shown;
    } cases[] = {
        {"a promotion", false, "amount", Rows{{"Izmir"}, {"Van"}, {"Izmir"}, {"Ankara"}}},
        {"the undo of a promotion", true, "twice", cities},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadCities();
        if (c.undone) {
            run("SELECT city, amount * 2 AS twice FROM sheet");
            ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
        } else {
            run("SELECT city FROM sheet WHERE amount > 4 ORDER BY amount DESC");
        }
        ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(0)))));
        ASSERT_TRUE(model.shown().sortSpec);
        ASSERT_EQ(model.shown().columns[1].name, c.clicked);

        changeTheSheetWhileSorting(studioCommand::toggleSort(model.store().columnId(1)), c.undone);
        if (HasFatalFailure()) return;

        EXPECT_EQ(model.shown().sortSpec, std::nullopt);
        EXPECT_EQ(test::visibleRows(model), c.shown);
        ASSERT_TRUE(model.toast().message());
        EXPECT_NE(model.toast().message()->find(std::string("(") + c.clicked + ") were cleared"), std::string::npos)
            << *model.toast().message();
    }
}

// So does a Clear Sort still computed: the sheet that follows shows its rows as they are stored, not sorted by the
// column the sort was cleared from.
TEST_F(SheetStudioSQLActionsTests, AClearedSortStillComputedGoesOnOverAPromotionOrItsUndo) {
    const struct {
        const char* name;
        bool undone;  // the promotion is made first, and undone while the clear is computed
        Rows shown;
    } cases[] = {
        {"a promotion", false, Rows{{"Izmir", "10"}, {"Van", "8"}, {"Izmir", "7"}, {"Ankara", "5"}}},
        {"the undo of a promotion", true, cities},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadCities();
        ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(1)))));
        run("SELECT city, amount FROM sheet WHERE amount > 4 ORDER BY amount DESC");
        if (c.undone) {
            ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
        }
        ASSERT_TRUE(model.shown().sortSpec);

        changeTheSheetWhileSorting({SheetStudioCommandKind::clearSort}, c.undone);
        if (HasFatalFailure()) return;

        EXPECT_EQ(model.shown().sortSpec, std::nullopt);
        EXPECT_EQ(test::visibleRows(model), c.shown);
    }
}

// So does a search still computed, the search field's text with it: the sheet that follows shows the rows it finds.
// Another document starts with none.
TEST_F(SheetStudioSQLActionsTests, ASearchStillComputedGoesOnOverAPromotionOrItsUndo) {
    const struct {
        const char* name;
        bool undone;  // the promotion is made first, and undone while the search is computed
        Rows shown;
    } cases[] = {
        {"a promotion", false, Rows{{"Van", "8"}}},
        {"the undo of a promotion", true, Rows{{"Ankara", "5"}, {"Bursa", "1"}, {"Adana", "3"}, {"Van", "8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadCities();
        run("SELECT city, amount FROM sheet WHERE amount > 6");
        if (c.undone) {
            ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
        }

        changeTheSheetWhileSorting(studioCommand::search("a"), c.undone);
        if (HasFatalFailure()) return;

        EXPECT_EQ(model.searchText(), "a");
        EXPECT_EQ(model.store().searchQuery(), "a");
        EXPECT_EQ(test::visibleRows(model), c.shown);
    }
    model.perform({SheetStudioCommandKind::newBlankSheet});
    EXPECT_EQ(model.searchText(), "");
}

// What was computed for a promoted result (profiles, insights) goes when the promotion is undone, and what was
// computed for the sheet before goes when it is redone: each describes other rows. A column choice stays on its
// column: the result's city is the sheet's.
TEST_F(SheetStudioSQLActionsTests, UndoingAPromotionLeavesNothingOfTheResultBehind) {
    loadCities();
    run("SELECT city FROM sheet");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    assistant->reply = "Izmir twice.";
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIForInsights})));
    model.perform(studioCommand::chooseRegexColumn(model.store().columnId(0)));
    model.setSelectedRowIndex(1);
    ASSERT_EQ(model.session().columnProfiles.size(), 1u);
    ASSERT_EQ(model.session().aiInsightText, "Izmir twice.");

    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    ASSERT_EQ(model.shown().columns.size(), 2u);
    EXPECT_TRUE(model.session().columnProfiles.empty());
    EXPECT_EQ(model.session().aiInsightText, "");
    EXPECT_EQ(model.session().regexColumn, model.store().columnId(0));
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt);

    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));
    ASSERT_EQ(model.session().columnProfiles.size(), 2u);
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::redo})));
    ASSERT_EQ(model.shown().columns.size(), 1u);
    EXPECT_TRUE(model.session().columnProfiles.empty());
}

// Undoing the promotion of a result drawn from a large sheet brings back rows whose order (every row in storage
// order) is made on a worker: until it is applied the grid shows none of them, and an undo or redo meanwhile still
// ends on the right rows.
TEST_F(SheetStudioSQLActionsTests, AnUndonePromotionShowsItsRowsOnceProjected) {
    const std::size_t count = SheetDataStore::immediateProjectionRows + 10;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < count; ++i) cells.push_back({"c" + std::to_string(i), std::to_string(i % 5)});
    for (const bool redoMeanwhile : {false, true}) {
        SCOPED_TRACE(redoMeanwhile ? "a redo meanwhile" : "alone");
        loadSheet(model, test::columnsOf({{"city", SheetColumnType::text}, {"amount", SheetColumnType::integer}}),
                  test::rowsOf(cells));
        // Sorted by a column the result lacks: the order shown before the promotion is not the one to show again.
        ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(0)))));
        run("SELECT amount, COUNT(*) AS n FROM sheet GROUP BY amount");
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
        ASSERT_EQ(model.shown().visibleRowCount, 5u);
        ASSERT_EQ(model.shown().sortSpec, std::nullopt);

        test::HeldProjections held;
        const QFuture<void> undone = model.perform({SheetStudioCommandKind::undo});
        EXPECT_TRUE(model.store().projectionIsStale());
        EXPECT_EQ(model.shown().totalRowCount, count);
        EXPECT_EQ(model.shown().visibleRowCount, 0u) << "no row of the result is left on show";
        EXPECT_TRUE(model.isWorking());
        QFuture<void> last = undone;
        if (redoMeanwhile) last = model.perform({SheetStudioCommandKind::redo});
        held.release();
        ASSERT_TRUE(test::finish(undone));
        ASSERT_TRUE(test::finish(last));
        EXPECT_FALSE(model.store().projectionIsStale());
        EXPECT_EQ(model.shown().visibleRowCount, redoMeanwhile ? 5u : count);
        EXPECT_EQ(model.shown().columns.front().name, redoMeanwhile ? "amount" : "city");
        if (!redoMeanwhile) {
            EXPECT_EQ(model.store().value(0, 0), "c0");
        }
    }
}

TEST_F(SheetStudioSQLActionsTests, AIWritesTheQueryAndRunsIt) {
    loadCities();
    model.setAIPromptText("  \n ");
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::askAIToWriteSQL}).isFinished());
    EXPECT_TRUE(assistant->requests().empty());

    // A filter hides rows: the sample is still the sheet's first five rows.
    model.setNewFilterValue("Van");
    model.perform({SheetStudioCommandKind::addFilterRule});
    assistant->reply = "SELECT city FROM sheet WHERE amount > 7";
    model.setAIPromptText("  big cities?\n");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    EXPECT_TRUE(model.session().isRunningAI);
    ASSERT_TRUE(test::finish(asked));
    EXPECT_FALSE(model.session().isRunningAI);
    EXPECT_EQ(model.query().text, assistant->reply);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::sql);
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"Van"}}));  // run over the visible rows

    const auto requests = assistant->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "sql");
    EXPECT_EQ(requests[0].question, "big cities?");
    EXPECT_EQ(requests[0].columns, model.shown().columns);
    EXPECT_EQ(requests[0].sampleRows,
              (Rows{{"Izmir", "10"}, {"Ankara", "5"}, {"Izmir", "7"}, {"Bursa", "1"}, {"Adana", "3"}}));
    EXPECT_EQ(requests[0].settings, model.settings());
}

TEST_F(SheetStudioSQLActionsTests, AIFailuresAreToastedByProvider) {
    loadCities();
    assistant->failure = "Invalid AI endpoint URL.";
    model.setAIPromptText("q");
    const std::string typed = model.query().text;
    const struct {
        ZuvaAIProvider provider;
        ZuvaLanguage language;
        const char* toast;
    } cases[] = {
        {ZuvaAIProvider::ollamaLocal, ZuvaLanguage::en, "ZuvaSibyl / Ollama unreachable: Invalid AI endpoint URL."},
        {ZuvaAIProvider::ollamaLocal, ZuvaLanguage::tr, "ZuvaSibyl / Ollama erişilemedi: Invalid AI endpoint URL."},
        {ZuvaAIProvider::openAI, ZuvaLanguage::en, "Invalid AI endpoint URL."},
        {ZuvaAIProvider::velquorixCredits, ZuvaLanguage::en, "Invalid AI endpoint URL."},
    };
    for (const auto& c : cases) {
        ZuvaTableSettings settings;
        settings.aiProvider = c.provider;
        model.updateSettings(settings);
        model.setLanguage(c.language);
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIToWriteSQL})));
        EXPECT_EQ(model.toast().message(), c.toast);
        EXPECT_TRUE(model.toast().isError());
        EXPECT_FALSE(model.session().isRunningAI);
        EXPECT_EQ(model.query().text, typed);
        EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    }

    // Insights never use the provider wording, and keep the previous text.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIForInsights})));
    EXPECT_EQ(model.toast().message(), "Invalid AI endpoint URL.");
    EXPECT_EQ(model.session().aiInsightText, "");
}

// A reply that comes after its document was replaced goes nowhere: no insights, no query over the new rows.
TEST_F(SheetStudioSQLActionsTests, AnAIReplyForAReplacedDocumentIsDropped) {
    for (const bool insights : {true, false}) {
        loadCities();
        assistant->reply = insights ? "- about the cities\n" : "SELECT COUNT(*) FROM sheet";
        assistant->hold();
        model.setAIPromptText("how many?");
        const std::size_t sent = assistant->requests().size();
        const QFuture<void> asked = insights ? model.perform({SheetStudioCommandKind::askAIForInsights})
                                             : model.perform({SheetStudioCommandKind::askAIToWriteSQL});
        ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() > sent; }));
        model.perform({SheetStudioCommandKind::newBlankSheet});
        const std::string sqlText = model.query().text;
        const SheetWorkspaceMode mode = model.workspaceMode();
        assistant->release();
        ASSERT_TRUE(test::finish(asked));
        EXPECT_TRUE(model.session().aiInsightText.empty()) << insights;
        EXPECT_EQ(model.query().text, sqlText) << insights;
        EXPECT_EQ(model.workspaceMode(), mode) << insights;
        EXPECT_FALSE(model.query().result) << insights;
        EXPECT_FALSE(model.session().isRunningAI) << insights;
    }
}

// Insights asked about a document that is replaced while it is profiled send nothing of the next document.
TEST_F(SheetStudioSQLActionsTests, InsightsForADocumentReplacedWhileProfiledAreNotAsked) {
    loadCities();
    ASSERT_TRUE(model.session().columnProfiles.empty());
    const std::size_t sent = assistant->requests().size();
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIForInsights});
    model.perform({SheetStudioCommandKind::newBlankSheet});
    ASSERT_TRUE(test::finish(asked));
    EXPECT_EQ(assistant->requests().size(), sent);
    EXPECT_TRUE(model.session().aiInsightText.empty());
    EXPECT_FALSE(model.session().isRunningAI);
}

TEST_F(SheetStudioSQLActionsTests, InsightsProfileFirstAndSendTheVisibleCount) {
    loadCities();
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::contains));
    model.setNewFilterValue("a");
    model.perform({SheetStudioCommandKind::addFilterRule});  // Ankara, Bursa, Adana, Van
    assistant->reply = "- insight\n";
    assistant->hold();
    const QFuture<void> first = model.perform({SheetStudioCommandKind::askAIForInsights});
    // The flag covers profiling: clicks meanwhile send nothing more.
    EXPECT_TRUE(model.session().isRunningAI);
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::askAIForInsights}).isFinished());
    model.setAIPromptText("q");
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::askAIToWriteSQL}).isFinished());
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    EXPECT_FALSE(model.session().isProfiling);
    assistant->release();
    ASSERT_TRUE(test::finish(first));

    const auto requests = assistant->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "insights");
    EXPECT_EQ(requests[0].profiles, model.session().columnProfiles);
    ASSERT_EQ(requests[0].profiles.size(), 2u);
    EXPECT_EQ(requests[0].profiles[0].totalRows, 4u);
    EXPECT_EQ(requests[0].totalRows, 4);
    EXPECT_EQ(requests[0].language, ZuvaLanguage::en);
    EXPECT_EQ(model.session().aiInsightText, "- insight\n");  // untrimmed
    EXPECT_FALSE(model.session().isRunningAI);

    // Profiles already there are sent as they are.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIForInsights})));
    EXPECT_EQ(assistant->requests().size(), 2u);
}

// The assistant's request stops on its own Cancel: the flag goes at once, the request, which the service still
// holds, ends through its token, and nothing it brings shows. Insights cancelled while their request waits keep
// the ones before. A request asked afterwards runs as usual.
TEST_F(SheetStudioSQLActionsTests, TheAssistantsRequestStopsOnItsCancel) {
    loadCities();
    assistant->hold();
    model.setAIPromptText("q");
    const std::string typed = model.query().text;
    const auto opened = model.toast().message();
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    ASSERT_TRUE(model.session().isRunningAI);
    model.perform({SheetStudioCommandKind::cancelAIRequest});
    EXPECT_FALSE(model.session().isRunningAI);
    ASSERT_TRUE(test::finish(asked));
    EXPECT_EQ(model.query().text, typed);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(model.toast().message(), opened);

    const QFuture<void> insights = model.perform({SheetStudioCommandKind::askAIForInsights});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 2; }));
    model.perform({SheetStudioCommandKind::cancelAIRequest});
    EXPECT_FALSE(model.session().isRunningAI);
    ASSERT_TRUE(test::finish(insights));
    EXPECT_EQ(model.session().aiInsightText, "");
    EXPECT_EQ(model.toast().message(), opened);

    assistant->release();
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIToWriteSQL})));
    EXPECT_EQ(model.query().text, "SELECT 1");
    EXPECT_FALSE(model.session().isRunningAI);
}

// The Cancels of the query, of the assistant's request, of a sort or search and of an open enter as every command
// does: text left in an open cell editor is stored first, and a Cancel that lands once the work has ended says there
// was nothing to cancel.
TEST_F(SheetStudioSQLActionsTests, TheCancelsAreCommands) {
    loadCities();
    int commits = 0;
    model.onCommitOpenEdits = [&] { ++commits; };
    const struct {
        const char* name;
        SheetStudioCommand cancel;
        std::optional<SheetStudioCommand> ended;  // the work that ends first, if any
    } cases[] = {
        {"assistant", {SheetStudioCommandKind::cancelAIRequest}, std::nullopt},
        {"query", {SheetStudioCommandKind::cancelQuery}, std::nullopt},
        {"sort", {SheetStudioCommandKind::cancelProjection}, studioCommand::toggleSort(model.store().columnId(1))},
        {"open", {SheetStudioCommandKind::cancelOpen}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ended) {
            ASSERT_TRUE(test::finish(model.perform(*c.ended)));
        }
        model.perform({.kind = SheetStudioCommandKind::tell, .text = "A message of before."});
        const int before = commits;
        model.perform(c.cancel);
        EXPECT_EQ(commits, before + 1);
        ASSERT_TRUE(model.toast().message());
        EXPECT_EQ(*model.toast().message(), "There was nothing to cancel: it had already ended.");
    }
    // A Cancel of a request that runs stores the typed text first too, and stops it without a word.
    assistant->hold();
    model.setAIPromptText("q");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    // The toast shown goes at once, not after its minute.
    test::setToastDurationOf(model, std::chrono::milliseconds(1));
    model.perform({.kind = SheetStudioCommandKind::tell, .text = "A message that goes at once."});
    ASSERT_TRUE(test::spinUntil([&] { return !model.toast().message(); }));
    const int before = commits;
    model.perform({SheetStudioCommandKind::cancelAIRequest});
    EXPECT_EQ(commits, before + 1);
    EXPECT_FALSE(model.session().isRunningAI);
    EXPECT_FALSE(model.toast().message());
    ASSERT_TRUE(test::finish(asked));
    assistant->release();
}

// Quit stops the assistant's request still running, and reaches nothing of the requests that ended before: none of
// them is kept for it until then.
TEST_F(SheetStudioSQLActionsTests, QuitStopsOnlyTheRequestStillRunning) {
    loadCities();
    model.setAIPromptText("q");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIToWriteSQL})));
    assistant->hold();
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 2; }));
    const auto requests = assistant->requests();
    ASSERT_TRUE(requests[0].cancellation && requests[1].cancellation);
    model.cancelWorkAtQuit();
    EXPECT_TRUE(requests[1].cancellation->isCancelled());
    EXPECT_FALSE(requests[0].cancellation->isCancelled()) << "an ended request is reached at quit";
    assistant->release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(120000));
    EXPECT_TRUE(asked.isCanceled());
}

// Closing the document stops the assistant's request asked for it: the request returns without its answer, and
// the next document shows no request running.
TEST_F(SheetStudioSQLActionsTests, ClosingTheDocumentStopsTheRequestAskedForIt) {
    loadCities();
    assistant->hold();
    model.setAIPromptText("q");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_FALSE(model.session().isRunningAI);
    EXPECT_TRUE(test::spinUntil([&] { return asked.isFinished(); }, 10000)) << "the held request stopped";
    assistant->release();
    ASSERT_TRUE(test::finish(asked));
    EXPECT_NE(model.query().text, assistant->reply) << "its answer is not written in";
}

// At quit the query stops, and work still running (an AI request held longer than anyone would wait) brings
// nothing back; work asked for afterwards does not start.
TEST_F(SheetStudioSQLActionsTests, AtQuitRunningWorkStopsAndBringsNothingBack) {
    loadCities();
    const auto opened = model.toast().message();
    assistant->hold();
    model.setAIPromptText("q");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    model.setSQLText(endlessQuery);
    const QFuture<void> endless = model.perform({SheetStudioCommandKind::runQuery});

    model.cancelWorkAtQuit();
    EXPECT_TRUE(asked.isCanceled());
    EXPECT_TRUE(endless.isCanceled());
    assistant->release();
    // The endless query ends only because it was stopped.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.query().text, endlessQuery);  // the AI's "SELECT 1" never arrived
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_FALSE(model.query().result);
    EXPECT_EQ(model.toast().message(), opened);
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::profileColumns}).isCanceled());
    EXPECT_EQ(assistant->requests().size(), 1u);
}

TEST_F(SheetStudioSQLActionsTests, ALateAnswerAfterTheControllerIsGoneIsDropped) {
    auto owned = std::make_unique<SheetStudioViewModel>(assistant);
    loadSheet(*owned, test::textColumns({"a"}), test::rowsOf({{"x"}}));
    assistant->hold();
    owned->setAIPromptText("q");
    const QFuture<void> asked = owned->perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return assistant->requests().size() == 1; }));
    owned.reset();
    assistant->release();
    ASSERT_TRUE(test::finish(asked));
    EXPECT_TRUE(asked.isCanceled());
}

}  // namespace
}  // namespace zuva
