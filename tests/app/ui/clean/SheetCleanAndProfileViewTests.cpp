/*
 * Exercises the page that cleans and profiles a sheet, together with the text helpers, cards and
 * grid it is built from. The fixture tests put a real view over a view model with an open
 * document, act on widgets looked up by object name and check the model, or change the model and
 * check the widgets. Cleaning, profiling and the insight request finish on later turns of the
 * event loop, so the tests pump events until a future or a session flag says the work is over.
 * Cards are built lazily, a few per turn and only near the visible part, so a card has to be
 * waited for before it is read. The plain tests feed hand-made profiles straight to a card or a
 * grid, without a document.
 */
#include <gtest/gtest.h>
#include <set>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/clean/SheetCleanAndProfileView.h"
#include "app/ui/clean/SheetProfileCard.h"
#include "app/ui/clean/SheetProfileGrid.h"
#include "app/ui/clean/SheetProfileText.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetSpinner.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Answers the insight request with a fixed text once released.
class InsightAssistant final : public SheetAIAssistant {
public:
    // Atomic because the polling loop below may read it on another thread than the one that sets
    // it. A test raises it before the request starts and lowers it to let the answer through.
    std::atomic<bool> held = false;
    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>&) override {
        return "SELECT 1";
    }
    // Blocks its caller in steps of 2 ms for as long as the flag is up. The cancellation token is
    // not looked at, so cancelling does not end the wait: a test that holds the answer must
    // release it before waiting for the run to finish.
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        while (held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The Markdown and HTML marks are there on purpose, so that a label which interpreted
        // either would differ from one showing the answer as it came.
        return "**North** leads <b>revenue</b>.";
    }
};

// Gives each test its own model and view over regional-sales.csv, which has eight rows and five
// columns. The expected figures in the tests below come from that file, so changing it means
// changing them too.
class SheetCleanAndProfileViewTests : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale is shared by the whole process and decides grouping and decimal
        // signs. It is pinned before the document opens, and TearDown sets the C locale, not
        // whichever one was there before.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fatal failure here keeps GoogleTest from running the test body, so no test goes on
        // without its document.
        ASSERT_TRUE(studio.open("regional-sales.csv"));
        view.resize(1000, 900);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    template <typename T>
    T* find(const char* name) {
        return test::requiredPart<T>(view, name);
    }
    // The command is performed once, when the lambda is created, and its future is then polled. An
    // assertion failing here only leaves this helper: the calling test goes on, and its next check
    // has to notice.
    void profile() {
        ASSERT_TRUE(test::processEventsUntil(
            [future = model.perform({SheetStudioCommandKind::profileColumns})] { return future.isFinished(); }));
    }
    // Null for a column whose card the grid has not built yet. The two text helpers below
    // dereference the result, so wait for the card before calling them.
    const SheetProfileCard* card(std::size_t index) { return view.profileGrid().cardAt(index); }
    QString cardText(std::size_t index, const char* name) {
        const auto* label = card(index)->findChild<QLabel*>(name);
        // A marker instead of an empty string, so that a label which is absent cannot be mistaken
        // for one without text.
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The numeric summary's parts, a space apart.
    QString summaryText(std::size_t index) {
        QStringList parts;
        // The parts are joined in the order findChildren returns them, so the joined text checks
        // the order of the figures as well as their wording.
        for (const auto* part : card(index)->findChildren<SheetElidedLabel*>("profileCard.figure"))
            parts.push_back(part->text());
        return parts.isEmpty() ? QStringLiteral("<none>") : parts.join(QLatin1Char(' '));
    }

    // The order of these members matters. The assistant must exist before the studio takes it, and
    // the view comes last so that it is destroyed first, while the model it refers to is still
    // alive.
    std::shared_ptr<InsightAssistant> assistant = std::make_shared<InsightAssistant>();
    test::StudioFixture studio{assistant};
    SheetStudioViewModel& model = studio.model;
    SheetCleanAndProfileView view{model};
};

