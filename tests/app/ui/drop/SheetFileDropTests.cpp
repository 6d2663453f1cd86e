/*
 * Checks how dropped data becomes an opened document: which URLs count as local files, in what
 * order they are collected, and what opening several of them does. One test covers the mapping
 * from URL to path on its own, while the others drop prepared mime data on a model and watch its
 * recent files, toast and shown document. An open is only started by the drop and ends on a later
 * turn, so the tests spin until the file is listed and loading is over, or until an error is told.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/drop/SheetFileDrop.h"

namespace zuva {
namespace {

QUrl fileURL(const std::filesystem::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string()));
}

TEST(SheetFileDropTests, OnlyFilesOnThisMachineAreLocalFiles) {
    struct Case {
        const char* name;
        QUrl url;
        // Empty when the URL must not be taken for a file on this machine.
        std::optional<std::filesystem::path> file;
    };
    // Accepted are absolute file URLs with no host or with localhost. Escapes are decoded as
    // UTF-8, so %C5%9F becomes ş and %20 a space, and a folder keeps the slash at its end.
    const std::vector<Case> cases = {
        {"plain path", QUrl("file:///tmp/a.csv"), "/tmp/a.csv"},
        {"escaped non-ASCII name", QUrl("file:///tmp/%C5%9Fehir%20listesi.csv"), "/tmp/şehir listesi.csv"},
        {"localhost", QUrl("file://localhost/tmp/a.csv"), "/tmp/a.csv"},
        {"folder", QUrl("file:///tmp/"), "/tmp/"},
        // Read as a local path, //server/share/a.csv would name /server/share/a.csv on this machine.
        {"another host", QUrl("file://server/share/a.csv"), std::nullopt},
        {"relative", QUrl("file:a.csv"), std::nullopt},
        {"web link", QUrl("https://example.com/a.csv"), std::nullopt},
        {"empty", QUrl(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SheetFileDrop::localFile(c.url), c.file) << c.name;
    }
}

class SheetFileDropOpenTests : public ::testing::Test {
protected:
    test::StudioFixture fixture;

    // Takes the list of recent files as proof of an open. The whole path is compared, so a file of
    // the same name in another folder does not count.
    bool opened(const std::filesystem::path& file) const {
        const auto& recent = fixture.model.recentFiles().files();
        return std::find(recent.begin(), recent.end(), file) != recent.end();
    }
};

// Each open would replace the document: the last file is opened, once, and a toast names the files that were not;
// links that are no local file are skipped.
TEST_F(SheetFileDropOpenTests, TheLastDroppedFileIsOpenedAndTheOthersAreNamed) {
    // A folder comes with a slash at its end, and is named by its own name.
    const std::filesystem::path folder = test::studioFixture("sales.csv").parent_path() / "";
    const std::vector<std::filesystem::path> files = {test::studioFixture("sales.csv"), folder,
                                                      test::studioFixture("regional-sales.csv"),
                                                      test::studioFixture("workbook.xlsx")};
    QMimeData data;
    // The web link comes first and has to drop out, while the four files keep the order in which
    // they were dropped.
    data.setUrls({QUrl("https://example.com/skipped.csv"), fileURL(files[0]), fileURL(files[1]), fileURL(files[2]),
                  fileURL(files[3])});
    // Text that looks like a table comes along with the URLs and must not change which files are
    // found.
    data.setText("a,b\n1,2");
    EXPECT_EQ(SheetFileDrop::localFiles(&data), files);
    // True means that an open was started, not that it has succeeded, hence the wait that follows.
    ASSERT_TRUE(SheetFileDrop::openDroppedFiles(fixture.model, &data));
    ASSERT_TRUE(test::spinUntil([&] { return opened(files.back()) && !fixture.model.openInFlight().isLoading(); }));
    // One entry only, which shows that the other files were never opened, not just replaced
    // afterwards.
    EXPECT_EQ(fixture.model.recentFiles().files(), std::vector<std::filesystem::path>{files.back()});
    EXPECT_EQ(fixture.model.shown().metadata.title, files.back().filename().string());
    // A path ending in a slash has an empty file name, so the folder's own name is taken from its
    // parent path.
    const std::string told = "Only workbook.xlsx was opened: one file opens at a time. Not opened: sales.csv, " +
                             folder.parent_path().filename().string() + ", regional-sales.csv.";
    EXPECT_TRUE(test::spinUntil([&] { return fixture.model.toast().message() == told; }))
        << fixture.model.toast().message().value_or("");
    EXPECT_FALSE(fixture.model.toast().isError());
}

// A last file that fails to open names no other as not opened, though it was the document before.
TEST_F(SheetFileDropOpenTests, ALastFileThatFailsToOpenIsNotSaidOpened) {
    test::TemporaryFolder folder;
    const auto gone = folder / "gone.csv";
    test::writeFile(gone, "a,b\n1,2\n");
    (void)fixture.model.perform(studioCommand::openFile(gone));
    ASSERT_TRUE(test::spinUntil([&] { return opened(gone) && !fixture.model.openInFlight().isLoading(); }));
    // Removed only after it was read, so the model still shows this very file when the second open
    // of it fails. Comparing the shown document with the last dropped file would then wrongly look
    // like a success.
    std::filesystem::remove(gone);
    QMimeData data;
    data.setUrls({fileURL(test::studioFixture("sales.csv")), fileURL(gone)});
    ASSERT_TRUE(SheetFileDrop::openDroppedFiles(fixture.model, &data));
    ASSERT_TRUE(test::spinUntil([&] { return fixture.model.toast().isError(); }));
    // One more turn of the loop, so that a message posted late, naming the other files, would have
    // replaced the error by now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.model.toast().isError()) << fixture.model.toast().message().value_or("");
    // The failed open leaves the earlier document in place, even though its file is gone.
    EXPECT_EQ(fixture.model.shown().metadata.sourceURL, gone);
}

TEST_F(SheetFileDropOpenTests, DropsWithoutALocalFileAreRefusedAndOpenNothing) {
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QString text;
    };
    const std::vector<Case> cases = {
        {"text", {}, "a,b\n1,2"},
        {"web link", {QUrl("https://example.com/a.csv")}, {}},
        {"file on another host", {QUrl("file://server/share/a.csv")}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        QMimeData data;
        // Set only when there is something to set, so that a case without URLs or text offers no
        // such format at all.
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        EXPECT_FALSE(SheetFileDrop::carriesLocalFile(&data)) << c.name;
        EXPECT_FALSE(SheetFileDrop::openDroppedFiles(fixture.model, &data)) << c.name;
        // Checked at once, without waiting: a refused drop must not even begin to load.
        EXPECT_FALSE(fixture.model.openInFlight().isLoading()) << c.name;
    }
    // Missing data is answered like data without files.
    EXPECT_FALSE(SheetFileDrop::carriesLocalFile(nullptr));
    EXPECT_TRUE(fixture.model.recentFiles().files().empty());
}

// The drop does not look at the type: the reader decides (an unknown name reads as delimited text, a folder
// cannot be read and says so).
TEST_F(SheetFileDropOpenTests, FoldersAndUnknownTypesAreHandedToTheReader) {
    const auto unknown = fixture.home.path() / "notes.unknownkind";
    test::writeFile(unknown, "name,count\nx,1\n");
    QMimeData unknownData;
    unknownData.setUrls({fileURL(unknown)});
    ASSERT_TRUE(SheetFileDrop::openDroppedFiles(fixture.model, &unknownData));
    ASSERT_TRUE(test::spinUntil([&] { return opened(unknown) && !fixture.model.openInFlight().isLoading(); }));
    // The title is the full file name, with the extension the reader does not know.
    EXPECT_EQ(fixture.model.shown().metadata.title, "notes.unknownkind");

    const auto folder = fixture.home.path() / "a-folder";
    std::filesystem::create_directory(folder);
    QMimeData folderData;
    folderData.setUrls({fileURL(folder)});
    // The drop is accepted although the open fails later: the result only says that a local file
    // was handed on.
    ASSERT_TRUE(SheetFileDrop::openDroppedFiles(fixture.model, &folderData));
    ASSERT_TRUE(
        test::spinUntil([&] { return fixture.model.toast().isError() && !fixture.model.openInFlight().isLoading(); }));
    // A folder that could not be read must not end up among the recent files.
    EXPECT_FALSE(opened(folder));
}

}  // namespace
}  // namespace zuva
