#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "ControllerTestSupport.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva {
namespace {

using test::loadSheet;
using Rows = std::vector<std::vector<std::string>>;

class SheetStudioAnalysisActionsTests : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
    }
    void loadCities() {
        loadSheet(model, test::columnsOf({{"city", SheetColumnType::text}, {"amount", SheetColumnType::integer}}),
                  test::rowsOf({{"Izmir", "10"}, {"Ankara", "5"}, {"Izmir", "7"}, {"Bursa", ""}}));
    }
    // The quick summary of column b of a sheet of many rows, its run's workers held at their first look at its
    // token until `released`: the run's token once one of them looks, none when the summary never started.
    std::shared_ptr<ZuvaCancellationToken> heldSummaryRun() {
        const std::size_t rows = 5 * ZuvaParallel::threadCount() * 16384;
        loadSheet(model, test::columnsOf({{"a", SheetColumnType::integer}, {"b", SheetColumnType::text}}),
                  test::rowsOf(std::vector<std::vector<std::string>>(rows, {"1", "x"})));
        if (!test::spinUntil([&] { return model.session().quickStats.text().rfind("a · Count", 0) == 0; }) ||
            !QThreadPool::globalInstance()->waitForDone(60000))
            return nullptr;
        model.setSelectedColumn(model.store().columnId(1));
        auto stop = model.session().quickStats.stop();
        if (!stop) return nullptr;
        stop->onEachCheckForTesting([this, gui = std::this_thread::get_id()] {
            if (std::this_thread::get_id() == gui) return;
            looking = true;
            while (!released) std::this_thread::yield();
            ++looks;
        });
        return test::spinUntil([&] { return looking.load(); }) ? stop : nullptr;
    }
    std::atomic<bool> looking = false, released = false;
    std::atomic<std::size_t> looks = 0;

    test::ScopedHome home;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>()};
};

TEST_F(SheetStudioAnalysisActionsTests, PivotOverTheVisibleRows) {
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::computePivot}).isFinished());
    EXPECT_FALSE(model.session().pivotResult);

    loadCities();
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(0), model.store().columnId(1), SheetAggregateKind::sum, 20}));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->totalRowsProcessed, 4u);
    EXPECT_EQ(model.session().pivotResult->entries.front().groupKey, "Izmir");
    EXPECT_EQ(model.session().pivotResult->entries.front().metricValue, 17);

    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
    model.setNewFilterValue("Ankara");
    model.perform({SheetStudioCommandKind::addFilterRule});
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    EXPECT_EQ(model.session().pivotResult->totalRowsProcessed, 1u);
    EXPECT_EQ(model.session().pivotResult->entries.front().groupKey, "Ankara");
}

// Repairing a header keeps the filter and the sort on its column; undoing the repair is the same sheet, so the
// profiles, the pivot, the choices of columns and a query running go on.
TEST_F(SheetStudioAnalysisActionsTests, ARepairedHeaderKeepsItsRulesAndItsUndoKeepsTheSession) {
    loadSheet(model, test::columnsOf({{"Åžehir", SheetColumnType::text}, {"amount", SheetColumnType::integer}}),
              test::rowsOf({{"Ä°zmir", "10"}, {"Ankara", "5"}, {"Ä°zmir", "7"}, {"Bursa", "1"}, {"Konya", "3"}}));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::contains));
    model.setNewFilterValue("a");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(0)))));
    ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(0)))));
    const Rows shown{{"Konya", "3"}, {"Bursa", "1"}, {"Ankara", "5"}};
    ASSERT_EQ(test::visibleRows(model), shown);
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(0), model.store().columnId(1), SheetAggregateKind::sum, 20}));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    model.setSelectedColumn(model.store().columnId(1));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
    model.perform(studioCommand::chooseRegexColumn(model.store().columnId(0)));
    model.perform(studioCommand::chooseDedupeColumn(model.store().columnId(1)));

    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::repairTurkishMojibake})));
    EXPECT_EQ(model.shown().columns[0].name, "Şehir");
    EXPECT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), false}));
    EXPECT_EQ(test::visibleRows(model), shown);
    EXPECT_EQ(model.toast().message(), "Repaired 3 Turkish characters/cells.");

    model.setSQLText("SELECT COUNT(*) AS n FROM sheet");
    const QFuture<void> query = model.perform({SheetStudioCommandKind::runQuery});
    ASSERT_TRUE(model.session().isRunningSQL);
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_EQ(model.toast().message(), "Undid last edit.");
    EXPECT_EQ(model.shown().columns[0].name, "Åžehir");
    EXPECT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().sortSpec, (SheetSortSpec{model.store().columnId(0), false}));
    EXPECT_EQ(test::visibleRows(model), shown);
    EXPECT_EQ(model.session().columnProfiles.size(), 2u);
    EXPECT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(1));
    EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(1));
    EXPECT_EQ(model.session().regexColumn, model.store().columnId(0));
    EXPECT_EQ(model.session().dedupeColumn, model.store().columnId(1));
    ASSERT_TRUE(test::finish(query));
    ASSERT_TRUE(model.query().result) << "the query was not stopped";
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"3"}})) << "the rows shown";
}

TEST_F(SheetStudioAnalysisActionsTests, ProfilingRunsOnceAndJoinsTheRunningRequest) {
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::profileColumns}).isFinished());  // no document: nothing
    EXPECT_FALSE(model.session().isProfiling);

    loadCities();
    int changes = 0;
    QObject::connect(&model, &SheetStudioViewModel::profilesChanged, [&] { ++changes; });
    const QFuture<void> first = model.perform({SheetStudioCommandKind::profileColumns});
    EXPECT_TRUE(model.session().isProfiling);
    const QFuture<void> second = model.perform({SheetStudioCommandKind::profileColumns});  // joins, starts nothing
    ASSERT_TRUE(test::finish(second));
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(model.session().isProfiling);
    ASSERT_EQ(model.session().columnProfiles.size(), 2u);
    EXPECT_EQ(model.session().columnProfiles[0].uniqueCount, 3u);
    EXPECT_EQ(changes, 4);  // started, each of the two columns as it came, finished
}

