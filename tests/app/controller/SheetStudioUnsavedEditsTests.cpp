// Unsaved edits are never lost without a word: every way of closing or replacing a dirty document asks first,
// and each answer does what it says.
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaIdentifiers.h"

namespace zuva {
namespace {

using test::finish;
using test::spinUntil;

class SheetStudioUnsavedEditsTests : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
        model.onOpenStudioRequested = [this] { events.push_back("studio"); };
        model.onUnsavedEditsQuestion = [this](std::function<void(SheetUnsavedEditsAnswer)> reply) {
            events.push_back("question");
            if (answer)
                reply(*answer);
            else
                pendingReply = std::move(reply);
        };
        test::writeFile(other, "x,y\n1,2\n3,4\n");
        platform->text = "p,q\n5,6\n";
    }

    // sales.csv, opened from its file, with one cell edited (whatever was there before goes unasked).
    void openEdited() {
        test::storeOf(model).clear();
        test::syncFromStore(model);
        ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
        test::storeOf(model).updateCell(0, 0, "edited");
        test::syncFromStore(model);
        ASSERT_TRUE(model.shown().metadata.isDirty);
        events.clear();
    }
    bool stillEdited() const {
        if (model.shown().metadata.title != "sales.csv" || !model.shown().metadata.isDirty) return false;
        const auto rows = model.store().allVisibleRows().toVectors();
        return !rows.empty() && !rows[0].empty() && rows[0][0] == "edited";
    }
    int questions() const { return static_cast<int>(std::count(events.begin(), events.end(), "question")); }

    struct Replacement {
        const char* name;
        std::function<QFuture<void>(SheetStudioViewModel&)> run;
        std::string titleAfter;  // the document that replaces the edited one ("" when it is closed)
    };
    std::vector<Replacement> replacements() {
        const auto ready = [](auto action) {
            return [action](SheetStudioViewModel& m) {
                action(m);
                return QtFuture::makeReadyFuture();
            };
        };
        const std::string path = other.string();
        return {
            {"open", [this](SheetStudioViewModel& m) { return m.perform(studioCommand::openFile(other)); },
             "other.csv"},
            {"reload in another dialect",
             [](SheetStudioViewModel& m) {
                 return m.perform(studioCommand::reloadWithDialect(std::nullopt, SheetDelimiterKind::semicolon));
             },
             "sales.csv"},
            {"paste", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::pasteTable}); },
             "Clipboard.csv"},
            {"new sheet", ready([](SheetStudioViewModel& m) { m.perform({SheetStudioCommandKind::newBlankSheet}); }),
             "Untitled.csv"},
            {"close", ready([](SheetStudioViewModel& m) { m.perform({SheetStudioCommandKind::closeSheet}); }), ""},
            {"link", ready([path](SheetStudioViewModel& m) { m.handleURLCommand(SheetURLCommand::openFile(path)); }),
             "other.csv"},
            {"suite command", ready([path](SheetStudioViewModel& m) {
                 m.handleSuiteCommand(ZuvaSuiteCommandEnvelope{
                     ZuvaIdentifiers::uuidString(), ZuvaClock::now(), ZuvaSuiteApp::zuvaAlmanac,
                     ZuvaSuiteApp::zuvaTable, ZuvaSuiteCommandKind::tableOpenFile, std::nullopt, std::nullopt, path});
             }),
             "other.csv"},
        };
    }
    // Waits until the document is the one `replacement` makes.
    bool replacedBy(const Replacement& replacement) {
        return spinUntil(
            [&] {
                if (replacement.titleAfter.empty()) return model.shown().columns.empty();
                return model.shown().metadata.title == replacement.titleAfter && !stillEdited() &&
                       !model.openInFlight().isLoading();
            },
            20000);
    }

    test::ScopedHome home;
    test::TemporaryFolder folder;
    std::filesystem::path sales = test::fixturePath("studio/sales.csv");
    std::filesystem::path other = folder / "other.csv";
    std::shared_ptr<test::RecordingPlatform> platform = std::make_shared<test::RecordingPlatform>();
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>(), platform};
    std::optional<SheetUnsavedEditsAnswer> answer;  // none: the test answers later through pendingReply
    std::function<void(SheetUnsavedEditsAnswer)> pendingReply;
    std::vector<std::string> events;
};

