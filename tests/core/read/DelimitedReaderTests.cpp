#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using Table = std::vector<std::vector<std::string>>;

class DelimitedReaderTests : public ::testing::Test {
protected:
    LoadedSheetPayload read(const std::string& name, std::string_view bytes,
                            std::optional<SheetEncodingKind> encoding = std::nullopt,
                            std::optional<SheetDelimiterKind> delimiter = std::nullopt) {
        const auto path = folder / name;
        test::writeFile(path, bytes);
        return TabularFileReader().readFile(path, encoding, delimiter);
    }

    static std::vector<std::string> names(const LoadedSheetPayload& payload) {
        std::vector<std::string> result;
        for (const auto& column : payload.columns) result.push_back(column.name);
        return result;
    }

    test::TemporaryFolder folder;
};

TEST_F(DelimitedReaderTests, ReadsHeadersRowsTypesAndMetadata) {
    const std::string content = "id;name;price;active\n1;Ali;3,5;evet\n2;Ayşe;4,25;hayır\n";
    const LoadedSheetPayload payload = read("people.csv", content);
    EXPECT_EQ(names(payload), (std::vector<std::string>{"id", "name", "price", "active"}));
    const std::vector<SheetColumnType> types = {SheetColumnType::integer, SheetColumnType::text,
                                                SheetColumnType::decimal, SheetColumnType::boolean};
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(payload.columns[i].inferredType, types[i]);
        EXPECT_EQ(payload.columns[i].id, i);
    }
    EXPECT_EQ(payload.rows.toVectors(), (Table{{"1", "Ali", "3,5", "evet"}, {"2", "Ayşe", "4,25", "hayır"}}));
    const auto& metadata = payload.metadata;
    EXPECT_EQ(metadata.title, "people.csv");
    EXPECT_EQ(metadata.sourceURL, folder / "people.csv");
    EXPECT_EQ(metadata.format, SheetFormatKind::csv);
    EXPECT_EQ(metadata.encoding, SheetEncodingKind::utf8);
    EXPECT_EQ(metadata.delimiter, SheetDelimiterKind::semicolon);
    EXPECT_EQ(metadata.fileSizeBytes, static_cast<std::int64_t>(content.size()));
    EXPECT_GE(metadata.loadDurationMs, 0.0);
    EXPECT_TRUE(metadata.availableSheetNames.empty());
    EXPECT_FALSE(metadata.activeSheetName.has_value());
    EXPECT_FALSE(metadata.isDirty);
}

TEST_F(DelimitedReaderTests, FormatFollowsTheDelimiterUsed) {
    EXPECT_EQ(read("a.tsv", "a,b\n1,2\n", std::nullopt, SheetDelimiterKind::comma).metadata.format,
              SheetFormatKind::csv);
    EXPECT_EQ(read("b.csv", "a\tb\n1\t2\n").metadata.format, SheetFormatKind::tsv);
    const auto tab = read("c.tab", "a,b\tc\n");
    EXPECT_EQ(tab.metadata.delimiter, SheetDelimiterKind::tab);
    EXPECT_EQ(names(tab), (std::vector<std::string>{"a,b", "c"}));
    EXPECT_EQ(read("d.txt", "a|b\n").metadata.format, SheetFormatKind::csv);
}

TEST_F(DelimitedReaderTests, ByteOrderMarksNeverStickToTheFirstHeader) {
    const auto utf8 = read("bom.csv", "\xEF\xBB\xBFname,n\nx,1\n");
    EXPECT_EQ(utf8.metadata.encoding, SheetEncodingKind::utf8BOM);
    EXPECT_EQ(utf8.columns[0].name, "name");
    EXPECT_EQ(read("bom8.csv", "\xEF\xBB\xBFname,n\n", SheetEncodingKind::utf8).columns[0].name, "name");

    std::string le = "\xFF\xFE";
    const std::u16string text = u"ad,şehir\nAli,İzmir\n";
    std::string be = "\xFE\xFF";
    for (const char16_t unit : text) {
        le.push_back(static_cast<char>(unit & 0xFF));
        le.push_back(static_cast<char>(unit >> 8));
        be.push_back(static_cast<char>(unit >> 8));
        be.push_back(static_cast<char>(unit & 0xFF));
    }
    for (const auto& [bytes, encoding] :
         {std::pair{le, SheetEncodingKind::utf16LE}, std::pair{be, SheetEncodingKind::utf16BE}}) {
        const auto payload = read("utf16.csv", bytes);
        EXPECT_EQ(payload.metadata.encoding, encoding);
        EXPECT_EQ(names(payload), (std::vector<std::string>{"ad", "şehir"}));
        EXPECT_EQ(payload.rows.toVectors(), (Table{{"Ali", "İzmir"}}));
    }
}

