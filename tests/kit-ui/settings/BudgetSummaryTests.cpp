/*
 * Checks how a spending budget turns into texts, tones and badges. Budgets made by test::budget go
 * two ways: straight into the free functions of S, whose results are compared as values, and into
 * a ZuvaAppBudgetSummaryBlock, whose child widgets are then looked up by object name. The case
 * table fixes which input wins when caps, ratios and flags disagree. Right-to-left rows are
 * checked as strings with their direction marks and again as drawn positions, because the order of
 * characters in memory does not tell where they appear.
 */
#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaAppBudgetSummary.h"
#include "kit-ui/settings/ZuvaAppBudgetSummaryBlock.h"
#include "kit-ui/settings/ZuvaCompactProgressBar.h"
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace S = ZuvaAppBudgetSummary;
namespace T = ZuvaGlassTokens;
using L = ZuvaLanguage;
using test::labelText;

TEST(AppBudgetSummary, PercentRoundsHalvesAwayAndCapsAt999) {
    // 1e300 is far beyond a 64-bit integer, so the cap has to apply while the value is still a
    // double; converting first would be undefined behaviour.
    const std::pair<double, std::int64_t> cases[] = {
        {0.8, 80}, {0.005, 1}, {0.004, 0}, {1.0, 100}, {12.3, 999}, {1e300, 999}, {-0.2, 0},
    };
    for (const auto& [ratio, percent] : cases) EXPECT_EQ(S::percent(ratio), percent) << ratio;
}

// Tone and badge have different sources. The tone follows the row's ratio: 12% to 30% is success
// here, 80% and 95% are warning, 100% and above is danger. The badge follows the budget's exceeded
// and nearLimit flags, so the row at 50 of 50 is in the danger tone without a badge.
TEST(AppBudgetSummary, RowsFollowTheRatiosAndTheBadgeTheAccountsFlags) {
    struct Case {
        const char* name;
        ZuvaAppBudgetStatus budget;
        S::Badge badge;
        const char* today;
        std::optional<S::Tone> todayTone;  // none: no cap, no bar
        const char* month;
        std::optional<S::Tone> monthTone;
    };
    // After the name, test::budget takes the daily cap, the monthly cap, today's spending and the
    // month's. Without a given ratio the percentage is spending over cap: 40 / 50 = 0.8 gives 80%,
    // and 60 / 500 gives 12%.
    const Case cases[] = {
        {"no caps", test::budget("ZuvaTable", std::nullopt, std::nullopt, 12, 30), S::Badge::none, "12 cr · No cap",
         std::nullopt, "30 cr · No cap", std::nullopt},
        {"40 of 50, no gateway ratio", test::budget("ZuvaTable", 50, std::nullopt, 40, 40), S::Badge::none,
         "40 / 50 cr (80%)", S::Tone::warning, "40 cr · No cap", std::nullopt},
        {"50 of 50", test::budget("ZuvaTable", 50, 500, 50, 60), S::Badge::none, "50 / 50 cr (100%)", S::Tone::danger,
         "60 / 500 cr (12%)", S::Tone::success},
        {"a daily cap of 0 with a ratio is no cap",
         [] {
             // The cap decides before the ratio does: with a cap of 0, the 0.9 set below yields
             // neither a percentage nor a bar.
             auto b = test::budget("ZuvaTable", 0.0, std::nullopt, 5, 5);
             b.dailyRatio = 0.9;
             return b;
         }(),
         S::Badge::none, "5 cr · No cap", std::nullopt, "5 cr · No cap", std::nullopt},
        {"the gateway's ratio wins",
         [] {
             // Spending over cap would be 10 / 100, a success at 10%. The given 0.95 replaces it
             // in both the text and the tone.
             auto b = test::budget("ZuvaTable", 100, std::nullopt, 10, 10);
             b.dailyRatio = 0.95;
             return b;
         }(),
         S::Badge::none, "10 / 100 cr (95%)", S::Tone::warning, "10 cr · No cap", std::nullopt},
        {"a ratio of 12.3",
         [] {
             // 123 / 10 is 1230%, so the percentage stops at 999 while the figures beside it stay
             // exact.
             auto b = test::budget("ZuvaTable", 10, std::nullopt, 123, 123);
             b.dailyRatio = 12.3;
             return b;
         }(),
         S::Badge::none, "123 / 10 cr (999%)", S::Tone::danger, "123 cr · No cap", std::nullopt},
        {"exceeded by the month",
         [] {
             // Today's row is at 30% and keeps its success tone; the month's, at 210 / 200 = 105%,
             // turns to danger. The badge speaks for both rows together.
             auto b = test::budget("ZuvaTable", 100, 200, 30, 210);
             b.exceeded = true;
             return b;
         }(),
         S::Badge::capReached, "30 / 100 cr (30%)", S::Tone::success, "210 / 200 cr (105%)", S::Tone::danger},
        {"near the limit by the account's flag",
         [] {
             // Both rows are well below their caps (30% and 20%), so the badge can come from
             // nowhere but the flag.
             auto b = test::budget("ZuvaTable", 100, 200, 30, 40);
             b.nearLimit = true;
             return b;
         }(),
         S::Badge::nearCap, "30 / 100 cr (30%)", S::Tone::success, "40 / 200 cr (20%)", S::Tone::success},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::badge(c.budget), c.badge) << c.name;
        ZuvaAppBudgetSummaryBlock block("ZuvaTable", c.budget, {}, L::en);
        EXPECT_EQ(labelText(block, "budgetTodayValue"), c.today) << c.name;
        EXPECT_EQ(labelText(block, "budgetMonthValue"), c.month) << c.name;
        const std::pair<const char*, std::optional<S::Tone>> bars[] = {{"budgetTodayBar", c.todayTone},
                                                                       {"budgetMonthBar", c.monthTone}};
        for (const auto& [name, tone] : bars) {
            auto* bar = block.findChild<ZuvaCompactProgressBar*>(QString::fromLatin1(name));
            // A bar must exist exactly when a tone is expected. ASSERT ends the test on a
            // mismatch, so the tint check below cannot dereference an empty tone.
            ASSERT_EQ(bar != nullptr, tone.has_value()) << c.name << " " << name;
            if (bar) {
                EXPECT_EQ(bar->tint(), ZuvaAppBudgetSummaryBlock::color(*tone)) << c.name << " " << name;
            }
        }
        auto* badge = block.findChild<QLabel*>(QStringLiteral("budgetBadge"));
        // With Badge::none the label must not exist at all; a hidden one would still be found
        // here.
        EXPECT_EQ(badge != nullptr, c.badge != S::Badge::none) << c.name;
    }
}

