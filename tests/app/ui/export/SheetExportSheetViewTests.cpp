/*
 * Tests the sheet in which the user chooses how to export: its title and note, the format and
 * encoding chips, the guard against formulas and the three buttons. The tests work the widgets and
 * read the model's choices and settings, or change the model and read the widgets. The fixture's
 * platform stands in for the desktop and records proposed paths and revealed files, so saving
 * needs no real dialog. Choices live in the model and not in the view, which is why a view built
 * anew can show what an earlier one was given. Writing files and settings ends later, so those
 * results are waited for.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <cmath>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/export/SheetExportSheetView.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetSpinner.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaPaintedButton.h"

namespace zuva {
namespace {

using test::part;

// Counts are grouped by the system locale: the tests pin English (United States).
class PinnedLocale {
public:
    // Members are initialised before this body runs, and a default-constructed QLocale takes the
    // default of that moment. So previous_ holds the old locale by the time the new one is set,
    // and the destructor can put it back.
    explicit PinnedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

class SheetExportSheetViewTests : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the view goes first, then the old locale comes back,
    // and the model the view refers to goes last.
    test::StudioFixture fixture;
    PinnedLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    std::unique_ptr<SheetExportSheetView> view;

    void SetUp() override {
        // The model is told that the sheet is open before the view exists, as later checks read
        // showSheet to see whether Cancel or Save has closed it.
        fixture.model.perform(studioCommand::showExportSheet(true));
        reopen();
    }
    // The sheet as the host makes it at each opening.
    void reopen() {
        // The new view is complete before the assignment destroys the old one, so for a moment
        // both refer to the same model.
        view = std::make_unique<SheetExportSheetView>(fixture.model);
        view->resize(SheetExportSheetView::size);
        view->show();
    }
    QString text(const char* name) const { return part<QLabel>(*view, name)->text(); }
    QString chipTitle(const char* name) const { return part<SheetMenuChipButton>(*view, name)->content().title; }
    // Asks whether the part would be seen if the view were, so the answer does not depend on the
    // window really being on screen.
    bool shown(const char* name) const { return part(*view, name)->isVisibleTo(view.get()); }
    void choose(const QString& action) {
        QAction* found = view->findChild<QAction*>(action);
        // A failure here leaves only this helper. The calling test goes on with the choice
        // unchanged, and its own checks will fail after it.
        ASSERT_NE(found, nullptr) << action.toStdString();
        found->trigger();
    }
};

TEST_F(SheetExportSheetViewTests, TheTitleCountsTheFilteredViewGroupedByTheLocale) {
    // Without a document the title counts zero rows and does not leave the number out.
    EXPECT_EQ(text("exportView.title"), QStringLiteral("Export Filtered View (0 rows)"));

    ASSERT_TRUE(fixture.open("sales.csv"));
    EXPECT_EQ(text("exportView.title"), QStringLiteral("Export Filtered View (6 rows)"));
    // Only one row names the city.
    ASSERT_TRUE(test::finish(test::runnerOf(fixture.model).setSearchText("Istanbul")));
    // The number is simply put into the text: the noun does not change for a single row.
    EXPECT_EQ(text("exportView.title"), QStringLiteral("Export Filtered View (1 rows)"));

    std::vector<std::vector<std::string>> rows(12345, std::vector<std::string>{"x"});
    test::loadSheet(fixture.model, test::textColumns({"name"}), test::rowsOf(rows));
    EXPECT_EQ(text("exportView.title"), QStringLiteral("Export Filtered View (12,345 rows)"));
}

// Opened by the unsaved-edits question's Export…, the sheet counts every row and says in one line that every row
// is saved in sheet order; the line goes with the question.
TEST_F(SheetExportSheetViewTests, FromTheUnsavedEditsQuestionItSaysEveryRowIsSaved) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // Narrowed to one row, so that the count of the whole sheet, six, cannot be confused with that
    // of the filtered view.
    ASSERT_TRUE(test::finish(test::runnerOf(fixture.model).setSearchText("Istanbul")));
    EXPECT_FALSE(shown("exportView.note"));
    // The size without the note, to show later that the note adds height when it appears.
    const QSize plain = view->sizeHint();
    // Edits the store directly and then syncs the model, which leaves an unsaved edit. Without
    // one, closing would have no reason to ask.
    test::storeOf(fixture.model).updateCell(0, 0, "edited");
    test::syncFromStore(fixture.model);
    // Takes the place of the dialog and answers at once that the sheet should be exported first.
    fixture.model.onUnsavedEditsQuestion = [](std::function<void(SheetUnsavedEditsAnswer)> reply) {
        reply(SheetUnsavedEditsAnswer::exportFirst);
    };
    // Closing raises the question, and the answer above turns the close into an export of the
    // whole sheet.
    fixture.model.perform({SheetStudioCommandKind::closeSheet});
    ASSERT_TRUE(fixture.model.exportsWholeSheet());
    const struct {
        ZuvaLanguage language;
        QString title, note;
    } cases[] = {
        {ZuvaLanguage::en, QStringLiteral("Export Whole Sheet (6 rows)"),
         QStringLiteral("Every row is saved, in sheet order, with your edits.")},
        {ZuvaLanguage::tr, QStringLiteral("Tüm Tabloyu Dışa Aktar (6 satır)"),
         QStringLiteral("Tüm satırlar, düzenlemelerinizle birlikte tablodaki sırasıyla kaydedilir.")},
    };
    for (const auto& c : cases) {
        fixture.model.setLanguage(c.language);
        EXPECT_EQ(text("exportView.title"), c.title);
        EXPECT_EQ(text("exportView.note"), c.note);
        EXPECT_TRUE(shown("exportView.note"));
        EXPECT_GT(view->sizeHint().height(), plain.height());
    }
    fixture.model.perform(studioCommand::showExportSheet(false));  // Cancel: the question is over
    EXPECT_FALSE(shown("exportView.note"));
}

TEST_F(SheetExportSheetViewTests, TheEncodingRowIsOnlyThereForDelimitedFormatsAndKeepsItsChoice) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    EXPECT_EQ(chipTitle("exportView.format"), QStringLiteral("CSV (; Excel TR)"));
    EXPECT_EQ(chipTitle("exportView.encoding"), QStringLiteral("UTF-8"));
    // Not the default, so the checks in the loop can tell a kept choice from one that was reset.
    choose("exportEncoding.windows1254");
    EXPECT_EQ(fixture.model.exportChoices().encoding, SheetEncodingKind::windows1254);

    struct Case {
        const char* action;
        SheetExportFormat format;
        const char* title;
        bool encodingRow;
    };
    // Formats with and without an encoding are mixed and the list ends with a delimited one, so
    // the row has to come back as well as go away.
    const std::vector<Case> cases = {
        {"exportFormat.csvComma", SheetExportFormat::csvComma, "CSV (,)", true},
        {"exportFormat.json", SheetExportFormat::json, "JSON Array", false},
        {"exportFormat.tsv", SheetExportFormat::tsv, "TSV (Tab)", true},
        {"exportFormat.jsonl", SheetExportFormat::jsonl, "JSONL (NDJSON)", false},
        {"exportFormat.markdown", SheetExportFormat::markdown, "Markdown Table", false},
        {"exportFormat.sqlInsert", SheetExportFormat::sqlInsert, "SQL INSERT", false},
        {"exportFormat.sqliteDB", SheetExportFormat::sqliteDB, "SQLite (.sqlite)", false},
        {"exportFormat.csvSemicolon", SheetExportFormat::csvSemicolon, "CSV (; Excel TR)", true},
    };
    for (const Case& c : cases) {
        choose(c.action);
        EXPECT_EQ(fixture.model.exportChoices().format, c.format) << c.action;
        EXPECT_EQ(chipTitle("exportView.format"), QString::fromUtf8(c.title)) << c.action;
        EXPECT_EQ(shown("exportView.encoding"), c.encodingRow) << c.action;
        // Left out, not disabled: the row takes no room at all.
        EXPECT_TRUE(part(*view, "exportView.encoding")->isEnabled()) << c.action;
        // The chip keeps its title even while its row is hidden, so the choice is not lost by
        // passing through a format without an encoding.
        EXPECT_EQ(chipTitle("exportView.encoding"), QStringLiteral("Turkish (Windows-1254)")) << c.action;
    }
    EXPECT_EQ(fixture.model.exportChoices().encoding, SheetEncodingKind::windows1254);
}

TEST_F(SheetExportSheetViewTests, CancelKeepsFormatEncodingAndTheGuardForTheNextOpening) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // The format, the encoding and the guard are all moved off the values a fresh sheet starts
    // with, so what the second view shows can only have been kept.
    choose("exportFormat.tsv");
    choose("exportEncoding.utf16LE");
    auto* guard = part<QCheckBox>(*view, "exportView.guard");
    ASSERT_TRUE(guard->isChecked());
    test::click(guard);
    EXPECT_FALSE(fixture.model.settings().sanitizeCSVFormulasOnExport);
    // Saved at once, before any export or Cancel.
    test::waitUntilSettingsWrittenOf(fixture.model);
    // Loads the stored settings anew, so this checks what was written and not the model's own
    // copy.
    EXPECT_FALSE(ZuvaTableSettings::load().sanitizeCSVFormulasOnExport);

    test::click(part<QAbstractButton>(*view, "exportView.cancel"));
    EXPECT_FALSE(fixture.model.exportChoices().showSheet);
    // Waits once more, so that a write caused by Cancel would be seen if it brought the old value
    // back.
    test::waitUntilSettingsWrittenOf(fixture.model);
    EXPECT_FALSE(ZuvaTableSettings::load().sanitizeCSVFormulasOnExport);

    fixture.model.perform(studioCommand::showExportSheet(true));
    reopen();
    EXPECT_EQ(chipTitle("exportView.format"), QStringLiteral("TSV (Tab)"));
    EXPECT_EQ(chipTitle("exportView.encoding"), QStringLiteral("UTF-16 LE"));
    EXPECT_FALSE(part<QCheckBox>(*view, "exportView.guard")->isChecked());
}

TEST_F(SheetExportSheetViewTests, SaveFileWritesTheChosenFormatAndClosesTheSheet) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    const auto destination = fixture.home.path() / "out.json";
    // The answer the platform will give when asked where to save. Its name differs from the
    // proposed one, so the test can tell which of the two was used.
    fixture.platform->saveLocation = destination;
    choose("exportFormat.json");
    test::click(part<QAbstractButton>(*view, "exportView.save"));
    // The sheet closing and the file being shown are separate effects, and both are awaited before
    // the file is read.
    ASSERT_TRUE(
        test::spinUntil([&] { return !fixture.model.exportChoices().showSheet && fixture.platform->reveals == 1; }));
    ASSERT_EQ(fixture.platform->proposedPaths.size(), 1u);
    // The proposal takes the document's base name and the extension of the chosen format:
    // sales.csv becomes sales.json.
    EXPECT_EQ(fixture.platform->proposedPaths[0].filename(), "sales.json");
    const std::string written = test::readFile(destination);
    EXPECT_EQ(written.front(), '[');
    EXPECT_NE(written.find("Istanbul"), std::string::npos);
    EXPECT_EQ(fixture.platform->revealed, std::vector<std::filesystem::path>{destination});
}

TEST_F(SheetExportSheetViewTests, OpenInAlmanacWritesADatabaseWhateverTheFormatAndStaysOpen) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // A text format is chosen on purpose: the hand-over must write a database regardless and leave
    // this choice as it is.
    choose("exportFormat.markdown");
    test::click(part<QAbstractButton>(*view, "exportView.openInAlmanac"));
    const auto database = fixture.home.path() / "runtime" / "ZuvaTableExports" / "sales.sqlite";
    // No ZuvaAlmanac here: the controller tells where the file went.
    ASSERT_TRUE(test::spinUntil(
        [&] { return fixture.model.toast().message().value_or("").find(database.string()) != std::string::npos; }));
    EXPECT_TRUE(fixture.model.exportChoices().showSheet);
    EXPECT_EQ(fixture.model.exportChoices().format, SheetExportFormat::markdown);
    EXPECT_TRUE(fixture.platform->proposedPaths.empty());  // no save dialog
    const std::string bytes = test::readFile(database);
    // The header is 15 characters and a closing zero byte. The length is given because a string
    // built from the literal alone would stop before that zero.
    EXPECT_EQ(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
}

// Narrower than its texts, the sheet wraps the guard's text and puts Cancel and Save on a line of their own: every
// button keeps its size hint, the guard the height of its lines, and all stay inside the sheet.
TEST_F(SheetExportSheetViewTests, ANarrowSheetWrapsTheGuardAndTheButtons) {
    struct Case {
        int width;
        bool wrapped;
    };
    // The height is the same in both cases, so only the width decides about wrapping: at its own
    // size the sheet has one row of buttons, at 330 it has two.
    for (const Case c : {Case{SheetExportSheetView::size.width(), false}, Case{330, true}}) {
        view->resize(c.width, SheetExportSheetView::size.height());
        QCoreApplication::sendPostedEvents();  // the nested layouts lay out on their posted requests
        // Gives a part's place in the coordinates of the sheet, as geometry() is relative to the
        // direct parent and could not be compared between nested parts.
        const auto placed = [this](const char* name) {
            const QWidget* widget = part(*view, name);
            return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
        };
        const QRect openInAlmanac = placed("exportView.openInAlmanac");
        for (const char* name : {"exportView.openInAlmanac", "exportView.cancel", "exportView.save"}) {
            EXPECT_GE(placed(name).width(), part(*view, name)->sizeHint().width()) << c.width << " " << name;
            EXPECT_TRUE(view->rect().contains(placed(name))) << c.width << " " << name;
        }
        // Save lies on a line of its own when it starts below the bottom of the first button.
        EXPECT_EQ(placed("exportView.save").top() > openInAlmanac.bottom(), c.wrapped) << c.width;
        const QWidget* guard = part(*view, "exportView.guard");
        EXPECT_GE(guard->height(), guard->heightForWidth(guard->width())) << c.width;
        // The size hint is the height of the unwrapped text, so being taller than it means that
        // the text runs over more than one line.
        EXPECT_EQ(guard->height() > guard->sizeHint().height(), c.wrapped) << c.width;
        EXPECT_TRUE(view->rect().contains(placed("exportView.guard"))) << c.width;
    }
}

TEST_F(SheetExportSheetViewTests, NoButtonIsDisabledOrCarriesAShortcut) {
    // Also without a document: the controller decides what an export of nothing does.
    for (const char* name : {"exportView.openInAlmanac", "exportView.cancel", "exportView.save"}) {
        auto* button = part<QAbstractButton>(*view, name);
        EXPECT_TRUE(button->isEnabled()) << name;
        // Qt gives a button a shortcut by itself when its text contains an ampersand, so this also
        // guards the wording of the texts.
        EXPECT_TRUE(button->shortcut().isEmpty()) << name;
    }
}

// One export at a time: while one is written, Save turns a spinner and says what goes on, both export buttons look
// off, and a click on either is answered in words instead of doing nothing. (The export waits here behind a
// search still computed, so it is under way for as long as the test needs.)
TEST_F(SheetExportSheetViewTests, WhileAnExportIsWrittenTheSheetShowsItAndAClickSaysSo) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    auto* save = part<QAbstractButton>(*view, "exportView.save");
    auto* openInAlmanac = part<QAbstractButton>(*view, "exportView.openInAlmanac");
    // The mean grey value, from 0 to 255, of the button's area in a picture of the sheet. The look
    // is judged from painted pixels because the buttons stay clickable and so cannot be told apart
    // by their enabled state.
    const auto brightness = [this](const QWidget* button) {
        const QImage shot = view->grab(QRect(button->mapTo(view.get(), QPoint(0, 0)), button->size())).toImage();
        double sum = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) sum += qGray(shot.pixel(x, y));
        return sum / (shot.width() * shot.height());
    };
    // Taken before the export starts. Each button is later compared only with itself, so
    // differences in size or text do not matter.
    const double idleSave = brightness(save), idleAlmanac = brightness(openInAlmanac);
    QFuture<void> exported;
    {
        // Keeps the search from finishing until released. The export queues behind that search,
        // which keeps it under way without any timing.
        test::HeldProjections held;
        const QFuture<void> searched = test::runnerOf(fixture.model).setSearchText("a");
        test::click(openInAlmanac);
        ASSERT_TRUE(fixture.model.session().isExporting);
        EXPECT_EQ(save->text(), QStringLiteral("Writing the file…"));
        const SheetSpinner* spinner = SheetSpinner::onButton(*qobject_cast<ZuvaPaintedButton*>(save));
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(spinner->isVisibleTo(save));
        // Save must fall below four fifths of its idle brightness: from 200, for instance, to
        // under 160. The other button has a looser limit of nine tenths.
        EXPECT_LT(brightness(save), idleSave * 0.8) << "Save looks off";
        EXPECT_LT(brightness(openInAlmanac), idleAlmanac * 0.9) << "so does the hand-over";
        // Another message is told before each click, so the check for the second button cannot
        // pass on the toast left by the first. A disabled button would swallow the click, which is
        // why these only look off.
        for (QAbstractButton* button : {save, openInAlmanac}) {
            (void)fixture.model.perform({.kind = SheetStudioCommandKind::tell, .text = "before"});
            test::click(button);
            EXPECT_TRUE(fixture.model.toast().isError()) << button->objectName().toStdString();
            EXPECT_EQ(fixture.model.toast().message(),
                      "Another export is still being written; try again once it is done.");
        }
        EXPECT_TRUE(fixture.platform->proposedPaths.empty()) << "no save panel";
        // The search has to be let go before it is waited for, or neither it nor the export behind
        // it could end.
        held.release();
        ASSERT_TRUE(test::finish(searched));
    }
    ASSERT_TRUE(test::spinUntil([&] { return !fixture.model.session().isExporting; }));
    EXPECT_EQ(save->text(), QStringLiteral("Save File…"));
    // The look comes back once the turns the finish posted have run.
    const auto looksIdle = [&] {
        // A difference of one grey level is allowed, so tiny changes in painting do not count as a
        // changed look.
        return std::abs(brightness(save) - idleSave) <= 1.0 && std::abs(brightness(openInAlmanac) - idleAlmanac) <= 1.0;
    };
    EXPECT_TRUE(test::spinUntil(looksIdle, 5000))
        << brightness(save) << " / " << idleSave << ", " << brightness(openInAlmanac) << " / " << idleAlmanac;
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(openInAlmanac->isEnabled());
}

TEST_F(SheetExportSheetViewTests, EveryTextFollowsTheLanguageAtOnce) {
    std::vector<std::vector<std::string>> rows(12345, std::vector<std::string>{"x"});
    test::loadSheet(fixture.model, test::textColumns({"name"}), test::rowsOf(rows));
    fixture.model.setLanguage(ZuvaLanguage::tr);
    // The number stays "12,345" in Turkish: grouping follows the pinned locale, not the language
    // chosen in the app.
    EXPECT_EQ(text("exportView.title"), QStringLiteral("Filtrelenmiş Görünümü Dışa Aktar (12,345 satır)"));
    EXPECT_EQ(part<QCheckBox>(*view, "exportView.guard")->text(),
              QStringLiteral("CSV formül enjeksiyonuna karşı (=, +, -, @) koruma uygula"));
    EXPECT_EQ(part<QAbstractButton>(*view, "exportView.openInAlmanac")->text(),
              QStringLiteral("ZuvaAlmanac'de Aç (SQLite)"));
    EXPECT_EQ(part<QAbstractButton>(*view, "exportView.cancel")->text(), QStringLiteral("Vazgeç"));
    EXPECT_EQ(part<QAbstractButton>(*view, "exportView.save")->text(), QStringLiteral("Dosyayı Kaydet…"));
    // Format titles are the same in every language.
    EXPECT_EQ(chipTitle("exportView.format"), QStringLiteral("CSV (; Excel TR)"));

    // Going back shows that texts are set anew at each change and not just once.
    fixture.model.setLanguage(ZuvaLanguage::en);
    EXPECT_EQ(part<QAbstractButton>(*view, "exportView.save")->text(), QStringLiteral("Save File…"));
}

}  // namespace
}  // namespace zuva