TEST(SheetProfileTextTests, ChipTitlesSharesSummariesAndBars) {
    auto columns = test::textColumns({"region", "revenue"});
    // Each column needs an identity of its own, as titles are looked up by identity and not by
    // position.
    for (auto& column : columns) column.identity = SheetColumnId::fresh();
    // An empty identity stands for all columns, and one that none of the columns carries for a
    // column removed since. Only these two titles are translated: a column that is found shows its
    // own name, so "region" stays "region" in Turkish.
    const struct {
        SheetColumnId column;
        ZuvaLanguage language;
        const char* title;
    } chips[] = {{{}, ZuvaLanguage::en, "All Columns"},
                 {{}, ZuvaLanguage::tr, "Tüm Sütunlar"},
                 {columns[1].identity, ZuvaLanguage::en, "revenue"},
                 {SheetColumnId::fresh(), ZuvaLanguage::en, "Removed Column"},
                 {SheetColumnId::fresh(), ZuvaLanguage::tr, "Kaldırılan Sütun"},
                 {columns[0].identity, ZuvaLanguage::tr, "region"}};
    for (const auto& chip : chips)
        EXPECT_EQ(SheetProfileText::columnChipTitle(chip.column, columns, chip.language), chip.title)
            << chip.column.value;

    SheetColumnProfile profile;
    EXPECT_EQ(SheetProfileText::emptyShare(profile), "0.0%");  // no rows
    profile.totalRows = 8;
    profile.emptyCount = 1;
    // One empty cell out of eight rows is 1 / 8 = 12.5%. The case before it has zero rows, where
    // the share must come out as zero instead of a division by zero.
    EXPECT_EQ(SheetProfileText::emptyShare(profile), "12.5%");
    // The helper takes no language, so the default locale alone decides the form. The same profile
    // now gives a leading sign and a decimal comma, and the locale is put back before the checks
    // that follow.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(SheetProfileText::emptyShare(profile), "%12,5") << "the sign where the language puts it";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    profile.minNumeric = 1;
    profile.maxNumeric = 2250.755;
    profile.meanNumeric = 1000.0 / 3;
    // With minimum, maximum and mean set but no median, there is no summary at all, not a shorter
    // one.
    EXPECT_EQ(SheetProfileText::numericSummary(profile, ZuvaLanguage::en), std::nullopt);  // no median
    profile.medianNumeric = 3.625;  // printf rounds the binary value: 3.62
    using Parts = std::vector<QString>;
    // 3.625 is exact in binary, so it is a true tie and goes to the even digit, 3.62. 2250.755 is
    // not exact: its nearest double lies slightly above, which gives 2250.76. A no-break space
    // ties each label to its figure, and the dot belongs to the part before it, so the last part
    // has none.
    EXPECT_EQ(SheetProfileText::numericSummary(profile, ZuvaLanguage::en),
              (Parts{"Min\u00A01.00 ·", "Median\u00A03.62 ·", "Mean\u00A0333.33 ·", "Max\u00A02250.76"}));
    EXPECT_EQ(SheetProfileText::numericSummary(profile, ZuvaLanguage::tr),
              (Parts{"Min\u00A01.00 ·", "Medyan\u00A03.62 ·", "Ort\u00A0333.33 ·", "Maks\u00A02250.76"}));
    EXPECT_EQ(SheetProfileText::numericSummary(profile, ZuvaLanguage::th)->back(), "สูงสุด\u00A02250.76");

    // A share of 0.001 of 100 would be a tenth of a pixel and leave nothing to see, so the bar has
    // a least width of 3. Larger shares scale plainly: 0.5 gives 50, and 1 fills the width.
    EXPECT_EQ(SheetProfileText::topValueBarWidth(0.001, 100), 3);
    EXPECT_EQ(SheetProfileText::topValueBarWidth(0.5, 100), 50);
    EXPECT_EQ(SheetProfileText::topValueBarWidth(1, 100), 100);
}

