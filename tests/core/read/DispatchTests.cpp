#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "core/read/SheetUnreadableFile.h"
#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::readSheet;

const std::vector<std::string> extensions = {"csv", "json", "jsonl", "db", "xlsx", "parquet"};

// The error names the file, in quotes, and says in words why it could not be read.
void expectRefused(const std::filesystem::path& path, const std::string& reason) {
    try {
        readSheet(path);
        ADD_FAILURE() << path << " was read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::unreadableFile);
        const std::string message = error.what();
        EXPECT_NE(message.find("“" + path.filename().string() + "”"), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_EQ(message.find("filesystem error"), std::string::npos) << message;
        EXPECT_EQ(message.find(path.parent_path().string()), std::string::npos) << message;
    }
}

// A read asked to stop ends at its first block, whatever the format, with the outcome that is no failure; the
// same read not asked to stop reads the file.
TEST(ReaderDispatchTest, EveryReaderStopsWhenItsReadIsCancelled) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "cities.csv", "city\nIzmir\n");
    test::writeFile(folder / "cities.json", "[{\"city\": \"Izmir\"}]");
    test::writeFile(folder / "cities.jsonl", "{\"city\": \"Izmir\"}\n");
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "cities.db").c_str(), &database), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(database, "CREATE TABLE t(city); INSERT INTO t VALUES ('Izmir');", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(database);
    const std::vector<std::filesystem::path> files{
        folder / "cities.csv", folder / "cities.json", folder / "cities.jsonl", folder / "cities.db",
        std::filesystem::path(ZUVA_TEST_FIXTURES_DIR) / "studio" / "workbook.xlsx"};
    const TabularFileReader reader;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        SheetReadProgress going;
        EXPECT_GT(reader.readFile(file, std::nullopt, std::nullopt, std::nullopt, &going).rows.rowCount(), 0u);
        SheetReadProgress stopped;
        stopped.cancel();
        EXPECT_THROW(reader.readFile(file, std::nullopt, std::nullopt, std::nullopt, &stopped), SheetReadCancelled);
    }
}

TEST(ReaderDispatchTest, MissingFilesAreReportedBeforeAnyReaderRuns) {
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) expectRefused(folder / ("absent." + extension), "there is no such file");
}

TEST(ReaderDispatchTest, FoldersFIFOsAndDevicesAreRefusedUnread) {
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) {
        const auto directory = folder / ("folder." + extension);
        std::filesystem::create_directory(directory);
        expectRefused(directory, "is a folder");
        // Opening a FIFO for reading would wait for a writer forever.
        const auto fifo = folder / ("pipe." + extension);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        expectRefused(fifo, "not a regular file");
    }
    expectRefused("/dev/null", "not a regular file");
}

TEST(ReaderDispatchTest, UnreadableFilesAreRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    test::TemporaryFolder folder;
    for (const auto& extension : extensions) {
        const auto path = folder / ("secret." + extension);
        test::writeFile(path, "[{\"a\": 1}]");
        std::filesystem::permissions(path, std::filesystem::perms::none);
        expectRefused(path, "you don’t have permission");
    }
}

TEST(ReaderDispatchTest, UnreadableFilesAreWordedInEnglishAndTurkish) {
    const std::filesystem::path file = "/data/Satışlar 2024.csv";
    const auto errc = [](std::errc code) { return std::make_error_code(code); };
    struct Case {
        std::error_code reason;
        ZuvaLanguage language;
        std::string text;
    };
    const std::vector<Case> cases{
        {errc(std::errc::no_such_file_or_directory), ZuvaLanguage::en,
         "The file “Satışlar 2024.csv” couldn’t be opened because there is no such file."},
        {errc(std::errc::no_such_file_or_directory), ZuvaLanguage::tr,
         "“Satışlar 2024.csv” dosyası bulunamadığı için açılamadı."},
        // A folder on the way that is a file is as missing as the file.
        {errc(std::errc::not_a_directory), ZuvaLanguage::en,
         "The file “Satışlar 2024.csv” couldn’t be opened because there is no such file."},
        {errc(std::errc::permission_denied), ZuvaLanguage::en,
         "The file “Satışlar 2024.csv” couldn’t be opened because you don’t have permission to read it."},
        {errc(std::errc::permission_denied), ZuvaLanguage::tr,
         "“Satışlar 2024.csv” dosyasını okuma izniniz olmadığı için dosya açılamadı."},
        {errc(std::errc::is_a_directory), ZuvaLanguage::tr,
         "“Satışlar 2024.csv” bir dosya değil, klasör; tablo olarak açılamaz."},
        {errc(std::errc::invalid_argument), ZuvaLanguage::en,
         "“Satışlar 2024.csv” is not a regular file and can’t be opened as a sheet."},
        // Any other reason keeps the system's own words after the file's name.
        {errc(std::errc::io_error), ZuvaLanguage::en,
         "The file “Satışlar 2024.csv” couldn’t be read: " + errc(std::errc::io_error).message() + "."},
        {errc(std::errc::io_error), ZuvaLanguage::tr,
         "“Satışlar 2024.csv” dosyası okunamadı: " + errc(std::errc::io_error).message() + "."},
    };
    for (const Case& c : cases) EXPECT_EQ(unreadableFileText(file, c.reason, c.language), c.text) << c.reason.message();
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