TEST(AppBudgetSummary, TitleBadgeAndNoBudgetTextsInBothLanguages) {
    auto exceeded = test::budget("ZuvaTable", 10, std::nullopt, 12, 12);
    exceeded.exceeded = true;
    struct Case {
        L language;
        const char* title;
        const char* badge;
        const char* today;
        const char* noBudget;
    };
    const Case cases[] = {
        {L::en, "ZuvaTable Spending", "Cap Reached", "12 / 10 cr (120%)",
         "No spending cap configured for ZuvaTable yet."},
        {L::tr, "ZuvaTable Harcaması", "Limit Doldu", "12 / 10 kr (120%)",
         "ZuvaTable için henüz harcama limiti tanımlanmadı."},
    };
    for (const Case& c : cases) {
        ZuvaAppBudgetSummaryBlock block("ZuvaTable", exceeded, {}, c.language);
        EXPECT_EQ(labelText(block, "budgetTitle"), c.title);
        EXPECT_EQ(labelText(block, "budgetBadge"), c.badge);
        EXPECT_EQ(test::labelColor(block, "budgetBadge"), T::danger);
        EXPECT_EQ(labelText(block, "budgetTodayValue"), c.today);
        // With no budget there is nothing to be exceeded, so the message stands alone, without a
        // badge.
        ZuvaAppBudgetSummaryBlock empty("ZuvaTable", std::nullopt, {}, c.language);
        EXPECT_EQ(labelText(empty, "budgetNoBudget"), c.noBudget);
        EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("budgetBadge")), nullptr);
    }
    // Turkish groups thousands with a dot. 1234 / 2000 = 0.617 reads 62%, and the missing monthly
    // cap gives the "no cap" wording without a percentage.
    ZuvaAppBudgetSummaryBlock turkish("ZuvaTable", test::budget("ZuvaTable", 2000, std::nullopt, 1234, 1234), {},
                                      L::tr);
    EXPECT_EQ(labelText(turkish, "budgetTodayValue"), "1.234 / 2.000 kr (62%)");
    EXPECT_EQ(labelText(turkish, "budgetMonthValue"), "1.234 kr · Limitsiz");

    // Right to left: Latin digits; the figures are a left-to-right isolate in one with the unit, whose direction
    // the unit gives: "cr" stays after the figures as in English.
    EXPECT_EQ(ZuvaCreditsUIFormatter::amountText("42.5", L::ar), "\u200F\u2068\u2066"
                                                                 "42.5\u2069 cr\u2069");
    // U+200F makes the line read right to left. U+2068 opens an isolate that takes its direction
    // from its first strong character, U+2066 a left-to-right one for the figures inside it, and
    // U+2069 closes one isolate at a time. The percentage therefore stands outside both.
    const auto hebrew = S::todayRow(test::budget("ZuvaTable", 2000, std::nullopt, 1234, 1234), L::he);
    const std::string unit = ZuvaCreditsUIFormatter::creditUnit(L::he);
    EXPECT_EQ(hebrew.valueText, "\u200F\u2068\u2066"
                                "1,234 / 2,000\u2069 " +
                                    unit + "\u2069 (62%)");
    // rfind with position 0 can match only at the start, so this is a "starts with" check that
    // leaves the wording after the dot open.
    const auto noCap = S::todayRow(test::budget("ZuvaTable", std::nullopt, std::nullopt, 1234, 1234), L::he);
    EXPECT_EQ(noCap.valueText.rfind("\u200F\u2068\u2066"
                                    "1,234\u2069 " +
                                        unit + "\u2069 \u00B7 ",
                                    0),
              0u)
        << noCap.valueText;
}