TEST_F(DelimitedReaderTests, TurkishCodePageAndOverrides) {
    const std::string bytes = "ad;\xFE"
                              "ehir\n\xDD"
                              "pek;\xDD"
                              "zmir\n";
    const auto detected = read("tr.csv", bytes);
    EXPECT_EQ(detected.metadata.encoding, SheetEncodingKind::windows1254);
    EXPECT_EQ(names(detected), (std::vector<std::string>{"ad", "şehir"}));
    EXPECT_EQ(detected.rows.toVectors(), (Table{{"İpek", "İzmir"}}));
    const auto latin5 = read("tr.csv", bytes, SheetEncodingKind::isoLatin5, SheetDelimiterKind::comma);
    EXPECT_EQ(latin5.metadata.encoding, SheetEncodingKind::isoLatin5);
    EXPECT_EQ(latin5.metadata.delimiter, SheetDelimiterKind::comma);
    EXPECT_EQ(names(latin5), (std::vector<std::string>{"ad;şehir"}));
}

TEST_F(DelimitedReaderTests, LargeTurkishUTF8FileCutByTheSampleIsNotGarbled) {
    std::string content = "ad,şehir\n";
    while (content.size() < 70000) content += "Çağrı Öztürk,İğneada\n";
    const auto payload = read("big.csv", content);
    EXPECT_EQ(payload.metadata.encoding, SheetEncodingKind::utf8);
    EXPECT_EQ(payload.rows.cell(payload.rows.rowCount() - 1, 1), "İğneada");
}

TEST_F(DelimitedReaderTests, ColumnCountFromTheFirstTwoHundredRecords) {
    std::string content = "id,name\n1,Ann,extra\n";
    for (int i = 0; i < 400; ++i) content += std::to_string(i) + "\n";
    content += "a,b,c,d,e\n";
    const auto payload = read("ragged.csv", content);
    EXPECT_EQ(names(payload), (std::vector<std::string>{"id", "name", "Column_3"}));
    EXPECT_EQ(payload.rows.row(0).strings(), (std::vector<std::string>{"1", "Ann", "extra"}));
    EXPECT_EQ(payload.rows.row(1).strings(), (std::vector<std::string>{"0", "", ""}));
    EXPECT_EQ(payload.rows.row(payload.rows.rowCount() - 1).strings(), (std::vector<std::string>{"a", "b", "c"}));

    // A wide record just past the scan is cut; one just inside widens the sheet.
    std::string edge = "a\n";
    for (int i = 1; i < 199; ++i) edge += "x\n";
    EXPECT_EQ(read("e1.csv", edge + "1,2\n").columns.size(), 2u);
    EXPECT_EQ(read("e2.csv", edge + "x\n1,2\n").columns.size(), 1u);
}

TEST_F(DelimitedReaderTests, HeaderOnlyAndEmptyFiles) {
    const auto headerOnly = read("h.csv", "a,b\n");
    EXPECT_EQ(names(headerOnly), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(headerOnly.rows.empty());
    EXPECT_EQ(headerOnly.rows.columnCount(), 2u);
    EXPECT_EQ(headerOnly.columns[0].inferredType, SheetColumnType::text);
    for (const char* content : {"", "\n\n\r\n"}) {
        try {
            read("empty.csv", content);
            ADD_FAILURE() << "no error";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::emptyFile);
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
}

TEST_F(DelimitedReaderTests, UnreadablePathsThrowTheUnreadableFileError) {
    std::filesystem::create_directory(folder / "dir.csv");
    for (const char* name : {"missing.csv", "dir.csv"}) {
        try {
            TabularFileReader().readFile(folder / name);
            ADD_FAILURE() << name << " was read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::unreadableFile) << name;
        }
    }
}

TEST_F(DelimitedReaderTests, InvalidUTF8AfterTheSampleBecomesOneReplacement) {
    std::string content = "a\n";
    while (content.size() < 70000) content += "xyz\n";
    content += "b\xFF"
               "c\n";
    const auto payload = read("bad.csv", content);
    EXPECT_EQ(payload.metadata.encoding, SheetEncodingKind::utf8);
    EXPECT_EQ(payload.rows.cell(payload.rows.rowCount() - 1, 0), "b\uFFFD"
                                                                 "c");
}

}  // namespace
}  // namespace zuva
