#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "app/controller/SheetQuickStats.h"

namespace zuva {
namespace {

using Step = SheetQuickStats::Step;
using Key = SheetQuickStats::Key;

SheetQuickColumnSummary counted(std::size_t nonEmpty) {
    SheetQuickColumnSummary summary;
    summary.count = summary.nonEmpty = nonEmpty;
    return summary;
}

// Each figure and its label are one text of the language: French sets a no-break space before its colon, Japanese
// a full-width colon, and no English label is left.
TEST(SheetQuickStats, EachLabelAndItsFigureAreTheLanguagesOwnText) {
    SheetQuickColumnSummary summary = counted(7);
    summary.sum = 5610.05;
    summary.avg = 801.44;
    summary.min = 3.0;
    summary.max = 2250.75;
    const struct {
        ZuvaLanguage language;
        std::vector<const char*> labels;
    } cases[] = {
        {ZuvaLanguage::en, {"Count: 7", "Sum: ", "Avg: ", "Min: ", "Max: "}},
        {ZuvaLanguage::fr, {"Nombre\u00A0: 7", "Somme\u00A0: ", "Moy.\u00A0: ", "Min.\u00A0: ", "Max.\u00A0: "}},
        {ZuvaLanguage::ja, {"件数：7", "合計：", "平均：", "最小：", "最大："}},
    };
    for (const auto& c : cases) {
        const std::string text = quickStatsText("Revenue", summary, c.language);
        EXPECT_EQ(text.rfind("Revenue · ", 0), 0u) << text;
        for (const char* label : c.labels) EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
    }
    EXPECT_EQ(quickStatsText("c", counted(3), ZuvaLanguage::fr), "c · Non vides\u00A0: 3 / 3");
}

// One summary runs at a time; wishes made meanwhile wait, and the newest is computed once the run ends.
TEST(SheetQuickStats, AWishMadeWhileARunGoesOnIsComputedWhenItEnds) {
    SheetQuickStats stats;
    EXPECT_EQ(stats.want({0, 1}, false), Step::startWork);
    stats.started();
    EXPECT_EQ(stats.want({0, 1}, false), Step::none);
    EXPECT_EQ(stats.want({1, 1}, true), Step::none);  // small, but a run goes on
    EXPECT_FALSE(stats.arrived({0, 1}, counted(3)));  // no longer the one wanted
    EXPECT_EQ(stats.summary().nonEmpty, 0u);
    EXPECT_TRUE(stats.ended(false));  // the newest wish starts

    stats.started();
    EXPECT_TRUE(stats.arrived({1, 1}, counted(5)));
    EXPECT_EQ(stats.summary().nonEmpty, 5u);
    EXPECT_FALSE(stats.ended(false));
    EXPECT_EQ(stats.want({1, 1}, false), Step::show);  // computed: only shown again
    EXPECT_EQ(stats.want({1, 2}, true), Step::computeHere);
}

// How a run that brought nothing back ends: a failure forgets the wish (the next one tries again), a run whose
// document went starts again for the wish of the document that replaced it, unless nothing is wanted any more.
TEST(SheetQuickStats, ARunThatBroughtNothingBack) {
    struct Case {
        const char* name;
        bool replaced;
        std::optional<Key> wishedMeanwhile;  // none: no wish; {-1, 0}: nothing wanted any more
        bool startsAgain;
        std::optional<Key> wantedAfter;
    };
    const Case cases[] = {
        {"failed", false, std::nullopt, false, std::nullopt},
        {"failed after a newer wish", false, Key{2, 7}, false, std::nullopt},
        {"replaced by a document", true, Key{0, 9}, true, Key{0, 9}},
        {"replaced by nothing", true, Key{-1, 0}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetQuickStats stats;
        ASSERT_EQ(stats.want({0, 5}, false), Step::startWork);
        stats.started();
        if (c.wishedMeanwhile == Key{-1, 0}) {
            stats.forget();
        } else if (c.wishedMeanwhile) {
            EXPECT_EQ(stats.want(*c.wishedMeanwhile, false), Step::none);
        }
        EXPECT_EQ(stats.ended(c.replaced), c.startsAgain);
        EXPECT_EQ(stats.wanted(), c.wantedAfter);
    }
    // After a failure the same wish is computed again, not taken for done.
    SheetQuickStats stats;
    ASSERT_EQ(stats.want({0, 5}, false), Step::startWork);
    stats.started();
    stats.ended(false);
    EXPECT_EQ(stats.want({0, 5}, false), Step::startWork);
}

// A run whose footer went is stopped through its token, and brought nothing back without failing: a wish made
// since starts a run of its own. Forgetting with no run going on stops nothing.
TEST(SheetQuickStats, ARunWhoseFooterWentStops) {
    SheetQuickStats stats;
    ASSERT_EQ(stats.want({0, 5}, false), Step::startWork);
    stats.started();
    const auto first = stats.stop();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isCancelled());
    stats.forget();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_EQ(stats.want({0, 5}, false), Step::none);  // back on the grid before the run ended
    EXPECT_TRUE(stats.ended(false));
    stats.started();
    EXPECT_NE(stats.stop(), first);
    EXPECT_TRUE(stats.arrived({0, 5}, counted(4)));
    EXPECT_FALSE(stats.ended(false));
    stats.forget();
    EXPECT_FALSE(stats.stop()->isCancelled());
}

// The footer's line: figures when the column holds numbers, else how many cells are filled; counts grouped and
// figures with two decimals as the default locale writes them, the words in the language asked for.
TEST(SheetQuickStats, TheLineSaysWhatTheColumnHolds) {
    const struct PinnedLocale {
        QLocale saved;
        PinnedLocale() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
        ~PinnedLocale() { QLocale::setDefault(saved); }
    } pinned;
    SheetQuickColumnSummary numbers;
    numbers.count = 12345;
    numbers.nonEmpty = 12000;
    numbers.sum = -1234567.891;
    numbers.avg = -102.880657;
    numbers.min = -5000;
    numbers.max = 0.25;
    const struct {
        const char* name;
        SheetQuickColumnSummary summary;
        ZuvaLanguage language;
        std::string expected;
    } cases[] = {
        {"numbers", numbers, ZuvaLanguage::en,
         "tutar · Count: 12,000 · Sum: -1,234,567.89 · Avg: -102.88 · Min: -5,000.00 · Max: 0.25"},
        {"numbers in Turkish", numbers, ZuvaLanguage::tr,
         "tutar · Adet: 12,000 · Toplam: -1,234,567.89 · Ort: -102.88 · Min: -5,000.00 · Maks: 0.25"},
        {"text", counted(1500), ZuvaLanguage::en, "tutar · Non-empty: 1,500 / 1,500"},
        {"text in Turkish", counted(3), ZuvaLanguage::tr, "tutar · Dolu: 3 / 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(quickStatsText("tutar", c.summary, c.language), c.expected) << c.name;
}

}  // namespace
}  // namespace zuva