TEST_F(SheetStudioUnsavedEditsTests, CancelKeepsTheEditedDocumentWhateverWouldHaveReplacedIt) {
    answer = SheetUnsavedEditsAnswer::cancel;
    for (const Replacement& replacement : replacements()) {
        openEdited();
        const QFuture<void> done = replacement.run(model);
        spinUntil([&] { return done.isFinished(); }, 2000);
        EXPECT_EQ(questions(), 1) << replacement.name;
        EXPECT_TRUE(stillEdited()) << replacement.name;
        EXPECT_FALSE(model.exportChoices().showSheet) << replacement.name;
        EXPECT_EQ(platform->textReads, 0) << replacement.name;  // a refused paste reads nothing
    }
}

TEST_F(SheetStudioUnsavedEditsTests, DiscardGoesOnWithTheReplacement) {
    answer = SheetUnsavedEditsAnswer::discard;
    for (const Replacement& replacement : replacements()) {
        openEdited();
        replacement.run(model);
        EXPECT_TRUE(replacedBy(replacement)) << replacement.name << ": " << model.shown().metadata.title;
        EXPECT_EQ(questions(), 1) << replacement.name;
        // Links and suite commands bring the window up before they ask.
        if (std::string(replacement.name) == "link" || std::string(replacement.name) == "suite command") {
            EXPECT_EQ(events.front(), "studio") << replacement.name;
        }
    }
}

// A replacement that fails once the question let it go on (here the clipboard, as a paste reads it) says so as the
// same command says so without a question, and throws nothing out of the answer: the edited sheet stays.
TEST_F(SheetStudioUnsavedEditsTests, AReplacementThatFailsAfterTheAnswerSaysSoAndThrowsNothing) {
    openEdited();
    platform->clipboardFailure = "the clipboard went away";
    const QFuture<void> pasted = model.perform({SheetStudioCommandKind::pasteTable});
    ASSERT_EQ(questions(), 1);
    ASSERT_TRUE(pendingReply);
    EXPECT_NO_THROW(pendingReply(SheetUnsavedEditsAnswer::discard));
    ASSERT_TRUE(finish(pasted));
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(*model.toast().message(), "The work stopped with an error: the clipboard went away");
    EXPECT_TRUE(model.toast().isError());
    EXPECT_TRUE(stillEdited());

    platform->clipboardFailure.reset();
    answer = SheetUnsavedEditsAnswer::discard;
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::pasteTable})));
    EXPECT_EQ(model.shown().metadata.title, "Clipboard.csv");
}

TEST_F(SheetStudioUnsavedEditsTests, ACleanDocumentOrARunWithoutDesktopIsReplacedWithoutAQuestion) {
    ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
    ASSERT_TRUE(finish(model.perform(studioCommand::openFile(other))));
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(model.shown().metadata.title, "other.csv");

    // Nobody to ask: the controller replaces as it always did.
    openEdited();
    model.onUnsavedEditsQuestion = nullptr;
    ASSERT_TRUE(finish(model.perform(studioCommand::openFile(other))));
    EXPECT_EQ(model.shown().metadata.title, "other.csv");
}

