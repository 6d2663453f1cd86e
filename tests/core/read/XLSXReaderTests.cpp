/*
 * Each reader test describes a workbook as a map from member name to contents, has the fixture
 * pack it into a real ZIP file in a temporary folder, and passes the path to readSheet. What comes
 * back is compared as column names, cell texts and sheet metadata, or as the code and text of a
 * SheetReaderError. The size limit test goes one level lower and drives XLSXPartStream with an
 * XLSXWorksheetParser, and the cell reference test calls a static function and needs no archive.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/read/SheetReaderError.h"
#include "core/read/XLSXPartStream.h"
#include "core/read/XLSXWorksheetParser.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using namespace test;
using Members = std::map<std::string, std::string>;

// Numbers the sheets from 1 in list order and gives them no relationship id, so a reader can place
// them only by position: {"Data", "Notes"} stands for sheet1.xml and sheet2.xml. Names go in
// unescaped, so one holding a quote or an ampersand would break the XML.
std::string workbookXML(const Names& sheets) {
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets>)";
    for (std::size_t i = 0; i < sheets.size(); ++i)
        xml += "<sheet name=\"" + sheets[i] + "\" sheetId=\"" + std::to_string(i + 1) + "\"/>";
    return xml + "</sheets></workbook>";
}

// The rows are inserted as they are, which lets tests pass blanks or damaged bytes. The text
// before them holds no line break, and the line number expected in MalformedXMLFailsTheRead counts
// on that.
std::string worksheetXML(const std::string& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

class XLSXReaderTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test's body from running, so a machine without these
    // programs reports skipped tests, not failed ones.
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/zip") || !std::filesystem::exists("/usr/bin/unzip"))
            GTEST_SKIP() << "zip and unzip are needed";
    }

    // A ZIP container holding the given members, made with the system's zip program.
    std::filesystem::path workbook(const std::string& name, const Members& members) {
        // The loose members get a folder named after their archive, so several workbooks made in
        // one test do not mix their parts.
        const auto parts = folder / (name + ".parts");
        for (const auto& [member, contents] : members) test::writeFile(parts / member, contents);
        const auto path = folder / name;
        // zip runs inside the parts folder and packs ".", which makes member names relative, as in
        // xl/workbook.xml. Packing from elsewhere would put folder names in front and the members
        // would not be found. An existing archive is updated, not replaced, so a test should use
        // each name once.
        const auto result = ZuvaProcessRunner::run("/usr/bin/zip", {"-q", "-X", "-r", path.string(), "."}, parts);
        // An ASSERT macro cannot be used in a function that returns a value, so after a failed zip
        // the test goes on and also reports the read that follows.
        EXPECT_EQ(result.exitCode, 0) << result.stderrString();
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so file names need to be unique only
    // within one test.
    test::TemporaryFolder folder;
};

// The shared strings are numbered 0 to 4 in file order. Rich text runs are joined ("Ri" and "ch &
// more" give "Rich & more") while phonetic runs in rPh are left out. Index 17 lies past the list,
// so the cell keeps its raw text "17". A formula cell yields its stored value, and 45306 stays a
// number although its cell has a style.
TEST_F(XLSXReaderTest, CellKindsBecomeTheirStoredOrTranslatedText) {
    const auto path = workbook(
        "kinds.xlsx",
        {
            {"xl/workbook.xml", workbookXML({"Data"})},
            {"xl/sharedStrings.xml",
             R"(<sst><si><t>Name</t></si><si><t>Kind</t></si><si><r><t>Ri</t></r><r><t>ch &amp; more</t></r></si>)"
             R"(<si><t>Çiğdem</t><rPh><t>hint</t></rPh></si>)"
             R"(<si><r><t>大</t></r><r><t>阪</t></r><rPh sb="0" eb="2"><t>オオサカ</t></rPh><phoneticPr fontId="1"/></si></sst>)"},
            {"xl/worksheets/sheet1.xml",
             worksheetXML(
                 R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                 R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="b"><v>1</v></c><c r="C2" t="b"><v>0</v></c>)"
                 R"(<c r="D2"><f>1+1</f><v>2</v></c></row>)"
                 R"(<row r="3"><c r="A3" t="s"><v>3</v></c><c r="B3" t="e"><v>#DIV/0!</v></c><c r="C3" s="1"><v>45306</v></c>)"
                 R"(<c r="D3" t="inlineStr"><is><r><t>first</t></r><r><t>last</t></r></is></c></row>)"
                 R"(<row r="5"><c r="A5" t="s"><v>17</v></c><c r="B5"/><c r="D5" t="inlineStr"><is><t>solo</t></is></c></row>)"
                 R"(<row r="6"><c r="A6" t="inlineStr"><is><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh></is></c>)"
                 R"(<c r="B6" t="s"><v>4</v></c></row>)")},
        });
    const auto payload = readSheet(path);
    EXPECT_EQ(columnNames(payload), (Names{"Name", "Kind", "Column_3", "Column_4"}));
    // Row 4 is absent from the XML and leaves no blank row behind, so the sheet's rows 2, 3, 5 and
    // 6 become four data rows.
    EXPECT_EQ(cells(payload), (Rows{{"Rich & more", "true", "false", "2"},
                                    {"Çiğdem", "#DIV/0!", "45306", "firstlast"},
                                    {"17", "", "", "solo"},
                                    {"東京", "大阪", "", ""}}));
    EXPECT_EQ(payload.metadata.format, SheetFormatKind::xlsx);
    EXPECT_EQ(payload.metadata.availableSheetNames, (Names{"Data"}));
    EXPECT_EQ(payload.metadata.activeSheetName, "Data");
}

// Characters XML cannot hold are written "_xHHHH_" in a string's text, and an underscore before such text "_x005F_".
TEST_F(XLSXReaderTest, EscapedCharactersInStringsAreDecoded) {
    // In "_x005F_x0041_" only the first escape is decoded, to an underscore, and the result is not
    // scanned again. D83D and DE00 form a surrogate pair and become one character, U+1F600. A lone
    // D800 and the two-digit "_x12_" stay as written, and so does the escape in the last cell,
    // which is a plain value and not a string.
    const auto path = workbook(
        "escapes.xlsx",
        {
            {"xl/workbook.xml", workbookXML({"Data"})},
            {"xl/sharedStrings.xml",
             R"(<sst><si><t>note</t></si><si><t>one_x000D_two _x005F_x0041_ _xD83D__xDE00_ _xD800_ _x12_</t></si></sst>)"},
            {"xl/worksheets/sheet1.xml",
             worksheetXML(
                 R"(<row><c t="s"><v>0</v></c></row><row><c t="s"><v>1</v></c></row>)"
                 R"(<row><c t="inlineStr"><is><t>tab_x0009_end</t></is></c></row><row><c><v>_x0031_</v></c></row>)")},
        });
    const auto payload = readSheet(path);
    EXPECT_EQ(cells(payload), (Rows{{"one\rtwo _x0041_ \U0001F600 _xD800_ _x12_"}, {"tab\tend"}, {"_x0031_"}}));
}

// A cell without a reference takes the column after the one before it, so the cell following C9
// lands in D. The second C9 then overwrites 3 with 5. Only the letters matter: C9 stands in the
// fourth row element and stays in that row. D2 widens the table to four columns, and the row
// without cells is dropped. XFE is one column past XFD, the last allowed.
TEST_F(XLSXReaderTest, CellsFindTheirColumns) {
    const auto path = workbook(
        "layout.xlsx",
        {
            {"xl/workbook.xml", workbookXML({"Sheet"})},
            {"xl/worksheets/sheet1.xml",
             worksheetXML(
                 R"(<row><c><v>a</v></c><c><v>b</v></c><c><v>c</v></c></row>)"
                 R"(<row><c r="B2"><v>1</v></c><c r="D2"><v>2</v></c></row>)"
                 R"(<row></row>)"
                 R"(<row><c r="C9"><v>3</v></c><c><v>4</v></c><c r="C9"><v>5</v></c></row>)"
                 // Far past the last column of the format: skipped, the row stays narrow.
                 R"(<row><c r="A10"><v>6</v></c><c r="XFE10"><v>x</v></c><c r="ZZZZZZZZZZZZZZZZZZZZ10"><v>y</v></c></row>)")},
        });
    const auto payload = readSheet(path);
    EXPECT_EQ(columnNames(payload), (Names{"a", "b", "c", "Column_4"}));
    EXPECT_EQ(cells(payload), (Rows{{"", "1", "", "2"}, {"", "", "5", "4"}, {"6", "", "", ""}}));
}

TEST_F(XLSXReaderTest, SheetOverrideChoosesTheMemberByPosition) {
    const auto path = workbook(
        "two.xlsx",
        {
            {"xl/workbook.xml", workbookXML({"Data", "Notes"})},
            {"xl/worksheets/sheet1.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>data</t></is></c></row>)")},
            {"xl/worksheets/sheet2.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>notes</t></is></c></row>)")},
        });
    struct Case {
        std::optional<std::string> override;
        std::string active;
    };
    // "notes" differs from "Notes" only in case and still does not match; an unknown name falls
    // back to the first sheet without an error. Each part has just a header cell, so the column
    // name tells which part was read.
    for (const Case& c : {Case{std::nullopt, "Data"}, Case{"Notes", "Notes"}, Case{"notes", "Data"}}) {
        const auto payload = readSheet(path, c.override);
        EXPECT_EQ(payload.metadata.availableSheetNames, (Names{"Data", "Notes"}));
        EXPECT_EQ(payload.metadata.activeSheetName, c.active);
        EXPECT_EQ(columnNames(payload), (Names{c.active == "Data" ? "data" : "notes"}));
        EXPECT_TRUE(payload.rows.empty());
    }
}

// A sheet's part is the one its relationship names: sheets moved or deleted in a spreadsheet program keep their
// parts' names, so "Notes" listed first may live in sheet2.xml.
TEST_F(XLSXReaderTest, SheetsFindTheirPartsThroughTheRelationships) {
    // The second target starts at the archive's root and has a ".." step, and must resolve to
    // xl/worksheets/sheet2.xml. The third holds a wildcard that would match several members, and
    // the fourth climbs out of the archive.
    const std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="worksheet" Target="/xl/worksheets/../worksheets/sheet2.xml"/>)"
        R"(<Relationship Id="rId3" Type="worksheet" Target="worksheets/sheet*.xml"/>)"
        R"(<Relationship Id="rId4" Type="worksheet" Target="../../../etc/passwd"/></Relationships>)";
    const auto path = workbook(
        "moved.xlsx",
        {
            {"xl/workbook.xml",
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
             R"( xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
             R"(<sheet name="Notes" sheetId="2" rel:id="rId2"/><sheet name="Data" sheetId="1" rel:id="rId1"/>)"
             R"(<sheet name="Starred" sheetId="3" rel:id="rId3"/><sheet name="Outside" sheetId="4" rel:id="rId4"/>)"
             R"(<sheet name="Unlisted" sheetId="5" rel:id="rId9"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels", relationships},
            {"xl/worksheets/sheet1.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>data</t></is></c></row>)")},
            {"xl/worksheets/sheet2.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>notes</t></is></c></row>)")},
            {"xl/worksheets/sheet3.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>third</t></is></c></row>)")},
            {"xl/worksheets/sheet4.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>fourth</t></is></c></row>)")},
            {"xl/worksheets/sheet5.xml", worksheetXML(R"(<row><c t="inlineStr"><is><t>fifth</t></is></c></row>)")},
        });
    // A target that names no single member of the archive, and a sheet without a relationship, go by their place.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "notes"}, {"Data", "data"}, {"Starred", "third"}, {"Outside", "fourth"}, {"Unlisted", "fifth"}};
    // Without an override the first listed sheet, Notes, is read from sheet2.xml; going by
    // position would have given "data". Starred is third in the list and so falls back to
    // sheet3.xml, and rId9 has no entry, which sends Unlisted to sheet5.xml.
    for (const auto& [override, header] : cases) {
        const auto payload = readSheet(path, override);
        EXPECT_EQ(columnNames(payload), (Names{header})) << override.value_or("(none)");
    }
}

TEST_F(XLSXReaderTest, WildcardsInTheFileNameSelectNoOtherFile) {
    const auto sheet = [](const std::string& text) {
        return Members{{"xl/worksheets/sheet1.xml",
                        worksheetXML(R"(<row><c t="inlineStr"><is><t>)" + text + "</t></is></c></row>")}};
    };
    // These decoys are what the names below would also match if taken as patterns: "a[1].xlsx"
    // matches a1.xlsx, and "b*.xlsx" matches b.xlsx.
    workbook("a1.xlsx", sheet("other"));
    workbook("b.xlsx", sheet("other"));
    for (const std::string name : {"a[1].xlsx", "b*.xlsx", "b?.xlsx"}) {
        const auto path = workbook(name, sheet("chosen"));
        EXPECT_EQ(columnNames(readSheet(path)), (Names{"chosen"})) << name;
    }
}

TEST_F(XLSXReaderTest, NotAZipContainerCannotBeExtracted) {
    const auto path = folder / "fake.xlsx";
    test::writeFile(path, "plain text, not a workbook");
    try {
        // The error names the first worksheet although the sheet list cannot be read either: a
        // missing workbook.xml is tolerated, and the default part is tried. Other tests here use
        // archives without that member for the same reason.
        readSheet(path);
        ADD_FAILURE() << "read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::xlsxParseFailed);
        EXPECT_STREQ(error.what(), "Could not extract xl/worksheets/sheet1.xml from fake.xlsx.");
    }
}

// Parts written with a prefix for the spreadsheet namespace (as some generators write them) read as any other;
// elements of another namespace are not taken for cells.
TEST_F(XLSXReaderTest, PartsWithANamespacePrefixRead) {
    // Three prefixes are in play, and the shared strings use the namespace of the strict variant
    // of the format. The o:c cell in a proper row is ignored, and so is the proper cell inside
    // o:row, which leaves one column and the single value 1.
    const auto path = workbook(
        "prefixed.xlsx",
        {
            {"xl/workbook.xml",
             R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheets>)"
             R"(<x:sheet name="Data" sheetId="1"/></x:sheets></x:workbook>)"},
            {"xl/sharedStrings.xml",
             R"(<s:sst xmlns:s="http://purl.oclc.org/ooxml/spreadsheetml/main"><s:si><s:t>Name</s:t></s:si></s:sst>)"},
            {"xl/worksheets/sheet1.xml",
             R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:o="urn:other">)"
             R"(<x:sheetData><x:row><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row>)"
             R"(<x:row><x:c r="A2"><x:v>1</x:v></x:c><o:c r="B2"><o:v>2</o:v></o:c></x:row>)"
             R"(<o:row><x:c r="A3"><x:v>3</x:v></x:c></o:row></x:sheetData></x:worksheet>)"},
        });
    const auto payload = readSheet(path);
    EXPECT_EQ(payload.metadata.availableSheetNames, (Names{"Data"}));
    EXPECT_EQ(columnNames(payload), (Names{"Name"}));
    EXPECT_EQ(cells(payload), (Rows{{"1"}}));
}

TEST_F(XLSXReaderTest, SheetsWithoutRecognisedCellsAreEmpty) {
    const auto otherPrefix = workbook(
        "other.xlsx",
        {
            {"xl/workbook.xml", workbookXML({"S"})},
            {"xl/worksheets/sheet1.xml",
             R"(<o:worksheet xmlns:o="urn:not-a-spreadsheet"><o:sheetData><o:row><o:c><o:v>1</o:v></o:c></o:row>)"
             R"(</o:sheetData></o:worksheet>)"},
        });
    // Rows exist here but hold no cells, which counts as an empty file just like a worksheet in a
    // foreign namespace.
    const auto noRows = workbook("blank.xlsx", {{"xl/worksheets/sheet1.xml", worksheetXML("<row/><row></row>")}});
    for (const auto& path : {otherPrefix, noRows}) {
        try {
            readSheet(path);
            ADD_FAILURE() << path << " was read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::emptyFile);
        }
    }
}

// A damaged part is a failed read, never the rows before the damage.
TEST_F(XLSXReaderTest, MalformedXMLFailsTheRead) {
    std::string rows;
    for (int r = 1; r <= 9; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                (r == 5 ? std::string("\xFF") : std::to_string(r)) + "</v></c></row>\n";
    const auto damaged = workbook("damaged.xlsx", {{"xl/workbook.xml", workbookXML({"S"})},
                                                   {"xl/worksheets/sheet1.xml", worksheetXML("\n" + rows)}});
    const auto unclosed = workbook("unclosed.xlsx", {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}});
    // The worksheet is well-formed in this one; the damage is in the sheet list. A list that is
    // present but broken fails the read, unlike one that is absent.
    const auto badList = workbook("list.xlsx", {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\""},
                                                {"xl/worksheets/sheet1.xml", worksheetXML("")}});
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {damaged, "xl/worksheets/sheet1.xml of damaged.xlsx is not well-formed XML (line 6: not well-formed (invalid "
                  "token))."},
        {unclosed, "xl/worksheets/sheet1.xml of unclosed.xlsx is not well-formed XML (line 1: no element found)."},
        {badList, "xl/workbook.xml of list.xlsx is not well-formed XML (line 1: unclosed token)."},
    };
    for (const auto& [path, message] : cases) {
        try {
            readSheet(path);
            ADD_FAILURE() << path << " was read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::xlsxParseFailed);
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST_F(XLSXReaderTest, APartThatInflatesPastTheLimitStopsTheRead) {
    // The blanks compress to very little, so the limit must count inflated bytes. The first read,
    // under the default limit, shows that the part itself is fine.
    const auto path = workbook("big.xlsx", {{"xl/worksheets/sheet1.xml", worksheetXML(std::string(100000, ' '))}});
    XLSXWorksheetParser parser({});
    EXPECT_EQ(XLSXPartStream::read(path, "xl/worksheets/sheet1.xml", parser, path).exitCode, 0);
    XLSXWorksheetParser limited({});
    try {
        XLSXPartStream::read(path, "xl/worksheets/sheet1.xml", limited, path, 65536);
        ADD_FAILURE() << "read past the limit";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::xlsxParseFailed);
        EXPECT_STREQ(error.what(), "xl/worksheets/sheet1.xml of big.xlsx inflates to more than 65536 bytes.");
    }
}

// Every row reaching the last column (XFD) would be laid out 16,384 cells wide.
TEST_F(XLSXReaderTest, RowsReachingTheLastColumnAreRefusedBeforeTheyAreLaidOut) {
    constexpr int rowCount = 140000;
    // 140,000 rows of 16,384 cells come to 2,293,760,000, above 2^31 = 2,147,483,648. Lowering the
    // row count to 131,072 or less would break this condition.
    static_assert(std::uint64_t{rowCount} * 16384 > std::uint64_t{1} << 31);
    std::string rows;
    // One cell per row keeps the XML to a few megabytes, while its column alone makes the table
    // wide.
    for (int r = 1; r <= rowCount; ++r) rows += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
    const auto path = workbook("wide.xlsx", {{"xl/worksheets/sheet1.xml", worksheetXML(rows)}});
    try {
        readSheet(path);
        ADD_FAILURE() << "read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::tooLarge);
        // The first row becomes the header, which leaves 139,999 data rows in the message.
        EXPECT_NE(std::string(error.what()).find("139999 rows × 16384 columns"), std::string::npos) << error.what();
    }
}

TEST(XLSXCellReferenceTest, LettersGiveTheColumn) {
    // Letters count in base 26 with A as 1, and the result is lowered by one: XFD is 24 * 676 + 6
    // * 26 + 4 = 16384, so index 16383. Case does not matter, and a reference that does not begin
    // with a letter has no column.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"A1", 0},       {"Z9", 25},         {"AA3", 26},          {"AB12", 27},           {"ab12", 27},
        {"XFD1", 16383}, {"", std::nullopt}, {"1A", std::nullopt}, {"$A$1", std::nullopt},
    };
    for (const auto& [reference, column] : cases)
        EXPECT_EQ(XLSXWorksheetParser::columnIndex(reference), column) << reference;
    // Absurdly long references stay positive and past the last column instead of overflowing.
    EXPECT_GE(*XLSXWorksheetParser::columnIndex(std::string(40, 'Z')), XLSXWorksheetParser::maximumColumns);
}

}  // namespace
}  // namespace zuva
