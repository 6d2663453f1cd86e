// `zuvatable sql` prints the same bytes, as text and as JSON, with the same exit status, whether the query
// reads the file's rows in place or copies them: every query of the differential cases, over a CSV file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ZuvaTableCLI.h"
#include "tests/core/sql/SheetSQLDifferentialCases.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using Strategy = SheetSQLEngine::Strategy;

struct Printed {
    int status = -1;
    std::string out;
    std::string err;
    bool operator==(const Printed&) const = default;
};

void PrintTo(const Printed& printed, std::ostream* out) {
    *out << "status " << printed.status << "\nout: " << testing::PrintToString(printed.out.substr(0, 4000))
         << "\nerr: " << testing::PrintToString(printed.err);
}

// The JSON object without the two places that show the time the query took.
std::string withoutTimes(std::string json) {
    const std::string elapsed = "\"elapsedMs\":";
    if (const auto at = json.find(elapsed); at != std::string::npos) {
        const auto end = json.find(",\"ok\":", at);
        json.replace(at + elapsed.size(), end - at - elapsed.size(), "T");
    }
    const std::string in = " row(s) in ";
    if (const auto at = json.rfind(in); at != std::string::npos) {
        const auto end = json.find(" ms.\"", at);
        json.replace(at + in.size(), end - at - in.size(), "T");
    }
    return json;
}

Printed run(Strategy strategy, const std::vector<std::string>& arguments) {
    ZuvaTableCLI::Streams streams;
    Printed printed;
    printed.status = ZuvaTableCLI::run(arguments, streams, nullptr, strategy);
    printed.out = withoutTimes(streams.out);
    printed.err = streams.err;
    return printed;
}

std::string csvField(const std::string& cell) {
    std::string field = "\"";
    for (const char c : cell) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

TEST(ZuvaTableCLIInPlace, EveryQueryPrintsTheSameAsOverTheCopiedTable) {
    test::TemporaryFolder folder;
    const auto sheet = test::differentialSheet(40);
    std::string csv;
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) csv += (i ? "," : "") + csvField(sheet.columns[i].name);
    csv += "\n";
    for (const auto& row : sheet.cells) {
        for (std::size_t i = 0; i < row.size(); ++i) csv += (i ? "," : "") + csvField(row[i]);
        csv += "\n";
    }
    const auto file = folder / "sheet.csv";
    test::writeFile(file, csv);

    const auto projectQueries = test::projectTestQueries();
    // Those whose answer needs no row kept read the file part by part, where the copying engine reads it whole.
    auto queries = test::streamedQueries(sheet.columns);
    const auto generated = test::generatedQueries(sheet.columns);
    queries.insert(queries.end(), generated.begin(), generated.end());
    queries.insert(queries.end(), projectQueries.begin(), projectQueries.end());
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const std::string& query = queries[q];
        std::vector<std::vector<std::string>> optionSets = {{}, {"--json"}};
        // The project's own queries also under a row limit.
        if (q + projectQueries.size() >= queries.size()) optionSets.push_back({"--json", "--limit", "3"});
        for (const auto& options : optionSets) {
            std::vector<std::string> arguments = {"sql", file.string(), query};
            arguments.insert(arguments.end(), options.begin(), options.end());
            const Printed inPlace = run(Strategy::automatic, arguments);
            EXPECT_EQ(inPlace, run(Strategy::copying, arguments)) << query;
            EXPECT_TRUE(inPlace.status == 0 || inPlace.status == 1) << query;
        }
    }
}

// A JSON file whose later records bring keys its first ones lack prints what the whole read prints: the streamed
// answers settle the later columns, a query that shows or names them reads the records again under them, and a
// name SQLite refuses fails as over the whole read.
TEST(ZuvaTableCLIInPlace, JSONWithLateKeysPrintsTheSameAsTheWholeRead) {
    test::TemporaryFolder folder;
    const std::vector<std::string> queries = {
        "SELECT count(*) FROM sheet",
        "SELECT city, count(*), sum(n), max(n) FROM sheet GROUP BY city ORDER BY city",
        "SELECT n, city FROM sheet WHERE n > 9990",
        "SELECT n * 2 FROM sheet WHERE city = 'c3' LIMIT 4",
        "SELECT * FROM sheet LIMIT 3",
        "SELECT note, count(*) FROM sheet GROUP BY note",
    };
    for (const std::string late : {"\"note\":\"x\"", "\"City\":1"}) {
        std::string lines, array = "[";
        for (int r = 0; r < 10000; ++r) {
            const std::string record = "{\"city\":\"c" + std::to_string(r % 7) + "\",\"n\":" + std::to_string(r) +
                                       ",\"pad\":\"" + std::string(40, 'p') + "\"" +
                                       (r == 6000 || r == 9999 ? "," + late : "") + "}";
            lines += record + "\n";
            array += (r ? "," : "") + record;
        }
        array += "]";
        // The records also as the last member of an object, which is read in parts from that array.
        const std::string object = "{\"meta\":{\"keys\":[\"]\"]},\"rows\":" + array + "}";
        for (const auto& [name, text] :
             {std::pair{"late.jsonl", lines}, std::pair{"late.json", array}, std::pair{"object.json", object}}) {
            const auto file = folder / name;
            test::writeFile(file, text);
            for (const auto& query : queries)
                for (const bool json : {false, true}) {
                    std::vector<std::string> arguments = {"sql", file.string(), query};
                    if (json) arguments.push_back("--json");
                    EXPECT_EQ(run(Strategy::automatic, arguments), run(Strategy::copying, arguments))
                        << name << " with " << late << ": " << query;
                }
        }
    }
}

}  // namespace
}  // namespace zuva