TEST_F(SheetCleanAndProfileViewTests, ColumnMenusWriteTheIndexAndTitleTheChips) {
    auto* dedupe = find<SheetMenuChipButton>("cleanWorkspace.dedupeColumn");
    auto* regex = find<SheetMenuChipButton>("cleanWorkspace.regexColumn");
    EXPECT_EQ(dedupe->content().title, "All Columns");
    // The number in an action's name is the column's position, while the session keeps the
    // column's identity. That is why the check goes through columnId(3).
    find<QAction>("dedupeColumn.3")->trigger();
    EXPECT_EQ(model.session().dedupeColumn, model.store().columnId(3));
    EXPECT_EQ(dedupe->content().title, "revenue");
    find<QAction>("dedupeColumn.all")->trigger();
    // Choosing all columns leaves an empty identity, which reads as false.
    EXPECT_FALSE(model.session().dedupeColumn);
    find<QAction>("regexColumn.0")->trigger();
    EXPECT_EQ(model.session().regexColumn, model.store().columnId(0));
    EXPECT_EQ(regex->content().title, "region");
    // "All Columns", a separator, the five columns.
    EXPECT_EQ(regex->menu()->actions().size(), 7);
    EXPECT_TRUE(regex->menu()->actions()[1]->isSeparator());

    model.perform(
        studioCommand::chooseRegexColumn(SheetColumnId::fresh()));  // a column the sheet does not have: refused
    // The refused choice must leave the earlier one standing, so the chip still names the first
    // column and not a removed one.
    EXPECT_EQ(regex->content().title, "region");
    find<QAction>("regexColumn.all")->trigger();
    EXPECT_EQ(regex->content().title, "All Columns");
    // The language changes with the view already built, so both the chip and the entry in its menu
    // have to be retitled in place.
    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_EQ(regex->content().title, "Tüm Sütunlar");
    EXPECT_EQ(find<QAction>("regexColumn.all")->text(), "Tüm Sütunlar");
}

TEST_F(SheetCleanAndProfileViewTests, RegexFieldsAndTheReplaceButton) {
    auto* pattern = find<QLineEdit>("cleanWorkspace.regexPattern");
    auto* replacement = find<QLineEdit>("cleanWorkspace.regexReplacement");
    auto* replace = find<ZuvaGlassButton>("cleanWorkspace.regexReplace");
    // The pattern alone decides whether the button is enabled. A replacement without a pattern
    // does not help, two spaces count as a pattern because nothing is trimmed, and an empty
    // replacement is fine, since it deletes what matches.
    const struct {
        const char* pattern;
        const char* replacement;
        bool enabled;
    } cases[] = {{"", "", false}, {"", "x", false}, {"  ", "", true}, {"^N", "n", true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.pattern);
        // Cleared through the model, which also checks that the fields follow it. Key clicks add
        // to what a field holds, so without this the last pattern would be typed behind the two
        // spaces of the case before.
        model.setRegexPattern("");
        model.setRegexReplacement("");
        QTest::keyClicks(pattern, entry.pattern);
        QTest::keyClicks(replacement, entry.replacement);
        EXPECT_EQ(model.regexPattern(), entry.pattern);
        EXPECT_EQ(model.regexReplacement(), entry.replacement);
        EXPECT_EQ(replace->isEnabled(), entry.enabled);
    }
    // The loop's last case is still in the fields, so this click replaces "^N" with "n" and the
    // first region becomes "north".
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.session().isCleaning; }));
    EXPECT_EQ(model.store().allVisibleRows().cell(0, 0), "north");
}

