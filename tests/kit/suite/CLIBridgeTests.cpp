/*
 * Checks how command-line programs of sibling apps are started and how their output becomes one
 * result with a short summary. The first test feeds texts straight into the summary rules, with no
 * process involved. The fixture's tests write small scripts into a temporary folder, pass that
 * folder as the place to search and run them for real, covering output, exit codes, time limits,
 * failed starts and missing programs. The last test runs this product's own tool in the same way.
 * The current language is shared by the whole process, so tests that change it set it back to
 * English.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/suite/ZuvaSuiteCLIBridge.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using Transport = ZuvaSuiteCommandTransport;

TEST(SuiteCLISummary, Rules) {
    struct Case {
        const char* what;
        std::string out, err;
        std::int32_t exit;
        std::string summary;
    };
    // For a JSON object the first non-empty text of summary, message and error wins, and an array
    // gives its item count, both whatever the exit code. Other output is searched for its first
    // non-blank line, trimmed, with error output first when the program failed. If no line is
    // found, the exit code picks between the two fixed sentences.
    const Case cases[] = {
        {"an object's first non-empty text", R"({"summary":"","message":"Done","error":"x"})", "", 0, "Done"},
        {"blanks are not empty", R"({"summary":"  ","message":"Done"})", "", 0, "  "},
        {"summary before message", R"({"message":"m","summary":"s"})", "", 1, "s"},
        {"an error member", R"({"error":"disk full","ok":false})", "", 1, "disk full"},
        {"an array", R"([1, {"a": 2}, "three"])", "", 0, "tool: 3 item(s)"},
        {"an empty array", "[]", "", 5, "tool: 0 item(s)"},
        {"an object without texts takes the lines", R"({"summary": 5})", "", 0, R"({"summary": 5})"},
        {"a JSON string takes the lines", R"("text")", "", 0, R"("text")"},
        {"a JSON number takes the lines", "42", "", 0, "42"},
        {"a failure's indented error line", "output line", "\n   \t\n    disk full  \nmore", 2, "disk full"},
        {"a failure without error output", "\n  first line \nsecond", "", 2, "first line"},
        {"success ignores the error output", "result", "warning", 0, "result"},
        {"every line break splits", "\v\f\r\xC2\x85\xE2\x80\xA8  \xE2\x80\xA9second", "", 0, "second"},
        {"nothing at all", "", "", 0, "tool completed."},
        {"nothing at all, failed", "", "", 3, "tool exited with code 3."},
        {"a signal", "", "", -1, "tool exited with code -1."},
    };
    // The tool name reaches the summary only in the item count and in the fixed sentences, which
    // is why the other rows do not contain it.
    for (const auto& c : cases)
        EXPECT_EQ(ZuvaSuiteCLIBridge::extractSummary(c.out, c.err, "tool", c.exit), c.summary) << c.what;
}

// Small shell scripts standing in for sibling programs, in a folder of their own.
class SuiteCLIRuns : public ::testing::Test {
protected:
    test::ScopedHome home;
    // GoogleTest builds a new fixture for each test, so scripts written by one test are not found
    // by the next.
    test::TemporaryFolder programs;

    // Writing the same name again replaces the script, which lets one test try several behaviours
    // of a program.
    fs::path program(const std::string& name, const std::string& body) {
        const fs::path path = programs / name;
        test::writeFile(path, "#!/bin/sh\n" + body + "\n");
        // The owner's execute permission is needed to start the script as a program.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // The argument "a b" holds a blank on purpose: it must arrive as one argument and not be split
    // as a shell would do.
    ZuvaSuiteCommandResult raw(ZuvaSuiteApp app, double timeout = 10) {
        return ZuvaSuiteCLIBridge::runRawCLI(app, {"a b", "--json"}, {programs.path().string()}, timeout);
    }
};

TEST_F(SuiteCLIRuns, ResultsCarryTheProgramsOutputAndSummary) {
    program("zuvaseeker-cli",
            R"(printf '  {"summary":"","message":"Done","args":["%s","%s"]}  \n' "$1" "$2"; echo oops >&2)");
    const auto result = raw(ZuvaSuiteApp::zuvaSeeker);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.exitCode, 0);
    // The blanks and the newline around the output are trimmed, and both arguments come back
    // intact.
    EXPECT_EQ(result.stdout, R"({"summary":"","message":"Done","args":["a b","--json"]})");
    EXPECT_EQ(result.stderr, "oops");
    EXPECT_EQ(result.transport, Transport::cli("zuvaseeker-cli"));
    // The empty summary member is passed over in favour of message.
    EXPECT_EQ(result.summary, "Done");

    // The program name has no -cli ending here, and the summary uses the name of the program that
    // was found.
    program("zuvadockyard", R"(echo '[1,2,3]')");
    EXPECT_EQ(raw(ZuvaSuiteApp::zuvaDockyard).summary, "zuvadockyard: 3 item(s)");

    program("zuvaplatter", "echo 'listing'; printf '\\n   cannot read disk\\n' >&2; exit 2");
    const auto failed = raw(ZuvaSuiteApp::zuvaPlatter);
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.exitCode, 2);
    // The exit code 2 sends the search to the error output first, where the blank line is skipped;
    // "listing" is not used.
    EXPECT_EQ(failed.summary, "cannot read disk");
    program("zuvaplatter", "printf '\\n\\n  first\\nsecond\\n'; exit 2");
    // With no error output, a failed run takes the first non-blank line of its normal output.
    EXPECT_EQ(raw(ZuvaSuiteApp::zuvaPlatter).summary, "first");

    program("zuvahandset", "exit 0");
    EXPECT_EQ(raw(ZuvaSuiteApp::zuvaHandset).summary, "zuvahandset completed.");
    program("zuvahandset", "exit 3");
    EXPECT_EQ(raw(ZuvaSuiteApp::zuvaHandset).summary, "zuvahandset exited with code 3.");
}

TEST_F(SuiteCLIRuns, RunCLIUsesTheKindsVectorAndTheOwnersProgram) {
    // The shell's printf repeats its format for each argument, so the bars show where one argument
    // ends and the next begins.
    program("zuvacascade-cli", R"(printf '%s|' "$@")");
    ZuvaSuiteCommandEnvelope envelope{.id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                      .timestamp = ZuvaClock::now(),
                                      .sourceApp = ZuvaSuiteApp::zuvaTable,
                                      .targetApp = ZuvaSuiteApp::zuvaChore,
                                      .kind = ZuvaSuiteCommandKind::cascadeRunWorkflow,
                                      .targetPID = std::nullopt,
                                      .targetName = "Nightly; rm -rf ~",
                                      .payload = std::nullopt};
    // The envelope is addressed to zuvaChore, yet the kind belongs to the cascade program and that
    // is what runs. The name with its semicolon arrives as a single argument, so no shell
    // interprets it.
    const auto result = ZuvaSuiteCLIBridge::runCLI(envelope, {programs.path().string()}, 10);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stdout, "run|Nightly; rm -rf ~|--json|");
    EXPECT_EQ(result->transport, Transport::cli("zuvacascade-cli"));

    envelope.kind = ZuvaSuiteCommandKind::sibylAskPrompt;  // no payload: no vector
    EXPECT_FALSE(ZuvaSuiteCLIBridge::runCLI(envelope, {programs.path().string()}, 10));
    envelope.kind = ZuvaSuiteCommandKind::onionNewIdentity;  // a vector, but no program anywhere
    // Here a missing program gives no result at all, whereas runRawCLI reports it with exit code
    // 127.
    EXPECT_FALSE(ZuvaSuiteCLIBridge::runCLI(envelope, {programs.path().string()}, 10));
}

TEST_F(SuiteCLIRuns, TheLimitIsNeverBelowOneSecond) {
    program("zuvawattage-cli", "sleep 0.5; echo finished");
    // With the 0.2 seconds taken literally the script would be stopped during its sleep of 0.5;
    // the limit is raised to 1 second and it finishes.
    const auto result = raw(ZuvaSuiteApp::zuvaWattage, 0.2);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.summary, "finished");
}

TEST_F(SuiteCLIRuns, AProgramThatOutlivesItsLimitIsStopped) {
    program("zuvarelay-cli", "sleep 30");
    // One that ignores the request to stop, and one whose child keeps the output open.
    program("zuvaonion-cli", "trap '' TERM; sleep 30");
    program("zuvaherald-cli", "sleep 30 & echo started; wait");
    for (ZuvaSuiteApp app : {ZuvaSuiteApp::zuvaRelay, ZuvaSuiteApp::zuvaOnion, ZuvaSuiteApp::zuvaHerald}) {
        SCOPED_TRACE(std::string(rawValue(app)));
        const auto result = raw(app, 1);
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(result.exitCode, -1);
        // The third script had already printed "started", but a run that is stopped gives up its
        // partial output.
        EXPECT_EQ(result.stdout, "");
        EXPECT_EQ(result.stderr, "Operation cancelled.");
        EXPECT_EQ(result.summary, "Operation cancelled.");
        EXPECT_EQ(result.transport, Transport::cli(std::string(appKey(app)) + "-cli"));
    }
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    const auto turkish = raw(ZuvaSuiteApp::zuvaRelay, 1);
    // Set back right after the run, because the language would otherwise carry over into later
    // tests.
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    EXPECT_EQ(turkish.exitCode, -1);
    EXPECT_EQ(turkish.summary, "İşlem iptal edildi.");
}

TEST_F(SuiteCLIRuns, ALaunchFailureGivesTheSystemsText) {
    const auto broken = program("zuvaferry-cli", "");
    // The script exists and is found, but the interpreter on its first line does not, so the
    // system refuses to start it with its "no such file" error.
    test::writeFile(broken, "#!/nonexistent/interpreter\n");
    const auto result = raw(ZuvaSuiteApp::zuvaFerry);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.stderr, "No such file or directory");
    EXPECT_EQ(result.summary, result.stderr);
    EXPECT_EQ(result.transport, Transport::cli("zuvaferry-cli"));
}

TEST_F(SuiteCLIRuns, NoProgramGives127) {
    for (ZuvaLanguage language : {ZuvaLanguage::en, ZuvaLanguage::tr}) {
        ZuvaLanguages::setCurrent(language);
        const auto result = raw(ZuvaSuiteApp::zuvaColony);
        EXPECT_FALSE(result.succeeded);
        // The same code a shell gives for a command it cannot find.
        EXPECT_EQ(result.exitCode, 127);
        EXPECT_EQ(result.stdout, "");
        // The error text stays English in both languages; only the summary below is translated.
        EXPECT_EQ(result.stderr, "ZuvaColony CLI binary not found.");
        EXPECT_EQ(result.transport, Transport::unavailable());
        EXPECT_EQ(result.summary, language == ZuvaLanguage::tr ? "ZuvaColony CLI aracı kurulu değil."
                                                               : "ZuvaColony CLI is not installed.");
    }
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
}

TEST_F(SuiteCLIRuns, ThisProductsOwnToolRunsSQLForASibling) {
    // Two data rows, neither named 'a::b', so the count below must be 2.
    test::writeFile(programs / "cities.csv", "name,population\nAnkara,5700000\nIzmir,4400000\n");
    ZuvaSuiteCommandEnvelope envelope{.id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                      .timestamp = ZuvaClock::now(),
                                      .sourceApp = ZuvaSuiteApp::zuvaAlmanac,
                                      .targetApp = ZuvaSuiteApp::zuvaTable,
                                      .kind = ZuvaSuiteCommandKind::tableRunSQL,
                                      .targetPID = std::nullopt,
                                      .targetName = (programs / "cities.csv").string(),
                                      .payload = "SELECT count(*) AS n FROM sheet WHERE name <> 'a::b'"};
    const auto result = ZuvaSuiteCLIBridge::runCLI(envelope, {test::binaryFolder().string()}, 30);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->transport, Transport::cli("zuvatable"));
    EXPECT_EQ(result->exitCode, 0) << result->stderr;
    const auto json = nlohmann::json::parse(result->stdout);
    // Cells come back as text, so the count is the string "2" and not a number.
    EXPECT_EQ(json["rows"], nlohmann::json::parse(R"([["2"]])"));
    EXPECT_EQ(result->summary, json["summary"].get<std::string>());
    EXPECT_NE(result->summary.find("cities.csv"), std::string::npos);
}

}  // namespace
}  // namespace zuva
