#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::readSheet;

const std::vector<std::string> extensions = {"csv", "json", "jsonl", "db", "xlsx", "parquet"};

// The error names the file and says why it could not be read.
void expectRefused(const std::filesystem::path& path, const std::string& reason) {
    try {
        readSheet(path);
        ADD_FAILURE() << path << " was read";
    } catch (const std::filesystem::filesystem_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.filename().string()), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(ReaderDispatchTest, MissingFilesAreReportedBeforeAnyReaderRuns) {
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) expectRefused(folder / ("absent." + extension), "No such file");
}

TEST(ReaderDispatchTest, FoldersFIFOsAndDevicesAreRefusedUnread) {
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) {
        const auto directory = folder / ("folder." + extension);
        std::filesystem::create_directory(directory);
        expectRefused(directory, "directory");
        // Opening a FIFO for reading would wait for a writer forever.
        const auto fifo = folder / ("pipe." + extension);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        expectRefused(fifo, "regular file");
    }
    expectRefused("/dev/null", "regular file");
}

TEST(ReaderDispatchTest, UnreadableFilesAreRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) {
        const auto path = folder / ("secret." + extension);
        test::writeFile(path, "[{\"a\": 1}]");
        std::filesystem::permissions(path, std::filesystem::perms::none);
        expectRefused(path, "Permission denied");
    }
}

TEST(ReaderDispatchTest, MetadataDescribesTheRead) {
    test::TemporaryFolder folder;
    const std::string contents = "{\"a\": 1}\n{\"a\": 2}\n";
    const auto path = folder / "Data.NDJSON";
    test::writeFile(path, contents);
    const auto payload = readSheet(path, "ignored");
    const SheetDocumentMetadata& metadata = payload.metadata;
    EXPECT_EQ(metadata.title, "Data.NDJSON");
    EXPECT_EQ(metadata.sourceURL, path);
    EXPECT_EQ(metadata.format, SheetFormatKind::jsonl);
    EXPECT_EQ(metadata.encoding, SheetEncodingKind::utf8);
    EXPECT_EQ(metadata.delimiter, SheetDelimiterKind::comma);
    EXPECT_EQ(metadata.fileSizeBytes, static_cast<std::int64_t>(contents.size()));
    EXPECT_GE(metadata.loadDurationMs, 0.0);
    EXPECT_TRUE(metadata.availableSheetNames.empty());
    EXPECT_FALSE(metadata.activeSheetName);
    EXPECT_FALSE(metadata.isDirty);
    ASSERT_EQ(payload.columns.size(), 1u);
    EXPECT_EQ(payload.columns[0].id, 0u);
    EXPECT_EQ(payload.columns[0].inferredType, SheetColumnType::integer);
}

}  // namespace
}  // namespace zuva