TEST_F(SheetStudioUnsavedEditsTests, ExportGoesOnWithTheReplacementAfterASaveAndClosingTheSheetDropsIt) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    openEdited();
    QFuture<void> opened = model.perform(studioCommand::openFile(other));
    EXPECT_TRUE(model.exportChoices().showSheet);
    EXPECT_TRUE(stillEdited());

    // The sheet's Cancel: nothing is replaced, and the next replacement asks again.
    model.perform(studioCommand::showExportSheet(false));
    spinUntil([&] { return opened.isFinished(); }, 2000);
    EXPECT_TRUE(opened.isCanceled());
    EXPECT_TRUE(stillEdited());

    opened = model.perform(studioCommand::openFile(other));
    EXPECT_EQ(questions(), 2);
    ASSERT_TRUE(model.exportChoices().showSheet);
    // A failed save leaves the sheet and the waiting open as they are.
    platform->saveLocation = folder / "no-such-folder" / "sales.csv";
    finish(model.perform(studioCommand::exportView()));
    EXPECT_TRUE(model.exportChoices().showSheet);
    EXPECT_TRUE(stillEdited());

    platform->saveLocation = folder / "kept.csv";
    ASSERT_TRUE(finish(model.perform(studioCommand::exportView())));
    ASSERT_TRUE(finish(opened));
    EXPECT_FALSE(opened.isCanceled());
    EXPECT_FALSE(model.exportChoices().showSheet);
    EXPECT_EQ(model.shown().metadata.title, "other.csv");
    EXPECT_NE(test::readFile(folder / "kept.csv").find("edited"), std::string::npos);
}

// The question's export written, a file manager that fails to show the file is told beside the export, and the Close
// or Quit it was written for goes on all the same.
TEST_F(SheetStudioUnsavedEditsTests, AFileManagerThatFailsAfterTheQuestionsExportLeavesTheCloseOrQuitDone) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    platform->revealFailure = "the file manager went away";
    const struct {
        const char* name;
        std::function<QFuture<void>(SheetStudioViewModel&)> run;
    } cases[] = {
        {"close",
         [](SheetStudioViewModel& m) {
             m.perform({SheetStudioCommandKind::closeSheet});
             return QtFuture::makeReadyFuture();
         }},
        {"quit", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::quit}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openEdited();
        const QFuture<void> waiting = c.run(model);
        ASSERT_TRUE(model.exportChoices().showSheet);
        platform->saveLocation = folder / (std::string(c.name) + ".csv");
        ASSERT_TRUE(finish(model.perform(studioCommand::exportView())));
        ASSERT_TRUE(finish(waiting));
        EXPECT_FALSE(waiting.isCanceled());
        EXPECT_FALSE(model.exportChoices().showSheet);
        EXPECT_NE(test::readFile(folder / (std::string(c.name) + ".csv")).find("edited"), std::string::npos);
        EXPECT_EQ(model.toast().message(),
                  "Exported to " + std::string(c.name) +
                      ".csv, but the file manager could not show it: the file manager went away");
        EXPECT_TRUE(model.toast().isError());
        if (std::string(c.name) == "close") {
            EXPECT_TRUE(model.shown().columns.empty());
        }
    }
}

// The question's Export… keeps the edits wherever they are: every row of the sheet, in sheet order, whatever the
// search and sort show.
TEST_F(SheetStudioUnsavedEditsTests, TheQuestionsExportWritesEveryRowInSheetOrder) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    openEdited();
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    test::storeOf(model).setSearchQuery("a");  // hides the edited row
    test::storeOf(model).toggleSort(model.store().columnId(0));
    test::syncFromStore(model);
    ASSERT_LT(model.shown().visibleRowCount, model.shown().totalRowCount);
    EXPECT_FALSE(model.exportsWholeSheet());

    const QFuture<void> opened = model.perform(studioCommand::openFile(other));
    ASSERT_TRUE(model.exportChoices().showSheet);
    EXPECT_TRUE(model.exportsWholeSheet());
    platform->saveLocation = folder / "kept.csv";
    ASSERT_TRUE(finish(model.perform(studioCommand::exportView())));
    ASSERT_TRUE(finish(opened));
    EXPECT_FALSE(opened.isCanceled());
    EXPECT_EQ(model.shown().metadata.title, "other.csv");
    EXPECT_FALSE(model.exportsWholeSheet());
    EXPECT_EQ(test::readFile(folder / "kept.csv"), "city,revenue,units,active,date\n"
                                                   "edited,1250.50,12,true,2024-01-05\n"
                                                   "Ankara,980.00,8,false,2024-01-06\n"
                                                   "Izmir,1500.75,15,true,2024-01-07\n"
                                                   "Bursa,,3,false,2024-01-08\n"
                                                   "Antalya,720.25,6,true,2024-01-09\n"
                                                   "Konya,430.10,4,false,2024-01-10");
}