TEST_F(SheetCleanAndProfileViewTests, RegexFieldsReadLeftToRightInARightToLeftLayout) {
    view.show();
    // Renders one field under the given direction and returns the picture, so two directions can
    // be compared pixel by pixel.
    const auto shown = [&](const char* name, Qt::LayoutDirection direction) {
        // The direction is set for the whole application. The events have to run before the field
        // is grabbed, so that the widgets have taken the change in.
        QGuiApplication::setLayoutDirection(direction);
        QCoreApplication::processEvents();
        auto* field = find<QLineEdit>(name);
        // The leading space, the brackets and the closing signs have no direction of their own. In
        // a right-to-left paragraph they would move to other places, so the pictures would differ
        // if the field followed the layout.
        field->setText(" [0-9]+$");
        // Puts the cursor at the start without selecting, so that neither cursor nor scroll
        // position makes the two pictures differ.
        field->home(false);
        return field->grab().toImage();
    };
    for (const char* name : {"cleanWorkspace.regexPattern", "cleanWorkspace.regexReplacement"}) {
        SCOPED_TRACE(name);
        const QImage leftToRight = shown(name, Qt::LeftToRight);
        EXPECT_EQ(shown(name, Qt::RightToLeft), leftToRight);
    }
    // Put back because the setting outlives this test and would mirror the widgets of later ones.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(SheetCleanAndProfileViewTests, StepsChangeTheSheet) {
    // Comparing rows by region alone keeps one row for each of the four regions: eight rows become
    // four, and the toast counts the other four as removed.
    find<QAction>("dedupeColumn.0")->trigger();
    QTest::mouseClick(find<ZuvaGlassButton>("cleanWorkspace.deduplicate"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.session().isCleaning; }));
    EXPECT_EQ(model.shown().totalRowCount, 4u);  // one row per region
    EXPECT_EQ(model.toast().message(), "Removed 4 duplicate rows.");
}

TEST_F(SheetCleanAndProfileViewTests, InsightsSpinnersAndTheInsightBox) {
    auto* insights = find<ZuvaGlassButton>("cleanWorkspace.insights");
    auto* recompute = find<ZuvaGlassButton>("cleanWorkspace.recompute");
    EXPECT_TRUE(find<QWidget>("cleanWorkspace.insightBox")->isHidden());
    // Only the view is turned right to left. The answer's label must still choose left to right
    // from its own text, which the last check looks at.
    view.setLayoutDirection(Qt::RightToLeft);

    // Holding the answer keeps the request under way for as long as the checks on buttons and
    // spinners need. Without it the run could end before they look.
    assistant->held = true;
    QTest::mouseClick(insights, Qt::LeftButton);
    // No profiles yet: the insights action profiles first; the recompute button spins and stays enabled.
    EXPECT_TRUE(model.session().isRunningAI);
    EXPECT_FALSE(insights->isEnabled());
    EXPECT_FALSE(SheetSpinner::onButton(*insights)->isHidden());
    // Nothing holds the profiling itself, so it may already be over here. The recompute button is
    // checked only while it still runs.
    if (model.session().isProfiling) {
        EXPECT_TRUE(recompute->isEnabled());
        EXPECT_FALSE(SheetSpinner::onButton(*recompute)->isHidden());
    }
    // Must come before the wait below, as the assistant does not return while it is held.
    assistant->held = false;
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.session().isRunningAI; }));
    EXPECT_TRUE(insights->isEnabled());
    EXPECT_EQ(insights->text(), "ZuvaSibyl AI Insights");
    EXPECT_FALSE(find<QWidget>("cleanWorkspace.insightBox")->isHidden());
    auto* text = find<QLabel>("cleanWorkspace.insightText");
    // The marks are kept in the text, and the plain text format makes the label show them as
    // characters. With automatic detection the tags could be taken for rich text.
    EXPECT_EQ(text->text(), "**North** leads <b>revenue</b>.");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    // In a right-to-left window an English answer reads from the left: its lines, and so its bullets, start at
    // one edge.
    EXPECT_EQ(text->layoutDirection(), Qt::LeftToRight);
}

TEST_F(SheetCleanAndProfileViewTests, ProfileCards) {
    profile();
    ASSERT_EQ(model.session().columnProfiles.size(), 5u);
    view.show();
    // The profiles are computed before the view is shown, but cards are built over several turns,
    // so the fourth card may still be missing right after show().
    ASSERT_TRUE(test::processEventsUntil([&] { return card(3) != nullptr; }));
    // revenue: eight numbers, all distinct.
    EXPECT_EQ(cardText(3, "profileCard.unique"), "8");
    EXPECT_EQ(cardText(3, "profileCard.empty"), "0.0%");
    EXPECT_EQ(summaryText(3), "Min\u00A0310.00 · Median\u00A01050.12 · Mean\u00A01090.19 · Max\u00A02250.75");
    // units: one empty cell of eight.
    EXPECT_EQ(cardText(2, "profileCard.empty"), "12.5%");
    // Filled and empty add up to the rows: seven filled cells and one empty one make eight, which
    // is the 12.5% above.
    EXPECT_EQ(cardText(2, "profileCard.filled"), "7");
    // region: text, no summary, four top values of its four regions.
    EXPECT_EQ(summaryText(0), "<none>");
    EXPECT_EQ(card(0)->findChildren<QWidget*>("profileCard.topValue").size(), 4);
    EXPECT_EQ(card(0)->findChild<QWidget*>("profileCard.badge") != nullptr, true);
}