// Profiles asked for again after the rows changed under a running profiling, or the rows shown did (a filter),
// describe the rows shown now: the run over the older rows goes again rather than being joined as it is.
TEST_F(SheetStudioAnalysisActionsTests, ProfilingAgainAfterAChangeShowsTheRowsShown) {
    const struct {
        const char* name;
        std::function<void(SheetStudioViewModel&)> change;
        std::size_t rows, cities;
    } cases[] = {
        {"an edit",
         [](SheetStudioViewModel& model) {
             test::storeOf(model).updateCell(1, 0, "Izmir");
             test::syncFromStore(model);
         },
         4, 2},  // Izmir and Bursa; Ankara is gone
        {"a filter",
         [](SheetStudioViewModel& model) {
             model.perform(studioCommand::chooseFilterColumn(model.store().columnId(0)));
             model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
             model.setNewFilterValue("Izmir");
             model.perform({SheetStudioCommandKind::addFilterRule});
         },
         2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadCities();
        QFuture<void> first, again;
        {
            test::HeldPool held;
            ASSERT_TRUE(held.drained());
            first = model.perform({SheetStudioCommandKind::profileColumns});
            c.change(model);
            again = model.perform({SheetStudioCommandKind::profileColumns});
        }
        ASSERT_TRUE(test::finish(again));
        EXPECT_TRUE(first.isFinished());
        EXPECT_FALSE(model.session().isProfiling);
        ASSERT_EQ(model.session().columnProfiles.size(), 2u);
        EXPECT_EQ(model.session().columnProfiles[0].totalRows, c.rows);
        EXPECT_EQ(model.session().columnProfiles[0].uniqueCount, c.cities);
    }
}

TEST_F(SheetStudioAnalysisActionsTests, EachColumnsProfileShowsAsItComes) {
    Rows rows;
    for (int row = 0; row < 20000; ++row)
        rows.push_back({"city " + std::to_string(row % 7), std::to_string(row), "x", std::to_string(row % 3)});
    loadSheet(model,
              test::columnsOf({{"city", SheetColumnType::text},
                               {"amount", SheetColumnType::integer},
                               {"flag", SheetColumnType::text},
                               {"group", SheetColumnType::integer}}),
              test::rowsOf(rows));
    std::vector<std::optional<SheetColumnProfile>> arrived;
    std::size_t partialShows = 0;
    QObject::connect(&model, &SheetStudioViewModel::profilesChanged, &model, [&] {
        if (!model.session().isProfiling) {
            EXPECT_TRUE(model.session().arrivingProfiles.empty());
            return;
        }
        ASSERT_EQ(model.session().arrivingProfiles.size(), 4u);
        const auto count =
            std::count_if(model.session().arrivingProfiles.begin(), model.session().arrivingProfiles.end(),
                          [](const auto& profile) { return profile.has_value(); });
        if (count == 0) return;
        ++partialShows;
        EXPECT_TRUE(model.session().columnProfiles.empty()) << "the run has not ended";
        arrived = model.session().arrivingProfiles;
    });
    const QFuture<void> profiling = model.perform({SheetStudioCommandKind::profileColumns});
    EXPECT_TRUE(model.session().isProfiling);
    ASSERT_TRUE(test::finish(profiling));
    EXPECT_EQ(partialShows, 4u);  // one per column, before the end
    const auto& profiles = model.session().columnProfiles;
    ASSERT_EQ(profiles.size(), 4u);
    ASSERT_EQ(arrived.size(), 4u);
    for (std::size_t index = 0; index < profiles.size(); ++index) {
        ASSERT_TRUE(arrived[index]) << index;
        EXPECT_EQ(*arrived[index], profiles[index]) << index;
    }
    EXPECT_EQ(profiles[0].uniqueCount, 7u);
}

TEST_F(SheetStudioAnalysisActionsTests, ProfilesOfAReplacedDocumentNeverShow) {
    Rows rows;
    for (int row = 0; row < 20000; ++row) rows.push_back({"old " + std::to_string(row % 5), std::to_string(row)});
    loadSheet(model, test::columnsOf({{"old", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
              test::rowsOf(rows));
    const QFuture<void> profiling = model.perform({SheetStudioCommandKind::profileColumns});
    ASSERT_TRUE(model.session().isProfiling);
    // Replaced before any column's profile can come back to this thread.
    model.perform({SheetStudioCommandKind::newBlankSheet});
    ASSERT_NE(model.shown().columns[0].name, "old");
    int changes = 0;
    QObject::connect(&model, &SheetStudioViewModel::profilesChanged, &model, [&] { ++changes; });
    ASSERT_TRUE(test::finish(profiling));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(model.session().isProfiling);
    EXPECT_TRUE(model.session().arrivingProfiles.empty());
    EXPECT_TRUE(model.session().columnProfiles.empty());
}

TEST_F(SheetStudioAnalysisActionsTests, FilterRules) {
    loadCities();
    const struct {
        SheetFilterOperator op;
        std::string value;
        bool added;
        std::string stored;
    } cases[] = {
        {SheetFilterOperator::contains, "  \n", false, ""},
        {SheetFilterOperator::regex, "", false, ""},
        {SheetFilterOperator::isEmpty, "", true, ""},
        {SheetFilterOperator::notEmpty, " x ", true, "x"},  // kept, trimmed, for the emptiness tests too
        {SheetFilterOperator::contains, "  zmi ", true, "zmi"},
    };
    std::vector<std::string> ids;
    for (const auto& c : cases) {
        const std::size_t before = model.shown().filterRules.size();
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
        model.perform(studioCommand::chooseFilterOperator(c.op));
        model.setNewFilterValue(c.value);
        model.perform({SheetStudioCommandKind::addFilterRule});
        if (!c.added) {
            EXPECT_EQ(model.shown().filterRules.size(), before);
            EXPECT_EQ(model.toast().message(), "Enter a value or regex pattern to filter by.");
            EXPECT_TRUE(model.toast().isError());
            EXPECT_EQ(model.session().newFilterValue, c.value);  // the typed text stays
            continue;
        }
        ASSERT_EQ(model.shown().filterRules.size(), before + 1);
        const SheetFilterRule& rule = model.shown().filterRules.back();
        EXPECT_EQ(rule.op, c.op);
        EXPECT_EQ(rule.value, c.stored);
        EXPECT_EQ(rule.column, model.store().columnId(1));
        EXPECT_EQ(model.session().newFilterValue, "");
        ids.push_back(rule.id);
    }
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(model.store().filterRules(), model.shown().filterRules);

    // The rules so far (amount is empty, not empty, contains "zmi") leave nothing.
    EXPECT_EQ(model.shown().visibleRowCount, 0u);
    model.perform(studioCommand::removeFilterRule(ids[0]));
    model.perform(studioCommand::removeFilterRule(ids[2]));
    model.perform(studioCommand::removeFilterRule("no-such-rule"));
    ASSERT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().filterRules[0].id, ids[1]);
    EXPECT_EQ(model.shown().visibleRowCount, 3u);

    // Clearing drops the search too and keeps the sort.
    test::storeOf(model).toggleSort(model.store().columnId(1));
    test::setSearchTextOf(model, "izmir");
    test::storeOf(model).setSearchQuery("izmir");
    test::syncFromStore(model);
    EXPECT_EQ(model.shown().visibleRowCount, 2u);
    model.perform({SheetStudioCommandKind::clearAllFilters});
    EXPECT_EQ(model.searchText(), "");
    EXPECT_EQ(model.store().searchQuery(), "");
    EXPECT_TRUE(model.shown().filterRules.empty());
    EXPECT_EQ(model.shown().visibleRowCount, 4u);
    ASSERT_TRUE(model.shown().sortSpec);
    EXPECT_EQ(model.shown().sortSpec->column, model.store().columnId(1));
    EXPECT_EQ(test::visibleRows(model).front(), (std::vector<std::string>{"Ankara", "5"}));  // still by amount
}

// A rule needs a column: on a sheet without columns (none open, or a query result of none) the command adds none
// and says why.
TEST_F(SheetStudioAnalysisActionsTests, NoFilterRuleWithoutAColumn) {
    for (const bool resultOfNoColumns : {false, true}) {
        SCOPED_TRACE(resultOfNoColumns ? "a sheet of no columns" : "no sheet");
        if (resultOfNoColumns) loadSheet(model, {}, test::rowsOf({}));
        model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::notEmpty));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
        EXPECT_TRUE(model.shown().filterRules.empty());
        EXPECT_EQ(model.toast().message(), "This sheet has no column to filter by.");
        EXPECT_TRUE(model.toast().isError());
    }
}

TEST_F(SheetStudioAnalysisActionsTests, DeleteSelectedRow) {
    loadCities();
    model.perform({SheetStudioCommandKind::deleteSelectedRow});
    EXPECT_EQ(model.shown().totalRowCount, 4u);
    EXPECT_FALSE(model.store().canUndo());

    test::storeOf(model).toggleSort(model.store().columnId(0));  // Ankara, Bursa, Izmir, Izmir
    model.setSelectedRowIndex(1);
    model.perform({SheetStudioCommandKind::deleteSelectedRow});
    EXPECT_FALSE(model.session().selectedRow.shownAt());
    EXPECT_EQ(test::visibleRows(model), (Rows{{"Ankara", "5"}, {"Izmir", "10"}, {"Izmir", "7"}}));
    EXPECT_TRUE(model.shown().metadata.isDirty);
    EXPECT_TRUE(model.store().canUndo());
}

// The row picked stays picked while the rows around it change: a step that removes rows before it, its undo and
// redo, a sort; it ends when its row goes or leaves the rows shown.
TEST_F(SheetStudioAnalysisActionsTests, TheSelectedRowFollowsItsRowThroughStepsUndoAndSorts) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}, {""}, {"Ankara"}, {""}, {"Bursa"}}));
    model.setSelectedRowIndex(4);  // Bursa
    const auto selectedCity = [this] {
        const auto at = model.session().selectedRow.shownAt();
        return at ? std::string(model.store().value(*at, 0)) : std::string("none");
    };
    const struct {
        const char* name;
        std::function<QFuture<void>()> change;
        int at;
    } steps[] = {
        {"empty rows dropped", [this] { return model.perform({SheetStudioCommandKind::dropEmptyRows}); }, 2},
        {"undone", [this] { return model.perform({SheetStudioCommandKind::undo}); }, 4},
        {"redone", [this] { return model.perform({SheetStudioCommandKind::redo}); }, 2},
        {"a row added", [this] { return model.perform({SheetStudioCommandKind::addRow}); }, 2},
        {"sorted", [this] { return model.perform(studioCommand::toggleSort(model.store().columnId(0))); },
         2},  // "", Ankara, Bursa, Izmir
        {"searched for itself", [this] { return model.perform(studioCommand::search("ur")); }, 0},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(test::finish(step.change())) << step.name;
        EXPECT_EQ(model.session().selectedRow.shownAt(), step.at) << step.name;
        EXPECT_EQ(selectedCity(), "Bursa") << step.name;
    }
    ASSERT_TRUE(test::finish(model.perform(studioCommand::search("an"))));
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt) << "out of the rows shown";
    ASSERT_TRUE(test::finish(model.perform(studioCommand::search({}))));
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt) << "it ended";

    model.setSelectedRowIndex(1);                                              // Ankara
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));  // the added row goes
    EXPECT_EQ(selectedCity(), "Ankara");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::deleteSelectedRow})));
    EXPECT_EQ(test::visibleRows(model), (Rows{{"Bursa"}, {"Izmir"}}));
}