// An edit made while the question's export is written is not in the file: the waiting open does not go on.
TEST_F(SheetStudioUnsavedEditsTests, AnEditMadeWhileTheExportIsWrittenKeepsTheSheet) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    openEdited();
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    const QFuture<void> opened = model.perform(studioCommand::openFile(other));
    ASSERT_TRUE(model.exportsWholeSheet());
    platform->saveLocation = folder / "kept.csv";
    // The export waits behind the held worker while the user edits.
    test::HeldPool held;
    ASSERT_TRUE(held.drained());
    const QFuture<void> exported = model.perform(studioCommand::exportView());
    test::storeOf(model).updateCell(1, 0, "later");
    test::syncFromStore(model);
    held.release();
    ASSERT_TRUE(finish(exported));
    ASSERT_TRUE(spinUntil([&] { return opened.isFinished(); }, 20000));
    EXPECT_TRUE(opened.isCanceled());
    EXPECT_TRUE(stillEdited());
    EXPECT_EQ(model.store().allVisibleRows().toVectors()[1][0], "later");
    EXPECT_FALSE(model.exportChoices().showSheet);
    EXPECT_EQ(model.toast().message(),
              "Exported to kept.csv. The sheet changed while the file was written, so it stays "
              "open: the file lacks those changes.")
        << "the open that does not go on is said not to";
}

// A quit that waits for a file being written asks about edits made while it waited, as any quit does: the
// user's answer decides, and Cancel keeps the studio and the edits.
TEST_F(SheetStudioUnsavedEditsTests, EditsMadeWhileAQuitWaitsForAFileAreAskedAbout) {
    answer = SheetUnsavedEditsAnswer::cancel;
    ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    platform->saveLocation = folder / "saved.csv";
    QFuture<void> saved, quit;
    {
        test::HeldPool held;
        ASSERT_TRUE(held.drained());
        saved = model.perform(studioCommand::exportView());
        quit = model.perform({SheetStudioCommandKind::quit});
        ASSERT_FALSE(quit.isFinished());
        ASSERT_EQ(questions(), 0) << "nothing was unsaved when the quit began";
        model.perform(studioCommand::editCell(0, 0, "edited"));
    }
    ASSERT_TRUE(finish(saved));
    ASSERT_TRUE(spinUntil([&] { return quit.isFinished(); }, 20000));
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(quit.isCanceled()) << "Cancel keeps the studio";
    EXPECT_TRUE(stillEdited());

    // Given up, the quit goes on.
    answer = SheetUnsavedEditsAnswer::discard;
    const QFuture<void> again = model.perform({SheetStudioCommandKind::quit});
    ASSERT_TRUE(spinUntil([&] { return again.isFinished(); }, 20000));
    EXPECT_FALSE(again.isCanceled());
}

// An export that lands after its document was replaced finishes only its own: the export sheet open then answers
// the next document's question, which stays open, and the Close waiting for it is neither run nor dropped.
TEST_F(SheetStudioUnsavedEditsTests, AnExportLandingAfterItsSheetWasReplacedLeavesTheNextQuestionOpen) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    model.perform(studioCommand::showExportSheet(true));
    platform->saveLocation = folder / "first.csv";
    QFuture<void> first, closed;
    {
        // The first file is still being written while the user goes on.
        test::HeldPool held;
        ASSERT_TRUE(held.drained());
        first = model.perform(studioCommand::exportView());
        ASSERT_TRUE(model.session().isExporting);
        model.perform({SheetStudioCommandKind::newBlankSheet});
        model.perform(studioCommand::editCell(0, 0, "typed"));
        model.perform({SheetStudioCommandKind::closeSheet});
        ASSERT_EQ(questions(), 1);
        ASSERT_TRUE(model.exportsWholeSheet());
    }
    ASSERT_TRUE(finish(first));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "first.csv"));
    EXPECT_TRUE(model.exportChoices().showSheet) << "the blank sheet's question is still asked";
    EXPECT_TRUE(model.exportsWholeSheet());
    EXPECT_EQ(model.shown().metadata.title, "Untitled.csv");

    // Its own export closes the sheet, and the Close goes on.
    platform->saveLocation = folder / "second.csv";
    ASSERT_TRUE(finish(model.perform(studioCommand::exportView())));
    EXPECT_NE(test::readFile(folder / "second.csv").find("typed"), std::string::npos);
    EXPECT_TRUE(spinUntil([&] { return model.shown().columns.empty(); }, 20000));
    EXPECT_FALSE(model.exportChoices().showSheet);
}

