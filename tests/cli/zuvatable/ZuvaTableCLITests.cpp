/*
 * Runs the built zuvatable program as a child process and compares its exit status, standard
 * output and standard error with exact expected text. Status 0 means an answer, 1 a failed read or
 * query, and 2 wrong usage; with "--json" an error moves from standard error to an object on
 * standard output. Most tests go through zuvatable(), while those that need signals, a terminal or
 * a memory limit start the program their own way. The fixture writes a small CSV file for each
 * test, and two tests near the end call the argument functions directly, without a process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "cli/ZuvaTableCLI.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/release/ZuvaAppVersion.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using Arguments = std::vector<std::string>;

struct Outcome {
    // Stays -1 when interrupted() cannot start the program, a value that no test expects.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built program as a child process.
Outcome zuvatable(const Arguments& arguments,
                  const std::optional<std::map<std::string, std::string>>& environment = std::nullopt,
                  const std::optional<std::filesystem::path>& workingDirectory = std::nullopt) {
    const auto result =
        ZuvaProcessRunner::run(test::binaryFolder() / "zuvatable", arguments, workingDirectory, environment, true);
    return {result.exitCode, result.stdout, result.stderr};
}

// The program writes "/" as "\/" in JSON, so a path such as /tmp/a is expected as \/tmp\/a. Needed
// where output is compared as raw text; a JSON parser would undo the escape.
std::string escapedSlashes(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The bytes E2 80 94 are an em dash in UTF-8. The text is compared in full, so a change of wording
// or spacing in the program's help has to be made here too.
const std::string usage = "ZuvaTable CLI (zuvatable) \xE2\x80\x94 Headless CSV/TSV/JSONL/XLSX SQL Query CLI\n"
                          "\n"
                          "USAGE:\n"
                          "  zuvatable schema <file> [--json]\n"
                          "  zuvatable sql <file> \"SELECT * FROM sheet LIMIT 20\" [--limit <N>] [--json]\n"
                          "  zuvatable --version\n";

class ZuvaTableCLIProgram : public testing::Test {
protected:
    // The cells are chosen for the output they cause: "a/b" shows the slash escaping in JSON, and
    // the 2 between 1.5 and 2.25 makes a whole number in a decimal column, which queries print as
    // 2.0.
    void SetUp() override { test::writeFile(data, "id,name,amount\n1,a/b,1.5\n2,c,2\n3,d,2.25\n"); }
    std::string dataPath() const { return data.string(); }

    test::TemporaryFolder folder;
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path data = folder / "data.csv";
};

TEST_F(ZuvaTableCLIProgram, UsageTextForNoArgumentsAndHelpWords) {
    // Help words are matched in any case, and a "--json" beside them does not turn the usage text
    // into an object.
    for (const Arguments& arguments :
         {Arguments{}, Arguments{"help"}, Arguments{"-H"}, Arguments{"--HELP"}, Arguments{"--help", "--json"}}) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, usage);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ZuvaTableCLIProgram, VersionLineAlsoInJSONMode) {
    // Built from the same version type as the program's own line, so a new version needs no edit
    // here. The check below still pins the leading "v", which a change in that type could lose on
    // both sides at once.
    const std::string expected = "zuvatable " +
                                 ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100").detailedDisplay() +
                                 " (Velquorix Headless Tabular SQL CLI)\n";
    EXPECT_TRUE(expected.starts_with("zuvatable v"));
    for (const Arguments& arguments : {Arguments{"--version"}, Arguments{"-V"}, Arguments{"Version", "--json"}}) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ZuvaTableCLIProgram, UnknownCommandIsAUsageError) {
    // The message names the command in lower case, so "FROB" comes back as 'frob'.
    const auto text = zuvatable({"FROB", "x"});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "Error: Unknown command 'frob'. Run `zuvatable --help`.\n");

    // "--JSON" is no flag; a lone "--json" is a command word that also switches JSON mode on.
    EXPECT_EQ(zuvatable({"--JSON"}).err, "Error: Unknown command '--json'. Run `zuvatable --help`.\n");
    const auto json = zuvatable({"--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.err, "");
    // The message stands twice, as "error" and as "summary", so a reader that shows only the
    // summary still sees it. The keys are in alphabetical order.
    EXPECT_EQ(json.out, "{\"error\":\"Unknown command '--json'. Run `zuvatable --help`.\",\"ok\":false,"
                        "\"summary\":\"Unknown command '--json'. Run `zuvatable --help`.\"}\n");
}

TEST_F(ZuvaTableCLIProgram, SchemaAsText) {
    const std::string expected =
        "data.csv: 3 column(s), 3 row(s).\n  \xE2\x80\xA2 id (INT)\n  \xE2\x80\xA2 name (TEXT)\n"
        "  \xE2\x80\xA2 amount (NUM)\n";
    // Command words in any case; "--JSON" is dropped as a dash word; a second path is ignored.
    for (const Arguments& arguments : {Arguments{"SCHEMA", dataPath()}, Arguments{"info", dataPath(), "--JSON"},
                                       Arguments{"schema", "-5", dataPath(), (folder / "missing.csv").string()}}) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ZuvaTableCLIProgram, OtherInputFormats) {
    test::writeFile(folder / "data.tsv", "id\tname\n1\tx\n2\ty\n");
    test::writeFile(folder / "data.jsonl", "{\"id\": 1, \"name\": \"x\"}\n{\"id\": 2, \"name\": \"y\"}\n");
    test::writeFile(folder / "data.json", R"([{"id": 1, "name": "x"}, {"id": 2, "name": "y"}])");
    // The same two records as in the text files, in a table named t. The query below still says
    // sheet, the one name under which the data is reached in each format.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "data.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'x'), (2, 'y');", nullptr,
                 nullptr, nullptr);
    // Closed before the program opens the file, so this process holds no connection to it.
    sqlite3_close(db);

    for (const std::string name : {"data.tsv", "data.jsonl", "data.json", "data.sqlite"}) {
        const auto run =
            zuvatable({"sql", (folder / name).string(), "SELECT sum(id), group_concat(name, '+') FROM sheet"});
        // The ids 1 and 2 sum to 3 and the names join to x+y, so both rows must have been read,
        // with id as a number.
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.out, "sum(id)\tgroup_concat(name, '+')\n3\tx+y\n") << name;
    }
}

TEST_F(ZuvaTableCLIProgram, BundledExampleReadsAsTypedColumns) {
    // canonical() throws if the example file is not there, so a moved file fails here and not as
    // an odd schema.
    const auto example = std::filesystem::canonical(test::fixturePath("") / ".." / ".." / "examples" / "cities.csv");
    const auto schema = nlohmann::json::parse(zuvatable({"schema", example.string(), "--json"}).out);
    // Compared as parsed JSON, so the spacing of this literal does not matter, but the order of
    // the columns does.
    EXPECT_EQ(schema["columns"],
              nlohmann::json::parse(R"([{"name":"city","type":"TEXT"},{"name":"country","type":"TEXT"},
        {"name":"population","type":"INT"},{"name":"area_km2","type":"NUM"},{"name":"founded","type":"INT"}])"));
}

TEST_F(ZuvaTableCLIProgram, SchemaAsJSONWithExpandedAbsolutePath) {
    const std::string expected =
        "{\"columns\":[{\"name\":\"id\",\"type\":\"INT\"},{\"name\":\"name\",\"type\":\"TEXT\"},"
        "{\"name\":\"amount\",\"type\":\"NUM\"}],\"file\":\"" +
        escapedSlashes(dataPath()) +
        "\",\"ok\":true,\"rowCount\":3,\"summary\":\"data.csv: 3 column(s), 3 row(s).\"}\n";
    std::filesystem::create_directory(folder / "sub");
    // Points "~" at the temporary folder, so that "~/data.csv" is the fixture's file.
    const std::map<std::string, std::string> home{{"HOME", folder.path().string()}};
    // Five spellings of one file that must print the same absolute path. From the folder sub,
    // "./.././data.csv" goes up one level and loses its dots, and "~/sub/../data.csv" drops the
    // detour in the same way.
    const struct {
        Arguments arguments;
        std::optional<std::filesystem::path> workingDirectory;
    } cases[] = {
        {{"schema", dataPath(), "--json"}, std::nullopt},
        {{"schema", "~/data.csv", "--json"}, std::nullopt},
        {{"schema", "--json", "~/sub/../data.csv"}, std::nullopt},
        {{"schema", "../data.csv", "--json"}, folder / "sub"},
        {{"schema", "./.././data.csv", "--json"}, folder / "sub"},
    };
    for (const auto& c : cases) {
        const auto run = zuvatable(c.arguments, home, c.workingDirectory);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ZuvaTableCLIProgram, TildeWithAUserNameIsThatUsersHome) {
    // getpwuid returns storage that a later call may overwrite, so the entry is used within this
    // test and not kept.
    const passwd* account = getpwuid(getuid());
    if (!account || !account->pw_dir || !std::filesystem::is_directory(account->pw_dir))
        GTEST_SKIP() << "no account entry with a home folder";
    // Reaches the temporary folder from the account's home, so nothing is written there.
    const auto route = std::filesystem::relative(folder.path(), account->pw_dir);
    // With a home of /home/u and a temporary folder /tmp/t, the route is ../../tmp/t and the
    // argument becomes ~u/../../tmp/t/data.csv. The printed path must have the dots resolved
    // again.
    const auto run =
        zuvatable({"schema", "~" + std::string(account->pw_name) + "/" + (route / "data.csv").string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["file"], dataPath());
}

TEST_F(ZuvaTableCLIProgram, SchemaWithoutPathIsAUsageError) {
    // Neither "-x" nor a "--limit" without a value counts as the missing path.
    for (const Arguments& arguments : {Arguments{"schema"}, Arguments{"schema", "-x", "--limit"}}) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Error: Usage: zuvatable schema <file-path> [--json]\n");
    }
    const auto json = zuvatable({"schema", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.out, "{\"error\":\"Usage: zuvatable schema <file-path> [--json]\",\"ok\":false,"
                        "\"summary\":\"Usage: zuvatable schema <file-path> [--json]\"}\n");
    EXPECT_EQ(json.err, "");
}

TEST_F(ZuvaTableCLIProgram, ReadFailuresGoToTheRightChannel) {
    const std::string missing = (folder / "missing.csv").string();
    for (const Arguments& arguments : {Arguments{"schema", missing}, Arguments{"sql", missing, "SELECT 1"}}) {
        const auto text = zuvatable(arguments);
        EXPECT_EQ(text.status, 1);
        EXPECT_EQ(text.out, "");
        // "Error: " has 7 characters and the line break is one more, so a size above 8 means that
        // the message itself is not empty. Its wording is left open here.
        EXPECT_TRUE(text.err.starts_with("Error: ") && text.err.ends_with("\n") && text.err.size() > 8) << text.err;

        Arguments withJSON = arguments;
        withJSON.push_back("--json");
        const auto json = zuvatable(withJSON);
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.err, "");
        const auto object = nlohmann::json::parse(json.out);
        // Cuts off the prefix and the line break: "Error: abc\n" has 11 characters, and 3 of them
        // are kept from position 7. The JSON form must then carry the very same message.
        const std::string message = text.err.substr(7, text.err.size() - 8);
        // Whole objects are compared, so an extra key would fail as well.
        EXPECT_EQ(object, (nlohmann::json{{"error", message}, {"ok", false}, {"summary", message}}));
    }
}

TEST_F(ZuvaTableCLIProgram, ReaderMessagesFollowTheLanguage) {
    const auto empty = folder / "empty.csv";
    test::writeFile(empty, "");
    // Sets the usual locale variables together, so that none inherited from the test run's own
    // environment can decide the language.
    const auto language = [](const std::string& locale, const std::string& code) {
        return std::map<std::string, std::string>{
            {"LC_ALL", locale}, {"LC_MESSAGES", locale}, {"LANG", locale}, {"LANGUAGE", code}};
    };
    EXPECT_EQ(zuvatable({"schema", empty.string()}, language("en_US.UTF-8", "en")).err,
              "Error: File contains no rows.\n");
    // The literal is split after \xA7 because the next letter, e, is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(zuvatable({"schema", empty.string()}, language("tr_TR.UTF-8", "tr")).err,
              "Error: Dosya hi\xC3\xA7 sat\xC4\xB1r i\xC3\xA7"
              "ermiyor.\n");
    // The program's own messages stay English.
    EXPECT_EQ(zuvatable({"schema"}, language("tr_TR.UTF-8", "tr")).err,
              "Error: Usage: zuvatable schema <file-path> [--json]\n");
}

TEST_F(ZuvaTableCLIProgram, QueryAsTextJoinsWordsAndPrintsCellsRaw) {
    // The words after the path are joined with spaces into one query. char(9) puts a tab inside a
    // cell, and text output does not escape it, so such a row looks as if it had one more column.
    const auto run = zuvatable({"QUERY", dataPath(), "SELECT", "name,", "amount,", "'x'", "||", "char(9)", "||", "'y'",
                                "AS", "t", "FROM", "sheet", "ORDER", "BY", "id"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "name\tamount\tt\na/b\t1.5\tx\ty\nc\t2.0\tx\ty\nd\t2.25\tx\ty\n");
    EXPECT_EQ(run.err, "");

    // A result without rows still prints its header. A statement without result columns prints an
    // empty header, which is just the line break.
    EXPECT_EQ(zuvatable({"sql", dataPath(), "SELECT name FROM sheet WHERE 0"}).out, "name\n");
    EXPECT_EQ(zuvatable({"sql", dataPath(), "DELETE FROM sheet"}).out, "\n");
}

TEST_F(ZuvaTableCLIProgram, QueryAsJSON) {
    // "--json" among the query words is taken out, wherever it stands.
    const auto run = zuvatable({"sql", dataPath(), "SELECT name, amount FROM sheet", "--json", "ORDER BY id DESC"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The time differs from run to run, so it is cut out of the output, checked to be a number of
    // at least zero, and put back into the expected text. What stands around it can then be
    // compared exactly.
    const std::string prefix = "{\"columns\":[\"name\",\"amount\"],\"elapsedMs\":";
    ASSERT_TRUE(run.out.starts_with(prefix)) << run.out;
    const std::size_t elapsedEnd = run.out.find(",\"ok\":true");
    ASSERT_NE(elapsedEnd, std::string::npos);
    const std::string elapsedText = run.out.substr(prefix.size(), elapsedEnd - prefix.size());
    const auto elapsed = ZuvaNumbers::parseDouble(elapsedText);
    ASSERT_TRUE(elapsed && *elapsed >= 0) << elapsedText;
    // Cells are strings in JSON even in numeric columns, and 2 appears as "2.0". The summary
    // repeats the elapsed time rounded to one decimal, so it is derived from the value parsed
    // above.
    EXPECT_EQ(run.out,
              prefix + elapsedText +
                  ",\"ok\":true,\"rowCount\":3,\"rows\":[[\"d\",\"2.25\"],[\"c\",\"2.0\"],[\"a\\/b\",\"1.5\"]],"
                  "\"summary\":\"SQL on data.csv returned 3 row(s) in " +
                  ZuvaNumbers::fixed(*elapsed, 1) + " ms.\"}\n");
}

TEST_F(ZuvaTableCLIProgram, RowLimitIsClampedAndTakenOutAnywhere) {
    // Makes 60000 rows without reading the sheet, more than the highest limit of 50000, so that
    // the upper clamp shows in the count.
    const std::string many =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 60000) SELECT x FROM c";
    // Numbers below the range rise to 1 and numbers above it fall to 50000, while a value that is
    // no number, or a missing one, gives the default of 1000.
    const struct {
        Arguments limit;
        int rows;
    } cases[] = {{{}, 1000},
                 {{"--limit", "0"}, 1},
                 {{"--limit", "-7"}, 1},
                 {{"--limit", "x"}, 1000},
                 {{"--limit", "99999"}, 50000},
                 {{"--limit", "7"}, 7},
                 {{"--limit"}, 1000}};
    for (const auto& c : cases) {
        Arguments arguments{"sql", dataPath(), many, "--json"};
        // The option goes behind the query text. It must be taken out before the words are joined,
        // or SQLite would see it as part of the statement.
        arguments.insert(arguments.end(), c.limit.begin(), c.limit.end());
        const auto run = zuvatable(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto object = nlohmann::json::parse(run.out);
        EXPECT_EQ(object["rowCount"], c.rows);
        EXPECT_EQ(object["rows"].size(), static_cast<std::size_t>(c.rows));
    }
}

TEST_F(ZuvaTableCLIProgram, LimitOptionBeforeTheQuery) {
    const auto run = zuvatable({"sql", dataPath(), "--limit", "5", "SELECT", "1"});
    EXPECT_EQ(run.status, 0);
    // The first 1 is the column's name, which SQLite takes from the expression, and the second is
    // the cell. The 5 belongs to the option and does not enter the query.
    EXPECT_EQ(run.out, "1\n1\n");
}

TEST_F(ZuvaTableCLIProgram, QueryUsageAndQueryErrors) {
    const std::string usageLine = "Usage: zuvatable sql <file-path> <sql-against-sheet> [--limit <N>] [--json]";
    // The file is not touched when the query is missing: a missing file is still a usage error.
    for (const Arguments& arguments :
         {Arguments{"sql", dataPath()}, Arguments{"sql", "missing.csv", "--limit", "5"}, Arguments{"sql"}}) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Error: " + usageLine + "\n");
    }

    // From here the arguments are well formed and the failure comes from SQLite, so the status is
    // 1 and the message is SQLite's own text.
    const auto text = zuvatable({"sql", dataPath(), "SELEC 1"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "Error: near \"SELEC\": syntax error\n");

    // Queries may not attach another database: the statement is refused while it is prepared.
    const auto json = zuvatable({"sql", dataPath(), "ATTACH '/tmp/x.db' AS x", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(json.out, "{\"error\":\"not authorized\",\"ok\":false,\"summary\":\"not authorized\"}\n");
}

// CPU time the process has used so far (user and system), from /proc; none once it has ended.
std::optional<std::chrono::milliseconds> cpuTimeOf(pid_t pid) {
    // For a process that is gone the file does not open, the list of fields stays empty, and the
    // size check below gives none.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // The name (field 2) has no spaces here; the state is field 3, utime and stime are fields 14 and 15, in
    // clock ticks.
    std::vector<std::string> fields;
    while (stat >> field) fields.push_back(field);
    // A "Z" marks a process that has ended but has not been waited for yet. It counts as ended
    // too, though its entry is still there.
    if (fields.size() < 15 || fields[2] == "Z") return std::nullopt;
    const long ticks = std::stol(fields[13]) + std::stol(fields[14]);
    // The list counts from 0, so fields 14 and 15 are at 13 and 14. With 100 ticks a second, 33
    // ticks give 330 milliseconds.
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

// Whether the process's main thread has taken the quit signals over (blocked them for its watcher): a signal
// sent before that ends the program by the default action, which is no answer of its own.
bool blocksQuitSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0) {
            // The mask follows the 7 characters of "SigBlk:" in hexadecimal, and stoull skips the
            // white space before it.
            const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
            // Signal n is bit n - 1. SIGINT is 2 and SIGTERM is 15, so the mask is 0x4002, and
            // both bits must be set.
            const unsigned long long quit = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
            return (blocked & quit) == quit;
        }
    // Reached when the process has no readable status any more.
    return false;
}

// The program started with its output going to files, and the signal sent once it is well into the endless
// query (it has spent a third of a second on the processor: reading the small file takes a few milliseconds);
// its exit status and standard error.
Outcome interrupted(const Arguments& arguments, int signal, const std::filesystem::path& folder) {
    // Started by hand because the signal needs the process id while the program still runs.
    const std::string program = (test::binaryFolder() / "zuvatable").string();
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings, so the vector must not grow or go away before the spawn call.
    // The closing null pointer ends the list, as the call requires.
    for (auto& text : strings) argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string outPath = (folder / "out.txt").string(), errPath = (folder / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncated on opening, so a second run in the same folder does not show text of the first
    // one.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Gives the default Outcome, whose status fails the checks of the caller.
    if (started != 0) return {};
    // At most 6000 waits of 10 milliseconds, about a minute, after which the signal is sent
    // anyway. The loop ends sooner if the program has ended, or once it has both used enough
    // processor time and blocked the quit signals.
    for (int tries = 0; tries < 6000; ++tries) {
        const auto used = cpuTimeOf(pid);
        if (!used || (*used >= std::chrono::milliseconds(330) && blocksQuitSignals(pid))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the program has ended by itself, it has still not been waited for, so its id cannot
    // belong to another process yet.
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is given as 128 plus the signal, as shells do: 130 for SIGINT and 143 for
    // SIGTERM. It can therefore not be taken for the program's own status 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), test::readFile(outPath),
            test::readFile(errPath)};
}

TEST_F(ZuvaTableCLIProgram, AnInterruptedQueryEndsTheProgramWithStatusOne) {
    // The recursion has no end condition, so count(*) has no result to give and only the signal
    // can end the query.
    const std::string endless =
        "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r";
    for (const int signal : {SIGINT, SIGTERM}) {
        const auto text = interrupted({"sql", dataPath(), endless}, signal, folder.path());
        EXPECT_EQ(text.status, 1) << signal;
        EXPECT_EQ(text.err, "Error: The query was cancelled.\n");
        const auto json = interrupted({"sql", dataPath(), endless, "--json"}, signal, folder.path());
        EXPECT_EQ(json.status, 1) << signal;
        EXPECT_EQ(json.out, "{\"error\":\"The query was cancelled.\",\"ok\":false,\"summary\":\"The query was "
                            "cancelled.\"}\n");
    }
}

// unzip asks for the password of an encrypted member on the controlling terminal: a workbook read from a shell
// must neither wait there for the user's keys nor take them.
TEST_F(ZuvaTableCLIProgram, AnEncryptedWorkbookFailsWithoutAskingTheTerminal) {
    if (!std::filesystem::exists("/usr/bin/zip")) GTEST_SKIP() << "zip is needed";
    // The smallest workbook this test needs: one sheet with a single cell. Its parts lie in a
    // folder of their own, and the archive is written outside it so that it does not pack itself.
    const auto parts = folder / "locked";
    const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    test::writeFile(parts / "xl/workbook.xml",
                    "<workbook " + main + "><sheets><sheet name=\"Data\" sheetId=\"1\"/></sheets></workbook>");
    test::writeFile(parts / "xl/worksheets/sheet1.xml",
                    "<worksheet " + main + "><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>");
    const auto path = folder / "locked.xlsx";
    // Run inside the parts folder on ".", so that the member names begin with xl/ as a workbook
    // needs. The option -P encrypts the members without asking.
    ASSERT_EQ(
        ZuvaProcessRunner::run("/usr/bin/zip", {"-q", "-X", "-r", "-P", "secret", path.string(), "."}, parts).exitCode,
        0);

    // A pseudo-terminal plays the user's shell window: this end types, the other end is what the
    // program sees. O_NOCTTY keeps it from becoming the controlling terminal of the test process.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    // The other end can be opened only after grantpt and unlockpt have run.
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // ptsname returns a static buffer, so the name is copied at once.
    const std::string sideName = ptsname(terminal);
    // Held open here too, so that what is typed stays to be counted once the program ended.
    const int side = ::open(sideName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(side, 0);
    // The program in a session of its own, whose controlling terminal that one becomes as its input opens it.
    const std::string program = (test::binaryFolder() / "zuvatable").string(), errPath = (folder / "err.txt").string();
    std::vector<std::string> strings{program, "schema", path.string()};
    std::vector<char*> argv;
    for (auto& text : strings) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A new session starts without a controlling terminal, and without it the child would keep the
    // one of the test run.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened without O_NOCTTY, unlike above: for the leader of a new session this makes it the
    // controlling terminal. Both the session flag and this open are needed, or a password prompt
    // would go elsewhere and the test would show nothing.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, sideName.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    // Empty lines typed while the read goes on: a password prompt takes them (and gives up after a few), where it
    // would otherwise wait.
    int typed = 0, status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid returns 0 while the child runs and collects its status once it has
    // ended.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The killed child is still waited for, so that none is left behind. Its status then
            // shows a signal, so the exit check at the end fails too.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program still waited after a minute";
            break;
        }
        // Counts only the bytes that were really written, and stops at 1000 so that the terminal's
        // input queue does not fill during a slow read.
        if (typed < 1000 && ::write(terminal, "\n", 1) == 1) ++typed;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Starts at -1, which typed can never equal, so a failed ioctl cannot pass for a match.
    int unread = -1;
    EXPECT_EQ(ioctl(side, FIONREAD, &unread), 0);
    ::close(side);
    ::close(terminal);
    // Each typed line is one byte, so the bytes still waiting equal the lines typed if nobody read
    // from the terminal. A prompt that took three lines would leave the count three short.
    EXPECT_EQ(unread, typed) << "lines typed were read";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // The program names the member it could not read and ends, with no word of a password.
    EXPECT_EQ(test::readFile(errPath), "Error: Could not extract xl/worksheets/sheet1.xml from locked.xlsx.\n");
}

// Sibling programs parse the JSON: names from the file system or a database that are not UTF-8 must not
// break it.
TEST_F(ZuvaTableCLIProgram, JSONOutputIsValidUTF8WhateverTheNames) {
    // E9 is a letter in Latin-1, but in UTF-8 it starts a longer sequence that the following dot
    // breaks off.
    const auto oddFile = folder / "caf\xE9.csv";
    test::writeFile(oddFile, "id\n1\n");
    const auto database = folder / "names.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    // The bytes FF and FE occur nowhere in valid UTF-8. One is put in the column's name and one in
    // a cell, because the two reach the output by different queries below.
    sqlite3_exec(db, "CREATE TABLE t (\"n\xFF\" TEXT); INSERT INTO t VALUES ('v\xFE');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Each case puts the odd byte in another place: the file name, a column alias, a column of a
    // database and a cell. The second text is what must be found there, with U+FFFD in place of
    // the byte.
    const std::vector<std::pair<Arguments, std::string>> cases = {
        {{"schema", oddFile.string(), "--json"}, "caf\uFFFD.csv"},
        {{"sql", oddFile.string(), "SELECT id AS \"x\xC3\" FROM sheet", "--json"}, "x\uFFFD"},
        {{"schema", database.string(), "--json"}, "n\uFFFD"},
        {{"sql", database.string(), "SELECT * FROM sheet", "--json"}, "v\uFFFD"},
    };
    for (const auto& [arguments, repaired] : cases) {
        const auto run = zuvatable(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // The last argument turns exceptions off, so text that does not parse gives a discarded
        // value and the failure can print it. The parser also rejects invalid UTF-8 inside
        // strings.
        const auto parsed = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << run.out;
        // Searched in the object written out again, so the test does not depend on which key holds
        // the text or on how the program escapes it.
        EXPECT_NE(parsed.dump().find(repaired), std::string::npos) << run.out;
    }
}

TEST(ZuvaTableCLIArguments, OptionValueAndPositionals) {
    // The first of two values wins, and an option that stands last has no value.
    EXPECT_EQ(ZuvaTableCLI::optionValue("--limit", {"a", "--limit", "5", "--limit", "6"}), "5");
    EXPECT_EQ(ZuvaTableCLI::optionValue("--limit", {"a", "--limit"}), std::nullopt);
    EXPECT_EQ(ZuvaTableCLI::optionValue("--limit", {"a"}), std::nullopt);
    // Traced from the left: "--json" is dropped, f is kept, "--limit" takes the next word with it
    // even though that is "--json", -x and q are kept, and the last two words are dropped. An
    // unknown dash word thus stays here, which lets it be part of a query.
    EXPECT_EQ(ZuvaTableCLI::collectPositionals({"--json", "f", "--limit", "--json", "-x", "q", "--json", "--limit"},
                                               {"--limit"}),
              (std::vector<std::string>{"f", "-x", "q"}));
}

TEST(ZuvaTableCLIArguments, RowLimitForms) {
    // A number too large for 64 bits is no number here, so it gives the default of 1000 and not
    // the maximum. A leading plus is accepted, but a leading space or a decimal point is not, and
    // of two limits the first counts.
    const struct {
        Arguments arguments;
        std::int64_t limit;
    } cases[] = {{{}, 1000},
                 {{"--limit", "1"}, 1},
                 {{"--limit", "+20"}, 20},
                 {{"--limit", "50000"}, 50000},
                 {{"--limit", "50001"}, 50000},
                 {{"--limit", "99999999999999999999"}, 1000},
                 {{"--limit", " 5"}, 1000},
                 {{"--limit", "5.0"}, 1000},
                 {{"--limit", "3", "--limit", "9"}, 3}};
    for (const auto& c : cases) EXPECT_EQ(ZuvaTableCLI::rowLimit(c.arguments), c.limit);
}

// A grouped query over a file larger than the memory the program may take answers, for it reads the file part by
// part and keeps no row, and so does a query whose rows the first ones give; a query that needs every row held
// fails under the same limit. Delimited text, JSON Lines and a JSON array alike, and JSON whose later records bring a
// key the first ones lack.
TEST_F(ZuvaTableCLIProgram, AGroupedQueryAnswersOverAFileLargerThanItsMemory) {
    constexpr std::size_t rows = 1'000'000, keys = 7;
    constexpr std::size_t limitBytes = std::size_t{64} << 20;  // allocated memory; the mapped file is not counted
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory is allocated address space too, far more than any such limit: the program runs
    // without it, and the answer is still checked.
    constexpr bool limitsMemory = false;
#else
    constexpr bool limitsMemory = true;
#endif
    // The name decides the content: its ending picks the format, and a name that begins with
    // "late" gets the additional key.
    for (const std::string name : {"large.csv", "large.jsonl", "late.jsonl", "late.json"}) {
        const auto file = folder / name;
        {
            // The stream lives in its own block, so it is flushed and closed before the size is
            // taken and the program reads the file.
            std::ofstream out(file, std::ios::binary);
            const std::string note(80, 'x');
            const bool csv = name.ends_with(".csv"), array = name.ends_with(".json");
            out << (csv ? "id,key,value,note\n" : array ? "[" : "");
            // The id and the value are both the row number, and the key runs from 0 to 6 in turn,
            // so answers can be worked out without reading the file. In the "late" files rows
            // 500000 and 999999 carry the additional key, far behind the first records.
            for (std::size_t i = 0; i < rows; ++i) {
                if (csv)
                    out << i << ',' << i % keys << ',' << i << ',' << note << '\n';
                else
                    out << (array && i > 0 ? ",\n" : "") << "{\"id\":" << i << ",\"key\":" << i % keys
                        << ",\"value\":" << i << ",\"note\":\"" << note << "\""
                        << (name.starts_with("late") && (i == rows / 2 || i + 1 == rows) ? ",\"late\":[1]" : "")
                        << (array ? "}" : "}\n");
            }
            out << (array ? "]" : "");
        }
        // Makes sure that the file cannot fit under the limit: 7/5 of 64 MiB is 93952409 bytes,
        // and the CSV file, the smallest, has about 96.8 million. A shorter note or fewer rows
        // would break this.
        ASSERT_GT(std::filesystem::file_size(file), limitBytes * 7 / 5);
        // Runs one query under the limit by letting prlimit start the program: the command becomes
        // prlimit --data=67108864 -- zuvatable sql file query. The status is then the program's
        // own, as prlimit is replaced by it.
        const auto limited = [&](const std::string& query) {
            Arguments arguments = {"sql", file.string(), query};
            if (limitsMemory) {
                const Arguments limit = {"--data=" + std::to_string(limitBytes), "--",
                                         (test::binaryFolder() / "zuvatable").string()};
                arguments.insert(arguments.begin(), limit.begin(), limit.end());
            }
            const std::filesystem::path program =
                limitsMemory ? "/usr/bin/prlimit" : test::binaryFolder() / "zuvatable";
            const auto result = ZuvaProcessRunner::run(program, arguments, std::nullopt,
                                                       std::map<std::string, std::string>{{"ZUVA_THREADS", "2"}}, true);
            return Outcome{result.exitCode, result.stdout, result.stderr};
        };
        const Outcome grouped =
            limited("SELECT key, count(*), sum(value), min(value), max(id) FROM sheet GROUP BY key ORDER BY key");
        std::string expected = "key\tcount(*)\tsum(value)\tmin(value)\tmax(id)\n";
        // Works the answer out by steps of 7. Key 0 meets 0, 7 and so on up to 999999, which is
        // 142858 rows, and the other keys have 142857. The smallest value of a group is the key
        // itself.
        for (std::size_t key = 0; key < keys; ++key) {
            std::size_t count = 0, sum = 0, last = 0;
            for (std::size_t i = key; i < rows; i += keys, ++count) {
                sum += i;
                last = i;
            }
            expected += std::to_string(key) + "\t" + std::to_string(count) + "\t" + std::to_string(sum) + "\t" +
                        std::to_string(key) + "\t" + std::to_string(last) + "\n";
        }
        EXPECT_EQ(grouped.status, 0) << name << ": " << grouped.err;
        EXPECT_EQ(grouped.out, expected) << name;
        const Outcome counted = limited("SELECT count(*) FROM sheet");
        EXPECT_EQ(counted.out, "count(*)\n" + std::to_string(rows) + "\n") << name << ": " << counted.err;
        // Rows found among the first ones end the reading; rows too few there leave it to the whole read.
        const Outcome first = limited("SELECT id, value * 2 FROM sheet WHERE key = 3 LIMIT 2 OFFSET 1");
        // The ids with key 3 are 3, 10, 17 and so on. The offset skips 3, so 10 and 17 remain,
        // with their values doubled.
        EXPECT_EQ(first.out, "id\tvalue * 2\n10\t20\n17\t34\n") << name << ": " << first.err;
        const Outcome rare = limited("SELECT id FROM sheet WHERE id = 999998 OR id = 3");
        // Row 999998 lies near the end, so the first rows cannot settle the query and the whole
        // file must be held. That fails under the limit with status 1; without a limit the same
        // query has to succeed.
        EXPECT_EQ(rare.status, limitsMemory ? 1 : 0) << name << ": " << rare.out;
        if (name.starts_with("late")) {
            // The later key is a column: a query that shows it, or names it, reads the rows again under it.
            const Outcome every = limited("SELECT * FROM sheet WHERE id = 3 LIMIT 1");
            // The late key becomes the last column, behind the others in name order, and is empty
            // for row 3, which does not have it.
            EXPECT_EQ(every.out, "id\tkey\tnote\tvalue\tlate\n3\t3\t" + std::string(80, 'x') + "\t3\t\n")
                << name << ": " << every.err;
            const Outcome named = limited("SELECT late, count(*) FROM sheet GROUP BY late");
            // Rows without the key form one group with an empty name, 999998 of them, ahead of the
            // two rows whose array is shown as the text [1].
            EXPECT_EQ(named.out, "late\tcount(*)\n\t" + std::to_string(rows - 2) + "\n[1]\t2\n")
                << name << ": " << named.err;
        }
        // Groups sorted by a count need only the groups; sorting every row needs them all.
        const Outcome ranked = limited("SELECT key, count(*) AS n FROM sheet GROUP BY key ORDER BY n DESC");
        // Key 0 has one row more and comes first. The other six are equal in count, and the
        // expected text also pins their order, from 6 down to 1, which the query itself does not
        // ask for.
        EXPECT_EQ(ranked.out, "key\tn\n0\t142858\n6\t142857\n5\t142857\n4\t142857\n3\t142857\n2\t142857\n1\t142857\n")
            << name << ": " << ranked.err;
        const Outcome sorted = limited("SELECT id FROM sheet ORDER BY value DESC LIMIT 3");
        EXPECT_EQ(sorted.status, limitsMemory ? 1 : 0) << name << ": " << sorted.out;
        // Removed before the next format is written, so that one large file at a time takes up the
        // disk.
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace zuva
