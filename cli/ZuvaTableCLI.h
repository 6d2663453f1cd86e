#pragma once
// The zuvatable program: reads one tabular file and prints its column schema or the result of one SQL query
// over it, as text for people or as one line of JSON for programs. Sibling apps parse that JSON, so its keys,
// summaries and exit codes stay as they are.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/sql/SheetSQLEngine.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class ZuvaTableCLI {
public:
    // What a run writes to standard output and standard error.
    struct Streams {
        std::string out;
        std::string err;
    };

    static constexpr std::int64_t defaultRowLimit = 1000;
    static constexpr std::int64_t maximumRowLimit = 50000;

    // How long an interrupted run may take to end by itself (a query stops at once; a file being read does
    // not) before the program leaves with status 1 anyway.
    static constexpr std::chrono::milliseconds interruptGracePeriod{2000};

    // The program's entry point: runs with the process arguments, writes and flushes both streams and
    // returns the exit status (0 success, 1 read or query failure, 2 usage error). SIGINT and SIGTERM end it
    // with status 1: a running query is cancelled and reported as such. No exception leaves it.
    static int main(int argc, char** argv);
    // One run over the arguments without the program path; `cancellation` stops a running query. `strategy`
    // is how the query reaches the rows (the tests compare both).
    static int run(const std::vector<std::string>& arguments, Streams& streams,
                   const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr,
                   SheetSQLEngine::Strategy strategy = SheetSQLEngine::Strategy::automatic);

    static std::string usageText();
    static std::string versionLine();
    // The `sql` row limit: the value after the first "--limit", 1000 when missing or unreadable, kept to 1…50000.
    static std::int64_t rowLimit(const std::vector<std::string>& arguments);

    // Writes the value as sorted compact JSON and a line break; writes nothing when it cannot be encoded.
    static void printJSON(const nlohmann::json& value, Streams& streams);
    // Reports the error (JSON object on standard output, or "Error: …" on standard error) and returns the
    // exit code the run ends with.
    [[nodiscard]] static int emitError(std::string_view message, bool jsonMode, std::int32_t exitCode,
                                       Streams& streams);
    // The argument after the first occurrence of `option`; none when it is missing or last.
    static std::optional<std::string> optionValue(std::string_view option, const std::vector<std::string>& arguments);
    // The arguments without every "--json" and without every option of `flagsWithValues` and its value.
    static std::vector<std::string> collectPositionals(const std::vector<std::string>& arguments,
                                                       const std::set<std::string, std::less<>>& flagsWithValues);

private:
    static int runSchema(const std::vector<std::string>& arguments, bool jsonMode, Streams& streams);
    static int runSQL(const std::vector<std::string>& arguments, bool jsonMode, Streams& streams,
                      const std::shared_ptr<ZuvaCancellationToken>& cancellation, SheetSQLEngine::Strategy strategy);
};

}  // namespace zuva
