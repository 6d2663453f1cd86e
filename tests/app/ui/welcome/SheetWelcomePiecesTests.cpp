/*
 * Builds pieces of the welcome screen over one shared view model, then checks what they show and
 * what a click on them changes. The tests get a new studio fixture and a temporary folder each, so
 * recent files are real files on disk while the clipboard and the open dialog are played by the
 * fixture's platform, whose counters are read back. Widgets are looked up by string names such as
 * "welcomeView.openFile", so renaming one breaks the tests. Language changes are made on the model
 * while the widgets exist, and the same widgets must then show the new texts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/welcome/SheetRecentFileRow.h"
#include "app/ui/welcome/SheetRecentFilesCard.h"
#include "app/ui/welcome/SheetWelcomeDropHint.h"
#include "app/ui/welcome/SheetWelcomeFooter.h"
#include "app/ui/welcome/SheetWelcomeStartButtons.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"

namespace zuva {
namespace {

using test::part;

class SheetWelcomePiecesTests : public ::testing::Test {
protected:
    // A readable CSV file `name` in its own folder `folderName`.
    std::filesystem::path file(const std::string& folderName, const std::string& name) {
        // The folder gets its own name because a recent row shows the folder beside the file name.
        // Nothing here creates that folder, so writeFile has to.
        const auto path = folder.path() / folderName / name;
        test::writeFile(path, "a,b\n1,2\n");
        return path;
    }
    // Keeps the order of rows(), so comparing the result checks the sorting as well as the set of
    // files.
    std::vector<std::filesystem::path> shownFiles(const SheetRecentFilesCard& card) const {
        std::vector<std::filesystem::path> files;
        for (auto* row : card.rows()) files.push_back(row->file());
        return files;
    }

    test::StudioFixture fixture;
    test::TemporaryFolder folder;
    // Refers into fixture, which must therefore stay declared before it.
    SheetStudioViewModel& model = fixture.model;
};

TEST_F(SheetWelcomePiecesTests, StartButtonsCallTheirActionsAndAreNeverDisabled) {
    SheetWelcomeStartButtons buttons(model);
    // The clipboard is filled before the clicks below, since the paste button reads it when
    // pressed.
    fixture.platform->formats = {"public.utf8-plain-text"};
    fixture.platform->text = "x,y\n1,2\n";
    const struct {
        const char* name;
        const char* en;
        const char* tr;
    } cases[] = {
        {"welcomeView.openFile", "Open File…", "Dosya Aç…"},
        {"welcomeView.newBlankSheet", "New Blank Sheet", "Yeni Boş Tablo"},
        {"welcomeView.paste", "Paste from Clipboard", "Panodan Yapıştır"},
    };
    for (const auto& c : cases) {
        auto* button = part<QAbstractButton>(buttons, c.name);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->text(), QString::fromUtf8(c.en));
        EXPECT_FALSE(button->icon().isNull());
    }
    test::click(part<QAbstractButton>(buttons, "welcomeView.openFile"));
    EXPECT_EQ(fixture.platform->openDialogs, 1);
    test::click(part<QAbstractButton>(buttons, "welcomeView.newBlankSheet"));
    // A blank sheet starts with six columns, which tells it from a model that shows nothing.
    EXPECT_EQ(model.shown().columns.size(), 6u);
    test::click(part<QAbstractButton>(buttons, "welcomeView.paste"));
    EXPECT_EQ(fixture.platform->textReads, 1);

    // Each button is looked up again by name after the switch, in the window that was built in
    // English.
    model.setLanguage(ZuvaLanguage::tr);
    for (const auto& c : cases) EXPECT_EQ(part<QAbstractButton>(buttons, c.name)->text(), QString::fromUtf8(c.tr));
}

TEST_F(SheetWelcomePiecesTests, RecentFilesCardIsAbsentWithoutFilesAndListsEightNewestFirst) {
    SheetRecentFilesCard card(model);
    EXPECT_TRUE(card.isHidden());
    EXPECT_TRUE(card.rows().empty());

    std::vector<std::filesystem::path> files;
    // Nine files, one more than the card lists, so that the oldest has to drop out. The card
    // already exists here and must update itself as they are recorded.
    for (int i = 0; i < 9; ++i) files.push_back(file("folder" + std::to_string(i), "f" + std::to_string(i) + ".csv"));
    for (const auto& path : files) test::recordRecentFileOf(model, path);
    EXPECT_FALSE(card.isHidden());
    // Reading backwards gives f8 down to f1, and f0 is left out.
    const std::vector<std::filesystem::path> newest(files.rbegin(), files.rbegin() + 8);
    EXPECT_EQ(shownFiles(card), newest);
    EXPECT_EQ(card.rows().front()->fileName(), "f8.csv");
    EXPECT_EQ(card.rows().front()->folderName(), "folder8");
    EXPECT_EQ(part<QLabel>(card, "welcomeView.recentHeading")->text(), "RECENT FILES");
}

TEST_F(SheetWelcomePiecesTests, RecentRowOpensItsFile) {
    const auto path = file("reports", "sales-2024.csv");
    test::recordRecentFileOf(model, path);
    SheetRecentFilesCard card(model);
    // An assertion that stops the test, because front() on an empty list would be undefined.
    ASSERT_EQ(card.rows().size(), 1u);
    test::click(card.rows().front());
    // The click returns before the file is read. Waiting for columns alone could stop while the
    // load is still in flight, so both conditions are needed.
    ASSERT_TRUE(test::spinUntil([&] { return !model.shown().columns.empty() && !model.openInFlight().isLoading(); }));
    EXPECT_EQ(model.shown().metadata.sourceURL, path);
    EXPECT_EQ(model.shown().metadata.delimiter, SheetDelimiterKind::comma);
}

TEST_F(SheetWelcomePiecesTests, LongFileNameKeepsItsStartAndExtension) {
    SheetRecentFileRow row(folder.path() / "exports" / "customer-orders-with-returns-and-refunds-q4-final.xlsx");
    // The name is far too long for 220 pixels, so it has to be shortened. The file itself is not
    // written: the row is made from the path alone.
    row.resize(220, row.sizeHint().height());
    const QString shown = row.shownFileName();
    EXPECT_TRUE(shown.startsWith("cust")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".xlsx")) << shown.toStdString();
    // U+2026 is the ellipsis character; with the two checks above it must stand between the start
    // and the extension.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(SheetWelcomePiecesTests, FooterHintAndDropHintFollowTheLanguage) {
    SheetWelcomeFooter footer(model);
    SheetWelcomeDropHint drop(model);
    // These pointers are used again after the language changes, so the labels must be updated in
    // place and not replaced.
    auto* hint = part<QLabel>(footer, "welcomeView.footerHint");
    auto* dropText = drop.findChild<QLabel*>();
    // U+2066 and U+2069 isolate each shortcut as left-to-right text, so they belong to the
    // expected string although they are invisible.
    EXPECT_EQ(hint->text(),
              "\u2066Ctrl+O\u2069 Open · \u2066Ctrl+N\u2069 Blank Sheet · \u2066Ctrl+Shift+V\u2069 Paste Clipboard");
    EXPECT_EQ(dropText->text(), "Or drag & drop any tabular file anywhere into this window");
    model.setLanguage(ZuvaLanguage::tr);
    EXPECT_EQ(hint->text(),
              "\u2066Ctrl+O\u2069 Dosya Aç · \u2066Ctrl+N\u2069 Boş Tablo · \u2066Ctrl+Shift+V\u2069 Panodan "
              "Yapıştır");
    EXPECT_EQ(dropText->text(), "Veya herhangi bir tablo dosyasını bu pencereye sürükleyip bırakın");
}

TEST_F(SheetWelcomePiecesTests, LanguagePickedInTheFooterStaysForTheNextStart) {
    SheetWelcomeFooter footer(model);
    SheetWelcomeStartButtons buttons(model);
    auto* language = part<ZuvaLanguageMenuButton>(footer, "welcomeView.language");
    // The menu is not opened here, so its actions are built by hand before one is sought by name.
    language->rebuildMenu();
    QAction* turkish = language->menu()->findChild<QAction*>("language.tr");
    ASSERT_NE(turkish, nullptr);
    turkish->trigger();
    EXPECT_EQ(model.language(), ZuvaLanguage::tr);
    EXPECT_EQ(part<QAbstractButton>(buttons, "welcomeView.openFile")->text(), "Dosya Aç…");

    // A second model is given no language, so Turkish can reach it only through what the first one
    // stored.
    SheetStudioViewModel nextStart;
    EXPECT_EQ(nextStart.language(), ZuvaLanguage::tr);
}

}  // namespace
}  // namespace zuva