// The first profiling of a document places a card for every column at once, named and typed, with placeholders
// where its figures will be (the first few built at once, the rest on the next turns); the computed cards replace
// them.
TEST_F(SheetCleanAndProfileViewTests, PlaceholderCardsStandInWhileProfilesAreComputed) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(model.session().columnProfiles.empty());
    // From here to the wait for the future no events are processed. Neither computed profiles nor
    // the next batch of cards can arrive in between, so the counts below are exact.
    const QFuture<void> profiling = model.perform({SheetStudioCommandKind::profileColumns});
    ASSERT_TRUE(model.session().isProfiling);
    // With no more columns than one batch holds, a grid that built everything at once would pass
    // the count below.
    ASSERT_GT(model.shown().columns.size(), SheetProfileGrid::cardsPerTurn);
    // Pending is a state of the column and not of its card, so it can be asked for columns whose
    // card is not built yet.
    for (std::size_t index = 0; index < model.shown().columns.size(); ++index)
        EXPECT_TRUE(view.profileGrid().isPending(index)) << index;
    // Fatal, because the loop below dereferences each card of the first batch.
    ASSERT_EQ(view.profileGrid().builtCardCount(), SheetProfileGrid::cardsPerTurn);
    for (std::size_t index = 0; index < SheetProfileGrid::cardsPerTurn; ++index) {
        EXPECT_EQ(card(index)->objectName(), "profileCard.pending") << index;
        EXPECT_EQ(card(index)->findChild<SheetElidedLabel*>("profileCard.name")->text().toStdString(),
                  model.shown().columns[index].name);
        EXPECT_EQ(cardText(index, "profileCard.unique"), "…");
        EXPECT_EQ(card(index)->findChildren<QWidget*>("profileCard.placeholder").size(),
                  static_cast<qsizetype>(SheetProfileCard::placeholderRows));
        EXPECT_EQ(card(index)->findChildren<QWidget*>("profileCard.topValue").size(), 0);
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return profiling.isFinished(); }));
    ASSERT_NE(card(3), nullptr);
    // The object name tells the two kinds apart: "profileCard.pending" for a placeholder,
    // "profileCard" for a computed card.
    EXPECT_EQ(card(3)->objectName(), "profileCard");
    EXPECT_EQ(cardText(3, "profileCard.unique"), "8");
    EXPECT_TRUE(card(3)->findChildren<QWidget*>("profileCard.placeholder").isEmpty());
    // Recomputing keeps the computed cards until the new ones come.
    const QFuture<void> again = model.perform({SheetStudioCommandKind::profileColumns});
    // Checked before events run, so this is the grid as the start of the second run leaves it: a
    // restart must not fall back to placeholders.
    EXPECT_EQ(card(3)->objectName(), "profileCard");
    // Lets the second run finish, so that it is not still under way when the fixture is taken
    // down.
    ASSERT_TRUE(test::processEventsUntil([&] { return again.isFinished(); }));
}

