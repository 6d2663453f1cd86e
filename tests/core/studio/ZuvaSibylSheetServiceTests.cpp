/*
 * Checks the text sent to the model and the SQL taken out of its reply. The service's static
 * functions are called directly with literal input, so no server or stored key takes part. Small
 * helpers build columns and profiles, and most expectations are whole strings, so one changed
 * blank or line feed fails a test. The schema layout tested first appears again inside the SQL
 * user message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/studio/ZuvaSibylSheetService.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using Service = ZuvaSibylSheetService;

SheetColumnSchema column(std::size_t id, std::string name, SheetColumnType type) {
    return SheetColumnSchema{id, std::move(name), type};
}

TEST(ZuvaSibylSheetServiceTests, SchemaContext) {
    const std::vector<SheetColumnSchema> cityRevenue{column(0, "city", SheetColumnType::text),
                                                     column(1, "revenue", SheetColumnType::decimal)};
    const std::vector<SheetColumnSchema> threeColumns{column(0, "a b", SheetColumnType::integer),
                                                      column(1, "ölçü", SheetColumnType::boolean),
                                                      column(2, "d\"q", SheetColumnType::date)};
    const std::vector<SheetColumnSchema> none;
    // The columns member is a reference, so the vectors above must outlive this table. Together
    // the cases cover the type mapping: decimal becomes REAL, integer and boolean become INTEGER,
    // text and date become TEXT. Rows are joined by line feeds with none after the last, so two
    // rows cut to zero columns leave a single extra line feed, while no rows leave none.
    const struct {
        const char* name;
        const std::vector<SheetColumnSchema>& columns;
        SheetRows rows;
        const char* expected;
    } cases[] = {
        {"the example", cityRevenue, SheetRows::fromVectors({{"Izmir", "12.5"}, {"Ankara", "7"}}, 2),
         "Columns: \"city\" (TEXT), \"revenue\" (REAL)\nSample rows:\nIzmir | 12.5\nAnkara | 7"},
        {"no rows end after the line feed", cityRevenue, SheetRows(2),
         "Columns: \"city\" (TEXT), \"revenue\" (REAL)\nSample rows:\n"},
        // Names are not escaped; wider rows are cut to the columns, narrower ones keep their cells.
        {"cut to the columns", threeColumns, SheetRows::fromVectors({{"1", "2", "3", "4", "5"}}, 5),
         "Columns: \"a b\" (INTEGER), \"ölçü\" (INTEGER), \"d\"q\" (TEXT)\nSample rows:\n1 | 2 | 3"},
        {"narrow rows", threeColumns, SheetRows::fromVectors({{"x", "y"}}, 2),
         "Columns: \"a b\" (INTEGER), \"ölçü\" (INTEGER), \"d\"q\" (TEXT)\nSample rows:\nx | y"},
        {"five of eight rows", cityRevenue,
         SheetRows::fromVectors({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}}, 1),
         "Columns: \"city\" (TEXT), \"revenue\" (REAL)\nSample rows:\n1\n2\n3\n4\n5"},
        {"no columns: empty rows", none, SheetRows::fromVectors({{"a"}, {"b"}}, 1), "Columns: \nSample rows:\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Service::buildSchemaContext(c.columns, c.rows), c.expected) << c.name;
}

TEST(ZuvaSibylSheetServiceTests, ExtractCleanSQL) {
    // The cases fix an order of preference: a closed sql fence, then a closed bare fence, then the
    // whole reply trimmed. The python reply matches only as a bare fence, which is why its tag
    // stays in the result.
    const std::pair<const char*, const char*> cases[] = {
        {"```SQL\nSELECT 1\n```", "SELECT 1"},
        {"Here you go:\n```\nSELECT 1\n```\ndone", "SELECT 1"},
        {"```sql\nSELECT 1", "```sql\nSELECT 1"},  // no closing fence: the whole trimmed reply
        {"SELECT 1;", "SELECT 1;"},
        {"  \n\t ", ""},
        {"", ""},
        {"Prose only.", "Prose only."},
        {"  ```sql SELECT 2 ```  ", "SELECT 2"},
        {"```\n```sql\nSELECT 3\n```", "SELECT 3"},  // the sql fence wins over an earlier bare one
        {"```python\nx = 1\n```", "python\nx = 1"},  // other tags are not this function's concern
        // A longer tag that begins with "sql" is skipped with the rest of its line.
        {"```sqlite\nSELECT * FROM sheet;\n```", "SELECT * FROM sheet;"},
        {"```SQLite3 dialect\nSELECT 4\n```", "SELECT 4"},
        {"```sql3\nSELECT 5\n```", "SELECT 5"},
        {"```sql-query\nSELECT 6\n```", "-query\nSELECT 6"},  // not a letter or digit: kept as before
        {"```sqlite SELECT 7```", "```sqlite SELECT 7```"},   // the tag's line holds everything
    };
    for (const auto& [reply, sql] : cases) EXPECT_EQ(Service::extractCleanSQL(reply), sql) << reply;
}

TEST(ZuvaSibylSheetServiceTests, SQLMessages) {
    const std::string system = Service::sqlSystemPrompt();
    // The size counts bytes, and the text is plain ASCII with no line feed at its end.
    EXPECT_EQ(system.size(), 308u);
    EXPECT_EQ(system,
              "You are an expert SQLite data analyst inside ZuvaTable.\n"
              "The active dataset is loaded into a single SQLite table named `sheet`.\n"
              "Return ONLY valid, executable SQLite SQL querying `sheet` without markdown prose or explanation.\n"
              "Always wrap column names containing spaces or non-ASCII characters in double quotes.");
    const std::vector<SheetColumnSchema> columns{column(0, "city", SheetColumnType::text)};
    // The question keeps its leading blank and its final line feed; nothing trims it on the way
    // into the message.
    EXPECT_EQ(Service::sqlUserPrompt(" top cities?\n", columns, SheetRows::fromVectors({{"Izmir"}}, 1)),
              "Table: sheet\nColumns: \"city\" (TEXT)\nSample rows:\nIzmir\n\nQuestion:\n top cities?\n");
}

// The numeric fields and top values stay at their defaults, so a test sets just the ones it needs.
// The counts are unsigned: empty must not exceed total, or the subtraction below wraps round to a
// huge number.
SheetColumnProfile profile(std::string name, SheetColumnType type, std::size_t total, std::size_t empty,
                           std::size_t unique) {
    SheetColumnProfile p;
    p.columnName = std::move(name);
    p.inferredType = type;
    p.totalRows = total;
    p.emptyCount = empty;
    p.nonEmptyCount = total - empty;
    p.uniqueCount = unique;
    return p;
}

TEST(ZuvaSibylSheetServiceTests, InsightLinesAreLocaleFree) {
    test::ScopedLocale locale{{"tr_TR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}};
    // Under a locale with a decimal point the expectations would hold even for formatting that
    // follows the locale, so a pass would prove nothing. The skip leaves out the rest of this test
    // too, including the limit on profiles at its end.
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed";

    // 10 empty of 400 rows gives 2.5%. The unique count of 412 is larger than the row count and is
    // still printed as given.
    SheetColumnProfile revenue = profile("revenue", SheetColumnType::decimal, 400, 10, 412);
    revenue.minNumeric = 0;
    revenue.meanNumeric = 154.2666;
    revenue.maxNumeric = 9800;
    // Two top values go in, but just the first is printed, with its count of 31 and not its share
    // of 0.08.
    revenue.topValues = {{"0", 31, 0.08}, {"5", 2, 0.01}};
    SheetColumnProfile noMean = profile("ad", SheetColumnType::text, 0, 0, 0);  // min and max without a mean
    noMean.minNumeric = 1;
    noMean.maxNumeric = 2;
    const SheetColumnProfile plain = profile("flag", SheetColumnType::boolean, 3, 1, 2);

    // Numbers are rounded to two decimals, so 154.2666 becomes 154.27, and the row count has no
    // grouping marks. A profile with zero rows must print 0.0% and not the result of dividing by
    // zero. One empty cell of three gives 33.3%.
    EXPECT_EQ(Service::insightsUserPrompt({revenue, noMean, plain}, 1234567),
              "Total rows: 1234567\nColumn profiles:\n"
              "- revenue (NUM): 412 unique, 2.5% empty, min=0.00 mean=154.27 max=9800.00, top='0' (31)\n"
              "- ad (TEXT): 0 unique, 0.0% empty\n"
              "- flag (BOOL): 2 unique, 33.3% empty\n"
              "Identify anomalies, dominant segments, and recommended next SQL/pivot checks.");
    // With no profiles the line feeds around the list remain, which leaves an empty line before
    // the closing request.
    EXPECT_EQ(Service::insightsUserPrompt({}, 0),
              "Total rows: 0\nColumn profiles:\n\nIdentify anomalies, dominant segments, and recommended next "
              "SQL/pivot checks.");

    std::vector<SheetColumnProfile> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(profile("c" + std::to_string(i), SheetColumnType::text, 1, 0, 1));
    const std::string prompt = Service::insightsUserPrompt(twenty, 1);
    // The first sixteen profiles are listed, c0 to c15, and the other four are dropped.
    EXPECT_NE(prompt.find("- c15 (TEXT)"), std::string::npos);
    EXPECT_EQ(prompt.find("- c16 (TEXT)"), std::string::npos);
}

TEST(ZuvaSibylSheetServiceTests, InsightSystemMessageFollowsTheLanguage) {
    // The two messages differ in the language name alone; the instructions themselves stay in
    // English.
    EXPECT_EQ(Service::insightsSystemPrompt(ZuvaLanguage::en),
              "You are a sharp data analyst inside ZuvaTable. Respond concisely in English with 4-5 actionable "
              "bullet points.");
    EXPECT_EQ(Service::insightsSystemPrompt(ZuvaLanguage::tr),
              "You are a sharp data analyst inside ZuvaTable. Respond concisely in Turkish with 4-5 actionable "
              "bullet points.");
}

}  // namespace
}  // namespace zuva