TEST_F(SheetStudioAnalysisActionsTests, CleaningStepsWorkOnEveryRowWithOneUndoStep) {
    const auto columns = test::textColumns({"name", "note"});
    const Rows rows{{" Ayşe ", "a"}, {"Ayşe", "a"}, {"", ""}, {"Ã‡ay", "b"}, {"Ayşe", "a"}, {"", " "}};
    const struct {
        const char* name;
        std::function<void(SheetStudioViewModel&)> configure;
        SheetStudioCommandKind apply;
        std::string toast;
        std::string turkishToast;
        std::size_t rowsAfter;
    } cases[] = {
        {"trim",
         {},
         SheetStudioCommandKind::trimWhitespace,
         "Trimmed 2 cells.",
         "2 hücredeki boşluklar temizlendi.",
         6},
        {"dedupe whole rows",
         {},
         SheetStudioCommandKind::deduplicate,
         "Removed 1 duplicate rows.",
         "1 tekrarlayan satır kaldırıldı.",
         5},
        {"dedupe by the second column",
         [](auto& m) { m.perform(studioCommand::chooseDedupeColumn(m.store().columnId(1))); },
         SheetStudioCommandKind::deduplicate, "Removed 2 duplicate rows.", "2 tekrarlayan satır kaldırıldı.", 4},
        {"drop empty", {}, SheetStudioCommandKind::dropEmptyRows, "Dropped 2 empty rows.", "2 boş satır silindi.", 4},
        {"regex over all columns",
         [](auto& m) {
             m.setRegexPattern("a$");
             m.setRegexReplacement("A");
         },
         SheetStudioCommandKind::regexReplace, "Replaced 3 regex matches.", "3 regex eşleşmesi değiştirildi.", 6},
        {"regex over one column",
         [](auto& m) {
             m.setRegexPattern("y");
             m.setRegexReplacement("Y");
             m.perform(studioCommand::chooseRegexColumn(m.store().columnId(0)));
         },
         SheetStudioCommandKind::regexReplace, "Replaced 4 regex matches.", "4 regex eşleşmesi değiştirildi.", 6},
        {"mojibake",
         {},
         SheetStudioCommandKind::repairTurkishMojibake,
         "Repaired 1 Turkish characters/cells.",
         "1 Türkçe karakter/hücre onarıldı.",
         6},
        {"nothing to trim still counts",
         [](auto& m) {
             test::storeOf(m).replaceDataset(m.store().columns(), test::rowsOf({{"a", "b"}}), false);
         },
         SheetStudioCommandKind::trimWhitespace, "Trimmed 0 cells.", "0 hücredeki boşluklar temizlendi.", 1},
    };
    for (const auto language : {ZuvaLanguage::en, ZuvaLanguage::tr}) {
        for (const auto& c : cases) {
            SheetStudioViewModel fresh{std::make_shared<test::FakeAssistant>()};
            fresh.setLanguage(language);
            loadSheet(fresh, columns, test::rowsOf(rows));
            // A filter hides most rows; cleaning still covers all of them.
            fresh.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
            fresh.setNewFilterValue("Ayşe");
            fresh.perform({SheetStudioCommandKind::addFilterRule});
            if (c.configure) c.configure(fresh);
            const SheetRows before = fresh.store().rows();
            const auto revision = fresh.shown().revision;
            ASSERT_TRUE(test::finish(fresh.perform({c.apply}))) << c.name;
            EXPECT_EQ(fresh.shown().totalRowCount, c.rowsAfter) << c.name;
            EXPECT_EQ(fresh.toast().message(), language == ZuvaLanguage::en ? c.toast : c.turkishToast) << c.name;
            EXPECT_FALSE(fresh.toast().isError());
            EXPECT_TRUE(fresh.shown().metadata.isDirty) << c.name;
            EXPECT_GT(fresh.shown().revision, revision);
            ASSERT_TRUE(test::storeOf(fresh).undo()) << c.name;
            EXPECT_EQ(fresh.store().rows(), before) << c.name;
        }
    }
}

