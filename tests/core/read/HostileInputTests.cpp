// Inputs shaped to make a reader hang, exhaust memory or hand back a broken sheet: each is read in bounded
// time and memory, or refused with a reader error.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/read/MappedFile.h"
#include "core/read/SheetCellBudget.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "core/sql/SheetSQLEngine.h"
#include "support/ReaderTestSupport.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using namespace test;

class HostileInputTests : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, std::string_view contents) {
        const auto path = folder / name;
        writeFile(path, contents);
        return path;
    }

    // The reader error a read throws; fails the test when it reads.
    SheetReaderError readError(const std::filesystem::path& path, const TabularFileReader& reader = {}) {
        try {
            reader.readFile(path);
        } catch (const SheetReaderError& error) {
            return error;
        }
        ADD_FAILURE() << path << " was read";
        return SheetReaderError::emptyFile();
    }

    ScopedHome home;
    ScopedEnvironment language{"LANGUAGE", "en"};
    TemporaryFolder folder;
};

// 100,000 columns of one name: with a search from "_2" for every repeat this takes hours; the names must be
// the same as before.
TEST_F(HostileInputTests, ManyEqualHeadersGetTheirSuffixesInOnePass) {
    constexpr std::size_t width = 100000;
    std::string header = "a";
    for (std::size_t i = 1; i < width; ++i) header += ",a";
    const auto payload = readSheet(write("wide.csv", header + "\n" + std::string(width - 1, ',') + "\n"));
    const Names names = columnNames(payload);
    ASSERT_EQ(names.size(), width);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[1], "a_2");
    EXPECT_EQ(names[width - 1], "a_" + std::to_string(width));
}

