/*
 * Pins the exact bytes that sheet exports produce in delimited text, JSON, JSON Lines, Markdown
 * and SQL. Shared sample columns and rows go through a helper that exports to a temporary file and
 * reads it back, while edge cases call the render functions directly and compare the returned
 * string. The JSON tests also use the parsers and the JSON writer as an oracle, so rendered rows
 * must agree with both. The SQL script is finally run in an in-memory SQLite database to see that
 * its literals hold the original cells. Expected strings depend on the sample data, so the two
 * must change together.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/export/SheetExportEngine.h"
#include "core/model/DialectNumberReading.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "support/SheetTestData.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::columnsOf;
using test::rowsOf;
using test::textColumns;

// Quotes, delimiters, line breaks, formulas, Turkish letters, empty cells and every column type.
const auto sampleColumns = columnsOf({{"id", SheetColumnType::integer},
                                      {"ad soyad", SheetColumnType::text},
                                      {"tutar", SheetColumnType::decimal},
                                      {"aktif", SheetColumnType::boolean},
                                      {"tarih", SheetColumnType::date},
                                      {"not", SheetColumnType::text}});
// Several cells deliberately miss their column's type: "x7" is no integer, "abc" no decimal and
// "maybe" no boolean, so the typed formats must fall back to text. The padded " 2" still reads as
// the integer 2, but delimited text and Markdown keep its space. The delimited, JSON, Markdown and
// SQL byte tests all spell these rows out.
const auto sampleRows = rowsOf({
    {"1", "Ayşe \"Ayo\" Yılmaz", "1.234,50", "Evet", "2024-01-15", "=SUM(A1)"},
    {" 2", "Şükrü, İnce", "3", "hayır", "", "line1\nline2"},
    {"x7", "", "abc", "maybe", "15.01.2024", "a|b;c\td"},
    {"", "Ömer/Öz", "-0,5", "", "2024-02-30", "-5"},
});

// Takes the full path through the engine, file included, so encoding and the final line ending are
// part of what is compared. Sanitizing is on by default, yet only the delimited formats show its
// effect; JSON, Markdown and SQL are expected to carry =SUM(A1) unchanged.
std::string exported(SheetExportFormat format, SheetEncodingKind encoding = SheetEncodingKind::utf8,
                     bool sanitize = true, const std::vector<SheetColumnSchema>& columns = sampleColumns,
                     const SheetRows& rows = sampleRows) {
    test::TemporaryFolder folder;
    const auto path = folder / ("out." + std::string(fileExtension(format)));
    // The title matters only to the SQL expectations here: its space and exclamation mark are
    // dropped and the table becomes MüşteriListesi.
    SheetExportEngine::exportSheet(columns, rows, format, path, encoding, sanitize, "Müşteri Listesi!");
    return test::readFile(path);
}

TEST(SheetExportFormatsTests, FormatRawValuesAndExtensions) {
    // Both CSV variants map to the same extension, so a file name alone does not tell which
    // delimiter was used.
    const std::vector<std::pair<SheetExportFormat, std::string>> extensions = {
        {SheetExportFormat::csvComma, "csv"},  {SheetExportFormat::csvSemicolon, "csv"},
        {SheetExportFormat::tsv, "tsv"},       {SheetExportFormat::json, "json"},
        {SheetExportFormat::jsonl, "jsonl"},   {SheetExportFormat::markdown, "md"},
        {SheetExportFormat::sqlInsert, "sql"}, {SheetExportFormat::sqliteDB, "sqlite"}};
    for (const auto& [format, extension] : extensions) EXPECT_EQ(fileExtension(format), extension);
    EXPECT_EQ(allCases<SheetExportFormat>().front(), SheetExportFormat::csvComma);
    EXPECT_EQ(enumFromRaw<SheetExportFormat>(std::string_view("CSV (; Excel TR)")), SheetExportFormat::csvSemicolon);
    // Text that matches no raw value gives an empty optional, not a default format.
    EXPECT_EQ(enumFromRaw<SheetExportFormat>(std::string_view("json array")), std::nullopt);
}

TEST(SheetExportFormatsTests, DelimitedTextBytes) {
    // Line feeds separate rows and do not end them, so the last row has none after it.
    EXPECT_EQ(exported(SheetExportFormat::csvComma, SheetEncodingKind::utf8, true, textColumns({"a", "b"}),
                       rowsOf({{"1", "x"}})),
              "a,b\n1,x");
    // A cell is quoted for more than the delimiter in use: "a|b;c\td" holds no comma and is still
    // wrapped. Inner quotes are doubled and line breaks stay raw inside the quotes. The formula
    // gets a leading apostrophe and quotes, while -5 and -0,5 read as numbers and get no
    // apostrophe.
    EXPECT_EQ(exported(SheetExportFormat::csvComma),
              "id,ad soyad,tutar,aktif,tarih,not\n"
              "1,\"Ayşe \"\"Ayo\"\" Yılmaz\",\"1.234,50\",Evet,2024-01-15,\"'=SUM(A1)\"\n"
              " 2,\"Şükrü, İnce\",3,hayır,,\"line1\nline2\"\n"
              "x7,,abc,maybe,15.01.2024,\"a|b;c\td\"\n"
              ",Ömer/Öz,\"-0,5\",,2024-02-30,-5");
    // Without sanitizing the formula is written bare. The comma in 1.234,50 still forces quotes
    // although the delimiter is a semicolon.
    EXPECT_EQ(exported(SheetExportFormat::csvSemicolon, SheetEncodingKind::utf8, false),
              "id;ad soyad;tutar;aktif;tarih;not\n"
              "1;\"Ayşe \"\"Ayo\"\" Yılmaz\";\"1.234,50\";Evet;2024-01-15;=SUM(A1)\n"
              " 2;\"Şükrü, İnce\";3;hayır;;\"line1\nline2\"\n"
              "x7;;abc;maybe;15.01.2024;\"a|b;c\td\"\n"
              ";Ömer/Öz;\"-0,5\";;2024-02-30;-5");
    // Tab-separated output treats commas differently from CSV: 1.234,50 and "Şükrü, İnce" stay
    // unquoted. The guarded formula is quoted here as well, although it holds no tab, quote or
    // line break.
    EXPECT_EQ(exported(SheetExportFormat::tsv),
              "id\tad soyad\ttutar\taktif\ttarih\tnot\n"
              "1\t\"Ayşe \"\"Ayo\"\" Yılmaz\"\t1.234,50\tEvet\t2024-01-15\t\"'=SUM(A1)\"\n"
              " 2\tŞükrü, İnce\t3\thayır\t\t\"line1\nline2\"\n"
              "x7\t\tabc\tmaybe\t15.01.2024\t\"a|b;c\td\"\n"
              "\tÖmer/Öz\t-0,5\t\t2024-02-30\t-5");
}

TEST(SheetExportFormatsTests, FormulaGuard) {
    const auto columns = textColumns({"=name", "b"});
    // The expected text is the whole field as it stands in the file, so it includes the
    // surrounding quotes as well as any apostrophe.
    struct Case {
        std::string cell;
        std::string guarded;
    };
    // Two separate decisions show in each result: the apostrophe marks a guarded cell, the quotes
    // only protect the field. "-1,234.50" reads as a number, so its comma brings quotes but no
    // apostrophe; "-1,2,3" fits neither convention and gets both. A trigger character counts only
    // at the start, so "a=b" is untouched.
    const Case cases[] = {
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        // Numbers as the readers read them, in either convention, are written as they are; anything else after
        // a sign is guarded.
        {"-5", "-5"},
        {"+1", "+1"},
        {"-1102.85", "-1102.85"},
        {"-1e3", "-1e3"},
        {"+.5E-7", "+.5E-7"},
        {"-7.", "-7."},
        {"-0,5", "\"-0,5\""},
        {"-1.234,50", "\"-1.234,50\""},
        {"+1.234.567,89", "\"+1.234.567,89\""},
        {"-1,234.50", "\"-1,234.50\""},
        {"-₺1.234,50", "\"-₺1.234,50\""},
        {"-5 ", "-5 "},
        {"-0x1p3", "-0x1p3"},
        {"-1,2,3", "\"'-1,2,3\""},
        {"-1.234,5,6", "\"'-1.234,5,6\""},
        {"-1+2", "\"'-1+2\""},
        {"-x", "\"'-x\""},
        {"-", "\"'-\""},
        {"-.", "\"'-.\""},
        {"-1e", "\"'-1e\""},
        {"-1.2.3", "\"'-1.2.3\""},
        {"-inf", "\"'-inf\""},
        {"@x", "\"'@x\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"\r\nx", "\"\r\nx\""},
        {"=\xCC\x81", "=\xCC\x81"},
        {"a=b", "a=b"},
        {"", ""},
        {"=a\"b", "\"'=a\"\"b\""},
    };
    // The constant second cell keeps the end of the first field visible, so an empty cell shows up
    // as ",1".
    for (const auto& item : cases) {
        const auto rows = rowsOf({{item.cell, "1"}});
        EXPECT_EQ(SheetExportEngine::renderDelimited(columns, rows, SheetDelimiterKind::comma, true),
                  "=name,b\n" + item.guarded + ",1")
            << item.cell;
    }
    EXPECT_EQ(
        SheetExportEngine::renderDelimited(columns, rowsOf({{"=SUM(A1)", "-5"}}), SheetDelimiterKind::comma, false),
        "=name,b\n=SUM(A1),-5");
    // Header names go through the same quoting as cells, and a comma forces quotes even when the
    // delimiter is a pipe.
    EXPECT_EQ(SheetExportEngine::renderDelimited(textColumns({"a|b", "c"}), rowsOf({{"x,y", "p|q"}}),
                                                 SheetDelimiterKind::pipe, false),
              "\"a|b\"|c\n\"x,y\"|\"p|q\"");
}

TEST(SheetExportFormatsTests, Encodings) {
    // The sample uses ş, İ, ğ and ı, which have single bytes in the two Turkish code pages but
    // none in windows-1252.
    const auto columns = textColumns({"şehir"});
    const auto rows = rowsOf({{"İğdır"}});
    const std::string utf8 = "şehir\nİğdır";
    struct Case {
        SheetEncodingKind encoding;
        std::string bytes;
    };
    // The literals are split after some hex escapes because a following e or d is itself a hex
    // digit and would be absorbed into the escape. The UTF-16 strings need an explicit length,
    // since construction from a plain pointer would stop at the first zero byte: 5 letters, a line
    // feed and 5 letters make 11 units, or 22 bytes. Neither UTF-16 form starts with a byte order
    // mark.
    const Case cases[] = {
        {SheetEncodingKind::utf8, utf8},
        {SheetEncodingKind::utf8BOM, "\xEF\xBB\xBF" + utf8},
        {SheetEncodingKind::windows1254, "\xFE"
                                         "ehir\n\xDD\xF0"
                                         "d\xFDr"},
        {SheetEncodingKind::isoLatin5, "\xFE"
                                       "ehir\n\xDD\xF0"
                                       "d\xFDr"},
        {SheetEncodingKind::windows1252, utf8},  // no Turkish letters: written in UTF-8
        {SheetEncodingKind::utf16LE,
         std::string("\x5F\x01\x65\0\x68\0\x69\0\x72\0\x0A\0\x30\x01\x1F\x01\x64\0\x31\x01\x72\0", 22)},
        {SheetEncodingKind::utf16BE,
         std::string("\x01\x5F\0\x65\0\x68\0\x69\0\x72\0\x0A\x01\x30\x01\x1F\0\x64\x01\x31\0\x72", 22)},
    };
    for (const auto& item : cases)
        EXPECT_EQ(exported(SheetExportFormat::csvComma, item.encoding, true, columns, rows), item.bytes)
            << rawValue(item.encoding);
    EXPECT_EQ(SheetExportEngine::encodeText("café", SheetEncodingKind::windows1252), "caf\xE9");
    // The fallback covers the whole text: İ has a byte in windows-1254, but the two Chinese
    // characters do not, so everything stays UTF-8 and no character is replaced.
    EXPECT_EQ(SheetExportEngine::encodeText("北京 İ", SheetEncodingKind::windows1254), "北京 İ");
    // Characters without bytes in the code page that show nothing (zero-width space, joiner, U+FEFF) are kept too.
    for (const std::string invisible : {"\u200B", "\u200D", "\uFEFF"})
        for (const auto encoding :
             {SheetEncodingKind::windows1254, SheetEncodingKind::isoLatin5, SheetEncodingKind::windows1252})
            EXPECT_EQ(SheetExportEngine::encodeText("ab" + invisible + "c", encoding), "ab" + invisible + "c")
                << rawValue(encoding);
}

TEST(SheetExportFormatsTests, JSONBytes) {
    // Keys come out sorted by name, not in column order, and a slash is escaped. Empty cells
    // become null, and typed cells that do not parse become strings, while "1.234,50" becomes
    // 1234.5 and "3" stays 3 with no fraction. The text column keeps "-5" as a string. The raw
    // string needs its J delimiter because =SUM(A1) followed by a quote would close a plain one.
    const std::string expected = R"J([
  {
    "ad soyad" : "Ayşe \"Ayo\" Yılmaz",
    "aktif" : true,
    "id" : 1,
    "not" : "=SUM(A1)",
    "tarih" : "2024-01-15",
    "tutar" : 1234.5
  },
  {
    "ad soyad" : "Şükrü, İnce",
    "aktif" : false,
    "id" : 2,
    "not" : "line1\nline2",
    "tarih" : null,
    "tutar" : 3
  },
  {
    "ad soyad" : null,
    "aktif" : "maybe",
    "id" : "x7",
    "not" : "a|b;c\td",
    "tarih" : "15.01.2024",
    "tutar" : "abc"
  },
  {
    "ad soyad" : "Ömer\/Öz",
    "aktif" : null,
    "id" : null,
    "not" : "-5",
    "tarih" : "2024-02-30",
    "tutar" : -0.5
  }
])J";
    // Both locales use a decimal comma, so number formatting that followed the C locale would
    // write 1234,5 and break the JSON. The object has to stay alive while the exports below run.
    test::ScopedLocale commaDecimals({"tr_TR.UTF-8", "de_DE.UTF-8"});
    // UTF-16 is asked for, but the expected bytes are UTF-8: the encoding choice has no effect on
    // JSON.
    EXPECT_EQ(exported(SheetExportFormat::json, SheetEncodingKind::utf16LE), expected);
    // The same bytes as the writer gives for the whole array at once.
    EXPECT_EQ(ZuvaJSONWriter::pretty(nlohmann::json::parse(expected)), expected);
    EXPECT_EQ(
        exported(SheetExportFormat::jsonl),
        R"J({"ad soyad":"Ayşe \"Ayo\" Yılmaz","aktif":true,"id":1,"not":"=SUM(A1)","tarih":"2024-01-15","tutar":1234.5})J"
        "\n"
        R"J({"ad soyad":"Şükrü, İnce","aktif":false,"id":2,"not":"line1\nline2","tarih":null,"tutar":3})J"
        "\n"
        R"J({"ad soyad":null,"aktif":"maybe","id":"x7","not":"a|b;c\td","tarih":"15.01.2024","tutar":"abc"})J"
        "\n"
        R"J({"ad soyad":"Ömer\/Öz","aktif":null,"id":null,"not":"-5","tarih":"2024-02-30","tutar":-0.5})J");
}

TEST(SheetExportFormatsTests, TypedJSONValues) {
    // The name "i" appears twice. An object can hold the key once and the last column wins, even
    // when its cell is empty: the third case gives null although the first column holds "+07".
    const auto columns = columnsOf({{"i", SheetColumnType::integer},
                                    {"b", SheetColumnType::boolean},
                                    {"t", SheetColumnType::text},
                                    {"d", SheetColumnType::decimal},
                                    {"i", SheetColumnType::text}});
    struct Case {
        std::vector<std::string> cells;
        std::string object;
    };
    // Blank handling depends on the type: a lone space in the decimal column becomes null, while
    // text keeps its padding, as in " x ". Boolean and decimal cells are trimmed before they are
    // read, and "abc " falls back to the trimmed "abc".
    const Case cases[] = {
        {{" 42 ", "Evet", " x ", "", "later"}, R"J({"b":true,"d":null,"i":"later","t":" x "})J"},
        {{"4.5", "HAYIR", "", " ", "7"}, R"J({"b":false,"d":null,"i":"7","t":null})J"},
        {{"+07", " yes\n", "a", "€1.234,5", ""}, R"J({"b":true,"d":1234.5,"i":null,"t":"a"})J"},
        {{"9223372036854775808", "Hayır", "b", "abc ", "x"}, R"J({"b":false,"d":"abc","i":"x","t":"b"})J"},
        {{"-9223372036854775808", "maybe", "c", "2", "y"}, R"J({"b":"maybe","d":2,"i":"y","t":"c"})J"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SheetExportEngine::renderJSONL(columns, rowsOf({item.cells})), item.object) << item.cells.front();
    // The repeated name above hides its integer cells, so integers are checked in a column of
    // their own. "+07" loses its sign and zero, "4.5" is kept as a string and not rounded, and the
    // smallest 64-bit integer survives intact.
    const auto integers = columnsOf({{"n", SheetColumnType::integer}});
    EXPECT_EQ(SheetExportEngine::renderJSONL(integers, rowsOf({{" 42 "}, {"4.5"}, {"+07"}, {"-9223372036854775808"}})),
              "{\"n\":42}\n{\"n\":\"4.5\"}\n{\"n\":7}\n{\"n\":-9223372036854775808}");
}

// Numbers in integer and decimal columns are what the writer writes for the number they parse to (or the quoted
// text when they parse to none), however many digits they have on either side of the point, with leading and
// trailing zeros, signs and exponents.
TEST(SheetExportFormatsTests, JSONNumbersAreTheWritersNumbers) {
    // Three signs, ten whole parts and ten endings give 300 combinations, less the one that is
    // entirely empty. Leftovers such as "-", "." and "e5" are kept on purpose, as they exercise
    // text that may not parse. The long entries sit around 15 to 19 digits, where double precision
    // and the 64-bit integer range run out.
    std::vector<std::string> cells;
    for (const std::string sign : {"", "-", "+"})
        for (const std::string whole : {"", "0", "00", "7", "10", "123456789012345", "1234567890123456",
                                        "999999999999999999", "1000000000000000000", "9223372036854775807"})
            for (const std::string fraction :
                 {"", ".", ".5", ".05", ".50", ".0001", ".123456789012345", ".1234567890123456", "e5", ".5e-3"})
                if (!(sign + whole + fraction).empty()) cells.push_back(sign + whole + fraction);
    // A fixed seed makes the cells repeat from run to run of the same build, so a failing cell can
    // be reproduced.
    std::mt19937 random(11);
    // A count of zero returns an empty string, which the loop below uses to make cells ending in a
    // bare point, such as "7.". The flag forces the first digit into 1 to 9; without it leading
    // zeros can occur.
    const auto digits = [&](std::size_t count, bool firstNonZero) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text.push_back(static_cast<char>('0' + (i == 0 && firstNonZero ? 1 + random() % 9 : random() % 10)));
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string cell = random() % 4 == 0 ? "-" : "";
        // A third of the whole parts are a plain 0. The rest have 1 to 19 digits, enough to pass
        // the largest 64-bit integer, 9223372036854775807.
        cell += random() % 3 == 0 ? "0" : digits(1 + random() % 19, random() % 8 != 0);
        if (random() % 3 != 0) cell += "." + digits(random() % 18, false);
        cells.push_back(cell);
    }
    const auto columns = columnsOf({{"d", SheetColumnType::decimal}, {"i", SheetColumnType::integer}});
    // The expected line is assembled from the shared parsers and the writer, so this checks that
    // the renderer agrees with them, not that they are right. The same cell fills both columns:
    // "7.5" gives {"d":7.5,"i":"7.5"}, a number for the decimal column and quoted text for the
    // integer one.
    for (const std::string& cell : cells) {
        std::string expected = R"J({"d":)J";
        if (const auto number = DialectDetector::parseNumericValue(cell))
            expected += ZuvaJSONWriter::number(*number);
        else
            ZuvaJSONWriter::appendQuoted(expected, cell);
        expected += R"J(,"i":)J";
        if (const auto number = ZuvaNumbers::parseInt64(cell))
            expected += ZuvaNumbers::integer(*number);
        else
            ZuvaJSONWriter::appendQuoted(expected, cell);
        expected += "}";
        EXPECT_EQ(SheetExportEngine::renderJSONL(columns, rowsOf({{cell, cell}})), expected) << cell;
    }
}

// Rows are written straight from their cells in the writer's own layout: the writer gives the same bytes again for
// what they parse to, over names that sort by code point, repeat, need escapes or are not UTF-8, and cells of every
// kind, empty, padded, with control characters or bytes that are not UTF-8.
TEST(SheetExportFormatsTests, JSONRowsAreTheWritersObjects) {
    // The columns are out of key order on purpose: the empty name sorts first, "B" comes before
    // "a/b", and the name starting with byte C3 goes last. With "b" listed twice, writing the key
    // twice would fail the comparison, because parsing keeps only one of them.
    const auto columns = columnsOf({{"b", SheetColumnType::integer},
                                    {"a/b", SheetColumnType::decimal},
                                    {"\xC3\x84", SheetColumnType::boolean},
                                    {"B", SheetColumnType::date},
                                    {"b", SheetColumnType::text},
                                    {"\"q\"\x01", SheetColumnType::text},
                                    {"bad\xFF", SheetColumnType::decimal},
                                    {"", SheetColumnType::integer}});
    // The fourth row has seven cells for eight columns and the last has none, so missing cells are
    // covered along with empty ones.
    const auto rows = rowsOf({{"1", "2.5", "Evet", "2024-01-15", "say \"x\"", "\x01\x1F", "1e300", "-0"},
                              {" 7 ", "-0,5", "hay\xC4\xB1r", " ", "\xC3(", "a\tb\\c/d", "0.1", "99999999999999999999"},
                              {"", "", "", "", "", "", "", ""},
                              {"x", "abc", "maybe", "line1\nline2", "  padded  ", "\xE2\x82\xAC", "1234567.125"},
                              {}});
    const std::string array = SheetExportEngine::renderJSON(columns, rows);
    // Parsing sorts the keys and drops layout, so equal bytes prove that order, spacing, escapes
    // and number forms already match the writer's. The parser also throws on invalid UTF-8, so the
    // bad bytes in names and cells must have been replaced before this point.
    EXPECT_EQ(ZuvaJSONWriter::pretty(nlohmann::json::parse(array)), array);
    const std::string lines = SheetExportEngine::renderJSONL(columns, rows);
    std::size_t from = 0;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        // The last line has no line feed after it; find then returns npos and the minimum turns
        // that into the end of the text.
        const std::size_t end = std::min(lines.find('\n', from), lines.size());
        const std::string line = lines.substr(from, end - from);
        EXPECT_EQ(ZuvaJSONWriter::compact(nlohmann::json::parse(line)), line) << row;
        from = end + 1;
    }
    // Stepping past a line feed that is not there leaves the position one beyond the size. Any
    // extra line would leave it short of that, so this confirms one line per row.
    EXPECT_EQ(from, lines.size() + 1);
    // With no columns each row still yields an empty object, which keeps the line count equal to
    // the row count.
    EXPECT_EQ(SheetExportEngine::renderJSONL({}, rows).substr(0, 3), "{}\n");
}

TEST(SheetExportFormatsTests, RowsShorterThanTheColumnsAndNoRows) {
    const auto columns =
        columnsOf({{"a", SheetColumnType::text}, {"b", SheetColumnType::integer}, {"c", SheetColumnType::text}});
    // The missing third cell is treated as empty in each format: a trailing comma in CSV, null in
    // JSON, a blank cell in Markdown and NULL in SQL.
    const auto rows = rowsOf({{"x", "1"}});  // two cells for three columns
    EXPECT_EQ(SheetExportEngine::renderDelimited(columns, rows, SheetDelimiterKind::comma, true), "a,b,c\nx,1,");
    EXPECT_EQ(SheetExportEngine::renderJSONL(columns, rows), R"J({"a":"x","b":1,"c":null})J");
    EXPECT_EQ(SheetExportEngine::renderMarkdown(columns, rows), "| a | b | c |\n| --- | --- | --- |\n| x | 1 |  |");
    EXPECT_EQ(SheetExportEngine::renderSQLInserts(columns, rows, "t"),
              "CREATE TABLE IF NOT EXISTS \"t\" (\"a\" TEXT, \"b\" INTEGER, \"c\" TEXT);\n"
              "INSERT INTO \"t\" (\"a\", \"b\", \"c\") VALUES ('x', 1, NULL);");

    // With no rows, CSV and Markdown still write their header, JSON writes an empty array, and
    // JSON Lines has nothing to write, so its file is empty.
    const SheetRows none(3);
    EXPECT_EQ(exported(SheetExportFormat::jsonl, SheetEncodingKind::utf8, true, columns, none), "");
    EXPECT_EQ(exported(SheetExportFormat::json, SheetEncodingKind::utf8, true, columns, none), "[]");
    EXPECT_EQ(exported(SheetExportFormat::csvSemicolon, SheetEncodingKind::utf8, true, columns, none), "a;b;c");
    EXPECT_EQ(exported(SheetExportFormat::markdown, SheetEncodingKind::utf8, true, columns, none),
              "| a | b | c |\n| --- | --- | --- |");
}

TEST(SheetExportFormatsTests, MarkdownBytes) {
    // A pipe is escaped and a line feed becomes a space, since either would break the table row.
    // Padding is kept, which is why " 2" shows two spaces after the bar.
    EXPECT_EQ(exported(SheetExportFormat::markdown),
              "| id | ad soyad | tutar | aktif | tarih | not |\n"
              "| --- | --- | --- | --- | --- | --- |\n"
              "| 1 | Ayşe \"Ayo\" Yılmaz | 1.234,50 | Evet | 2024-01-15 | =SUM(A1) |\n"
              "|  2 | Şükrü, İnce | 3 | hayır |  | line1 line2 |\n"
              "| x7 |  | abc | maybe | 15.01.2024 | a\\|b;c\td |\n"
              "|  | Ömer/Öz | -0,5 |  | 2024-02-30 | -5 |");
    EXPECT_EQ(SheetExportEngine::renderMarkdown(textColumns({"a|b"}), rowsOf({{"x\r\ny"}})),
              "| a\\|b |\n| --- |\n| x\r y |");
}

TEST(SheetExportFormatsTests, SQLScriptBytes) {
    test::ScopedLocale commaDecimals({"tr_TR.UTF-8", "de_DE.UTF-8"});
    // Only integer and decimal cells that parse are written as bare numbers, and a whole decimal
    // keeps its fraction, as in 3.0. Booleans stay quoted text although their column is declared
    // INTEGER; SQLite accepts text there and stores it as text. Empty cells become NULL.
    EXPECT_EQ(exported(SheetExportFormat::sqlInsert),
              "CREATE TABLE IF NOT EXISTS \"MüşteriListesi\" (\"id\" INTEGER, \"ad soyad\" TEXT, \"tutar\" REAL, "
              "\"aktif\" INTEGER, "
              "\"tarih\" TEXT, \"not\" TEXT);\n"
              "INSERT INTO \"MüşteriListesi\" (\"id\", \"ad soyad\", \"tutar\", \"aktif\", \"tarih\", \"not\") VALUES "
              "(1, 'Ayşe \"Ayo\" Yılmaz', 1234.5, 'Evet', '2024-01-15', '=SUM(A1)');\n"
              "INSERT INTO \"MüşteriListesi\" (\"id\", \"ad soyad\", \"tutar\", \"aktif\", \"tarih\", \"not\") VALUES "
              "(2, 'Şükrü, İnce', 3.0, 'hayır', NULL, 'line1\nline2');\n"
              "INSERT INTO \"MüşteriListesi\" (\"id\", \"ad soyad\", \"tutar\", \"aktif\", \"tarih\", \"not\") VALUES "
              "('x7', NULL, 'abc', 'maybe', '15.01.2024', 'a|b;c\td');\n"
              "INSERT INTO \"MüşteriListesi\" (\"id\", \"ad soyad\", \"tutar\", \"aktif\", \"tarih\", \"not\") VALUES "
              "(NULL, 'Ömer/Öz', -0.5, NULL, '2024-02-30', '-5');");
}

TEST(SheetExportFormatsTests, SQLLiteralsAndNames) {
    const auto columns =
        columnsOf({{"n", SheetColumnType::integer}, {"d", SheetColumnType::decimal}, {"t\"x", SheetColumnType::text}});
    struct Case {
        std::vector<std::string> cells;
        std::string values;
    };
    // Integers are trimmed but otherwise copied, so "+07" keeps its sign and zero, whereas
    // decimals are reformatted: 2 becomes 2.0 and 1e16 becomes 1e+16. Trimming covers spaces and
    // tabs but not line feeds, so "7\n" is written as text. Only a truly empty cell is NULL; a
    // single space stays ' '.
    const Case cases[] = {
        {{" 7", "2", "O'Brien"}, "7, 2.0, 'O''Brien'"},
        {{"+07", "0.00001", " "}, "+07, 1e-05, ' '"},
        {{"7.5", "1e16", ""}, "'7.5', 1e+16, NULL"},
        {{"\t-3 ", "-1,5", "x"}, "-3, -1.5, 'x'"},
        {{"7\n", "abc", "y"}, "'7\n', 'abc', 'y'"},
        {{" ", "123456789012345.6", "z"}, "' ', 123456789012345.6, 'z'"},
    };
    for (const auto& item : cases) {
        const std::string script = SheetExportEngine::renderSQLInserts(columns, rowsOf({item.cells}), "-");
        // Cutting at the first line feed removes the CREATE TABLE statement. Line feeds inside
        // cells come later, so they do not disturb the cut.
        EXPECT_EQ(script.substr(script.find('\n') + 1),
                  "INSERT INTO \"sheet\" (\"n\", \"d\", \"t\"\"x\") VALUES (" + item.values + ");")
            << item.cells.front();
    }
    // Letters, digits of any script shown here, underscores and combining marks stay; spaces and
    // punctuation are dropped without a replacement. If nothing is left, the name falls back to
    // "sheet". Double quotes are dropped too, so they cannot end the quoted identifier early.
    const std::pair<std::string, std::string> names[] = {{"-", "sheet"},
                                                         {"", "sheet"},
                                                         {"Müşteri Listesi", "MüşteriListesi"},
                                                         {"sales_2024 (copy)", "sales_2024copy"},
                                                         {"naïve\xCC\x81", "naïve\xCC\x81"},
                                                         {"表格 ١٢", "表格١٢"},
                                                         {"a\"; DROP TABLE x; --", "aDROPTABLEx"}};
    for (const auto& [given, name] : names) EXPECT_EQ(SheetExportEngine::sqlTableName(given), name) << given;
}

// A script is read as C text by SQLite's shell and sqlite3_exec: a NUL inside a literal would end the statement
// there, and the cells after it would be read as SQL.
TEST(SheetExportFormatsTests, SQLScriptCellsHoldingNULRunAsWritten) {
    // The explicit length keeps the embedded NUL in the first cell. The third cell would run as a
    // statement of its own if an earlier literal ended too soon.
    const std::vector<std::string> cells = {std::string("a\0b", 3), std::string(1, '\0'),
                                            "); CREATE TABLE injected (x); --"};
    const std::string script =
        SheetExportEngine::renderSQLInserts(textColumns({"t"}), rowsOf({{cells[0]}, {cells[1]}, {cells[2]}}), "s");
    EXPECT_EQ(script.find('\0'), std::string::npos);
    sqlite3* db = nullptr;
    // Nothing below can work without a connection, so a failure here ends the test, whereas later
    // checks only record theirs.
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> stored;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT t FROM s ORDER BY rowid", -1, &statement, nullptr), SQLITE_OK);
    // If preparing failed, the statement is still null and the loop is skipped. The byte count is
    // passed along because a stored NUL would cut the text short if it were read as a C string.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one open. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(stored, cells);
}

}  // namespace
}  // namespace zuva