TEST_F(SheetStudioAnalysisActionsTests, RegexStepWithoutPatternOrWithABadOne) {
    loadCities();
    const auto opened = model.toast().message();
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::regexReplace}).isFinished());  // empty: nothing at all
    EXPECT_EQ(model.toast().message(), opened);
    EXPECT_FALSE(model.store().canUndo());

    model.setRegexPattern("(");
    const SheetRows before = model.store().rows();
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::regexReplace})));
    ASSERT_TRUE(model.toast().message());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_FALSE(model.toast().message()->empty());
    EXPECT_FALSE(model.store().canUndo());
    EXPECT_EQ(model.store().rows(), before);
    EXPECT_FALSE(model.shown().metadata.isDirty);
}

TEST_F(SheetStudioAnalysisActionsTests, CleaningLeavesProfilesAndPivotAsTheyWere) {
    loadCities();
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    const auto profiles = model.session().columnProfiles;
    const auto pivot = model.session().pivotResult;
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::dropEmptyRows})));
    model.perform(studioCommand::chooseDedupeColumn(model.store().columnId(0)));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::deduplicate})));
    EXPECT_EQ(model.shown().totalRowCount, 3u);
    EXPECT_EQ(model.session().columnProfiles, profiles);
    EXPECT_EQ(model.session().pivotResult, pivot);
}

