/*
 * Exports sheets through SheetExportEngine and checks what ends up on disk. Most tests write into
 * a temporary folder, then compare the result with the expected cells (through TabularFileReader
 * or SQLite itself) or with the raw bytes of a rendering made another way. The failure tests first
 * put an old file at the destination, make the export stop by cancelling it, limiting the file
 * size or killing a forked child, and then require the old bytes back and no stray file beside
 * them. The tests that set the batch size through splitWorkForTesting change state shared by later
 * exports, so they set it to 0 before they end.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <thread>

#include <filesystem>
#include <mutex>
#include <numeric>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/export/SheetExportEngine.h"
#include "core/export/SheetExportRows.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/read/TabularFileReader.h"
#include "core/sqlite/SheetSQLError.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::columnsOf;
using test::rowsOf;

// One column of each type the typed tests need. The order matters: the expected tables and storage
// classes below are written by position.
const auto typedColumns = columnsOf({{"id", SheetColumnType::integer},
                                     {"ad", SheetColumnType::text},
                                     {"tutar", SheetColumnType::decimal},
                                     {"aktif", SheetColumnType::boolean},
                                     {"tarih", SheetColumnType::date}});
// Every column gets both values that fit its type and values that do not, so one sheet covers
// conversion and fallback. "1.234,50" has to become 1234.5, "+07" has to become 7, "x7" and "abc"
// have to survive as text, and the empty strings stand for missing values. The last row also ends
// in a text that looks like a formula.
const auto typedRows = rowsOf({
    {" 1", "Ayşe \"Ayo\", Yılmaz", "1.234,50", "Evet", "2024-01-15"},
    {"x7", "", "abc", "hayır", "15.01.2024"},
    {"", "line1\nline2", "3", "", ""},
    {"+07", " O'Brien ", "-0,5", "maybe", "=SUM(A1)"},
});

// The storage class of every value of a table, row by row.
std::vector<std::vector<int>> storageClasses(const std::filesystem::path& path, const std::string& table) {
    // Opened read-only, so looking at the table cannot create a missing file or change the one
    // under test, whose bytes some tests compare.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The table name is quoted because it may hold letters outside ASCII, and the order by rowid
    // gives the rows in the order they were inserted, which lets callers compare by position.
    const std::string query = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::vector<int>> rows;
    // The statement stays null when the query could not be prepared, for instance for a table that
    // does not exist. The loop is then skipped and the result is empty, and finalizing a null
    // statement does nothing.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        // The type is asked for before any value is read, since reading a column as another type
        // may convert it and make its type undefined afterwards.
        for (int c = 0; c < sqlite3_column_count(statement); ++c) row.push_back(sqlite3_column_type(statement, c));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Returns the CREATE TABLE text that SQLite keeps for the first table in its schema. A file that
// cannot be read as a database, or one without tables, gives an empty string, which then fails the
// caller's comparison.
std::string declaredTable(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    std::string sql;
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
        sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The text returned by SQLite belongs to the statement, so it has to be copied into the string
    // before this call frees it.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return sql;
}

// Follows one sheet into a database and looks at it from three sides: the declared column types,
// the cells as the reader gives them back, and the storage class of each stored value. The last
// two differ because a NULL and an empty text would read back alike.
TEST(SheetExportFileTests, SQLiteFileHoldsTypedCells) {
    test::TemporaryFolder folder;
    const auto path = folder / "out.sqlite";
    // The destination starts as something SQLite cannot open. The export therefore has to replace
    // it and cannot succeed by adding a table to what is there.
    test::writeFile(path, "not a database");
    // SQLite takes a file of this name for the rollback journal of out.sqlite. Left beside the new
    // database, it could be taken for unfinished work on it, so the export has to remove it.
    test::writeFile(folder / "out.sqlite-journal", "stale journal");
    SheetExportEngine::exportSheet(typedColumns, typedRows, SheetExportFormat::sqliteDB, path,
                                   SheetEncodingKind::utf16LE, true, "Müşteri Listesi");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.sqlite-journal"));
    // The space in the sheet name is gone from the table name while its Turkish letters stay.
    // Booleans are declared INTEGER and dates TEXT.
    EXPECT_EQ(declaredTable(path), "CREATE TABLE \"MüşteriListesi\" (\"id\" INTEGER, \"ad\" TEXT, \"tutar\" REAL, "
                                   "\"aktif\" INTEGER, \"tarih\" TEXT)");
    // The table is picked by its cleaned name, the same one the declaration above shows.
    const LoadedSheetPayload payload = TabularFileReader().readFile(path, std::nullopt, std::nullopt, "MüşteriListesi");
    std::vector<std::string> names;
    for (const auto& column : payload.columns) names.push_back(column.name);
    EXPECT_EQ(names, (std::vector<std::string>{"id", "ad", "tutar", "aktif", "tarih"}));
    // Numbers come back in SQLite's own spelling: "1.234,50" as 1234.5, "3" as 3.0 because its
    // column is REAL, and "+07" as 7. Values that are no number of the column's type keep their
    // text. "=SUM(A1)" has no apostrophe although the guard was switched on, so the guard must not
    // reach into databases.
    EXPECT_EQ(payload.rows.toVectors(), (std::vector<std::vector<std::string>>{
                                            {"1", "Ayşe \"Ayo\", Yılmaz", "1234.5", "Evet", "2024-01-15"},
                                            {"x7", "", "abc", "hayır", "15.01.2024"},
                                            {"", "line1\nline2", "3.0", "", ""},
                                            {"7", " O'Brien ", "-0.5", "maybe", "=SUM(A1)"},
                                        }));
    // Short names, so that the expected table below can be read beside the rows it describes.
    const int i = SQLITE_INTEGER, f = SQLITE_FLOAT, t = SQLITE_TEXT, n = SQLITE_NULL;
    // In the second row "x7" and "abc" are text inside INTEGER and REAL columns, which SQLite's
    // flexible typing allows. Empty cells are NULL and not empty text. "Evet" stays text even
    // though its column is declared INTEGER.
    EXPECT_EQ(storageClasses(path, "MüşteriListesi"),
              (std::vector<std::vector<int>>{{i, t, f, t, t}, {t, n, t, t, t}, {n, t, f, n, n}, {i, t, f, t, t}}));

    // A second export replaces the file.
    SheetExportEngine::exportToSQLite(typedColumns, rowsOf({{"5", "", "", "", ""}}, 5), "", path);
    // An empty name falls back to the table name "sheet". Finding a single row there shows that
    // the new export was not appended to the four rows written before.
    EXPECT_EQ(storageClasses(path, "sheet").size(), 1u);
}

// Pins both the error code and the exact message, for a table SQLite refuses and for destinations
// where no database can be made.
TEST(SheetExportFileTests, SQLiteFailuresCarryTheirMessages) {
    test::TemporaryFolder folder;
    // Runs the export and compares the error it throws. Returning normally is recorded as a
    // failure, and an exception of another type is not caught here, so it ends the test as failed.
    const auto expectFailure = [](auto&& run, const std::string& message) {
        try {
            run();
            ADD_FAILURE() << "no error for " << message;
        } catch (const SheetSQLError& error) {
            EXPECT_EQ(error.code(), SheetSQLErrorCode::engineInitFailed);
            EXPECT_EQ(std::string(error.what()), message);
        }
    };
    // Two columns with one name pass through the export unchanged, and SQLite then rejects the
    // CREATE TABLE statement because column names must be unique in a table.
    const auto twins = columnsOf({{"a", SheetColumnType::text}, {"a", SheetColumnType::integer}});
    expectFailure(
        [&] {
            SheetExportEngine::exportToSQLite(twins, rowsOf({{"1", "2"}}), "t", folder / "twins.sqlite");
        },
        "Failed creating table in SQLite export.");
    // The parent folder is missing and the export is not expected to create it.
    const auto missing = folder / "no-such-folder" / "x.sqlite";
    expectFailure([&] { SheetExportEngine::exportToSQLite(typedColumns, typedRows, "t", missing); },
                  "Could not create SQLite database at " + missing.string() + ".");
    // A folder at the destination is left alone.
    std::filesystem::create_directory(folder / "kept");
    // The file inside makes the folder non-empty, so the check at the end can tell whether the
    // export cleared or replaced the folder on its way to failing.
    test::writeFile(folder / "kept" / "inside.txt", "x");
    expectFailure([&] { SheetExportEngine::exportToSQLite(typedColumns, typedRows, "t", folder / "kept"); },
                  "Could not create SQLite database at " + (folder / "kept").string() + ".");
    EXPECT_TRUE(std::filesystem::exists(folder / "kept" / "inside.txt"));
}

// Covers the two plain ends of a text export: an existing file replaced completely, and a
// destination whose folder does not exist.
TEST(SheetExportFileTests, TextFormatsReplaceTheFileOrFailWithoutWriting) {
    test::TemporaryFolder folder;
    const auto path = folder / "out.csv";
    test::writeFile(path, "old content that is longer than the new one");
    // A sheet of five columns and no rows has to give the header alone, with no line break after
    // it. Because the old content is longer, an overwrite that did not cut the file would leave
    // its tail behind and fail the exact comparison.
    SheetExportEngine::exportSheet(typedColumns, SheetRows(5), SheetExportFormat::csvComma, path,
                                   SheetEncodingKind::utf8, true, "");
    EXPECT_EQ(test::readFile(path), "id,ad,tutar,aktif,tarih");

    const auto missing = folder / "no-such-folder" / "out.json";
    EXPECT_THROW(SheetExportEngine::exportSheet(typedColumns, typedRows, SheetExportFormat::json, missing,
                                                SheetEncodingKind::utf8, true, ""),
                 std::system_error);
    // The failed export must neither have created the missing folder nor left anything else: the
    // one entry counted next is the out.csv written above.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

// An export whose token is cancelled stops with SheetWorkCancelled in every format: the file it would replace
// stays as it was, and nothing is left beside it.
TEST(SheetExportFileTests, ACancelledExportLeavesTheFileAsItWas) {
    test::TemporaryFolder folder;
    const auto path = folder / "out";
    const auto cancelled = ZuvaCancellationToken::make();
    // Cancelled before the export begins, so the outcome does not depend on timing. A cancellation
    // that arrives halfway through is not exercised here.
    cancelled->cancel();
    for (const auto& [format, name] : ZuvaEnumCases<SheetExportFormat>::cases) {
        SCOPED_TRACE(name);
        // Written again for each format, so a format that did damage the file cannot affect the
        // check of the next one.
        test::writeFile(path, "old content");
        EXPECT_THROW(SheetExportEngine::exportSheet(typedColumns, typedRows, format, path, SheetEncodingKind::utf8,
                                                    true, "t", cancelled.get()),
                     SheetWorkCancelled);
        EXPECT_EQ(test::readFile(path), "old content");
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
    }
}

// The writer fails on the temporary file beside the destination, here because its longer name passes the longest
// path the system takes while the destination's does not: the error names the file the user chose.
TEST(SheetExportFileTests, AFailedWriteNamesTheChosenFileNotItsTemporary) {
    test::TemporaryFolder folder;
    // PATH_MAX counts the terminating NUL. With a value of 4096 the folder may be 4080 bytes long
    // and "/out.csv" brings the destination to at most 4088, which still fits. A temporary name
    // that is more than a few bytes longer does not.
    constexpr std::size_t deepLength = PATH_MAX - 16;  // room for "/out.csv", not for the temporary's name
    std::filesystem::path deep = folder.path();
    // Each step adds a separator and up to 200 letters, which keeps every component below the
    // usual limit of 255 bytes for one name. The 2 in the condition is the least a step can add.
    // With 301 bytes to go, one step takes 201 and the next takes the remaining 100; the loop ends
    // with at most one byte unused.
    while (deep.native().size() + 2 <= deepLength)
        deep /= std::string(std::min<std::size_t>(200, deepLength - deep.native().size() - 1), 'd');
    std::filesystem::create_directories(deep);
    const auto destination = deep / "out.csv";
    for (const auto format : {SheetExportFormat::csvComma, SheetExportFormat::json}) {
        try {
            SheetExportEngine::exportSheet(typedColumns, typedRows, format, destination, SheetEncodingKind::utf8, true,
                                           "t");
            ADD_FAILURE() << "written: " << rawValue(format);
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), ENAMETOOLONG) << rawValue(format);
            // The expected text is built from the destination alone, so a message that carried the
            // temporary's name would not match.
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write " + destination.string() + ": " + std::generic_category().message(ENAMETOOLONG))
                << rawValue(format);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// Numbers with a sign, in either convention the readers take, are data and come back as written; texts that a
// spreadsheet would run as a formula come back with the guard's apostrophe, in every delimited format.
TEST(SheetExportFileTests, GuardedDelimitedExportsReadBackTheirNumbers) {
    // The first column holds signed numbers the guard must leave alone, the second holds texts it
    // must mark. Keeping them side by side in one file shows that the guard decides by the value
    // and not merely by its first character.
    const auto columns = columnsOf({{"tutar", SheetColumnType::decimal}, {"not", SheetColumnType::text}});
    const std::vector<std::vector<std::string>> written = {
        {"-5", "=SUM(A1)"},      {"-1102.85", "@x"},     {"-1e3", "-x"},         {"+1", "-1+2"},
        {"-1.234,50", "-1,2,3"}, {"+1.234.567,89", "+"}, {"-0,5", "=-1.234,50"},
    };
    // Compare the pairs: "-1e3" is a number and stays, while "-x" gets an apostrophe. "-1.234,50"
    // is a number with grouping, but "-1,2,3" is none and is marked. A lone "+" is marked as well.
    const std::vector<std::vector<std::string>> expected = {
        {"-5", "'=SUM(A1)"},      {"-1102.85", "'@x"},     {"-1e3", "'-x"},         {"+1", "'-1+2"},
        {"-1.234,50", "'-1,2,3"}, {"+1.234.567,89", "'+"}, {"-0,5", "'=-1.234,50"},
    };
    const auto rows = rowsOf(written);
    const std::pair<SheetExportFormat, SheetDelimiterKind> formats[] = {
        {SheetExportFormat::csvComma, SheetDelimiterKind::comma},
        {SheetExportFormat::csvSemicolon, SheetDelimiterKind::semicolon},
        {SheetExportFormat::tsv, SheetDelimiterKind::tab},
    };
    for (const auto& [format, delimiter] : formats) {
        test::TemporaryFolder folder;
        const auto path = folder / ("out." + std::string(fileExtension(format)));
        SheetExportEngine::exportSheet(columns, rows, format, path, SheetEncodingKind::utf8, true, "");
        // The delimiter is given to the reader, so a wrong guess of it cannot hide or cause a
        // failure here. Finding it is left to the next test.
        const LoadedSheetPayload payload = TabularFileReader().readFile(path, std::nullopt, delimiter);
        EXPECT_EQ(payload.rows.toVectors(), expected) << rawValue(format);
        ASSERT_EQ(payload.columns.size(), 2u) << rawValue(format);
        // The amounts mix two number conventions and signs, and the column must still be
        // recognised as decimal after the round trip.
        EXPECT_EQ(payload.columns[0].inferredType, SheetColumnType::decimal) << rawValue(format);
    }
}

// A delimited export opened again, its delimiter found by the reader, gives back every row and cell: values
// holding another delimiter (addresses with commas in a semicolon file, tabs in a comma file), values on several
// lines and, in a sheet of one column, empty cells, each a line of its own.
TEST(SheetExportFileTests, DelimitedExportsReadBackAsWrittenWhateverTheirValuesHold) {
    std::vector<std::vector<std::string>> addresses;
    std::vector<std::vector<std::string>> letters;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        // Each address holds four commas, while a semicolon file of two columns has one semicolon
        // per row. A reader that counted characters without regard to quotes would therefore
        // settle on the comma.
        addresses.push_back({"Müşteri " + n, "Atatürk Cad. " + n + ", Moda, Kadıköy, İstanbul, TR"});
        // Here a single record runs over several lines, with both kinds of line break and with
        // quotes inside a quoted value. In every third row the last cell adds a comma, a line
        // break and a semicolon of its own.
        letters.push_back({"Müşteri " + n,
                           "Atatürk Cad. " + n + ",\nKat 3, Daire " + n + ",\r\nModa, \"Kadıköy\",\nİstanbul, TR",
                           i % 3 ? "1,5" : "evet,\nhayır; belki"});
    }
    // The two sheets of one column have no delimiter between cells at all, so any comma, tab,
    // semicolon or pipe in their files is part of a value. Their empty cells must come back as
    // rows and not be dropped as blank lines.
    const struct {
        std::vector<SheetColumnSchema> columns;
        std::vector<std::vector<std::string>> rows;
    } sheets[] = {
        {columnsOf({{"ad", SheetColumnType::text}, {"adres", SheetColumnType::text}}), addresses},
        {columnsOf({{"ad", SheetColumnType::text}, {"adres", SheetColumnType::text}, {"not", SheetColumnType::text}}),
         letters},
        {columnsOf({{"not", SheetColumnType::text}}), {{"a"}, {""}, {"b\tc"}, {"x;y|z"}, {""}}},
        {columnsOf({{"tutar", SheetColumnType::decimal}}), {{"1,5"}, {""}, {"-2,25"}, {"1.234,50"}}},
    };
    for (const auto& sheet : sheets)
        for (const SheetExportFormat format :
             {SheetExportFormat::csvComma, SheetExportFormat::csvSemicolon, SheetExportFormat::tsv})
            for (const std::size_t partBytes : {std::size_t{0}, std::size_t{64}}) {
                SCOPED_TRACE(std::string(rawValue(format)) + ", " + sheet.columns[0].name + ", parts of " +
                             std::to_string(partBytes));
                test::TemporaryFolder folder;
                const auto path = folder / ("out." + std::string(fileExtension(format)));
                SheetExportEngine::exportSheet(sheet.columns, rowsOf(sheet.rows), format, path, SheetEncodingKind::utf8,
                                               true, "");
                // Zero stands for the reader's default part size. With parts of 64 bytes, an
                // address from the letters sheet cannot fit in one part, as it has at least 66
                // bytes before quoting, so quoted values have to be carried from one part to the
                // next. No delimiter is passed in either case.
                const LoadedSheetPayload payload =
                    (partBytes ? TabularFileReader(partBytes) : TabularFileReader()).readFile(path);
                // Has to stop the test when the counts differ, because the loop after it indexes
                // both lists with the same number.
                ASSERT_EQ(payload.columns.size(), sheet.columns.size());
                for (std::size_t j = 0; j < sheet.columns.size(); ++j)
                    EXPECT_EQ(payload.columns[j].name, sheet.columns[j].name);
                EXPECT_EQ(payload.rows.toVectors(), sheet.rows);
            }
}

// The names in the folder other than the given ones.
std::vector<std::string> otherFiles(const std::filesystem::path& folder, const std::vector<std::string>& known) {
    // The order follows the directory listing, which is unspecified. Callers rely on nothing but
    // whether the list is empty.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

// Makes rows of two cells to go with twoColumns. The fixed part of the text is 60 bytes, so 100000
// rows come to more than 6 million bytes, and the size limits used further down can be judged from
// that.
SheetRows manyRows(std::size_t count) {
    SheetRowsBuilder builder(2);
    for (std::size_t i = 0; i < count; ++i) {
        builder.appendCell(std::to_string(i));
        builder.appendCell("a row of text long enough to make the database grow quickly " + std::to_string(i));
        builder.endRow();
    }
    return builder.finish();
}

// Fits the rows of both manyRows and turkishRows, which have a number first and a text second.
const auto twoColumns = columnsOf({{"n", SheetColumnType::integer}, {"t", SheetColumnType::text}});

// Every format through a link, over a private file: the link stays, its target is replaced and stays private.
TEST(SheetExportFileTests, ExportsKeepTheFilesModeAndReplaceALinksTarget) {
    test::TemporaryFolder folder;
    for (const auto format : allCases<SheetExportFormat>()) {
        const auto target = folder / "target";
        test::writeFile(target, "old");
        ::chmod(target.c_str(), 0600);
        // Removes the link itself and not the file it points to. In the first round there is no
        // link yet, which is no error for this call.
        std::filesystem::remove(folder / "link");
        // The link holds a relative name, which is resolved from the link's own folder and not
        // from the working directory of the test.
        std::filesystem::create_symlink("target", folder / "link");
        SheetExportEngine::exportSheet(typedColumns, typedRows, format, folder / "link", SheetEncodingKind::utf8, true,
                                       "t");
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "link")) << rawValue(format);
        EXPECT_NE(test::readFile(target), "old") << rawValue(format);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // A newly created file would take its mode from the process's umask, so 0600 has to be
        // carried over from the file being replaced. Otherwise a private file could become
        // readable to others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << rawValue(format);
        EXPECT_EQ(otherFiles(folder.path(), {"target", "link"}), std::vector<std::string>{}) << rawValue(format);
    }
}

// Rows of Turkish text several megabytes long, so a file export is written in many pieces; `odd` puts a
// character that no Turkish code page holds in one row near the end.
SheetRows turkishRows(std::size_t count, bool odd = false) {
    SheetRowsBuilder builder(2);
    for (std::size_t i = 0; i < count; ++i) {
        builder.appendCell(std::to_string(i));
        // With 100000 rows the odd one is row 99993, late enough that much of the file has been
        // produced by then. Below 7 rows the unsigned subtraction wraps round to a huge number and
        // no row is odd.
        builder.appendCell(odd && i == count - 7 ? "北京" : "Şükrü \"İnce\", Ağaç; line\n" + std::to_string(i));
        builder.endRow();
    }
    return builder.finish();
}

// A file written piece by piece holds exactly the text rendered whole, in every text format and encoding; a
// code page that cannot hold one late character gives a file in UTF-8 throughout.
TEST(SheetExportFileTests, TextExportsWrittenInPiecesEqualTheirWholeText) {
    test::TemporaryFolder folder;
    const auto path = folder / "out";
    const SheetRows rows = turkishRows(100000);
    const SheetRows odd = turkishRows(100000, true);
    // All cases write to the same path, so each export also replaces the file of the one before
    // it.
    const auto exported = [&](SheetExportFormat format, SheetEncodingKind encoding, const SheetRows& sheet) {
        SheetExportEngine::exportSheet(twoColumns, sheet, format, path, encoding, true, "t");
        return test::readFile(path);
    };
    // The sheet is held by reference, which avoids copying 100000 rows per case. Both sheets are
    // declared before the loop and outlive it.
    struct DelimitedCase {
        SheetExportFormat format;
        SheetDelimiterKind delimiter;
        SheetEncodingKind encoding;
        const SheetRows& rows;
    };
    for (const DelimitedCase& item :
         {DelimitedCase{SheetExportFormat::csvComma, SheetDelimiterKind::comma, SheetEncodingKind::utf8, rows},
          DelimitedCase{SheetExportFormat::csvSemicolon, SheetDelimiterKind::semicolon, SheetEncodingKind::utf8BOM,
                        rows},
          DelimitedCase{SheetExportFormat::tsv, SheetDelimiterKind::tab, SheetEncodingKind::windows1254, rows},
          DelimitedCase{SheetExportFormat::csvComma, SheetDelimiterKind::comma, SheetEncodingKind::utf16BE, rows},
          DelimitedCase{SheetExportFormat::csvComma, SheetDelimiterKind::comma, SheetEncodingKind::isoLatin5, odd}}) {
        // The reference text is rendered and encoded in memory in one go. For the last case
        // encodeText itself has to fall back to UTF-8, and the file has to agree with it.
        const std::string whole = SheetExportEngine::encodeText(
            SheetExportEngine::renderDelimited(twoColumns, item.rows, item.delimiter, true), item.encoding);
        // Guards the test's own premise: below 3 MiB the file might be written in too few pieces
        // to show anything.
        ASSERT_GT(whole.size(), std::size_t{3} << 20);
        // Compared with == inside EXPECT_TRUE, so a mismatch does not print megabytes of text.
        EXPECT_TRUE(exported(item.format, item.encoding, item.rows) == whole)
            << rawValue(item.format) << " " << rawValue(item.encoding);
    }
    // The literal is UTF-8, and ISO Latin-5 would store its Turkish letters as single bytes.
    // Finding it shows that the rows before the unencodable one are in UTF-8 too.
    EXPECT_NE(exported(SheetExportFormat::csvComma, SheetEncodingKind::isoLatin5, odd).find("Şükrü"),
              std::string::npos);
    EXPECT_TRUE(exported(SheetExportFormat::json, SheetEncodingKind::utf8, rows) ==
                SheetExportEngine::renderJSON(twoColumns, rows));
    EXPECT_TRUE(exported(SheetExportFormat::jsonl, SheetEncodingKind::utf8, rows) ==
                SheetExportEngine::renderJSONL(twoColumns, rows));
    EXPECT_TRUE(exported(SheetExportFormat::markdown, SheetEncodingKind::utf8, rows) ==
                SheetExportEngine::renderMarkdown(twoColumns, rows));
    EXPECT_TRUE(exported(SheetExportFormat::sqlInsert, SheetEncodingKind::utf8, rows) ==
                SheetExportEngine::renderSQLInserts(twoColumns, rows, "t"));
    EXPECT_EQ(otherFiles(folder.path(), {"out"}), std::vector<std::string>{});
}

// Rows named through an order (a sorted, filtered view) are written exactly as their copy in that order would be,
// in every format; an empty order writes a sheet without rows.
TEST(SheetExportFileTests, RowsThroughAnOrderAreWrittenAsTheirCopy) {
    test::TemporaryFolder folder;
    // Takes the last row first and leaves out row 1, so both reordering and filtering are
    // exercised.
    const std::vector<std::uint32_t> order = {3, 0, 2};
    const std::vector<std::uint32_t> none;
    for (const auto format : {SheetExportFormat::csvComma, SheetExportFormat::csvSemicolon, SheetExportFormat::tsv,
                              SheetExportFormat::json, SheetExportFormat::jsonl, SheetExportFormat::markdown,
                              SheetExportFormat::sqlInsert, SheetExportFormat::sqliteDB}) {
        for (const auto& chosen : {order, none}) {
            const auto ordered = folder / ("ordered." + std::string(fileExtension(format)));
            const auto copied = folder / ("copied." + std::string(fileExtension(format)));
            // One export reads the original rows through the order, the other reads a real copy
            // made by selecting. Everything else, including the table name, is the same, so a
            // difference can come only from the order.
            SheetExportEngine::exportSheet(typedColumns, SheetOrderedRows(typedRows, chosen), format, ordered,
                                           SheetEncodingKind::utf8, true, "t");
            SheetExportEngine::exportSheet(typedColumns, typedRows.selecting(chosen), format, copied,
                                           SheetEncodingKind::utf8, true, "t");
            if (format == SheetExportFormat::sqliteDB)
                EXPECT_EQ(TabularFileReader().readFile(ordered).rows.toVectors(),
                          TabularFileReader().readFile(copied).rows.toVectors())
                    << chosen.size();
            else
                EXPECT_EQ(test::readFile(ordered), test::readFile(copied)) << rawValue(format) << " " << chosen.size();
        }
    }
    SheetExportEngine::exportSheet(typedColumns, SheetOrderedRows(typedRows, order), SheetExportFormat::csvComma,
                                   folder / "check.csv", SheetEncodingKind::utf8, false, "t");
    // The first data row of the file must be source row 3, whose last cell is the formula text.
    // Ignoring the order would give "2024-01-15" here. The guard is off, hence no apostrophe.
    EXPECT_EQ(TabularFileReader().readFile(folder / "check.csv").rows.cell(0, 4), "=SUM(A1)");
}

// Rows whose cells are hostile to every text format: quotes, delimiters, line breaks, NUL, pipes, formula-looking
// texts and negative numbers, padding, typed values and not, Turkish letters, and short rows padded with empty
// cells. Rows from `invalidFrom` on also hold invalid UTF-8, which no code page takes.
SheetRows hostileRows(std::size_t count, std::size_t invalidFrom) {
    // Two entries depend on how they are spelled. The NUL text needs its length of 6, as it would
    // otherwise end at the NUL. The euro sign is split from "12" because a hex escape would take
    // the digits in as part of itself.
    const std::string cells[] = {"plain",
                                 "a,b;c\td",
                                 "say \"hi\"",
                                 "line\nbreak",
                                 "cr\rhere",
                                 "crlf\r\n",
                                 std::string("nul\0in", 6),
                                 "pipe|here",
                                 "=SUM(A1)",
                                 "+1",
                                 "-2x",
                                 "@me",
                                 "\tlead",
                                 "-1102.85",
                                 " 42 ",
                                 "3,5",
                                 "yes",
                                 "Evet",
                                 "Şükrü İnce",
                                 "",
                                 "1e308",
                                 "-0",
                                 "'quoted'",
                                 "back\\slash",
                                 "\"",
                                 "\xE2\x82\xAC"
                                 "12"};
    constexpr std::size_t kinds = std::size(cells);
    SheetRowsBuilder builder(6);
    for (std::size_t i = 0; i < count; ++i) {
        // Rows 4, 13, 22 and so on get three cells, and the builder, set to six columns, fills the
        // rest.
        const std::size_t width = i % 9 == 4 ? 3 : 6;
        for (std::size_t j = 0; j < width; ++j) {
            // Steps through the 26 kinds by row and column, and i / 13 shifts the pattern so that
            // it does not simply repeat. Row 20, column 2 gives 140 + 10 + 1 = 151, and 151 % 26 =
            // 21, which is "-0".
            std::string cell = cells[(i * 7 + j * 5 + i / 13) % kinds];
            // Puts real integers into the first column of every third row, from -500 upwards. The
            // cast to a signed type comes before the subtraction, since an unsigned one would wrap
            // for rows below 500.
            if (j == 0 && i % 3 == 0) cell = std::to_string(static_cast<long long>(i) - 500);
            // 0xFF never occurs in UTF-8 and 0xC3 is a lead byte with nothing after it. With
            // invalidFrom at 1000 the first such cell is in row 1001. Short rows end before this
            // column and never hold one.
            if (j == 5 && i >= invalidFrom && i % 11 == 0) cell = "bad\xFF\xC3";
            builder.appendCell(cell);
        }
        builder.endRow();
    }
    return builder.finish();
}

// The pipeline that formats batches of rows side by side writes the bytes of one pass, in every text format and
// encoding, over every row and through an order (the bytes of its rows gathered into a sheet of their own), with
// and without the formula guard; a code page that fails partway through gives the file of one pass in UTF-8.
TEST(SheetExportFileTests, ThePipelineWritesTheBytesOfOnePass) {
    test::TemporaryFolder folder;
    // Seven columns are declared for rows of six cells, so the last one must be written as empty
    // throughout. One name contains quotes, which puts the escaping of headers to the test as
    // well.
    const auto columns = columnsOf({{"n", SheetColumnType::integer},
                                    {"amount", SheetColumnType::decimal},
                                    {"flag", SheetColumnType::boolean},
                                    {"when", SheetColumnType::date},
                                    {"text", SheetColumnType::text},
                                    {"more \"text\"", SheetColumnType::text},
                                    {"past the rows", SheetColumnType::text}});
    constexpr std::size_t count = 1500;
    const SheetRows rows = hostileRows(count, 1000);
    std::vector<std::uint32_t> backwards, encodable, shuffled;
    for (std::size_t i = count; i-- > 0;) backwards.push_back(static_cast<std::uint32_t>(i));
    // Gives 999, 997 and so on down to 1. These rows all lie below 1000, where the invalid bytes
    // begin, so this is the view that a code page can hold in full.
    for (std::size_t i = 0; i < 1000; i += 2) encodable.push_back(static_cast<std::uint32_t>(999 - i));
    // 577 shares no factor with 1500, so each row appears exactly once. Row 3 of the view, for
    // example, is 3 * 577 % 1500 = 231.
    for (std::size_t i = 0; i < count; ++i) shuffled.push_back(static_cast<std::uint32_t>(i * 577 % count));
    const std::vector<std::pair<const char*, SheetOrderedRows>> views = {
        {"every row", SheetOrderedRows(rows)},
        {"backwards", SheetOrderedRows(rows, backwards)},
        {"encodable", SheetOrderedRows(rows, encodable)},
        {"shuffled", SheetOrderedRows(rows, shuffled)}};
    // Each view's rows gathered into a sheet of their own, read in storage order.
    const std::vector<SheetRows> gathered = {rows, rows.selecting(backwards), rows.selecting(encodable),
                                             rows.selecting(shuffled)};
    const auto exported = [&](const SheetOrderedRows& view, SheetExportFormat format, SheetEncodingKind encoding,
                              bool guard) {
        const auto path = folder / "out";
        SheetExportEngine::exportSheet(columns, view, format, path, encoding, guard, "t");
        return test::readFile(path);
    };
    for (const auto format : allCases<SheetExportFormat>()) {
        // Databases are left out because the comparison is between the bytes of text output.
        if (format == SheetExportFormat::sqliteDB) continue;
        const bool delimited = format == SheetExportFormat::csvComma || format == SheetExportFormat::csvSemicolon ||
                               format == SheetExportFormat::tsv;
        // The delimited formats are tried with a byte order mark, a code page that can fail
        // partway, and two-byte units. The others are checked in UTF-8 alone.
        const std::vector<SheetEncodingKind> encodings =
            delimited
                ? std::vector{SheetEncodingKind::utf8BOM, SheetEncodingKind::windows1254, SheetEncodingKind::utf16LE}
                : std::vector{SheetEncodingKind::utf8};
        for (std::size_t v = 0; v < views.size(); ++v)
            for (const auto encoding : encodings)
                for (const bool guard : {true, false}) {
                    // The guard is varied for delimited formats only; for the rest, one run per
                    // view and encoding is enough.
                    if (!delimited && !guard) continue;
                    const auto& [name, view] = views[v];
                    std::string onePass;
                    // A batch as large as SIZE_MAX rows takes in the whole sheet, which gives the
                    // single-pass bytes the other runs are measured against. The setting stays in
                    // force until the next call, so it is set anew in each round.
                    SheetExportEngine::splitWorkForTesting(SIZE_MAX);
                    onePass = exported(view, format, encoding, guard);
                    // The gathered list runs parallel to the views, so index v names the same rows
                    // in both. This run is still a single pass and separates faults in following
                    // an order from faults in splitting the work.
                    EXPECT_TRUE(exported(SheetOrderedRows(gathered[v]), format, encoding, guard) == onePass)
                        << rawValue(format) << ", " << name << ", " << rawValue(encoding) << ", guard " << guard
                        << ", gathered";
                    // For a view of all 1500 rows these sizes give 1500, 215 and 3 batches. With 7
                    // the last batch is short, holding 2 rows.
                    for (const std::size_t batchRows : {1, 7, 500}) {
                        SheetExportEngine::splitWorkForTesting(batchRows);
                        EXPECT_TRUE(exported(view, format, encoding, guard) == onePass)
                            << rawValue(format) << ", " << name << ", " << rawValue(encoding) << ", guard " << guard
                            << ", batches of " << batchRows;
                    }
                }
    }
    SheetExportEngine::splitWorkForTesting(SIZE_MAX);
    // The text rendered in memory must not depend on the splitting either, so it is made once in a
    // single pass and once in batches of 3.
    const std::string whole = SheetExportEngine::renderJSONL(columns, rows);
    SheetExportEngine::splitWorkForTesting(3);
    EXPECT_TRUE(SheetExportEngine::renderJSONL(columns, rows) == whole) << "rendered whole";
    SheetExportEngine::splitWorkForTesting(0);
    // These bytes are "Şükrü" in Windows-1254. Equal bytes in the comparisons above could also
    // come from two runs that both fell back to UTF-8, so this shows that the code page was really
    // used for the encodable view.
    EXPECT_NE(exported(views[2].second, SheetExportFormat::csvComma, SheetEncodingKind::windows1254, true)
                  .find("\xDE\xFCkr\xFC"),
              std::string::npos)
        << "in the code page";
    // The full view holds invalid bytes from row 1001 on, so the same request has to end in UTF-8,
    // including the rows that would have fitted the code page.
    EXPECT_NE(
        exported(views[0].second, SheetExportFormat::csvComma, SheetEncodingKind::windows1254, true).find("Şükrü"),
        std::string::npos)
        << "in UTF-8";
}

// A thread paused inside a batch (as the system pauses one on a busy machine) holds no other back: they go on to
// the batches after the ones they made, and the text is still that of one pass.
TEST(SheetExportFileTests, AThreadPausedInABatchHoldsNoOtherBack) {
    // With one thread nobody else could go on while row 0 waits, and the test would just run into
    // its timeout.
    const std::size_t threads = ZuvaParallel::threadCount();
    if (threads < 2) GTEST_SKIP() << "one thread";
    // Eight rows per thread, at one row per batch, leave plenty of batches beyond the first round
    // for the others to take.
    const SheetRows rows = manyRows(8 * threads);
    std::mutex lock;
    std::condition_variable madeMore;
    std::size_t furthest = 0;
    bool othersWentOn = false;
    // The writers it returns all refer to the same lock, condition and counters in the test, which
    // is how the paused one learns of the others' progress.
    const auto makeRowWriter = [&] {
        return [&](std::string& text, std::size_t index, const std::vector<std::string_view>& values) {
            // Waiting releases this lock, so the other writers can get in while row 0 is paused.
            // The lock also covers furthest and othersWentOn.
            std::unique_lock guard(lock);
            if (index == 0) {
                // A guard against waiting for ever where the others stop; they need no time to go on.
                othersWentOn = madeMore.wait_for(guard, std::chrono::seconds(30), [&] { return furthest > threads; });
            } else {
                // If each thread stopped after one batch, the highest index would be threads - 1.
                // With 4 threads the pause ends once row 5 or a later one is written, which needs
                // a thread that went on past its first batch.
                furthest = std::max(furthest, index);
                madeMore.notify_all();
            }
            text.append(values[0]).append(",").append(values[1]).push_back('\n');
        };
    };
    // Built by hand from the row number and not through the export, so it is an independent
    // statement of the right order.
    std::string onePass;
    for (std::size_t i = 0; i < rows.rowCount(); ++i)
        onePass += std::to_string(i) + ",a row of text long enough to make the database grow quickly " +
                   std::to_string(i) + "\n";
    // One row per batch, so pausing at row 0 blocks that batch alone.
    SheetExportEngine::splitWorkForTesting(1);
    SheetExportOutput out;
    std::vector<std::uint32_t> order(rows.rowCount());
    // The order names every row in its place, so the result is the same as without one. The vector
    // has to stay alive while the rows are written, because the span does not own it.
    std::iota(order.begin(), order.end(), 0u);
    const SheetOrderedRows ordered(rows, std::span<const std::uint32_t>(order));
    SheetExportRows::writeRows(2, ordered, out, makeRowWriter);
    SheetExportEngine::splitWorkForTesting(0);
    EXPECT_TRUE(othersWentOn) << "the others stopped at the paused batch";
    EXPECT_TRUE(out.text() == onePass);
}

// A full disk (here a file size limit) stops a text export after its first pieces are written: it fails with
// the reason, and the old file stays as it was with nothing left beside it.
TEST(SheetExportFileTests, ATextExportFailingPartwayLeavesTheOldFileWhole) {
    test::TemporaryFolder folder;
    const auto path = folder / "kept";
    test::writeFile(path, "old");
    for (const auto format : {SheetExportFormat::csvComma, SheetExportFormat::json, SheetExportFormat::jsonl,
                              SheetExportFormat::markdown, SheetExportFormat::sqlInsert}) {
        // A process cannot easily undo a lowered hard limit, so the limit is set in a child. The
        // child reports through its exit code and leaves by _exit, so it neither continues with
        // the test nor runs the destructors of objects it shares with the parent.
        const pid_t child = fork();
        if (child == 0) {
            // 3 MiB is less than half of what the 100000 rows need, so the write fails after a
            // good part is done. SIGXFSZ is ignored because by default it would end the child,
            // whereas an ignored signal lets the write return EFBIG.
            const rlimit limit{3 << 20, 3 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
            try {
                SheetExportEngine::exportSheet(twoColumns, manyRows(100000), format, path, SheetEncodingKind::utf8,
                                               true, "t");
            } catch (const std::system_error& error) {
                _exit(error.code().value() == EFBIG ? 0 : 3);
            } catch (...) {
                _exit(2);
            }
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The exit code has a meaning only if the child ended by itself, so a crash is ruled out
        // first.
        ASSERT_TRUE(WIFEXITED(status)) << rawValue(format);
        EXPECT_EQ(WEXITSTATUS(status), 0) << rawValue(format) << " 1: success, 2: another error, 3: another reason";
        EXPECT_EQ(test::readFile(path), "old") << rawValue(format);
        EXPECT_EQ(otherFiles(folder.path(), {"kept"}), std::vector<std::string>{}) << rawValue(format);
    }
}

// A full disk (here a file size limit) fails the export with its reason; the old file stays as it was.
TEST(SheetExportFileTests, AFailedSQLiteExportLeavesTheOldFileWhole) {
    test::TemporaryFolder folder;
    const auto path = folder / "kept.sqlite";
    // A real database serves as the old file, and its bytes are kept to be compared after the
    // failure.
    SheetExportEngine::exportToSQLite(twoColumns, rowsOf({{"1", "old"}}, 2), "old", path);
    const std::string before = test::readFile(path);

    const pid_t child = fork();
    if (child == 0) {
        // 256 KiB is soon passed, as the text of the 50000 rows alone takes more than 3 million
        // bytes.
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        try {
            SheetExportEngine::exportToSQLite(twoColumns, manyRows(50000), "new", path);
        } catch (const SheetSQLError& error) {
            const std::string message = error.what();
            // Only the start of the message is fixed; the reason in the parentheses is left open.
            _exit(message.starts_with("Failed writing SQLite export (") ? 0 : 3);
        } catch (...) {
            _exit(2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as success, 2: another error, 3: another message";
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(otherFiles(folder.path(), {"kept.sqlite"}), std::vector<std::string>{});
}

// Killed while it writes, the export leaves the old file as it was; the next export clears what it left.
TEST(SheetExportFileTests, AKilledSQLiteExportLeavesTheOldFileWhole) {
    test::TemporaryFolder folder;
    const auto path = folder / "kept.sqlite";
    SheetExportEngine::exportToSQLite(twoColumns, rowsOf({{"1", "old"}}, 2), "old", path);
    const std::string before = test::readFile(path);

    // The rows are made before the fork: the child has none of the pool's threads.
    const SheetRows rows = manyRows(3000000);
    const pid_t child = fork();
    if (child == 0) {
        SheetExportEngine::exportToSQLite(twoColumns, rows, "new", path);
        // Reached only if the export finished before the kill. The parent then sees a normal exit
        // and fails the test, since nothing was interrupted.
        _exit(0);
    }
    // Killed as soon as its database is being written (a child that ended first is not waited for).
    int status = 0;
    bool ended = false;
    // A new name in the folder is the sign that writing has begun. The second condition ends the
    // loop when the child is gone without such a file having been seen.
    while (otherFiles(folder.path(), {"kept.sqlite"}).empty() && !ended) {
        // With WNOHANG the call returns 0 while the child runs and its id once it has ended. That
        // also collects the child, so its id must not be killed or waited for afterwards.
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::yield();
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so that it cannot touch the folder during the
        // checks below.
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the export ended before it was killed";
    EXPECT_EQ(test::readFile(path), before);
    // Beyond having equal bytes, the old file must open as a database and give its one row, with
    // whatever the killed export left still lying beside it.
    EXPECT_EQ(storageClasses(path, "old").size(), 1u);

    SheetExportEngine::exportToSQLite(twoColumns, rowsOf({{"2", "next"}}, 2), "next", path);
    EXPECT_EQ(storageClasses(path, "next").size(), 1u);
    // The file left by the killed export has to be gone now, so repeated interruptions do not fill
    // the folder.
    EXPECT_EQ(otherFiles(folder.path(), {"kept.sqlite"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace zuva
