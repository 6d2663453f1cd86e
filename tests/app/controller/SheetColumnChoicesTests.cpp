#include <gtest/gtest.h>

#include "ControllerTestSupport.h"

namespace zuva {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The session's column choices name their column by identity: whatever moves the columns (a promotion, its undo
// and redo, an added column, a repaired header), each choice stays on its column, and one whose column is gone
// goes back to its default.
class SheetColumnChoicesTests : public ::testing::Test {
public:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        load();
    }

    // The sheet, with every choice on its second column (the pivot summing the third).
    void load() {
        test::loadSheet(model,
                        test::columnsOf({{"name", SheetColumnType::text},
                                         {"Åžehir", SheetColumnType::text},
                                         {"amount", SheetColumnType::integer},
                                         {"note", SheetColumnType::text}}),
                        test::rowsOf({{"a", "Ä°zmir", "10", "x"}, {"b", "Ankara", "5", "y"}}));
        city = model.store().columnId(1);
        model.setSelectedColumn(city);
        model.perform(studioCommand::chooseFilterColumn(city));
        model.perform(studioCommand::chooseRegexColumn(city));
        model.perform(studioCommand::chooseDedupeColumn(city));
        model.perform(studioCommand::choosePivot({city, model.store().columnId(2), SheetAggregateKind::sum, 20}));
    }

    void promote(std::string sql) {
        model.setSQLText(std::move(sql));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
        ASSERT_TRUE(model.query().result) << model.query().errorText.value_or("");
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::promoteQueryResult})));
    }

    // Where a choice's column stands among the columns shown; none when the choice names none of them.
    std::optional<std::size_t> at(SheetColumnId choice) const {
        return positionOfColumn(model.shown().columns, choice);
    }

    test::ScopedHome home;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>()};
    SheetColumnId city;
};

TEST_F(SheetColumnChoicesTests, EachChoiceStaysOnItsColumnOrGoesBackToItsDefault) {
    struct Step {
        const char* name;
        std::function<void(SheetColumnChoicesTests&)> act;
        std::vector<std::string> columns;
        // Where the chosen column stands after the step; none when it is gone.
        std::optional<std::size_t> city;
        // When it is gone: the column the selection and the filter builder went back to.
        const char* fallback = nullptr;
    };
    const auto undo = [](auto& t) { ASSERT_TRUE(test::finish(t.model.perform({SheetStudioCommandKind::undo}))); };
    const auto redo = [](auto& t) { ASSERT_TRUE(test::finish(t.model.perform({SheetStudioCommandKind::redo}))); };
    const auto sheet = std::vector<std::string>{"name", "Åžehir", "amount", "note"};
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a promotion that reorders the columns",
         {{"promote",
           [](auto& t) { t.promote("SELECT amount, note, \"Åžehir\", name FROM sheet"); },
           {"amount", "note", "Åžehir", "name"},
           2},
          {"undo", undo, sheet, 1},
          {"redo", redo, {"amount", "note", "Åžehir", "name"}, 2}}},
        {"a promotion without an earlier column",
         {{"promote", [](auto& t) { t.promote("SELECT \"Åžehir\", amount FROM sheet"); }, {"Åžehir", "amount"}, 0},
          {"undo", undo, sheet, 1}}},
        {"a promotion without the column",
         {{"promote",
           [](auto& t) { t.promote("SELECT note, amount FROM sheet"); },
           {"note", "amount"},
           std::nullopt,
           "note"},
          // The promotion's note is the sheet's: the choices that went back to it stay on it.
          {"undo", undo, sheet, std::nullopt, "note"}}},
        {"a column added",
         {{"add",
           [](auto& t) { ASSERT_TRUE(test::finish(t.model.perform({SheetStudioCommandKind::addColumn}))); },
           {"name", "Åžehir", "amount", "note", "E"},
           1},
          {"undo", undo, sheet, 1},
          {"redo", redo, {"name", "Åžehir", "amount", "note", "E"}, 1}}},
        {"the header repaired",
         {{"repair",
           [](auto& t) { ASSERT_TRUE(test::finish(t.model.perform({SheetStudioCommandKind::repairTurkishMojibake}))); },
           {"name", "Şehir", "amount", "note"},
           1},
          {"undo", undo, sheet, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.name);
            step.act(*this);
            std::vector<std::string> names;
            for (const auto& column : model.shown().columns) names.push_back(column.name);
            ASSERT_EQ(names, step.columns);
            const auto name = [&](SheetColumnId choice) {
                const auto position = at(choice);
                return position ? model.shown().columns[*position].name : "?";
            };
            EXPECT_EQ(name(model.session().pivotChoice.value), "amount");
            if (step.city) {
                EXPECT_EQ(model.session().selectedColumn, city);
                EXPECT_EQ(model.session().newFilterColumn, city);
                EXPECT_EQ(model.session().regexColumn, city);
                EXPECT_EQ(model.session().dedupeColumn, city);
                EXPECT_EQ(model.session().pivotChoice.groupBy, city);
                EXPECT_EQ(at(model.session().selectedColumn), step.city);
            } else {
                // Gone: the first column for the selection, the filter builder and the pivot's groups, every column
                // for the steps.
                EXPECT_EQ(name(model.session().selectedColumn), step.fallback);
                EXPECT_EQ(name(model.session().pivotChoice.groupBy), step.fallback);
                EXPECT_EQ(name(model.session().newFilterColumn), step.fallback);
                EXPECT_FALSE(model.session().regexColumn);
                EXPECT_FALSE(model.session().dedupeColumn);
            }
        }
    }
}