// An edit made while a cleaning step runs stays; the step's result is refused and the toast says so. A second
// step asked for meanwhile does nothing.
TEST_F(SheetStudioAnalysisActionsTests, AnEditMadeDuringACleaningStepIsNotLost) {
    loadSheet(model, test::textColumns({"name"}), test::rowsOf({{" a "}, {" b "}}));
    const SheetRows before = model.store().rows();
    const QFuture<void> step = model.perform({SheetStudioCommandKind::trimWhitespace});
    EXPECT_TRUE(model.session().isCleaning);
    EXPECT_TRUE(model.isWorking());
    EXPECT_TRUE(model.perform({SheetStudioCommandKind::dropEmptyRows}).isFinished());  // dropped: one step at a time
    test::storeOf(model).updateCell(1, 0, "edited");
    test::syncFromStore(model);
    ASSERT_TRUE(test::finish(step));
    EXPECT_FALSE(model.session().isCleaning);
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(test::visibleRows(model), (Rows{{" a "}, {"edited"}}));
    ASSERT_TRUE(model.toast().message());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(*model.toast().message(),
              "The sheet changed before the step could be applied; nothing was changed. Run it again.");
    // Only the edit is in the history.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_EQ(model.store().rows(), before);
    EXPECT_FALSE(model.store().canUndo());

    // Without an edit, the next step goes through.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::trimWhitespace})));
    EXPECT_EQ(test::visibleRows(model), (Rows{{"a"}, {"b"}}));
}

// A cleaning step stands for the sheet it was asked over. Asked while a sort is still computed, it starts once the
// sort is shown: a column chosen for it that an undo took away meanwhile refuses it (it never falls back to every
// column), and so does an edit made meanwhile. No cell changes, and the error says why.
TEST_F(SheetStudioAnalysisActionsTests, AStepAskedBeforeAChangeOfItsSheetIsRefused) {
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < SheetDataStore::immediateProjectionRows + 1000; ++i)
        cells.push_back({"a" + std::to_string(i % 97), "b"});
    const struct {
        const char* name;
        bool onTheAddedColumn;
        std::function<void(SheetStudioViewModel&)> change;
        std::string toast;
    } cases[] = {
        {"its column taken away by an undo", true, [](auto& m) { m.perform({SheetStudioCommandKind::undo}); },
         "The column chosen for this step is no longer in the sheet; nothing was changed."},
        {"a cell edited", false, [](auto& m) { m.perform(studioCommand::editCell(0, 0, "edited")); },
         "The sheet changed before the step could be applied; nothing was changed. Run it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadSheet(model, test::textColumns({"name", "note"}), test::rowsOf(cells));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
        model.setRegexPattern("a");
        model.setRegexReplacement("X");
        model.perform(
            studioCommand::chooseRegexColumn(c.onTheAddedColumn ? model.store().columnId(2) : SheetColumnId()));
        QFuture<void> step;
        SheetRows changed;
        {
            test::HeldProjections held;
            const QFuture<void> sorted = model.perform(studioCommand::toggleSort(model.store().columnId(0)));
            ASSERT_TRUE(model.projectionWork().busy);
            step = model.perform({SheetStudioCommandKind::regexReplace});
            ASSERT_TRUE(model.session().isCleaning);
            c.change(model);
            changed = model.store().rows();
        }
        ASSERT_TRUE(test::finish(step));
        EXPECT_EQ(model.store().rows(), changed);
        EXPECT_EQ(model.toast().message(), c.toast);
        EXPECT_TRUE(model.toast().isError());
        EXPECT_FALSE(model.session().isCleaning);
        EXPECT_FALSE(model.isWorking());
    }
}

// The same when a promotion, or its undo, replaces the sheet: the step asked over the sheet before neither changes
// the next one nor goes without a word, whether it was still waiting to start or already running. A step whose sheet
// was closed goes with it, and says nothing over the next document, whatever that one is called.
TEST_F(SheetStudioAnalysisActionsTests, AStepWhoseSheetAPromotionOrItsUndoReplacedIsRefused) {
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < SheetDataStore::immediateProjectionRows + 1000; ++i)
        cells.push_back({" a" + std::to_string(i % 97) + " ", "b"});
    using K = SheetStudioCommandKind;
    const std::string refused =
        "The sheet changed before the step could be applied; nothing was changed. Run it again.";
    const struct {
        const char* name;
        bool promotedFirst;  // the promotion is made before the step
        std::vector<SheetStudioCommand> replace;
        bool started;  // the step runs when its sheet is replaced; else it waits for a sort to be shown
        std::string firstCell;
        bool told;
        std::string title = "sales.csv";  // the step's sheet's file
    } cases[] = {
        {"a promotion while the step waits", false, {{K::promoteQueryResult}}, false, " a0 ", true},
        {"a promotion while the step runs", false, {{K::promoteQueryResult}}, true, " a0 ", true},
        {"the undo of a promotion while the step waits", true, {{K::undo}}, false, " a0 ", true},
        {"the undo of a promotion while the step runs", true, {{K::undo}}, true, " a0 ", true},
        {"a close, a new sheet and an edit while the step runs",
         false,
         {{K::closeSheet}, {K::newBlankSheet}, studioCommand::editCell(0, 0, "new")},
         true,
         "new",
         false},
        {"a close, a new sheet of the same name and an edit while the step runs",
         false,
         {{K::closeSheet}, {K::newBlankSheet}, studioCommand::editCell(0, 0, "new")},
         true,
         "new",
         false,
         "Untitled.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadSheet(model, test::textColumns({"name", "note"}), test::rowsOf(cells), c.title);
        model.setSQLText("SELECT name FROM sheet WHERE note = 'b' LIMIT 3");
        ASSERT_TRUE(test::finish(model.perform({K::runQuery})));
        if (c.promotedFirst) {
            ASSERT_TRUE(test::finish(model.perform({K::promoteQueryResult})));
        }
        QFuture<void> step;
        std::vector<QFuture<void>> replaced;
        const auto replace = [&] {
            for (const SheetStudioCommand& command : c.replace) replaced.push_back(model.perform(command));
        };
        if (c.started) {
            test::HeldPool held;
            ASSERT_TRUE(held.drained());
            step = model.perform({K::trimWhitespace});
            replace();
        } else {
            test::HeldProjections held;
            const QFuture<void> sorted = model.perform(studioCommand::toggleSort(model.store().columnId(0)));
            ASSERT_TRUE(model.projectionWork().busy);
            step = model.perform({K::trimWhitespace});
            replace();
        }
        ASSERT_TRUE(test::finish(step));
        for (const QFuture<void>& future : replaced) ASSERT_TRUE(test::finish(future));
        ASSERT_TRUE(test::spinUntil([&] { return !model.projectionWork().busy; }));
        EXPECT_EQ(model.store().rows().row(0)[0], c.firstCell);
        EXPECT_EQ(model.toast().message() == refused, c.told) << model.toast().message().value_or("<none>");
        EXPECT_EQ(model.toast().isError(), c.told);
        EXPECT_FALSE(model.session().isCleaning);
        EXPECT_FALSE(model.isWorking());
    }
}