// A narrow card gives the numeric summary a second line, breaking only between its parts, so every figure shows
// whole with its label in every script (Thai's line breaking would cut "สูงสุด" in a wrapped line); a wide one keeps
// one.
TEST(SheetProfileCardTests, TheSummaryWrapsBetweenFiguresWhenTheCardIsNarrow) {
    SheetColumnProfile profile;
    profile.columnName = "revenue";
    profile.totalRows = 8;
    profile.nonEmptyCount = 8;
    profile.minNumeric = 310;
    profile.medianNumeric = 1050.125;
    profile.meanNumeric = 1090.1875;
    profile.maxNumeric = 2250.75;
    for (const ZuvaLanguage language :
         {ZuvaLanguage::en, ZuvaLanguage::tr, ZuvaLanguage::ar, ZuvaLanguage::th, ZuvaLanguage::ja, ZuvaLanguage::hi}) {
        // The height is worked out from profile, language and width without building a card. The
        // card below gets exactly this height, so the later checks show whether the estimate
        // leaves room for both lines.
        const int narrow = SheetProfileCard::heightFor(profile, language, SheetProfileCard::minimumWidth);
        const int wide = SheetProfileCard::heightFor(profile, language, 1200);
        EXPECT_GT(narrow, wide) << rawValue(language);
        SheetProfileCard card(profile, language);
        // Arabic lays its parts out from the right, so the card needs the direction of its
        // language for the places to be the real ones.
        card.setLayoutDirection(layoutDirection(language) == ZuvaLayoutDirection::rightToLeft ? Qt::RightToLeft
                                                                                              : Qt::LeftToRight);
        card.resize(SheetProfileCard::minimumWidth, narrow);
        card.show();
        QCoreApplication::processEvents();
        auto* summary = card.findChild<QWidget*>("profileCard.summary");
        ASSERT_NE(summary, nullptr);
        // The summary must have got at least the height it asks for at its width, or its second
        // line would be cut off.
        EXPECT_GE(summary->height(), summary->heightForWidth(summary->width())) << rawValue(language);
        EXPECT_LE(summary->geometry().bottom(), card.height()) << rawValue(language);
        const auto figures = summary->findChildren<SheetElidedLabel*>("profileCard.figure");
        ASSERT_EQ(figures.size(), 4) << rawValue(language);
        std::set<int> lines;
        for (const auto* figure : figures) {
            // A label that had to shorten its text would show something other than its full text.
            EXPECT_EQ(figure->shownText(), figure->text()) << rawValue(language);
            EXPECT_TRUE(summary->rect().contains(figure->geometry())) << rawValue(language);
            // Labels on one line share their top edge, so the number of distinct values is the
            // number of lines.
            lines.insert(figure->y());
        }
        EXPECT_EQ(lines.size(), 2u) << rawValue(language);
    }
}

// Each placeholder card gives way to its column's card as that profile comes, before the run ends.
TEST_F(SheetCleanAndProfileViewTests, PlaceholderCardsFillAsTheProfilesCome) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::size_t mixedStates = 0;
    // Looked at as the controller says, after the view has followed.
    QObject::connect(&model, &SheetStudioViewModel::profilesChanged, &view, [&] {
        // A signal that comes once the run is over is not counted. The final state is checked
        // after the wait.
        if (!model.session().isProfiling) return;
        const auto& arriving = model.session().arrivingProfiles;
        std::size_t filled = 0;
        for (std::size_t index = 0; index < arriving.size(); ++index) {
            // An entry without a value is a column still being computed. It must match the grid's
            // pending state for each column, with or without a card.
            EXPECT_EQ(view.profileGrid().isPending(index), !arriving[index]) << index;
            if (arriving[index]) {
                ++filled;
                // The card may not be built yet, in which case there is only the pending state to
                // check.
                if (card(index)) {
                    EXPECT_EQ(card(index)->objectName(), "profileCard") << index;
                    EXPECT_EQ(cardText(index, "profileCard.unique").toStdString(),
                              std::to_string(arriving[index]->uniqueCount))
                        << index;
                }
            } else if (card(index)) {
                EXPECT_EQ(card(index)->objectName(), "profileCard.pending") << index;
            }
        }
        // Counts the moments when some columns are done and others are not. With five columns, one
        // to four filled count while none and five do not, so the expected number is 4, provided
        // each profile is announced on its own.
        if (filled > 0 && filled < arriving.size()) ++mixedStates;
    });
    const QFuture<void> profiling = model.perform({SheetStudioCommandKind::profileColumns});
    ASSERT_TRUE(test::processEventsUntil([&] { return profiling.isFinished(); }));
    EXPECT_EQ(mixedStates,
              model.shown().columns.size() - 1);  // each column but the last came while others were pending
    for (std::size_t index = 0; index < model.shown().columns.size(); ++index)
        EXPECT_FALSE(view.profileGrid().isPending(index));
}

