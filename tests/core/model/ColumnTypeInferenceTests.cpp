/*
 * Pins down how spreadsheet cells are read as numbers and dates, and how a column's type follows
 * from its cells. The type tests pass small tables to `inferColumnTypes`, while the others call
 * `isLikelyDate` and `parseNumericValue` directly. Numbers are checked twice: against hand-written
 * values, and bit for bit against `ZuvaNumbers::parseDouble` on fixed and generated texts. The
 * last test reads numbers again under another process locale.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "kit/platform/ZuvaNumbers.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

// Each cell becomes a row of its own under the single header "c", so an empty list gives a sheet
// without rows, and `at(0)` is the type of the only column.
SheetColumnType typeOf(const std::vector<std::string>& cells, std::size_t sampleLimit = 400) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& cell : cells) rows.push_back({cell});
    const auto schema = DialectDetector::inferColumnTypes({"c"}, SheetRows::fromVectors(rows, 1), sampleLimit);
    return schema.at(0).inferredType;
}

// Groups are laid out one after another in the order given, which matters as soon as a sample
// limit cuts the list.
std::vector<std::string> repeated(std::initializer_list<std::pair<std::string, int>> groups) {
    std::vector<std::string> cells;
    for (const auto& [text, count] : groups) cells.insert(cells.end(), static_cast<std::size_t>(count), text);
    return cells;
}

TEST(ColumnTypeInferenceTests, TypesByMajorityInTestOrder) {
    // The mixed groups fix the shares: 9 of 10 whole numbers make an integer column, but 8 of 10
    // fall through to decimal, which all ten satisfy. 17 dates of 20 (85%) suffice, 16 of 20 (80%)
    // do not. Blank cells leave the count: 16 dates, 30 blanks and 2 others give 16 of 18, about
    // 89%. "1" and "0" alone are integers, not booleans.
    const std::pair<std::vector<std::string>, SheetColumnType> cases[] = {
        {{"1", "0", "1"}, SheetColumnType::integer},
        {{"TRUE", "Yes", "EVET", "Hayır", "HAYIR", "no", " false "}, SheetColumnType::boolean},
        {{"007", "+5", "-3"}, SheetColumnType::integer},
        {{"9223372036854775807", "-9223372036854775808"}, SheetColumnType::integer},
        {{"9223372036854775808"}, SheetColumnType::decimal},
        {{"1 000", "2,5"}, SheetColumnType::decimal},
        {{"", "  ", "\t"}, SheetColumnType::text},
        {{}, SheetColumnType::text},
        {{"15.01.2024", "2024-01-15", "2024-01-15T10:30:00Z", "15/01/2024 10:30"}, SheetColumnType::date},
        {{"01/15/24", "1.1.2024"}, SheetColumnType::text},
        {repeated({{"5", 9}, {"5.5", 1}}), SheetColumnType::integer},
        {repeated({{"5", 8}, {"5.5", 2}}), SheetColumnType::decimal},
        {repeated({{"yes", 17}, {"maybe", 3}}), SheetColumnType::boolean},
        {repeated({{"2024-01-15", 17}, {"x", 3}}), SheetColumnType::date},
        {repeated({{"2024-01-15", 16}, {"x", 4}}), SheetColumnType::text},
        {repeated({{"2024-01-15", 16}, {"", 30}, {"x", 2}}), SheetColumnType::date},
    };
    // The empty case has no first cell to print, hence the check before `cells[0]`.
    for (const auto& [cells, expected] : cases) EXPECT_EQ(typeOf(cells), expected) << (cells.empty() ? "" : cells[0]);
}

TEST(ColumnTypeInferenceTests, SampleLimitShortRowsAndSchemaShape) {
    // Only the first three cells count here; over all 13, "x" would hold the majority and the
    // column would be text.
    EXPECT_EQ(typeOf(repeated({{"1", 3}, {"x", 10}}), 3), SheetColumnType::integer);
    // A sheet narrower than the headers: the missing column counts nothing and stays text.
    const auto schema = DialectDetector::inferColumnTypes({"a", "b"}, SheetRows::fromVectors({{"1"}, {"2"}}, 1), 400);
    // Fatal on purpose, as the next lines index both entries.
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(schema[0], (SheetColumnSchema{0, "a", SheetColumnType::integer}));
    EXPECT_EQ(schema[1], (SheetColumnSchema{1, "b", SheetColumnType::text}));
    EXPECT_EQ(DialectDetector::inferColumnTypes({"h"}, SheetRows(1), 400)[0].inferredType, SheetColumnType::text);
}

TEST(ColumnTypeInferenceTests, DatesByCharacterPosition) {
    // Only the shape is tested, not the calendar: "2024-13-99" passes with month 13. Both
    // separators must agree, so "15.01/2024" fails.
    const std::pair<const char*, bool> cases[] = {
        {"2024-13-99", true},
        {"2024/01/15", false},
        {"Jan 5, 2024", false},
        {"2024-01-15 10:30:00.000000", false},  // 26 characters
        {"2024-01-15 10:30:00.00000", true},    // 25
        {"١٢٣٤-٠١-١٥", true},                   // Arabic-Indic digits are numeric characters
        {"15.01.2024", true},
        {"15.01/2024", false},
        {"ab.01.2024", false},
        {"12ş4-01-15", true},         // positions count characters, not bytes
        {"2024-\u030101-15", false},  // "-" with a combining mark is another character
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(DialectDetector::isLikelyDate(value), expected) << value;
}

TEST(ColumnTypeInferenceTests, NumberReading) {
    // A lone comma followed by exactly three digits groups thousands, so "1,234" is 1234 while
    // "1,2345" is 1.2345. With both separators present the last one is the decimal mark:
    // "€1.234,50" and "$1,234.50" both give 1234.5. A percent sign is dropped without scaling, so
    // "12%" is 12.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"42", 42},
        {" -3.5 ", -3.5},
        {"+5", 5},
        {".5", 0.5},
        {"1e3", 1000},
        {"0x1p3", 8},
        {"0X1P-1", 0.5},
        {"1E3", 1000},
        {"$ 0xFF", 255},
        {"1 e 3", 1000},
        {"Ana B. Costa 4711", std::nullopt},
        {"12 kg", std::nullopt},
        {"€1.234,50", 1234.5},
        {"$1,234.50", 1234.5},
        {"1,5", 1.5},
        {"0,25", 0.25},
        {"1,2345", 1.2345},
        {"1,234", 1234},
        {"12,345,678", 12345678},
        {",5", 0.5},
        {"1,23,456", std::nullopt},
        {"12%", 12},
        {"₺ 1 000", 1000},
        {"£3", 3},
        {"(5)", std::nullopt},
        {"5-", std::nullopt},
        {"", std::nullopt},
        {" $ ", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"Nan", std::nullopt},
        {"Inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = DialectDetector::parseNumericValue(text);
        // Compared on its own, because the value check below is skipped when either side is empty.
        EXPECT_EQ(value.has_value(), expected.has_value()) << text;
        if (value && expected) {
            EXPECT_DOUBLE_EQ(*value, *expected) << text;
        }
    }
}

// Texts of digits, points, signs and exponents hold nothing the reading drops or rewrites: each reads as the general
// floating-point reader reads the whole text, to the bit, or is no number where that reader gives none or no
// finite value.
std::optional<std::uint64_t> generalReading(const std::string& text) {
    const auto value = ZuvaNumbers::parseDouble(text);
    // "1e309" overflows to infinity and counts as no number, in line with "1e999" above.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // Comparing bits keeps -0.0 apart from 0.0, which `==` on doubles would treat as equal.
    return std::bit_cast<std::uint64_t>(*value);
}

// Has no finiteness check, so an infinity from `parseNumericValue` would show up as a mismatch.
std::optional<std::uint64_t> bitsRead(const std::string& text) {
    const auto value = DialectDetector::parseNumericValue(text);
    if (!value) return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

TEST(ColumnTypeInferenceTests, PlainDecimalsReadToTheBitAsTheGeneralReader) {
    // Several entries sit where rounding decides: 9007199254740993 is 2^53 + 1, halfway between
    // two doubles, and goes to the even neighbour 9007199254740992.
    const char* const cases[] = {
        "0",
        "-0",
        "-0.0",
        "0.0",
        "00",
        "-",
        "-.5",
        ".5",
        "5.",
        "-5.",
        "1..2",
        "1.2.3",
        "--1",
        "+1",
        "-+1",
        "1-",
        "0.1",
        "0.2",
        "0.3",
        "0.30000000000000004",
        "1234.56",
        "-1234.56",
        "99.99",
        "1.005",
        "2.675",
        "9007199254740991",
        "9007199254740992",
        "9007199254740993",
        "-9007199254740993",
        "900719925474099.3",
        "1234567890123456789",
        "12345678901234567890",
        "0000000000000000001",
        "00000000000000000001",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "1.0000000000000000000000",
        "4503599627370497.5",
        "123456789.123456789",
        "179769313486231570000000000000000000000000000000000000000000000000000000000",
        "1e22",
        "1e23",
        "1e308",
        "1e309",
        "-1e-400",
        "4.9e-324",
        "0.1e1",
        "12e",
        "e5",
        "1e+5",
        "1e-5",
    };
    // Two empty optionals compare equal, so a text that both readers refuse passes.
    for (const char* text : cases) EXPECT_EQ(bitsRead(text), generalReading(text)) << text;

    // Random texts of that alphabet, most of them plain decimals of every length around the exact limits.
    std::mt19937_64 random(20261215);
    const std::string alphabet = "0123456789.-+e";
    // Every fourth text is an arbitrary mix of the alphabet, mostly malformed; the other 150,000
    // are built as plain decimals. The fixed seed repeats the same texts on each run.
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (i % 4 == 0) {
            const std::size_t length = 1 + random() % 12;
            for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        } else {
            if (random() % 3 == 0) text += '-';
            // Up to 17 whole and 23 fraction digits; both may be zero, which leaves "", "-", "."
            // or "-.".
            const std::size_t whole = random() % 18, fraction = random() % 24;
            for (std::size_t k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
            // Without fraction digits a point still follows one time in eight, which covers forms
            // such as "12.".
            if (fraction > 0 || random() % 8 == 0) text += '.';
            for (std::size_t k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
        }
        // Stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(bitsRead(text), generalReading(text)) << text;
    }
}

TEST(ColumnTypeInferenceTests, NumberReadingIgnoresTheProcessLocale) {
    // These locales write the decimal mark as a comma, so a reader that follows the locale, such
    // as `strtod`, would stop at the point in "2.5" and give 2.
    const test::ScopedLocale locale({"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8"});
    EXPECT_EQ(DialectDetector::parseNumericValue("2.5"), 2.5);
    EXPECT_EQ(DialectDetector::parseNumericValue("0x1p-1"), 0.5);
    EXPECT_EQ(DialectDetector::parseNumericValue("2,5"), 2.5);
}

}  // namespace
}  // namespace zuva