// A pivot computed over the rows shown while a search changes them is computed again, over the rows shown then.
TEST_F(SheetStudioAnalysisActionsTests, APivotComputedWhileASearchChangesTheRowsIsComputedAgain) {
    loadSheet(model, test::columnsOf({{"region", SheetColumnType::text}, {"amount", SheetColumnType::integer}}),
              test::rowsOf({{"north", "1"}, {"south", "2"}, {"north", "4"}}));
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(0), model.store().columnId(1), SheetAggregateKind::sum, 20}));
    QFuture<void> pivot;
    QFuture<void> searched;
    {
        // The pivot's worker waits until the search changed the rows shown.
        test::HeldPool held;
        ASSERT_TRUE(held.drained());
        pivot = model.perform({SheetStudioCommandKind::computePivot});
        searched = model.perform(studioCommand::search("south"));
    }
    ASSERT_TRUE(test::finish(searched));
    ASSERT_TRUE(test::finish(pivot));
    ASSERT_EQ(model.shown().visibleRowCount, 1u);
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->totalRowsProcessed, 1u);
    EXPECT_EQ(model.session().pivotResult->grandTotalValue, 2);
}

// On a large sheet the projection after a filter change, a cleaning step or an undo is computed off the GUI
// thread: the store holds a provisional one meanwhile and the controller shows the studio as working.
TEST_F(SheetStudioAnalysisActionsTests, ProjectionsOfALargeSheetComeFromTheRunner) {
    std::vector<std::vector<std::string>> cells;
    const std::size_t count = SheetDataStore::immediateProjectionRows + 1000;
    for (std::size_t i = 0; i < count; ++i) cells.push_back({i % 10 == 0 ? "ten " : "other", std::to_string(i)});
    loadSheet(model, test::columnsOf({{"kind", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
              test::rowsOf(cells));
    const std::size_t tens = (count + 9) / 10;
    const auto visibleIsRebuilt = [&] {
        SheetDataStore copy = model.store();
        copy.rebuildProjection();
        return copy.visibleRowIndices() == model.store().visibleRowIndices();
    };

    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(0)));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
    model.setNewFilterValue("ten");
    const QFuture<void> filtered = model.perform({SheetStudioCommandKind::addFilterRule});
    EXPECT_TRUE(model.store().projectionIsStale());
    EXPECT_TRUE(model.isWorking());
    ASSERT_TRUE(test::finish(filtered));
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(model.shown().visibleRowCount, tens);

    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::trimWhitespace})));  // "ten " becomes "ten"
    EXPECT_FALSE(model.store().projectionIsStale());
    EXPECT_EQ(model.shown().visibleRowCount, tens);
    EXPECT_TRUE(visibleIsRebuilt());
    EXPECT_EQ(model.store().value(0, 0), "ten");

    // Its undo shows the projection shown before the step again: nothing to compute.
    const QFuture<void> undone = model.perform({SheetStudioCommandKind::undo});
    EXPECT_FALSE(model.store().projectionIsStale());
    EXPECT_TRUE(undone.isFinished());
    EXPECT_FALSE(model.isWorking());
    EXPECT_TRUE(visibleIsRebuilt());
    EXPECT_EQ(model.store().value(0, 0), "ten ");

    // Under other rules it is projected anew, off the GUI thread.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::redo})));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::notEmpty));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    const QFuture<void> undoneAnew = model.perform({SheetStudioCommandKind::undo});
    EXPECT_TRUE(model.store().projectionIsStale());
    ASSERT_TRUE(test::finish(undoneAnew));
    EXPECT_TRUE(visibleIsRebuilt());
    EXPECT_EQ(model.store().value(0, 0), "ten ");

    // A cell edit and its undo leave the projection as it is: nothing to compute.
    test::storeOf(model).updateCell(0, 1, "edited");
    test::syncFromStore(model);
    const QFuture<void> editUndone = model.perform({SheetStudioCommandKind::undo});
    EXPECT_TRUE(editUndone.isFinished());
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(model.store().value(0, 1), "0");

    // The pivot waits for the projection, so it reads the rows the user sees.
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(0), model.store().columnId(1), SheetAggregateKind::count, 20}));
    model.perform(studioCommand::removeFilterRule(model.shown().filterRules.front().id));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->totalRowsProcessed, count);
}