TEST_F(SheetCleanAndProfileViewTests, CountersAreGroupedTopCountsAreNot) {
    std::vector<std::vector<std::string>> rows;
    // The ids are all distinct and the flag is the same everywhere, so the figure 12345 turns up
    // as a unique count, as a filled count and as the count of a top value.
    for (int index = 0; index < 12345; ++index) rows.push_back({std::to_string(index), "same"});
    test::loadSheet(model, test::textColumns({"id", "flag"}), test::rowsOf(rows));
    profile();
    view.show();
    ASSERT_TRUE(test::processEventsUntil([&] { return card(1) != nullptr; }));
    EXPECT_EQ(cardText(0, "profileCard.unique"), "12,345");
    EXPECT_EQ(cardText(1, "profileCard.filled"), "12,345");
    const auto* top = card(1)->findChild<QWidget*>("profileCard.topValue");
    ASSERT_NE(top, nullptr);
    bool ungrouped = false;
    // An exact match, so a grouped "12,345" would not pass. The labels within the row are tried in
    // turn because the one with the count is not looked up by name.
    for (const auto* label : top->findChildren<QLabel*>()) ungrouped |= label->text() == "12345";
    EXPECT_TRUE(ungrouped);
}

// A profile arriving replaces its own card only: the others keep their widgets and places, and every card ends
// where a grid given the same profiles at once puts it.
TEST(SheetProfileGridTests, AnArrivingProfileReplacesOnlyItsCard) {
    std::vector<SheetColumnProfile> profiles(3);
    for (std::size_t index = 0; index < profiles.size(); ++index) {
        profiles[index].column = SheetColumnId(index + 1);
        profiles[index].columnName = "c" + std::to_string(index);
    }
    SheetProfileGrid grid;
    grid.resize(640, 2000);
    // The last argument says which profiles are pending: one flag for the whole grid, as here, or
    // one flag per column, as in the later call.
    grid.setProfiles(profiles, ZuvaLanguage::en, true);
    grid.show();
    ASSERT_EQ(grid.builtCardCount(), profiles.size());
    // The addresses are kept to compare identity: the same pointer after the update means the
    // widget was kept and not rebuilt.
    const SheetProfileCard* first = grid.cardAt(0);
    const SheetProfileCard* last = grid.cardAt(2);
    const QRect firstPlace = first->geometry();
    const int pendingHeight = grid.heightForWidth(grid.width());

    // A reference into the vector, so the second setProfiles call hands over the filled-in
    // profile. Its figures fit together: the values 1 to 4 have mean and median 2.5, and each of
    // the four makes up a quarter of the rows.
    SheetColumnProfile& computed = profiles[1];
    computed.inferredType = SheetColumnType::decimal;
    computed.totalRows = computed.nonEmptyCount = computed.uniqueCount = computed.numericCount = 4;
    computed.minNumeric = 1;
    computed.medianNumeric = computed.meanNumeric = 2.5;
    computed.maxNumeric = 4;
    for (const char* value : {"1", "2", "3", "4"}) computed.topValues.push_back({value, 1, 0.25});
    grid.setProfiles(profiles, ZuvaLanguage::en, std::vector<bool>{true, false, true});
    EXPECT_EQ(grid.cardAt(0), first);
    EXPECT_EQ(grid.cardAt(2), last);
    EXPECT_EQ(first->geometry(), firstPlace);
    ASSERT_NE(grid.cardAt(1), nullptr);
    EXPECT_EQ(grid.cardAt(1)->objectName(), "profileCard");
    // The computed card needs more room than its placeholder did, so the grid must ask for more
    // height even though two of its cards stayed.
    EXPECT_GT(grid.heightForWidth(grid.width()), pendingHeight);

    SheetProfileGrid atOnce;
    atOnce.resize(grid.size());
    atOnce.setProfiles(profiles, ZuvaLanguage::en, std::vector<bool>{true, false, true});
    atOnce.show();
    EXPECT_EQ(atOnce.heightForWidth(atOnce.width()), grid.heightForWidth(grid.width()));
    for (std::size_t index = 0; index < profiles.size(); ++index)
        EXPECT_EQ(grid.cardAt(index)->geometry(), atOnce.cardAt(index)->geometry()) << index;
}

