/*
 * Checks the pivot chart's text and bar calculations on hand-made results, then drives the whole
 * pivot view through its named controls. In the view tests a click, a menu action or a command
 * reaches the shared view model, a worker computes the pivot, and the outcome is read back from
 * labels and rows found by object name. A recomputed result may therefore be read only after
 * settle(). The number formats expected here come from the default QLocale, which is process-wide,
 * so it is set before the checks and put back to the C locale afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/pivot/SheetPivotAndChartsView.h"
#include "app/ui/pivot/SheetPivotChart.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Keys come from the size before each push, so two metrics give "k0" and "k1". The row count 1 and
// the share 0 are fixed, leaving the metric as the only thing that differs.
std::vector<SheetPivotEntry> entriesOf(std::initializer_list<double> metrics) {
    std::vector<SheetPivotEntry> entries;
    for (const double metric : metrics) entries.push_back({"k" + std::to_string(entries.size()), 1, metric, 0});
    return entries;
}

// A bar is the metric's absolute value over the largest absolute value, and never under 0.02: with
// 1000 and 1 the second would be 0.001 and is raised to 0.02. The scale itself does not go below
// 0.0001, which is why 0.00005 alone gives 0.5 and all zeros do not divide by zero.
TEST(SheetPivotChartTests, BarFractions) {
    const struct {
        const char* name;
        std::vector<SheetPivotEntry> entries;
        std::vector<double> fractions;
    } cases[] = {
        {"no groups", {}, {}},
        {"all zero: the 2 % floor", entriesOf({0, 0}), {0.02, 0.02}},
        {"one group fills the track", entriesOf({-7}), {1}},
        {"negative like positive", entriesOf({-50, 50, 25}), {1, 1, 0.5}},
        {"a tiny group keeps 2 %", entriesOf({1000, 1}), {1, 0.02}},
        {"below the smallest scale", entriesOf({0.00005}), {0.5}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto fractions = SheetPivotChart::barFractions(entry.entries);
        // Must stop the test on a mismatch, since the loop below uses one index for both vectors.
        ASSERT_EQ(fractions.size(), entry.fractions.size());
        for (std::size_t index = 0; index < fractions.size(); ++index)
            EXPECT_DOUBLE_EQ(fractions[index], entry.fractions[index]);
    }
}

TEST(SheetPivotChartTests, TitlesTotalsAndValues) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The result's totals are printed as given, not added up from the entries: 340 rows stand
    // beside an entry of 1,234. The nearest double to 12500.505 lies just below it, so two
    // decimals give .50.
    SheetPivotResult result{"Region", "Revenue", SheetAggregateKind::sum, {{"North", 1234, 12500.505, 12.5}},
                            340,      12500.5};
    EXPECT_EQ(SheetPivotChart::title(result), "Region → SUM(Revenue)");
    EXPECT_EQ(SheetPivotChart::grandTotal(result, ZuvaLanguage::en), "Grand Total: 12,500.50 (340 rows)");
    // The language argument picks the words and the default locale the separators, hence Turkish
    // words with English grouping here.
    EXPECT_EQ(SheetPivotChart::grandTotal(result, ZuvaLanguage::tr), "Genel Toplam: 12,500.50 (340 satır)");
    // printf rounding, and grouped as the grid's footer groups the same figure
    EXPECT_EQ(SheetPivotChart::valueText(result.entries[0], SheetAggregateKind::sum), "12,500.50");
    // A count shows the entry's row count and ignores its metric.
    EXPECT_EQ(SheetPivotChart::valueText(result.entries[0], SheetAggregateKind::count), "1,234");
    EXPECT_EQ(SheetPivotChart::shareText(result.entries[0]), "12.5%");
    result.aggregate = SheetAggregateKind::count;
    EXPECT_EQ(SheetPivotChart::title(result), "Region → COUNT(*)");
    result.aggregate = SheetAggregateKind::average;
    EXPECT_EQ(SheetPivotChart::title(result), "Region → AVG(Revenue)");
    // Counts grouped and shares signed as the chosen language writes them.
    result.totalRowsProcessed = 48000;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(SheetPivotChart::grandTotal(result, ZuvaLanguage::tr), "Genel Toplam: 12.500,50 (48.000 satır)");
    EXPECT_EQ(SheetPivotChart::shareText(result.entries[0]), "%12,5");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German puts a no-break space before the percent sign; an ordinary space would not compare
    // equal.
    EXPECT_EQ(SheetPivotChart::shareText(result.entries[0]), "12,5\u00A0%");
    EXPECT_EQ(SheetPivotChart::valueText(result.entries[0], SheetAggregateKind::sum), "12.500,50");
    // Only EXPECT checks come before this, so a failed one does not skip the reset.
    QLocale::setDefault(QLocale::c());
}

class SheetPivotAndChartsViewTests : public ::testing::Test {
protected:
    // The view is a member and so exists before the sheet is opened here; it has to pick the sheet
    // up from the model.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(studio.open("regional-sales.csv"));
        view.resize(900, 700);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    template <typename T>
    T* find(const char* name) {
        return test::requiredPart<T>(view, name);
    }
    // Lets the pivot asked for arrive from its worker.
    void settle() {
        // A timeout fails the test but returns only from this helper; the calling test runs on.
        ASSERT_TRUE(test::spinUntil([&] { return !model.isWorking(); }));
    }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // Opens a sheet of one column, "kind", and shows the count of each kind.
    void countKinds(const std::vector<std::vector<std::string>>& rows) {
        // Load first: the column id below must belong to the new sheet, because a choice naming a
        // column the sheet lacks is refused.
        test::loadSheet(model, test::textColumns({"kind"}), test::rowsOf(rows));
        SheetPivotChoice choice = model.session().pivotChoice;
        choice.groupBy = model.store().columnId(0);
        choice.aggregate = SheetAggregateKind::count;
        model.perform(studioCommand::choosePivot(choice));
        find<QAbstractButton>("pivotWorkspace.recalculate")->click();
        settle();
    }
    // Keys are elided labels and the other parts plain ones, so both types are tried. A row
    // without the part adds nothing.
    std::vector<QString> rowTexts(const char* part) {
        std::vector<QString> texts;
        for (auto* row : view.findChildren<QWidget*>("pivotRow")) {
            if (auto* key = row->findChild<SheetElidedLabel*>(part)) texts.push_back(key->text());
            if (auto* other = row->findChild<QLabel*>(part)) texts.push_back(other->text());
        }
        return texts;
    }

    // Order matters: the model reference points into the fixture and the view is built on it.
    // Destruction runs in reverse, so the view goes first.
    test::StudioFixture studio;
    SheetStudioViewModel& model = studio.model;
    SheetPivotAndChartsView view{model};
};

TEST_F(SheetPivotAndChartsViewTests, ControlsRecomputeAndKeepTheOtherChoices) {
    find<QAction>("groupBy.0")->trigger();
    settle();
    find<QAbstractButton>("aggregate.sum")->click();
    settle();
    find<QAction>("valueColumn.3")->trigger();
    settle();
    EXPECT_EQ(label("pivotWorkspace.title"), "region → SUM(revenue)");
    EXPECT_EQ(label("pivotWorkspace.grandTotal"), "Grand Total: 8,721.50 (8 rows)");
    // Largest sum first; the four values add up to the grand total of 8,721.50.
    EXPECT_EQ(rowTexts("pivotRow.key"), (std::vector<QString>{"North", "West", "East", "South"}));
    EXPECT_EQ(rowTexts("pivotRow.value"), (std::vector<QString>{"3,080.75", "2,250.75", "1,850.00", "1,540.00"}));
    EXPECT_FALSE(find<QWidget>("pivotWorkspace.valueColumn")->parentWidget()->isHidden());

    // sum → count → sum keeps the value column.
    find<QAbstractButton>("aggregate.count")->click();
    settle();
    EXPECT_EQ(label("pivotWorkspace.title"), "region → COUNT(*)");
    // isHidden() tells the widget's own state even though the view is never shown here, where
    // isVisible() would be false either way.
    EXPECT_TRUE(find<QWidget>("pivotWorkspace.valueColumn")->parentWidget()->isHidden());
    EXPECT_EQ(rowTexts("pivotRow.value").front(), "3");
    find<QAbstractButton>("aggregate.sum")->click();
    settle();
    EXPECT_EQ(model.session().pivotChoice.value, model.store().columnId(3));
    EXPECT_EQ(label("pivotWorkspace.title"), "region → SUM(revenue)");
    EXPECT_TRUE(find<QAbstractButton>("aggregate.sum")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("aggregate.count")->isChecked());

    // The current choice recomputes too: a changed sheet shows after choosing the same column again.
    test::storeOf(model).updateCell(0, 3, "100000");
    find<QAction>("valueColumn.3")->trigger();
    settle();
    // The edited cell's 100,000 plus 1,580.25 from the group's other rows.
    EXPECT_EQ(rowTexts("pivotRow.value").front(), "101,580.25");
}

TEST_F(SheetPivotAndChartsViewTests, ChipsAndTheCardPastTheLastColumn) {
    EXPECT_EQ(find<SheetMenuChipButton>("pivotWorkspace.groupBy")->menu()->actions().size(), 5);
    // A column the sheet lacks is refused: the chip keeps its column.
    const QString shown = find<SheetMenuChipButton>("pivotWorkspace.groupBy")->content().title;
    SheetPivotChoice choice = model.session().pivotChoice;
    choice.groupBy = SheetColumnId::fresh();
    model.perform(studioCommand::choosePivot(choice));
    EXPECT_NE(model.session().pivotChoice, choice);
    EXPECT_EQ(find<SheetMenuChipButton>("pivotWorkspace.groupBy")->content().title, shown);

    model.perform({SheetStudioCommandKind::closeSheet});
    // Recalculating without a sheet must still finish, or settle() would time out.
    find<QAbstractButton>("pivotWorkspace.recalculate")->click();
    settle();
    EXPECT_TRUE(find<QWidget>("pivotWorkspace.resultCard")->isHidden());
    EXPECT_EQ(find<SheetMenuChipButton>("pivotWorkspace.valueColumn")->content().title, "—");
    EXPECT_TRUE(find<SheetMenuChipButton>("pivotWorkspace.groupBy")->menu()->actions().isEmpty());
}

TEST_F(SheetPivotAndChartsViewTests, CountsAreGroupedAndSharesShown) {
    std::vector<std::vector<std::string>> rows(1500, {"a"});
    rows.push_back({"b"});
    countKinds(rows);
    EXPECT_EQ(rowTexts("pivotRow.value"), (std::vector<QString>{"1,500", "1"}));
    // 1500 of 1501 is 99.93 % and 1 of 1501 is 0.07 %, each rounded to one decimal.
    EXPECT_EQ(rowTexts("pivotRow.share"), (std::vector<QString>{"99.9%", "0.1%"}));
    EXPECT_EQ(label("pivotWorkspace.grandTotal"), "Grand Total: 1,501.00 (1,501 rows)");
}

// A new result is shown in the rows already there; only rows past its entries go, and missing ones are added.
TEST_F(SheetPivotAndChartsViewTests, ANewResultReusesTheRowsShown) {
    find<QAction>("groupBy.0")->trigger();
    find<QAbstractButton>("aggregate.sum")->click();
    settle();
    find<QAction>("valueColumn.3")->trigger();
    settle();
    const auto rows = [&] { return view.findChildren<QWidget*>("pivotRow"); };
    // A QPointer turns null when its widget is deleted, which tells a reused row from a replaced
    // one.
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* row : rows()) shown.emplace_back(row);
    ASSERT_EQ(shown.size(), 4u);
    // Read now as a plain number, because the same bar widget is about to take the count's
    // fraction.
    const double northBar = shown[0]->findChild<QWidget*>("pivotRow.bar")->property("fraction").toDouble();

    find<QAbstractButton>("aggregate.count")->click();
    settle();
    EXPECT_EQ(rowTexts("pivotRow.value").front(), "3");
    ASSERT_EQ(rows().size(), 4);
    for (std::size_t index = 0; index < shown.size(); ++index) EXPECT_EQ(rows()[index], shown[index]) << index;
    EXPECT_EQ(northBar, 1);
    EXPECT_LT(shown[3]->findChild<QWidget*>("pivotRow.bar")->property("fraction").toDouble(), 1);

    // Fewer groups of the same sheet: the rows past them go.
    ASSERT_TRUE(test::finish(model.perform(studioCommand::search("th"))));
    // The search has to finish first, so that the pivot counts only the rows it leaves.
    find<QAbstractButton>("pivotWorkspace.recalculate")->click();
    settle();
    EXPECT_EQ(rowTexts("pivotRow.key"), (std::vector<QString>{"North", "South"}));
    EXPECT_EQ(rowTexts("pivotRow.value"), (std::vector<QString>{"3", "2"}));
    EXPECT_TRUE(shown[0] && shown[1]);
    // Null pointers show that the surplus rows were deleted, not merely hidden.
    EXPECT_TRUE(shown[2].isNull() && shown[3].isNull());
}

}  // namespace
}  // namespace zuva