// Rows dropped by a cleaning step from a large sorted and filtered sheet, all of them hidden: until the new
// projection arrives the grid shows the very rows the user saw, and an edit made then lands on the row shown.
TEST_F(SheetStudioAnalysisActionsTests, UntilTheProjectionArrivesTheGridShowsTheRowsSeen) {
    std::vector<std::vector<std::string>> cells;
    const std::size_t count = SheetDataStore::immediateProjectionRows * 2;
    for (std::size_t i = 0; i < count; ++i)
        cells.push_back(i % 4 == 1 ? std::vector<std::string>{"", ""}
                                   : std::vector<std::string>{std::to_string(i), i % 3 == 0 ? "hidden" : "shown"});
    loadSheet(model, test::columnsOf({{"n", SheetColumnType::integer}, {"kind", SheetColumnType::text}}),
              test::rowsOf(cells));
    test::storeOf(model).toggleSort(model.store().columnId(0));
    test::storeOf(model).toggleSort(model.store().columnId(0));  // descending
    test::syncFromStore(model);
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(1)));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
    model.setNewFilterValue("shown");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    const Rows seen = test::visibleRows(model);

    // The step's toast comes once its rows are in the store, before their projection.
    std::optional<Rows> shownMeanwhile;
    std::string editedRow;
    QObject::connect(&model, &SheetStudioViewModel::toastChanged, &model, [&] {
        if (shownMeanwhile || !model.store().projectionIsStale()) return;
        shownMeanwhile = test::visibleRows(model);
        const std::size_t at = shownMeanwhile->size() / 2;
        editedRow = (*shownMeanwhile)[at][0];
        test::storeOf(model).updateCell(static_cast<long>(at), 1, "edited");
    });
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::dropEmptyRows})));
    ASSERT_TRUE(shownMeanwhile);
    EXPECT_EQ(*shownMeanwhile, seen);
    std::vector<std::string> edited;
    model.store().rows().forEachRow([&](std::size_t, const SheetRowView& row) {
        if (row[1] == "edited") edited.emplace_back(row[0]);
        return true;
    });
    EXPECT_EQ(edited, std::vector<std::string>{editedRow});
}

// The quick summary of a large sheet is computed on a worker, for the newest column asked for.
TEST_F(SheetStudioAnalysisActionsTests, TheQuickSummaryOfALargeSheetFollowsTheSelection) {
    std::vector<std::vector<std::string>> cells;
    const std::size_t count = SheetDataStore::immediateProjectionRows + 1000;
    for (std::size_t i = 0; i < count; ++i) cells.push_back({"1", "2", i == 0 ? "" : "x"});
    loadSheet(model,
              test::columnsOf(
                  {{"a", SheetColumnType::integer}, {"b", SheetColumnType::integer}, {"c", SheetColumnType::text}}),
              test::rowsOf(cells));
    ASSERT_EQ(count, 17384u);
    // Grouped as the views' locale writes figures.
    const struct PinnedLocale {
        QLocale saved;
        PinnedLocale() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
        ~PinnedLocale() { QLocale::setDefault(saved); }
    } pinned;
    ASSERT_TRUE(test::spinUntil([&] {
        return model.session().quickStats.text() ==
               "a · Count: 17,384 · Sum: 17,384.00 · Avg: 1.00 · Min: 1.00 · Max: 1.00";
    }));
    model.setSelectedColumn(model.store().columnId(1));
    model.setSelectedColumn(model.store().columnId(2));  // asked for before the first answer: only the newest is shown
    ASSERT_TRUE(test::spinUntil([&] { return model.session().quickStats.text() == "c · Non-empty: 17,383 / 17,384"; }));
    test::SignalCounter changes(&model, &SheetStudioViewModel::quickStatsChanged);
    model.setLanguage(ZuvaLanguage::tr);  // the same summary in other words, at once
    EXPECT_EQ(model.session().quickStats.text(), "c · Dolu: 17,383 / 17,384");
    EXPECT_EQ(changes.count(), 1);

    // Away from the grid, whose footer shows them, nothing is computed and nothing older stays; back on it, the
    // summary follows. A run would start in the next turn (a timer's), compute on the pool and post its summary:
    // a timer started after the wish fires after that turn, the pool is drained, and what it posted is handled.
    model.setLanguage(ZuvaLanguage::en);
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    EXPECT_EQ(model.session().quickStats.text(), "");
    test::SignalCounter shown(&model, &SheetStudioViewModel::quickStatsChanged);
    model.setSelectedColumn(model.store().columnId(0));
    bool turnPassed = false;
    QTimer::singleShot(1, &model, [&] { turnPassed = true; });
    ASSERT_TRUE(test::spinUntil([&] { return turnPassed; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(model.session().quickStats.text(), "");
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::grid));
    EXPECT_TRUE(test::spinUntil([&] {
        return model.session().quickStats.text() ==
               "a · Count: 17,384 · Sum: 17,384.00 · Avg: 1.00 · Min: 1.00 · Max: 1.00";
    }));
}

// A summary whose footer went (the grid left for another view) stops where it is, instead of taking the
// processor from the work asked for there; it is no failure, and back on the grid the summary is computed again.
// The run's workers are held at their first look at its token until the grid is left: each may look once more,
// where a run that went on would look again at each of its blocks of rows.
TEST_F(SheetStudioAnalysisActionsTests, TheQuickSummaryStopsWhenTheGridIsLeft) {
    const auto stop = heldSummaryRun();
    ASSERT_TRUE(stop);
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    released = true;
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stop->isCancelled());
    EXPECT_LE(looks, ZuvaParallel::threadCount());
    EXPECT_EQ(model.session().quickStats.text(), "");
    EXPECT_FALSE(model.toast().isError());
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::grid));
    EXPECT_TRUE(test::spinUntil([&] { return model.session().quickStats.text().rfind("b · Non-empty", 0) == 0; }));
}

