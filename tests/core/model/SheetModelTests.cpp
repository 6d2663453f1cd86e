/*
 * Checks the plain value types that describe a sheet: its format, delimiter, encoding, columns and
 * metadata. Enums are looked up from exact raw strings, and the tests keep those strings apart
 * from the labels shown to users. The same raw strings stand for enum values in JSON, so changing
 * one changes what can be read back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetDocumentMetadata.h"
#include "core/model/SheetEncodingKind.h"
#include "core/model/SheetFormatKind.h"

namespace zuva {
namespace {

TEST(SheetModelTests, FormatIsChosenByTheLastExtensionOnly) {
    // The text after the file name's last dot decides, in either case. "data.tsv.gz" is judged by
    // "gz" and falls back to csv, as does "dir.tsv/file", whose dot belongs to the directory.
    const std::pair<const char*, SheetFormatKind> cases[] = {
        {"/tmp/Report.XLSX", SheetFormatKind::xlsx},
        {"table.xls", SheetFormatKind::csv},
        {"table.xlsm", SheetFormatKind::csv},
        {"data.txt", SheetFormatKind::csv},
        {"/tmp/noextension", SheetFormatKind::csv},
        {"data.tsv.gz", SheetFormatKind::csv},
        {"cache.db", SheetFormatKind::sqlite},
        {"a.TAB", SheetFormatKind::tsv},
        {"x.ndjson", SheetFormatKind::jsonl},
        {"x.json", SheetFormatKind::json},
        {"x.sqlite3", SheetFormatKind::sqlite},
        {"x.parquet", SheetFormatKind::parquet},
        {"x.dsv", SheetFormatKind::csv},
        {"dir.tsv/file", SheetFormatKind::csv},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(detectSheetFormat(name), expected) << name;
}

TEST(SheetModelTests, RawValuesAreExactAndInDeclarationOrder) {
    // A display label is no raw value: "," is found, "Comma (,)" gives nullopt instead of a
    // default.
    EXPECT_EQ(enumFromRaw<SheetDelimiterKind>(std::string_view("Comma (,)")), std::nullopt);
    EXPECT_EQ(enumFromRaw<SheetDelimiterKind>(std::string_view(",")), SheetDelimiterKind::comma);
    EXPECT_EQ(enumFromRaw<SheetDelimiterKind>(std::string_view("\t")), SheetDelimiterKind::tab);
    EXPECT_EQ(enumFromRaw<SheetColumnType>(std::string_view("int")), std::nullopt);
    EXPECT_EQ(enumFromRaw<SheetEncodingKind>(std::string_view("UTF-8 BOM")), SheetEncodingKind::utf8BOM);
    EXPECT_EQ(allCases<SheetFormatKind>().size(), 7u);
    // Position 2 and the last place are pinned, so reordering the enumerators fails here.
    EXPECT_EQ(allCases<SheetFormatKind>()[2], SheetFormatKind::xlsx);
    EXPECT_EQ(allCases<SheetEncodingKind>().back(), SheetEncodingKind::utf16BE);
    EXPECT_EQ(shortTag(SheetFormatKind::sqlite), "SQLITE");
    EXPECT_EQ(shortLabel(SheetEncodingKind::windows1254), "Win-1254 (TR)");
    EXPECT_EQ(asciiByte(SheetDelimiterKind::pipe), '|');
    // The label holds a visible backslash and "t", while the raw value above is a real tab
    // character.
    EXPECT_EQ(displayName(SheetDelimiterKind::tab), "Tab (\\t)");
    EXPECT_EQ(sqliteAffinity(SheetColumnType::boolean), "INTEGER");
    EXPECT_EQ(sqliteAffinity(SheetColumnType::decimal), "REAL");
}

TEST(SheetModelTests, ColumnSchemaJSONRoundTripsAndRejectsBadTypes) {
    const SheetColumnSchema column{3, "Tutar", SheetColumnType::decimal};
    const nlohmann::json json = column;
    // nlohmann::json sorts object keys, so "inferredType" comes before "name".
    EXPECT_EQ(json.dump(), R"({"id":3,"inferredType":"NUM","name":"Tutar"})");
    EXPECT_EQ(json.get<SheetColumnSchema>(), column);
    // The identity a data store gives a column is not written: files and the tool see the same column.
    SheetColumnSchema identified = column;
    identified.identity = SheetColumnId::fresh();
    EXPECT_EQ(nlohmann::json(identified), json);
    // Equality does count the identity, so a column that has one differs from its own JSON read
    // back.
    EXPECT_NE(identified, column);
    EXPECT_EQ(std::hash<SheetColumnSchema>{}(json.get<SheetColumnSchema>()), std::hash<SheetColumnSchema>{}(column));
    EXPECT_THROW(nlohmann::json::parse(R"({"id":3,"name":"a"})").get<SheetColumnSchema>(), nlohmann::json::exception);
    // Raw values are case-sensitive: "num" throws where "NUM" is read as decimal.
    EXPECT_THROW(nlohmann::json::parse(R"({"id":3,"name":"a","inferredType":"num"})").get<SheetColumnSchema>(),
                 nlohmann::json::exception);
    EXPECT_EQ(nlohmann::json(SheetEncodingKind::utf16LE), "UTF-16 LE");
}

TEST(SheetModelTests, DelimiterLabelsInTheGivenLanguage) {
    EXPECT_EQ(localizedDisplayName(SheetDelimiterKind::semicolon, ZuvaLanguage::tr), "Noktalı Virgül (;)");
    EXPECT_EQ(localizedDisplayName(SheetDelimiterKind::semicolon, ZuvaLanguage::en), "Semicolon (;)");
    EXPECT_EQ(localizedDisplayName(SheetDelimiterKind::tab, ZuvaLanguage::tr), "Sekme (\\t)");
}

TEST(SheetModelTests, MetadataEqualityCoversEveryField) {
    SheetDocumentMetadata a;
    a.title = "t.csv";
    a.sourceURL = "/tmp/t.csv";
    a.fileSizeBytes = 10;
    a.loadDurationMs = 1.5;
    SheetDocumentMetadata b = a;
    EXPECT_EQ(a, b);
    // The copy differs in this flag alone, so equality has to compare it too.
    b.isDirty = true;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace zuva