// The question's Export… is for the document it asked about: one replaced while the save panel is open (here
// by a promoted query, which asks nothing) is not written, and the open that waited does not go on.
TEST_F(SheetStudioUnsavedEditsTests, TheQuestionsExportOfASheetReplacedWhileItsPanelIsOpenWritesNothing) {
    answer = SheetUnsavedEditsAnswer::exportFirst;
    openEdited();
    model.setSQLText("SELECT 'promoted' AS x");
    ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::runQuery})));
    const QFuture<void> opened = model.perform(studioCommand::openFile(other));
    ASSERT_TRUE(model.exportsWholeSheet());
    platform->saveLocation = folder / "kept.csv";
    platform->whileChoosingSaveLocation = [this] { model.perform({SheetStudioCommandKind::promoteQueryResult}); };
    ASSERT_TRUE(finish(model.perform(studioCommand::exportView())));
    ASSERT_TRUE(spinUntil([&] { return opened.isFinished(); }, 20000));
    EXPECT_TRUE(opened.isCanceled());
    EXPECT_FALSE(std::filesystem::exists(folder / "kept.csv"));
    EXPECT_EQ(model.toast().message(), "The sheet was replaced before it was exported; nothing was written.");
    EXPECT_FALSE(model.exportsWholeSheet());
    EXPECT_FALSE(model.exportChoices().showSheet);
    EXPECT_EQ(model.shown().metadata.title, "sales.csv");
    EXPECT_EQ(model.shown().columns.size(), 1u);  // the promoted result, with the edits one undo away
    EXPECT_TRUE(model.store().canUndo());
}

// An edit made while an open or a paste reads is not replaced without a word: the question is asked again
// before the document already read is shown, and its answer holds for that document (no second read).
TEST_F(SheetStudioUnsavedEditsTests, AnEditMadeWhileAReadRunsIsAskedAboutBeforeTheReadLands) {
    const struct {
        const char* name;
        std::function<QFuture<void>(SheetStudioViewModel&)> read;
        std::string titleAfter;
        int clipboardReads;
    } reads[] = {
        {"open", [this](SheetStudioViewModel& m) { return m.perform(studioCommand::openFile(other)); }, "other.csv", 0},
        {"paste", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::pasteTable}); },
         "Clipboard.csv", 1},
    };
    const struct {
        const char* name;
        std::function<void(SheetStudioViewModel&)> edit;
    } edits[] = {
        {"a cell",
         [](SheetStudioViewModel& m) {
             test::storeOf(m).updateCell(0, 0, "edited");
             test::syncFromStore(m);
         }},
        {"a promoted query",
         [](SheetStudioViewModel& m) {
             ASSERT_TRUE(finish(m.perform({SheetStudioCommandKind::promoteQueryResult})));
             test::storeOf(m).updateCell(0, 0, "edited");  // the edit checked after a cancel
             test::syncFromStore(m);
         }},
    };
    for (const auto& read : reads) {
        for (const auto& edit : edits) {
            for (const auto given : {SheetUnsavedEditsAnswer::cancel, SheetUnsavedEditsAnswer::discard}) {
                SCOPED_TRACE(std::string(read.name) + ", " + edit.name +
                             (given == SheetUnsavedEditsAnswer::cancel ? ", cancel" : ", discard"));
                test::storeOf(model).clear();
                test::syncFromStore(model);
                ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
                model.setSQLText("SELECT * FROM sheet");
                ASSERT_TRUE(finish(model.perform({SheetStudioCommandKind::runQuery})));
                ASSERT_FALSE(model.shown().metadata.isDirty);
                events.clear();
                const int textReads = platform->textReads;

                const QFuture<void> replaced = read.read(model);  // a clean sheet: no question yet
                EXPECT_EQ(questions(), 0);
                edit.edit(model);  // before the read's result is handled
                ASSERT_TRUE(model.shown().metadata.isDirty);
                ASSERT_TRUE(spinUntil([&] { return questions() == 1; }, 20000));
                ASSERT_TRUE(pendingReply);
                EXPECT_FALSE(model.openInFlight().isLoading());
                std::exchange(pendingReply, nullptr)(given);
                ASSERT_TRUE(spinUntil([&] { return replaced.isFinished(); }, 20000));
                EXPECT_EQ(replaced.isCanceled(), given == SheetUnsavedEditsAnswer::cancel);
                EXPECT_EQ(model.shown().metadata.title == read.titleAfter, given == SheetUnsavedEditsAnswer::discard);
                EXPECT_EQ(model.store().allVisibleRows().toVectors()[0][0] == "edited",
                          given == SheetUnsavedEditsAnswer::cancel);
                EXPECT_EQ(questions(), 1);
                EXPECT_EQ(platform->textReads - textReads, read.clipboardReads);
            }
        }
    }
}

