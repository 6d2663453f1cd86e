/*
 * Clicks the popover's buttons, found by object name, and reads its labels back as text. A click
 * ends in a new sheet in the model, an open dialog counted by the fixture's platform, or the
 * studio callback. Searches are written straight to the store, so the model has to be synced
 * before the labels are read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/popover/MenuBarSheetPopoverView.h"

namespace zuva {
namespace {

using test::part;

// Members are built from top to bottom and destroyed in reverse, so the popover goes before the
// model it was given and the counter its callback increments.
class MenuBarSheetPopoverViewTests : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale("en_US")); }
    void TearDown() override { QLocale::setDefault(savedLocale); }

    // The popover itself is not shown here, so isVisible() would be false for its children;
    // isVisibleTo() tells whether a child would appear along with it.
    bool shown(const char* name) const { return part(popover, name)->isVisibleTo(&popover); }
    QString counts() const { return part<QLabel>(popover, "popoverView.counts")->text(); }

    // Built before SetUp() runs, so it holds the default locale that TearDown() puts back, even
    // after a test that sets another one.
    QLocale savedLocale;
    test::StudioFixture fixture;
    SheetStudioViewModel& model = fixture.model;
    int studioRequests = 0;
    MenuBarSheetPopoverView popover{model, [this] { ++studioRequests; }};
};

TEST_F(MenuBarSheetPopoverViewTests, WithoutDocumentShowsTheHintAndNoPill) {
    EXPECT_EQ(popover.minimumWidth(), 340);
    EXPECT_EQ(popover.maximumWidth(), 340);
    EXPECT_TRUE(shown("popoverView.hint"));
    EXPECT_EQ(part<QLabel>(popover, "popoverView.hint")->text(),
              "Drop or open CSV, XLSX, JSONL, SQLite, or Parquet files.");
    EXPECT_FALSE(shown("popoverView.formatPill"));
    EXPECT_FALSE(shown("popoverView.counts"));
    EXPECT_FALSE(shown("popoverView.title"));

    // The buttons work without a document.
    test::click(part<QAbstractButton>(popover, "popoverView.openFile"));
    EXPECT_EQ(fixture.platform->openDialogs, 1);
    test::click(part<QAbstractButton>(popover, "popoverView.studio"));
    EXPECT_EQ(studioRequests, 1);
}

TEST_F(MenuBarSheetPopoverViewTests, NewSheetShowsTitlePillAndCounts) {
    test::click(part<QAbstractButton>(popover, "popoverView.newSheet"));
    ASSERT_FALSE(model.shown().columns.empty());
    EXPECT_TRUE(shown("popoverView.formatPill"));
    EXPECT_FALSE(shown("popoverView.hint"));
    EXPECT_EQ(part<SheetElidedLabel>(popover, "popoverView.title")->text(), "Untitled.csv");
    EXPECT_EQ(counts(), "20 / 20 rows · 6 cols");
    EXPECT_EQ(studioRequests, 0);
}

TEST_F(MenuBarSheetPopoverViewTests, FollowsFilteredCountsAndTheLanguage) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    EXPECT_EQ(counts(), "6 / 6 rows · 5 cols");
    test::storeOf(model).setSearchQuery("an");
    test::syncFromStore(model);
    // The left number is taken from the model, so the test does not depend on how many rows match
    // "an"; the check below makes sure the search hid at least one of the six.
    EXPECT_EQ(counts(), QString("%1 / 6 rows · 5 cols").arg(model.shown().visibleRowCount));
    EXPECT_LT(model.shown().visibleRowCount, 6u);

    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_EQ(counts(), QString("%1 / 6 satır · 5 sütun").arg(model.shown().visibleRowCount));
    EXPECT_EQ(part<QAbstractButton>(popover, "popoverView.openFile")->text(), "Dosya Aç…");
    EXPECT_EQ(part<QAbstractButton>(popover, "popoverView.newSheet")->text(), "Boş Tablo");
    EXPECT_EQ(part<QAbstractButton>(popover, "popoverView.studio")->text(), "Stüdyo");
}

TEST_F(MenuBarSheetPopoverViewTests, TurkishGroupsRowsButNotColumns) {
    QLocale::setDefault(QLocale("tr_TR"));
    model.setLanguage(ZuvaLanguage::tr);
    std::vector<std::vector<std::string>> rows;
    // Rows 0 to 1233 match the search, which gives 1234 visible out of 5000: both numbers have
    // four digits and need the Turkish dot.
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::string> row(12, "x");
        row[0] = i < 1234 ? "keep" : "drop";
        rows.push_back(std::move(row));
    }
    std::vector<SheetColumnSchema> columns;
    for (std::size_t i = 0; i < 12; ++i) columns.push_back({i, "c" + std::to_string(i), SheetColumnType::text});
    test::loadSheet(model, columns, test::rowsOf(rows), "big.csv");
    test::storeOf(model).setSearchQuery("keep");
    test::syncFromStore(model);
    EXPECT_EQ(counts(), "1.234 / 5.000 satır · 12 sütun");
}

}  // namespace
}  // namespace zuva
