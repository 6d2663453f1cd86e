/*
 * Pins down how delimited text becomes records and how raw headers become column names. Most cases
 * compare the parsed records, as plain vectors, with literal ones; the rest query the record
 * object directly or call normalizeHeaders on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/read/TabularFileReader.h"

namespace zuva {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records parse(std::string_view text, SheetDelimiterKind delimiter = SheetDelimiterKind::comma) {
    return TabularFileReader::parseDelimitedText(text, delimiter).toVectors();
}

struct ParseCase {
    const char* name;
    std::string text;
    Records expected;
};

TEST(DelimitedParserTests, RecordsAndFieldsFollowTheQuoteAndLineRules) {
    // A quote opens a quoted field only as the field's first byte, so the space in x, "a,b" leaves
    // the comma splitting. Text after a closing quote joins the field: "ab"cd gives abcd. Lines
    // without a byte are dropped, yet a line holding just "" is a row with one empty field, and a
    // lone opening quote at the very end adds no row.
    const std::vector<ParseCase> cases = {
        {"empty text", "", {}},
        {"only empty lines", "\n\r\n\r", {}},
        {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"lone CR", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"empty lines dropped", "a\n\n\nb\n", {{"a"}, {"b"}}},
        {"line of delimiters", "a,b\n,,\n", {{"a", "b"}, {"", "", ""}}},
        {"line of spaces", "a\n  \n", {{"a"}, {"  "}}},
        {"doubled quotes", "1,\"say \"\"hi\"\" now\",3", {{"1", "say \"hi\" now", "3"}}},
        {"quoted line break", "\"a\nb\",c\nd", {{"a\nb", "c"}, {"d"}}},
        {"quoted CR LF kept", "\"a\r\nb\"", {{"a\r\nb"}}},
        {"text after closing quote", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"quote mid-field is text", "ab\"c,d\"", {{"ab\"c", "d\""}}},
        {"space before quote", "x, \"a,b\"", {{"x", " \"a", "b\""}}},
        {"empty quoted field", "\"\",a", {{"", "a"}}},
        {"quoted empty field alone is a row", "a\n\"\"\nb\n\"\"", {{"a"}, {""}, {"b"}, {""}}},
        {"unclosed quote takes the rest", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        {"opening quote as last byte", "a\n\"", {{"a"}}},
        {"trailing delimiter", "a,\n", {{"a", ""}}},
        {"leading empty field", ",a", {{"", "a"}}},
        {"ragged", "a,b,c\nd\ne,f", {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
        {"multi-byte text", "İstanbul,Çağrı\nşöğüı,ÖÜ", {{"İstanbul", "Çağrı"}, {"şöğüı", "ÖÜ"}}},
    };
    for (const auto& item : cases) EXPECT_EQ(parse(item.text), item.expected) << item.name;
}

// The other delimiters stay in the field as plain text.
TEST(DelimitedParserTests, OnlyTheChosenDelimiterSplits) {
    EXPECT_EQ(parse("a;b,c|d\te", SheetDelimiterKind::semicolon), (Records{{"a", "b,c|d\te"}}));
    EXPECT_EQ(parse("a;b,c|d\te", SheetDelimiterKind::pipe), (Records{{"a;b,c", "d\te"}}));
    EXPECT_EQ(parse("a;b,c|d\te", SheetDelimiterKind::tab), (Records{{"a;b,c|d", "e"}}));
}

TEST(DelimitedParserTests, FieldsLongerThanOneScanBlockAndQuotesAcrossBlocks) {
    const std::string longField(150, 'x');
    // The doubled quote sits between two runs of 150 bytes, so the second field decodes to 301
    // bytes, and a delimiter, a closing quote and a line break each follow a long run.
    std::string text = longField + ",\"" + longField + "\"\"" + longField + "\"\n" + longField;
    EXPECT_EQ(parse(text), (Records{{longField, longField + "\"" + longField}, {longField}}));
}

TEST(DelimitedParserTests, RecordsExposeFieldsAndRowsOfAFixedWidth) {
    const DelimitedRecords records =
        TabularFileReader::parseDelimitedText("h1,h2\n1,2,3\n4\n", SheetDelimiterKind::comma);
    // Stops the test here on a wrong count, since the calls below index into the records.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.fieldCount(1), 3u);
    EXPECT_EQ(records.field(1, 2), "3");
    EXPECT_EQ(records.maxFieldCount(), 3u);
    // The header record is left out; 1,2,3 loses its third field and 4 gains an empty one, so both
    // rows have two.
    EXPECT_EQ(records.rows(1, 2).toVectors(), (Records{{"1", "2"}, {"4", ""}}));
}

TEST(DelimitedParserTests, HeadersAreTrimmedNamedAndMadeUnique) {
    // An empty or absent header is named by its one-based position. A taken name gets a suffix,
    // and the result must be free as well: in a, a, a_2 the second becomes a_2, which pushes the
    // third to a_2_2. Names differing in case are distinct.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{" Name ", "Name", ""}, {"Name", "Name_2", "Column_3"}},
        {{"a", "a", "a_2"}, {"a", "a_2", "a_2_2"}},
        {{"id", "name"}, {"id", "name", "Column_3"}},
        {{"\tx\n", "X"}, {"x", "X"}},
        {{"Column_2", ""}, {"Column_2", "Column_2_2"}},
    };
    // The expected size is the width asked for, so id, name with width 3 gains Column_3.
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(TabularFileReader::normalizeHeaders(raw, expected.size()), expected);
    // Width zero yields no names even when a raw header exists.
    EXPECT_TRUE(TabularFileReader::normalizeHeaders(std::vector<std::string>{"a"}, 0).empty());
}

}  // namespace
}  // namespace zuva