// Where `piece` of `text` is drawn on one line whose direction the text's own first letter or mark gives, as in a
// label: the mean of the cursor positions inside the piece, in pixels (a position at a change of direction is
// ambiguous, so the piece's two ends are left out).
double drawnCentre(const QString& text, const QString& piece) {
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const auto start = text.indexOf(piece);
    EXPECT_GE(start, 0) << piece.toStdString() << " in " << text.toStdString();
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Three
    // characters leave two inner positions to average; a single one would leave none and a divisor
    // of 0.
    EXPECT_GE(piece.size(), 3) << piece.toStdString();
    double sum = 0;
    for (auto position = start + 1; position < start + piece.size(); ++position) sum += line.cursorToX(position);
    // The loop runs from start + 1 to start + size - 1, which is size - 1 positions: four for
    // "1,234".
    return sum / static_cast<double>(piece.size() - 1);
}

// The unit in the right-to-left language's own script is drawn beside its figures and the percentage after it
// (to its left), in a line that reads right to left although no letter leads it; the amount stays before the limit.
TEST(AppBudgetSummary, RightToLeftRowsDrawTheUnitBesideItsFigures) {
    for (const L language : {L::he, L::fa}) {
        const QString unit = QString::fromStdString(ZuvaCreditsUIFormatter::creditUnit(language));
        // With the Latin "cr" as the unit, the positions below would prove nothing about
        // right-to-left letters.
        ASSERT_NE(unit, QStringLiteral("cr")) << rawValue(language);
        const auto row = S::todayRow(test::budget("ZuvaTable", 2000, std::nullopt, 1234, 1234), language);
        const QString text = QString::fromStdString(row.valueText);
        const auto x = [&](const char* piece) { return drawnCentre(text, QString::fromUtf8(piece)); };
        const double unitX = drawnCentre(text, unit);
        // x grows to the right. The figures keep their left-to-right order, then the unit and the
        // percentage follow towards the left, so from left to right the line is drawn as
        // percentage, unit, 1,234, 2,000.
        EXPECT_LT(x("1,234"), x("2,000")) << rawValue(language);
        EXPECT_LT(unitX, x("1,234")) << rawValue(language);
        EXPECT_LT(x("62%"), unitX) << rawValue(language);

        ZuvaCreditAccountProfile profile;
        // 42,500 micros must read as 42.5, that is 1,000 micros to a credit in a profile that sets
        // no unit of its own.
        profile.availableMicros = 42'500;
        // A Latin e-mail address is appended to show that it does not turn the line round: it has
        // to land to the left of the unit.
        const QString balance =
            QString::fromStdString(ZuvaCreditsUIFormatter::balanceText(profile, language)) + " \u00B7 a@b.example";
        const double balanceUnitX = drawnCentre(balance, unit);
        EXPECT_LT(balanceUnitX, drawnCentre(balance, QStringLiteral("42.5"))) << rawValue(language);
        EXPECT_LT(drawnCentre(balance, QStringLiteral("a@b.example")), balanceUnitX) << rawValue(language);
    }
}

// Rows are matched to warnings by position, so their order is checked as well. "CRITICAL" and
// "Critical" both give the octagon in the danger colour; "warning" and an empty severity give the
// triangle. The markup in the first message has to appear letter for letter.
TEST(AppBudgetSummary, WarningsArePlainTextAndCriticalIgnoresCase) {
    const std::vector<ZuvaBudgetWarning> warnings{
        {"cap", "CRITICAL", std::string("ZuvaTable"), "<b>Daily cap</b> reached: <a href='x'>raise it</a>"},
        {"low", "Critical", std::nullopt, "Balance is low"},
        {"near", "warning", std::nullopt, "80% of the monthly cap used"},
        {"other", "", std::nullopt, "Something to look at"},
    };
    // There is no budget here, yet the warnings still get their rows.
    ZuvaAppBudgetSummaryBlock block("ZuvaTable", std::nullopt, warnings, L::en);
    const auto messages = block.findChildren<QLabel*>(QStringLiteral("budgetWarningMessage"));
    const auto icons = block.findChildren<ZuvaSymbolView*>(QStringLiteral("budgetWarningIcon"));
    // Both counts are asserted before the loop, which indexes the two lists by the warnings' own
    // positions.
    ASSERT_EQ(messages.size(), static_cast<qsizetype>(warnings.size()));
    ASSERT_EQ(icons.size(), static_cast<qsizetype>(warnings.size()));
    const bool critical[] = {true, true, false, false};
    for (std::size_t index = 0; index < warnings.size(); ++index) {
        EXPECT_EQ(messages[index]->text().toStdString(), warnings[index].message);
        EXPECT_EQ(messages[index]->textFormat(), Qt::PlainText);
        EXPECT_EQ(icons[index]->symbolName(),
                  critical[index] ? "exclamationmark.octagon.fill" : "exclamationmark.triangle.fill");
        EXPECT_EQ(icons[index]->color(), critical[index] ? T::danger : T::warning);
    }
}

}  // namespace
}  // namespace zuva