TEST_F(HostileInputTests, RepeatedAndSuffixedHeadersKeepTheirNames) {
    struct Case {
        std::vector<std::string_view> headers;
        Names expected;
    };
    const std::vector<Case> cases = {
        {{"a", "a", "a_2"}, {"a", "a_2", "a_2_2"}},
        {{"a_2", "a", "a"}, {"a_2", "a", "a_3"}},
        {{"", "Column_1", "x", " x "}, {"Column_1", "Column_1_2", "x", "x_2"}},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(TabularFileReader::normalizeHeaders(headers, headers.size()), expected) << expected[0];
}

// One record of 200,000 keys: each new key was compared with every earlier new key of its record.
TEST_F(HostileInputTests, ARecordOfManyNewKeysIsReadInOnePass) {
    constexpr int keys = 200000;
    std::string record = "{";
    for (int i = keys; i > 0; --i)
        record += (i == keys ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
    const auto payload = readSheet(write("wide.json", "[" + record + "}]"));
    const Names names = columnNames(payload);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(keys));
    // A record's new keys stand in ascending order.
    EXPECT_EQ(names.front(), "k1");
    EXPECT_EQ(names[1], "k10");
    EXPECT_EQ(cells(payload)[0][0], "1");
}

TEST_F(HostileInputTests, SparseInputThatWouldLayOutTooManyCellsIsRefusedBeforeItIs) {
    // Every record with a key of its own: rows × columns grows with the square of the file.
    constexpr int records = 50000;
    static_assert(std::uint64_t{records} * records > std::uint64_t{1} << 31);
    std::string lines;
    for (int i = 0; i < records; ++i) lines += "{\"k" + std::to_string(i) + "\":1}\n";
    // A first line of 50,000 fields over 50,000 short lines pads every line to the first one's width.
    std::string delimited = std::string(records - 1, ',') + "\n";
    for (int i = 0; i < records; ++i) delimited += "x\n";
    const auto padded = write("padded.csv", delimited);
    // Read in parts, the rest of the text is cut into parts and its line breaks counted in one scan.
    for (const auto& [path, partBytes] : {std::pair{write("sparse.jsonl", lines), std::size_t{0}},
                                          std::pair{padded, std::size_t{0}}, std::pair{padded, std::size_t{4096}}}) {
        const SheetReaderError error = readError(path, TabularFileReader(partBytes));
        EXPECT_EQ(error.code(), SheetReaderErrorCode::tooLarge) << path << ", parts of " << partBytes;
        EXPECT_NE(std::string(error.what()).find("50000 columns"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(std::to_string(SheetCellBudget::maximumCells()) + " cells"),
                  std::string::npos);
    }
}

TEST_F(HostileInputTests, TheCellBudgetErrorSpeaksTurkish) {
    ScopedEnvironment turkish{"LANGUAGE", "tr"};
    ScopedEnvironment turkishLocale{"LC_ALL", "tr_TR.UTF-8"};
    const SheetReaderError error = SheetReaderError::tooLarge(70000, 40000, 1000);
    EXPECT_STREQ(error.what(), "Tablo 70000 satır × 40000 sütun (2800000000 hücre) olurdu; en fazla 1000 hücre "
                               "okunabilir.");
}

TEST_F(HostileInputTests, AStrayLastByteOfUTF16BecomesOneReplacementCharacter) {
    // "a,b\n1,ş\n" in UTF-16 LE with its byte order mark, and one byte more.
    const std::string text("\xFF\xFE"
                           "a\0,\0b\0\n\0"
                           "1\0,\0\x5F\x01\n\0"
                           "\x41",
                           19);
    const auto payload = readSheet(write("odd.csv", text));
    EXPECT_EQ(columnNames(payload), (Names{"a", "b"}));
    EXPECT_EQ(cells(payload), (Rows{{"1", "ş"}, {"\uFFFD", ""}}));
    EXPECT_EQ(payload.metadata.encoding, SheetEncodingKind::utf16LE);
}

// A NUL cuts a name short for SQLite, so the name shown and the name a query uses would differ. (Delimited text
// holding a NUL is refused as binary data.)
TEST_F(HostileInputTests, ANULInAColumnNameIsReplacedSoQueriesSeeTheNameShown) {
    const std::vector<std::filesystem::path> files = {
        write("nul.json", std::string("[{\"a\\u0000b\": 1, \"c\": 2}]")),
    };
    for (const auto& path : files) {
        const auto payload = readSheet(path);
        ASSERT_EQ(columnNames(payload), (Names{"a\uFFFDb", "c"})) << path;
        const auto result =
            SheetSQLEngine().execute("SELECT \"a\uFFFDb\" + c FROM sheet", payload.columns, payload.rows, 10);
        EXPECT_EQ(result.rows.toVectors(), (Rows{{"3"}})) << path;
    }
}

// Bytes that are no text are refused by name, whatever their encoding reads them as; text in any encoding with a
// few control characters is read.
TEST_F(HostileInputTests, BinaryDataIsNotATextTable) {
    std::string randomBytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245 + 12345;
        randomBytes.push_back(static_cast<char>(std::max<std::uint32_t>((state >> 16) & 0xFF, 1)));  // no NUL
    }
    // A NUL past the sample, found before the pages around it are released.
    std::string longText = "a,b\n";
    while (longText.size() < 100000) longText += "1,2\n";
    longText += std::string("3,\0\n", 4);
    while (longText.size() < (std::size_t{9} << 20)) longText += "1,2\n";
    const std::vector<std::pair<std::string, std::string>> binary = {
        {"nul.csv", std::string("a\0b,c\n1,2\n", 10)},
        {"nul-1254.csv", std::string("ad,\xFE"
                                     "ehir\n1,\0\n",
                                     12)},  // Windows-1254 with a NUL
        {"nul-late.csv", longText},
        {"random.csv", randomBytes},
        {"controls.tsv", "a\x01\x02\x03\tb\x1B\n\x7F\x7F\x7F\x7F\t1\n"},
        {"c1.csv", "a,\xC2\x85\xC2\x85\n\xC2\x9F,\xC2\x80\n"},
        {"utf16-nul.csv", std::string("\xFF\xFE"
                                      "a\0,\0\0\0\n\0",
                                      10)},  // a U+0000 in UTF-16
    };
    for (const auto& [name, contents] : binary) {
        const SheetReaderError error = readError(write(name, contents));
        EXPECT_EQ(error.code(), SheetReaderErrorCode::notTextTable) << name;
        EXPECT_EQ(std::string(error.what()), name + " is not a text table: it holds binary data.");
    }
    const std::vector<std::pair<std::string, Rows>> text = {
        {std::string("\xFF\xFE"
                     "a\0,\0b\0\n\0"
                     "1\0,\0\x5F\x01\n\0",
                     18),
         Rows{{"1", "ş"}}},  // UTF-16 LE
        {std::string("\xFE\xFF\0a\0,\0b\0\n\0"
                     "1\0,\x01\x5F\0\n",
                     18),
         Rows{{"1", "ş"}}},  // UTF-16 BE
        {"a,b\n1,first line\x0Bsecond line\n2,\x1B[1mbold\n",
         Rows{{"1", "first line\x0Bsecond line"}, {"2", "\x1B[1mbold"}}},
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto payload = readSheet(write("text" + std::to_string(i) + ".csv", text[i].first));
        EXPECT_EQ(cells(payload), text[i].second) << i;
    }
}

TEST_F(HostileInputTests, BlankTextHasNoRows) {
    for (const char* contents : {" ", "  \n \t \r\n", "\xC2\xA0\n\xE2\x80\x83", "\xEF\xBB\xBF \n"}) {
        EXPECT_EQ(readError(write("blank.csv", contents)).code(), SheetReaderErrorCode::emptyFile) << contents;
    }
}

TEST_F(HostileInputTests, TheBinaryDataErrorSpeaksTurkish) {
    ScopedEnvironment turkish{"LANGUAGE", "tr"};
    ScopedEnvironment turkishLocale{"LC_ALL", "tr_TR.UTF-8"};
    EXPECT_STREQ(readError(write("x.csv", std::string("a\0", 2))).what(),
                 "x.csv bir metin tablosu değil: ikili veri içeriyor.");
}

// A file another program truncates while it is read: the pages past its new end read as zeros, not as a fault that
// stops the process, and the read fails as a file that could not be read.
TEST_F(HostileInputTests, AFileThatShrinksWhileItIsReadFailsTheRead) {
    std::string text;
    for (int i = 0; text.size() < (std::size_t{4} << 20); ++i) text += "{\"id\": " + std::to_string(i) + "}\n";
    {
        const auto path = write("mapped.txt", text);
        const MappedFile file(path, MappedFile::Pages::asRead);
        const MappedFile other(write("other.txt", text));
        std::filesystem::resize_file(path, 0);
        std::size_t nonZero = 0;
        for (const char c : file.bytes()) nonZero += c != 0;
        EXPECT_EQ(nonZero, 0u);
        EXPECT_TRUE(file.shrank());
        EXPECT_FALSE(other.shrank());
    }
    std::string csv = "id,name\n";
    for (int i = 0; csv.size() < (std::size_t{4} << 20); ++i)
        csv += std::to_string(i) + ",name " + std::to_string(i) + "\n";
    std::string array = "[";
    for (int i = 0; array.size() < (std::size_t{4} << 20); ++i)
        array += (i == 0 ? "" : ",") + std::string("{\"id\": ") + std::to_string(i) + "}";
    array += "]";
    const std::pair<const char*, const std::string&> files[] = {
        {"rows.csv", csv}, {"rows.jsonl", text}, {"rows.json", array}};
    for (const auto& [name, contents] : files) {
        SCOPED_TRACE(name);
        const auto path = write(name, contents);
        std::once_flag first;
        SheetReadProgress progress;
        progress.onEachLookForTesting([&] { std::call_once(first, [&] { std::filesystem::resize_file(path, 100); }); });
        try {
            TabularFileReader().readFile(path, std::nullopt, std::nullopt, std::nullopt, &progress);
            ADD_FAILURE() << "read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::unreadableFile);
            EXPECT_NE(std::string(error.what()).find("couldn’t be read"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace zuva
