#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

SheetColumnType typeOf(const std::vector<std::string>& cells, std::size_t sampleLimit = 400) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& cell : cells) rows.push_back({cell});
    const auto schema = DialectDetector::inferColumnTypes({"c"}, SheetRows::fromVectors(rows, 1), sampleLimit);
    return schema.at(0).inferredType;
}

std::vector<std::string> repeated(std::initializer_list<std::pair<std::string, int>> groups) {
    std::vector<std::string> cells;
    for (const auto& [text, count] : groups) cells.insert(cells.end(), static_cast<std::size_t>(count), text);
    return cells;
}

TEST(ColumnTypeInferenceTests, TypesByMajorityInTestOrder) {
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
    for (const auto& [cells, expected] : cases) EXPECT_EQ(typeOf(cells), expected) << (cells.empty() ? "" : cells[0]);
}

TEST(ColumnTypeInferenceTests, SampleLimitShortRowsAndSchemaShape) {
    EXPECT_EQ(typeOf(repeated({{"1", 3}, {"x", 10}}), 3), SheetColumnType::integer);
    // A sheet narrower than the headers: the missing column counts nothing and stays text.
    const auto schema = DialectDetector::inferColumnTypes({"a", "b"}, SheetRows::fromVectors({{"1"}, {"2"}}, 1), 400);
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(schema[0], (SheetColumnSchema{0, "a", SheetColumnType::integer}));
    EXPECT_EQ(schema[1], (SheetColumnSchema{1, "b", SheetColumnType::text}));
    EXPECT_EQ(DialectDetector::inferColumnTypes({"h"}, SheetRows(1), 400)[0].inferredType, SheetColumnType::text);
}

TEST(ColumnTypeInferenceTests, DatesByCharacterPosition) {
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
        EXPECT_EQ(value.has_value(), expected.has_value()) << text;
        if (value && expected) {
            EXPECT_DOUBLE_EQ(*value, *expected) << text;
        }
    }
}

TEST(ColumnTypeInferenceTests, NumberReadingIgnoresTheProcessLocale) {
    const test::ScopedLocale locale({"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8"});
    EXPECT_EQ(DialectDetector::parseNumericValue("2.5"), 2.5);
    EXPECT_EQ(DialectDetector::parseNumericValue("0x1p-1"), 0.5);
    EXPECT_EQ(DialectDetector::parseNumericValue("2,5"), 2.5);
}

}  // namespace
}  // namespace zuva