// Work asked for (here a sort) stops the summary running beside it, which would take its cores (under a quota of
// one CPU, its processor); once the work ended, the summary of the newest wish is computed and shown. The run's
// workers are held at their first look at its token until the sort began.
TEST_F(SheetStudioAnalysisActionsTests, TheQuickSummaryGivesWayToTheWorkAskedFor) {
    const auto stop = heldSummaryRun();
    ASSERT_TRUE(stop);
    QFuture<void> sorted;
    {
        test::HeldProjections held;
        sorted = model.perform(studioCommand::toggleSort(model.store().columnId(1)));
        released = true;
        ASSERT_TRUE(model.isWorking());
        EXPECT_TRUE(stop->isCancelled());
    }
    ASSERT_TRUE(test::finish(sorted));
    EXPECT_TRUE(test::spinUntil([&] { return model.session().quickStats.text().rfind("b · Non-empty", 0) == 0; }));
    EXPECT_FALSE(model.toast().isError());
}

// The user picks b, then a while b's summary is computed, then b again just as work asked for (a pivot) begins:
// b's summary, which came while a was wanted, was not kept, so b's is computed once the work ended and shows b's
// figures, now and when b is picked again. The posted events alone are delivered after b's summary is computed,
// not the turn that would start the next run.
TEST_F(SheetStudioAnalysisActionsTests, TheSummaryOfAColumnPickedAgainAsWorkBeginsIsItsOwn) {
    const auto stop = heldSummaryRun();
    ASSERT_TRUE(stop);
    const SheetColumnId a = model.store().columnId(0), b = model.store().columnId(1);
    model.setSelectedColumn(a);
    released = true;
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const QFuture<void> pivot = model.perform({SheetStudioCommandKind::computePivot});
    ASSERT_TRUE(model.isWorking());
    model.setSelectedColumn(b);
    ASSERT_TRUE(test::finish(pivot));
    ASSERT_TRUE(test::spinUntil([&] { return !model.isWorking(); }));
    EXPECT_TRUE(
        test::spinUntil([&] { return model.session().quickStats.text().rfind("b · Non-empty", 0) == 0; }, 30000))
        << model.session().quickStats.text();
    model.setSelectedColumn(b);
    EXPECT_EQ(model.session().quickStats.text().rfind("b · Non-empty", 0), 0u) << model.session().quickStats.text();
    EXPECT_FALSE(model.toast().isError());
}

// The user leaves the grid while b's summary is computed, picks a in the sidebar and comes back before the run
// stopped: a's summary, computed before, is shown again, not an empty footer.
TEST_F(SheetStudioAnalysisActionsTests, TheSummaryOfAColumnPickedAwayFromTheGridIsShownBackOnIt) {
    const auto stop = heldSummaryRun();
    ASSERT_TRUE(stop);
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    model.setSelectedColumn(model.store().columnId(0));
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::grid));
    released = true;
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    EXPECT_TRUE(test::spinUntil([&] { return model.session().quickStats.text().rfind("a · Count", 0) == 0; }, 30000))
        << model.session().quickStats.text();
    EXPECT_TRUE(stop->isCancelled());
}

// At quit every piece of work on a document stops where it is, through the token its engine was given: profiles,
// a pivot and a cleaning step that begin only after the quit read no row and end at once, each saying so in the
// log, and nothing of them reaches the controller.
TEST_F(SheetStudioAnalysisActionsTests, QuitStopsTheWorkOnADocumentThroughItsToken) {
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 10000; ++i) cells.push_back({"city " + std::to_string(i % 997), std::to_string(i), " x "});
    loadSheet(model,
              test::columnsOf(
                  {{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}, {"pad", SheetColumnType::text}}),
              test::rowsOf(cells));
    // The open's pivot sums; one that counted would show.
    const auto opened = model.session().pivotResult;
    ASSERT_TRUE(opened);
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(0), model.store().columnId(1), SheetAggregateKind::count, 20}));
    const auto stopped = [&] {
        int count = 0;
        for (const ZuvaLogEntry& entry : model.logger().recentEntries(50, ZuvaLogLevel::debug))
            count += entry.message == "Work on a document stopped at quit" ? 1 : 0;
        return count;
    };
    const int before = stopped();
    std::vector<QFuture<void>> started;
    {
        test::HeldPool held;
        ASSERT_TRUE(held.drained());
        started = {model.perform({SheetStudioCommandKind::profileColumns}),
                   model.perform({SheetStudioCommandKind::computePivot}),
                   model.perform({SheetStudioCommandKind::trimWhitespace})};
        model.cancelWorkAtQuit();
    }  // the work starts now, its token cancelled
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped() - before, 3);
    for (const QFuture<void>& work : started) EXPECT_TRUE(work.isCanceled());
    EXPECT_TRUE(model.session().columnProfiles.empty());
    EXPECT_EQ(model.session().pivotResult, opened);
    EXPECT_EQ(model.store().rows().row(0)[2], " x ");
}

// The summary's run starts in a later turn than the wish, so the repaint the wish came with (a document just
// opened) goes first, before the run's workers take every core.
TEST_F(SheetStudioAnalysisActionsTests, TheQuickSummaryStartsAfterTheTurnThatAskedForIt) {
    std::vector<std::vector<std::string>> cells(SheetDataStore::immediateProjectionRows + 1, {"1", "x"});
    loadSheet(model, test::columnsOf({{"a", SheetColumnType::integer}, {"b", SheetColumnType::text}}),
              test::rowsOf(cells));
    ASSERT_TRUE(test::spinUntil([&] { return model.session().quickStats.text().rfind("a · Count", 0) == 0; }));
    QThreadPool::globalInstance()->waitForDone();
    model.setSelectedColumn(model.store().columnId(1));
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    EXPECT_TRUE(test::spinUntil([&] { return model.session().quickStats.text().rfind("b · Non-empty", 0) == 0; }));
}

}  // namespace
}  // namespace zuva