// New profiles build a few cards at once and the rest of the screen on the next turns of the event loop.
TEST(SheetProfileGridTests, NewProfilesBuildAFewCardsPerTurn) {
    // Two full batches and one card more, so one turn cannot build everything and the last batch
    // is not a full one.
    std::vector<SheetColumnProfile> profiles(2 * SheetProfileGrid::cardsPerTurn + 1);
    for (std::size_t index = 0; index < profiles.size(); ++index) profiles[index].columnName = std::to_string(index);
    SheetProfileGrid grid;
    grid.resize(640, 4000);
    grid.show();
    // The grid is already shown with a size that leaves room for the cards, so the first batch is
    // built within this call, from the front: the first card exists and the last does not.
    grid.setProfiles(profiles, ZuvaLanguage::en, true);
    EXPECT_EQ(grid.builtCardCount(), SheetProfileGrid::cardsPerTurn);
    EXPECT_NE(grid.cardAt(0), nullptr);
    EXPECT_EQ(grid.cardAt(profiles.size() - 1), nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return grid.builtCardCount() == profiles.size(); }));
    SheetProfileGrid atOnce;
    atOnce.resize(grid.size());
    atOnce.setProfiles(profiles, ZuvaLanguage::en, true);
    // Builds the cards in view without waiting for further turns, which gives the finished layout
    // to compare against.
    atOnce.showVisibleCards();
    for (std::size_t index = 0; index < profiles.size(); ++index)
        EXPECT_EQ(grid.cardAt(index)->geometry(), atOnce.cardAt(index)->geometry()) << index;
}

// Profiles given before the grid has a size: its first size, when the page is shown, builds a few cards per turn
// too, and the rest on the next turns.
TEST(SheetProfileGridTests, TheFirstSizeBuildsAFewCardsPerTurn) {
    std::vector<SheetColumnProfile> profiles(2 * SheetProfileGrid::cardsPerTurn + 1);
    for (std::size_t index = 0; index < profiles.size(); ++index) profiles[index].columnName = std::to_string(index);
    SheetProfileGrid grid;
    grid.resize(0, 0);
    grid.setProfiles(profiles, ZuvaLanguage::en, true);
    // Without a size no card is in view, so handing over profiles builds nothing yet.
    ASSERT_EQ(grid.builtCardCount(), 0u);
    grid.resize(640, 4000);
    grid.show();
    // Both the resize and the show have happened by now, and together they may have built one
    // batch, not one each.
    EXPECT_EQ(grid.builtCardCount(), SheetProfileGrid::cardsPerTurn);
    ASSERT_TRUE(test::processEventsUntil([&] { return grid.builtCardCount() == profiles.size(); }));
}

TEST_F(SheetCleanAndProfileViewTests, AWideSheetBuildsOnlyTheCardsInView) {
    // Three rows are enough, as it is the 300 columns that make the grid far taller than the view.
    std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(300, "7"));
    std::vector<SheetColumnSchema> columns;
    for (std::size_t index = 0; index < 300; ++index)
        columns.push_back({index, "c" + std::to_string(index), SheetColumnType::integer});
    test::loadSheet(model, columns, test::rowsOf(rows));
    profile();
    view.show();
    ASSERT_TRUE(test::processEventsUntil([&] { return card(0) != nullptr; }));
    const std::size_t first = view.profileGrid().builtCardCount();
    EXPECT_LT(first, 300u);
    EXPECT_EQ(card(299), nullptr);
    // The check follows with no events in between, so scrolling itself must build the cards that
    // come into view.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_NE(card(299), nullptr);
    EXPECT_EQ(SheetProfileGrid::columnCountFor(295), 1);
    // 604 is the least width for two columns: one pixel less falls back to a single one.
    EXPECT_EQ(SheetProfileGrid::columnCountFor(604), 2);
    EXPECT_EQ(SheetProfileGrid::columnCountFor(603), 1);
}

}  // namespace
}  // namespace zuva
