/*
 * Drives the SQL workbench through a studio model with a sales sheet open, and checks which
 * regions, labels and spinners show while queries run, fail, are cancelled or are written by a
 * scripted assistant. Work started with perform reports its end through the event loop, so a test
 * can look at the busy state right afterwards and then has to process events until the future or
 * the session flags say it is over. The assistant's held flag keeps a request waiting for as long
 * as a test needs. The result model's own test needs no studio: it feeds hand-made results to the
 * grid.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/sql/SheetSQLResultModel.h"
#include "app/ui/sql/SheetSQLResultTable.h"
#include "app/ui/sql/SheetSQLWorkbenchView.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// The sheet AI service answering from a fixed reply; a held request waits until released, or fails as cancelled
// once its token is.
class ScriptedAssistant final : public SheetAIAssistant {
public:
    // Read when the request is let go, not when it is made.
    std::string reply = "SELECT region FROM sheet;";
    // Atomic because the test sets it while generateSQL polls it. That loop sleeps until the test
    // acts, so the request has to run on another thread than the test's.
    std::atomic<bool> held = false;

    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>& cancellation) override {
        while (held && !cancellation->isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Checked after the wait, so a cancelled request fails even if it was released at the same
        // moment: the token wins over the reply.
        if (cancellation->isCancelled()) throw SheetAIAssistantFailure("The request was cancelled.");
        return reply;
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        // No test here asks for insights; the empty text only satisfies the interface.
        return "";
    }
};

class SheetSQLWorkbenchViewTests : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts are English, so the language is set before anything is read and does
        // not depend on what was current before.
        model.setLanguage(ZuvaLanguage::en);
        // The capture calls perform once, when the lambda is made; the polling then only asks the
        // stored future whether it has finished.
        ASSERT_TRUE(test::processEventsUntil([future = model.perform(studioCommand::openFile(test::fixturePath(
                                                  "studio/regional-sales.csv")))] { return future.isFinished(); }));
        ASSERT_EQ(model.shown().columns.size(), 5u);
        // Gives the view a size even in the tests that never show it.
        view.resize(900, 700);
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. A missing widget is
    // recorded as a failure and comes back as null.
    template <typename T>
    T* find(const char* name) {
        auto* widget = view.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Counts a part as shown when nothing between it and the view hides it, even if the view
    // itself was never shown.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(&view); }
    // The text has to be set first, since runQuery takes its query from the model. The future also
    // finishes when the query fails, so this serves the error cases too. A failed ASSERT in here
    // leaves only this helper, not the calling test.
    void runAndWait(const std::string& sql) {
        model.setSQLText(sql);
        ASSERT_TRUE(test::processEventsUntil(
            [future = model.perform({SheetStudioCommandKind::runQuery})] { return future.isFinished(); }));
    }

    // The order matters: the scoped home is in place before the model is built, the model receives
    // the assistant, and the view is built on the model. Destruction runs backwards, so the view
    // goes first.
    test::ScopedHome home;
    std::shared_ptr<ScriptedAssistant> assistant = std::make_shared<ScriptedAssistant>();
    SheetStudioViewModel model{assistant};
    SheetSQLWorkbenchView view{model};
};

// Takes one view through its states in order: nothing run yet, a result, work over that result, a
// failure and a new success. Each step starts from what the one before left, so they cannot be
// reordered.
TEST_F(SheetSQLWorkbenchViewTests, RegionsFollowTheResultAndTheError) {
    EXPECT_TRUE(shown("sqlWorkbench.emptyState"));
    EXPECT_FALSE(shown("sqlWorkbench.resultTable"));
    EXPECT_FALSE(shown("sqlWorkbench.resultLine"));
    EXPECT_FALSE(shown("sqlWorkbench.promote"));
    EXPECT_FALSE(shown("sqlWorkbench.errorBanner"));
    EXPECT_EQ(find<QLabel>("sqlWorkbench.engineLabel")->text(),
              "Embedded SQLite 3 (:memory:) — Active table name: `sheet`");

    runAndWait("SELECT region, revenue FROM sheet;");
    EXPECT_FALSE(shown("sqlWorkbench.emptyState"));
    EXPECT_TRUE(shown("sqlWorkbench.resultTable"));
    EXPECT_TRUE(shown("sqlWorkbench.promote"));
    // The time in between differs from run to run, so only the row count at the start and the unit
    // at the end are compared.
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.resultLine")->text().startsWith("8 rows · "));
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.resultLine")->text().endsWith(" ms"));
    // While another query runs over the result, or the assistant writes one, Promote, which would stop it, waits
    // for its end.
    auto* promote = find<QWidget>("sqlWorkbench.promote");
    model.setSQLText("SELECT region FROM sheet;");
    const QFuture<void> running = model.perform({SheetStudioCommandKind::runQuery});
    // Read before any event is processed, while the query is still running: Promote stays in place
    // but cannot be pressed.
    EXPECT_TRUE(shown("sqlWorkbench.promote"));
    EXPECT_FALSE(promote->isEnabled());
    ASSERT_TRUE(test::processEventsUntil([&] { return running.isFinished(); }));
    EXPECT_TRUE(promote->isEnabled());
    // Set before the request is made, or the reply could arrive before the busy state is checked.
    assistant->held = true;
    model.setAIPromptText("regions");
    const QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(model.session().isRunningAI);
    EXPECT_FALSE(promote->isEnabled());
    assistant->held = false;
    // The assistant's query is run as soon as it is written, so both the request and that run have
    // to end before Promote is free again.
    ASSERT_TRUE(test::processEventsUntil([&] { return asked.isFinished() && !model.session().isRunningSQL; }));
    EXPECT_TRUE(promote->isEnabled());

    // A failing query keeps the last result under the banner; the banner text is the engine's, selectable.
    runAndWait("SELECT nope FROM sheet;");
    EXPECT_TRUE(shown("sqlWorkbench.errorBanner"));
    EXPECT_TRUE(shown("sqlWorkbench.resultTable"));
    auto* error = find<QLabel>("sqlWorkbench.errorText");
    // The banner repeats the model's error text unchanged; the check for "nope" makes sure that it
    // names the unknown column and is not just two empty texts that match.
    EXPECT_EQ(error->text().toStdString(), model.query().errorText.value_or(""));
    EXPECT_TRUE(error->text().contains("nope"));
    EXPECT_TRUE(error->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The language changes with the result and the error still in place, so the existing line has
    // to be written anew without another query.
    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.resultLine")->text().startsWith("8 satır · "));
    EXPECT_EQ(find<ZuvaPrimaryButton>("sqlWorkbench.run")->text(), "SQL Çalıştır (\u2066Ctrl+Return\u2069)");

    // The next query that succeeds takes the banner away.
    runAndWait("SELECT 1;");
    EXPECT_FALSE(shown("sqlWorkbench.errorBanner"));
}

// The pinned header row follows the rounded corners of the area it sits in: its corner pixels show what is
// behind, its middle is the header colour.
TEST_F(SheetSQLWorkbenchViewTests, TheResultHeaderRoundsItsTopCorners) {
    view.show();
    runAndWait("SELECT region, revenue FROM sheet;");
    QCoreApplication::processEvents();
    QWidget* header = find<SheetSQLResultTable>("sqlWorkbench.resultTable")->horizontalHeader()->viewport();
    // The image has an alpha channel and starts out transparent, so a pixel the header does not
    // paint keeps alpha 0.
    QImage image(header->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The empty flags leave out DrawWindowBackground, which render() has on by default and which
    // would fill the corners behind the rounded shape.
    header->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() - 1, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), SheetSQLResultTable::headerColor());
    // The bottom left pixel has the header's colour: only the top corners are rounded, and the
    // lower edge meets the rows squarely.
    EXPECT_EQ(image.pixelColor(0, image.height() - 1), SheetSQLResultTable::headerColor());
}

TEST_F(SheetSQLWorkbenchViewTests, TheResultLineCountsEveryRowWhileTheGridShowsAThousand) {
    // The recursion counts from 1 to 1500 and so gives 1,500 rows without needing that much data
    // in the sheet. Each value equals its row number, which makes the grid's last row easy to
    // check.
    runAndWait("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) SELECT i FROM n;");
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.resultLine")->text().startsWith("1,500 rows"));
    const auto& grid = view.resultModel();
    EXPECT_EQ(grid.rowCount(), 1000);
    // Row index 999 is the thousandth and last row of the grid: column 0 holds its number and
    // column 1 the value of i, both 1000.
    EXPECT_EQ(grid.cellText(999, 0), "1000");
    EXPECT_EQ(grid.cellText(999, 1), "1000");
}

TEST(SheetSQLResultModelTests, CellsHeaderAndStripes) {
    struct Case {
        const char* name;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
        // The number of entries stored per row, which may differ from the number of columns. The
        // grid follows the columns: with three columns and a width of 1, the two entries that are
        // lacking read as empty.
        std::size_t rowWidth;
        // One more than the result's columns, for the "#" column in front.
        int expectedColumns;
        std::vector<QString> lastRow;  // as shown, "#" first
    };
    const Case cases[] = {
        {"full rows", {"a", "b"}, {{"1", "x"}, {"2", ""}}, 2, 3, {"2", "2", ""}},
        {"short rows are padded", {"a", "b", "c"}, {{"1"}, {"2"}}, 1, 4, {"2", "2", "", ""}},
        {"extra entries are hidden", {"a"}, {{"1", "hidden"}}, 2, 2, {"1", "1"}},
        {"no rows: the header alone", {"a", "b"}, {}, 2, 3, {}},
        {"no columns: only #", {}, {}, 0, 1, {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SheetSQLResultModel model;
        model.setResult(SheetSQLResult{entry.columns, SheetRows::fromVectors(entry.rows, entry.rowWidth), 1.5, "x"});
        EXPECT_EQ(model.columnCount(), entry.expectedColumns);
        EXPECT_EQ(model.rowCount(), static_cast<int>(entry.rows.size()));
        EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "#");
        // Column 0 is "#", so grid column 1 carries the result's first name and the index is
        // shifted by one.
        for (int column = 1; column < model.columnCount(); ++column)
            EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString().toStdString(), entry.columns[column - 1]);
        // The cases without rows leave lastRow empty; there the last index would be -1.
        if (!entry.lastRow.empty()) {
            const int last = model.rowCount() - 1;
            for (int column = 0; column < model.columnCount(); ++column)
                EXPECT_EQ(model.cellText(last, column), entry.lastRow[column]);
        }
    }

    SheetSQLResultModel model;
    model.setResult(SheetSQLResult{{"a"}, SheetRows::fromVectors({{"1"}, {"2"}, {"3"}}, 1), 0, ""});
    // Reads the background of the first data column. Even rows are lightened with a faint white
    // and odd rows darkened with a faint black, so row 2 has to match row 0 again.
    const auto stripe = [&](int row) {
        return model.data(model.index(row, 1), Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(stripe(0), QColor::fromRgbF(1, 1, 1, 0.03f));
    EXPECT_EQ(stripe(1), QColor::fromRgbF(0, 0, 0, 0.10f));
    EXPECT_EQ(stripe(2), stripe(0));
    EXPECT_EQ(SheetSQLResultTable::headerColor(), QColor(7, 38, 51));
    // The table takes its widths from the model's constants: a width of its own for the number
    // column and a common one for the data.
    SheetSQLResultTable table(&model);
    EXPECT_EQ(table.columnWidth(0), SheetSQLResultModel::numberColumnWidth);
    EXPECT_EQ(table.columnWidth(1), SheetSQLResultModel::cellWidth);
}

TEST_F(SheetSQLWorkbenchViewTests, ThePromptAndTheAIButton) {
    auto* prompt = find<QLineEdit>("sqlWorkbench.prompt");
    auto* askAI = find<ZuvaGlassButton>("sqlWorkbench.askAI");
    const struct {
        const char* typed;
        // Blank means any Unicode whitespace, not just ASCII: the second text ends with U+2003, an
        // em space, and still leaves the button off. In the third, the leading blank does not
        // matter for the button and stays in the model's text.
        bool enabled;
    } cases[] = {{"", false}, {" \n\t\u2003", false}, {" top cities", true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed);
        prompt->setText(entry.typed);
        // setText does not emit textEdited, which Qt sends only for the user's typing, so the
        // signal is sent by hand.
        emit prompt->textEdited(prompt->text());
        EXPECT_EQ(model.aiPromptText(), prompt->text().toStdString());
        EXPECT_EQ(askAI->isEnabled(), entry.enabled);
    }

    // Return on a blank prompt starts nothing.
    model.setAIPromptText("   ");
    QTest::keyClick(prompt, Qt::Key_Return);
    EXPECT_FALSE(model.session().isRunningAI);

    assistant->held = true;
    // Here the text goes from the model to the field, the opposite way to the typing above; the
    // field is checked for it at the end.
    model.setAIPromptText("regions");
    QTest::keyClick(prompt, Qt::Key_Return);
    EXPECT_TRUE(model.session().isRunningAI);
    EXPECT_FALSE(askAI->isEnabled());
    EXPECT_EQ(askAI->text(), "Generate & Run SQL") << "the label stays beside the spinner";
    // The spinner is checked for null first because the next line reads through it.
    ASSERT_NE(SheetSpinner::onButton(*askAI), nullptr);
    EXPECT_FALSE(SheetSpinner::onButton(*askAI)->isHidden());
    assistant->held = false;
    // Only the writing is waited for. The editor has the new query by then, whether or not its run
    // has ended.
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.session().isRunningAI; }));
    EXPECT_EQ(prompt->text(), "regions");  // never cleared
    EXPECT_EQ(find<QPlainTextEdit>("sqlWorkbench.editor")->toPlainText(), "SELECT region FROM sheet;");
    EXPECT_TRUE(SheetSpinner::onButton(*askAI)->isHidden());
    EXPECT_EQ(askAI->text(), "Generate & Run SQL");
}

TEST_F(SheetSQLWorkbenchViewTests, AChipReplacesTheTextAlsoWhileAQueryRuns) {
    auto* editor = find<QPlainTextEdit>("sqlWorkbench.editor");
    // A change in the editor reaches the model at once, with no event processed in between.
    editor->setPlainText("SELECT product FROM sheet;");
    EXPECT_EQ(model.query().text, "SELECT product FROM sheet;");

    auto* run = find<ZuvaPrimaryButton>("sqlWorkbench.run");
    QTest::mouseClick(run, Qt::LeftButton);
    // The result arrives through the event loop, so the query still runs here.
    ASSERT_TRUE(model.session().isRunningSQL);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(SheetSpinner::onButton(*run)->isHidden());

    // The chips are numbered from 1, so quickChip2 stands for quickQueries[1]. Its text goes into
    // the editor even though its run cannot start now.
    find<QAbstractButton>("sqlWorkbench.quickChip2")->click();
    EXPECT_EQ(editor->toPlainText().toStdString(), SheetSQLWorkbenchView::quickQueries[1]);
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.session().isRunningSQL; }));
    // The run the chip asked for was ignored: the result is the typed query's.
    ASSERT_TRUE(model.query().result);
    // The column tells the two queries apart: "product" belongs to the typed one, and the chip's
    // would have given "total_rows".
    EXPECT_EQ(model.query().result->columns, std::vector<std::string>{"product"});
    EXPECT_TRUE(run->isEnabled());

    // With no result shown the chips are back (a new document clears it) and a chip runs its own query.
    model.perform({SheetStudioCommandKind::closeSheet});
    ASSERT_TRUE(test::processEventsUntil([future = model.perform(studioCommand::openFile(test::fixturePath(
                                              "studio/regional-sales.csv")))] { return future.isFinished(); }));
    ASSERT_TRUE(shown("sqlWorkbench.emptyState"));
    find<QAbstractButton>("sqlWorkbench.quickChip2")->click();
    // A chip click hands back no future, so the wait is for the result itself. It was empty before
    // the click, as the idle state above shows.
    ASSERT_TRUE(test::processEventsUntil([&] { return model.query().result.has_value(); }));
    EXPECT_EQ(model.query().result->columns, std::vector<std::string>{"total_rows"});
    // Column 0 is the row number, so the count is in column 1: the fixture's 8 rows.
    EXPECT_EQ(view.resultModel().cellText(0, 1), "8");
}

// While a query runs the Run button keeps its size and its label, and shows its spinner whole in its symbol's
// place, in both directions; showing and hiding the spinner sets no negative minimum size.
TEST_F(SheetSQLWorkbenchViewTests, TheBusyButtonShowsItsSpinnerInsideItAndKeepsItsSize) {
    // Installed before the view is shown, so that it also catches what Qt prints during the first
    // layout.
    test::QtMessageRecorder messages;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* run = find<ZuvaPrimaryButton>("sqlWorkbench.run");
    // Taken once the window is exposed, when the layout has given the button its final size.
    const QSize idle = run->size();
    for (int round = 0; round < 2; ++round) {
        view.setLayoutDirection(round == 0 ? Qt::LeftToRight : Qt::RightToLeft);
        // Delivers layout requests and nothing else. Processing all events would also let the
        // query's result in and end the busy state before it could be looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Measured while idle and again in each direction, since the symbol changes sides when the
        // layout is mirrored.
        const QRectF symbol = run->iconRect();
        model.setSQLText("SELECT region FROM sheet;");
        const QFuture<void> running = model.perform({SheetStudioCommandKind::runQuery});
        ASSERT_TRUE(model.session().isRunningSQL);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        SheetSpinner* spinner = SheetSpinner::onButton(*run);
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_EQ(run->size(), idle) << "the button keeps the size its title gave it";
        EXPECT_FALSE(spinner->geometry().isEmpty());
        EXPECT_TRUE(run->rect().contains(spinner->geometry())) << "the spinner lies inside its button";
        EXPECT_EQ(run->text(), "Run SQL (\u2066Ctrl+Return\u2069)");
        // The centres may differ by one pixel, because the spinner's geometry is in whole pixels
        // and the symbol's is not.
        EXPECT_LE(std::abs(QRectF(spinner->geometry()).center().x() - symbol.center().x()), 1) << round;
        EXPECT_LE(std::abs(QRectF(spinner->geometry()).center().y() - symbol.center().y()), 1) << round;
        ASSERT_TRUE(test::processEventsUntil([&] { return running.isFinished(); }));
        // The second round starts from this hidden spinner, so it also covers showing the same one
        // again.
        EXPECT_FALSE(spinner->isVisible());
        EXPECT_EQ(run->text(), "Run SQL (\u2066Ctrl+Return\u2069)");
        EXPECT_EQ(run->size(), idle);
    }
    EXPECT_TRUE(messages.containing("Negative sizes").isEmpty())
        << messages.containing("Negative").join("\n").toStdString();
}

// While a query runs its card takes the idle card's place, saying what runs and for how long, with a Cancel that
// stops it; so does the card while the assistant writes a query, whose Cancel stops the request.
TEST_F(SheetSQLWorkbenchViewTests, TheWorkShowsInPlaceOfTheIdleCardAndAQueryCanBeCancelled) {
    EXPECT_FALSE(shown("sqlWorkbench.busy"));
    // The recursion has no end condition, so the query cannot finish by itself: it stays running
    // for as long as the checks need, and only Cancel can end it.
    model.setSQLText("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");
    const QFuture<void> running = model.perform({SheetStudioCommandKind::runQuery});
    ASSERT_TRUE(model.session().isRunningSQL);
    EXPECT_TRUE(shown("sqlWorkbench.busy"));
    EXPECT_FALSE(shown("sqlWorkbench.emptyState"));
    EXPECT_EQ(find<QLabel>("sqlWorkbench.busy.title")->text(), "Running the query on `sheet`…");
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.busy.elapsed")->text().endsWith(" s elapsed"));
    // The same button serves both kinds of work; the pointer is used again below for the
    // assistant's card.
    auto* cancel = find<QAbstractButton>("sqlWorkbench.busy.cancel");
    ASSERT_TRUE(cancel->isVisibleTo(&view));
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    // Cancel clears the flag and brings back the idle card at once, while the future finishes only
    // later, when the stopped query has come to its end. That is why it is waited for separately.
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(shown("sqlWorkbench.busy"));
    EXPECT_TRUE(shown("sqlWorkbench.emptyState"));
    ASSERT_TRUE(test::processEventsUntil([&] { return running.isFinished(); }));
    EXPECT_FALSE(model.query().result.has_value()) << "the stopped query left no result";

    assistant->held = true;
    model.setAIPromptText("regions");
    // The text in the editor is still the endless query. It must survive the cancelled request,
    // and a reply that got through would have replaced it.
    QFuture<void> asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(model.session().isRunningAI);
    EXPECT_TRUE(shown("sqlWorkbench.busy"));
    EXPECT_FALSE(shown("sqlWorkbench.emptyState"));
    EXPECT_EQ(find<QLabel>("sqlWorkbench.busy.title")->text(), "ZuvaSibyl AI is writing the query…");
    ASSERT_TRUE(cancel->isVisibleTo(&view));
    cancel->click();
    EXPECT_FALSE(model.session().isRunningAI);
    EXPECT_FALSE(shown("sqlWorkbench.busy"));
    // The request, still held, ends through its token; its failure is the user's Cancel and shows nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return asked.isFinished(); }));
    EXPECT_FALSE(model.toast().isError()) << model.toast().message().value_or("");
    EXPECT_EQ(model.query().text,
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");

    // held is still set from before, so this request stays open while the language changes and the
    // card's texts are read.
    asked = model.perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(model.session().isRunningAI);
    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_TRUE(find<QLabel>("sqlWorkbench.busy.elapsed")->text().endsWith(" sn geçti"));
    EXPECT_EQ(cancel->text(), QString::fromUtf8("İptal"));
    assistant->held = false;
    // The written query is run straight away, so both flags have to be down before the card can be
    // gone.
    ASSERT_TRUE(
        test::processEventsUntil([&] { return !model.session().isRunningAI && !model.session().isRunningSQL; }));
    EXPECT_FALSE(shown("sqlWorkbench.busy"));
    EXPECT_EQ(model.query().text, "SELECT region FROM sheet;");
}

// In a narrow workspace the engine line wraps beside the buttons rather than losing the table's name.
TEST_F(SheetSQLWorkbenchViewTests, TheEngineLineShowsWholeInANarrowWorkspace) {
    // A result brings up Promote, which leaves less width for the engine line.
    runAndWait("SELECT region FROM sheet;");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const ZuvaLanguage language : {ZuvaLanguage::en, ZuvaLanguage::tr}) {
        model.setLanguage(language);
        // 560 pixels, or the view's own minimum where that is larger, so the width asked for is
        // one that the layout can give.
        view.resize(std::max(view.minimumSizeHint().width(), 560), 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* label = find<QLabel>("sqlWorkbench.engineLabel");
        EXPECT_TRUE(label->text().endsWith("`sheet`"));
        // heightForWidth is the height the wrapped text needs at this width; a smaller label would
        // cut off its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << static_cast<int>(language);
        // Guards the check above: if the text fitted on one line, the test would say nothing about
        // wrapping.
        EXPECT_GT(label->heightForWidth(label->width()), label->fontMetrics().height()) << "wrapped";
    }
}

TEST_F(SheetSQLWorkbenchViewTests, TheEditorWrapsLongLines) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* editor = find<QPlainTextEdit>("sqlWorkbench.editor");
    QString query = QStringLiteral("SELECT region");
    // Forty more columns without a line break make the text far wider than the view.
    for (int i = 0; i < 40; ++i) query += QStringLiteral(", revenue AS revenue_%1").arg(i);
    editor->setPlainText(query + QStringLiteral(" FROM sheet;"));
    QCoreApplication::processEvents();
    // The document still has a single block, so the several lines below come from wrapping and not
    // from breaks put into the query.
    EXPECT_EQ(editor->document()->blockCount(), 1);
    EXPECT_GT(editor->document()->firstBlock().layout()->lineCount(), 1) << "one long line, shown on several";
    EXPECT_EQ(editor->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
}

TEST_F(SheetSQLWorkbenchViewTests, CtrlReturnInTheEditorReachesTheMenuAction) {
    QAction runAction;
    // The action stands in for the menu's: it carries the same shortcut and counts how often it
    // fires.
    runAction.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    view.addAction(&runAction);
    int triggered = 0;
    QObject::connect(&runAction, &QAction::triggered, [&] { ++triggered; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* editor = find<QPlainTextEdit>("sqlWorkbench.editor");
    // Qt offers a shortcut key to the focused widget first. The editor has to have the focus for
    // the test to show that it lets Ctrl+Return through.
    editor->setFocus();
    const QString before = editor->toPlainText();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    // The key went to the action alone; had the editor taken it as well, a line break would have
    // been added.
    EXPECT_EQ(editor->toPlainText(), before);
}

}  // namespace
}  // namespace zuva