// The commands act on the column chosen where it now stands: after a promotion moved the column, the pivot groups
// by it, a regex replacement changes only its cells and a rule built tests it.
TEST_F(SheetColumnChoicesTests, CommandsActOnTheChosenColumnWhereItNowStands) {
    promote("SELECT amount, note, \"Åžehir\", name FROM sheet");
    ASSERT_EQ(at(city), 2u);
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->groupColumnName, "Åžehir");
    EXPECT_EQ(model.session().pivotResult->valueColumnName, "amount");
    model.setRegexPattern("a");
    model.setRegexReplacement("_");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::regexReplace})));
    EXPECT_EQ(test::visibleRows(model), (Rows{{"10", "x", "Ä°zmir", "a"}, {"5", "y", "Ank_r_", "b"}}));

    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::contains));
    model.setNewFilterValue("_");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    ASSERT_EQ(model.shown().filterRules.size(), 1u);
    EXPECT_EQ(model.shown().filterRules[0].column, city);
    EXPECT_EQ(test::visibleRows(model), (Rows{{"5", "y", "Ank_r_", "b"}}));
}

// A cleaning step's column that an undo took away stays chosen: the step refuses rather than run on every column,
// and the redo that brings the column back makes the choice good again.
TEST_F(SheetColumnChoicesTests, AStepsColumnAnUndoTookAwayStaysChosen) {
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
    const SheetColumnId added = model.store().columnId(4);
    model.perform(studioCommand::chooseRegexColumn(added));
    model.perform(studioCommand::chooseDedupeColumn(added));
    model.setRegexPattern("a");
    model.setRegexReplacement("_");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_EQ(model.session().regexColumn, added);
    EXPECT_EQ(model.session().dedupeColumn, added);
    const SheetRows before = model.store().rows();
    for (const auto step : {SheetStudioCommandKind::regexReplace, SheetStudioCommandKind::deduplicate}) {
        ASSERT_TRUE(test::finish(model.perform({step})));
        EXPECT_EQ(model.store().rows(), before);
        EXPECT_EQ(model.toast().message(),
                  "The column chosen for this step is no longer in the sheet; nothing was changed.");
        EXPECT_TRUE(model.toast().isError());
    }

    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::redo})));
    ASSERT_EQ(at(added), 4u);
    EXPECT_EQ(model.session().dedupeColumn, added);
    // Both rows are empty in the added column: one goes.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::deduplicate})));
    EXPECT_FALSE(model.toast().isError());
    EXPECT_EQ(test::visibleRows(model), (Rows{{"a", "Ä°zmir", "10", "x", ""}}));
}

// A pivot's result goes with a column it was grouped by, whatever the choice names by then.
TEST_F(SheetColumnChoicesTests, APivotResultGoesWithItsOwnColumns) {
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
    const SheetColumnId amount = model.store().columnId(2);
    model.perform(studioCommand::choosePivot({model.store().columnId(4), amount, SheetAggregateKind::sum, 20}));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::computePivot})));
    ASSERT_TRUE(model.session().pivotResult);
    // Chosen, not yet computed.
    model.perform(studioCommand::choosePivot({city, amount, SheetAggregateKind::sum, 20}));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_FALSE(model.session().pivotResult);
}

}  // namespace
}  // namespace zuva