// Text typed into a cell while a read runs, its editor still open when the read lands, is an edit like any
// other: it reaches the store and is asked about before the document read replaces it.
TEST_F(SheetStudioUnsavedEditsTests, TextLeftInACellEditorWhileAReadRunsIsAskedAbout) {
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "open");
        test::storeOf(model).clear();
        test::syncFromStore(model);
        ASSERT_TRUE(finish(model.perform(studioCommand::openFile(sales))));
        ASSERT_FALSE(model.shown().metadata.isDirty);
        events.clear();

        const QFuture<void> replaced =
            paste ? model.perform({SheetStudioCommandKind::pasteTable}) : model.perform(studioCommand::openFile(other));
        int commits = 0;
        model.onCommitOpenEdits = [this, &commits] {
            if (commits++ > 0) return;
            test::storeOf(model).updateCell(0, 0, "typed");
            test::syncFromStore(model);
        };
        ASSERT_TRUE(spinUntil([&] { return questions() == 1; }, 20000));
        std::exchange(pendingReply, nullptr)(SheetUnsavedEditsAnswer::cancel);
        ASSERT_TRUE(spinUntil([&] { return replaced.isFinished(); }, 20000));
        model.onCommitOpenEdits = nullptr;
        EXPECT_TRUE(replaced.isCanceled());
        EXPECT_EQ(model.shown().metadata.title, "sales.csv");
        EXPECT_EQ(model.store().allVisibleRows().toVectors()[0][0], "typed");
    }
}

TEST_F(SheetStudioUnsavedEditsTests, RequestsMadeWhileTheQuestionIsOpenShareItsAnswer) {
    for (const SheetUnsavedEditsAnswer given : {SheetUnsavedEditsAnswer::cancel, SheetUnsavedEditsAnswer::discard}) {
        openEdited();
        // Two files dropped at once, then a blank sheet asked for before the answer.
        std::vector<QFuture<void>> futures{model.perform(studioCommand::openFile(other)),
                                           model.perform(studioCommand::openFile(other))};
        model.perform({SheetStudioCommandKind::newBlankSheet});
        EXPECT_EQ(questions(), 1);
        ASSERT_TRUE(pendingReply);
        std::exchange(pendingReply, nullptr)(given);
        for (QFuture<void>& future : futures) {
            ASSERT_TRUE(spinUntil([&] { return future.isFinished(); }, 20000));
            EXPECT_EQ(future.isCanceled(), given == SheetUnsavedEditsAnswer::cancel);
        }
        ASSERT_TRUE(spinUntil([&] { return !model.openInFlight().isLoading(); }, 20000));
        EXPECT_EQ(stillEdited(), given == SheetUnsavedEditsAnswer::cancel);
        EXPECT_EQ(questions(), 1);
    }
}

}  // namespace
}  // namespace zuva
