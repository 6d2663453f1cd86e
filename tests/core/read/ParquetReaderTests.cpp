/*
 * Exercises Parquet reading end to end by putting a program at bin/duckdb in a temporary resources
 * folder and then reading files through readSheet or TabularFileReader. Tests that need real query
 * results copy the built program there and skip when it was not built; the others write a shell
 * script whose exit status, output or lifetime is the case under test. The fixture replaces the
 * process-wide main bundle before a test and restores it afterwards, so the reader has to run
 * between the two.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/read/ParquetSheetReader.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using namespace test;

// Expected both when no duckdb is found and when the one found fails. It is compared whole, so a
// change of wording in the reader has to be repeated here.
const char* const installEnglish =
    "Valid Parquet (PAR1) detected. Install DuckDB (`duckdb` on your PATH) to load Parquet files natively inside "
    "ZuvaTable.";

// The main bundle's resources point into a temporary folder whose bin/ the test fills; PATH holds only an
// empty folder, so no other duckdb is found.
class ParquetReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything changes, as TearDown puts this copy back. The folders are members,
        // so they outlive TearDown and the main bundle does not point at a removed folder.
        savedBundle = ZuvaBundle::main();
        ZuvaBundle bundle = savedBundle;
        bundle.resourcesFolder = resources.path();
        ZuvaBundle::setMain(bundle);
        std::filesystem::create_directories(resources / "bin");
        // PATH already names this folder, set while the members were initialised; the folder
        // itself is made only now.
        std::filesystem::create_directories(emptyPath / "x");
    }
    void TearDown() override { ZuvaBundle::setMain(savedBundle); }

    // writeParquet and the direct runs below start this program from where it was built, so they
    // need no copy in the resources folder.
    static std::filesystem::path standIn() { return test::builtResourcesFolder() / "bin" / "duckdb"; }

    // Copies the built stand-in into the resources bin/ folder; false when it was not built.
    bool installStandIn() {
        // Reported to the caller because GTEST_SKIP leaves only the function it is written in; a
        // skip here would let the test body go on.
        if (!std::filesystem::exists(standIn())) return false;
        // copy_file throws when the target exists, so call this at most once in a test and not
        // after installScript.
        std::filesystem::copy_file(standIn(), resources / "bin" / "duckdb");
        return true;
    }

    void installScript(const std::string& body) {
        const auto path = resources / "bin" / "duckdb";
        test::writeFile(path, "#!/bin/sh\n" + body + "\n");
        // A newly written file is not executable, and the script could not be started without
        // this.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // Writes a Parquet file with the stand-in itself.
    void writeParquet(const std::filesystem::path& path, const std::string& select) {
        // The path goes into an SQL string literal, where an apostrophe is written twice: "it's
        // here" becomes "it''s here". The select text is inserted as it is, so it must be a query
        // without a closing semicolon.
        std::string quoted;
        for (const char c : path.string()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        const auto result = ZuvaProcessRunner::run(
            standIn(), {"-csv", "-c", "COPY (" + select + ") TO '" + quoted + "' (FORMAT parquet)"}, std::nullopt,
            std::nullopt, true);
        // A failed assertion ends only this helper; the test that called it carries on and reads
        // whatever is at the path.
        ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    }

    ZuvaBundle savedBundle;
    test::ScopedHome home;
    test::ScopedEnvironment language{"LANGUAGE", "en"};
    test::ScopedEnvironment lcAll{"LC_ALL", "en_US.UTF-8"};
    test::TemporaryFolder folder, resources, emptyPath;
    // Declared after emptyPath, because members are initialised in order of declaration and this
    // value is built from that folder's path.
    test::ScopedEnvironment path{"PATH", (emptyPath / "x").string()};
};

TEST_F(ParquetReaderTest, ReadsAFileWrittenByTheStandIn) {
    if (!installStandIn()) GTEST_SKIP() << "the duckdb stand-in was not built";
    // The apostrophe in the folder name reaches the query doubled.
    const auto file = folder / "it's here" / "sales.parquet";
    std::filesystem::create_directories(file.parent_path());
    // The values cover what CSV output could spoil: a letter outside ASCII, a comma with quotes
    // inside one field, and a NULL, which comes back as an empty cell.
    writeParquet(file, "SELECT * FROM (VALUES (1, 'Ayşe', 2.5, true, NULL), (2, 'a,\"b\"', 0.1, false, 'x'))"
                       " AS t(id, name, amount, flag, note)");
    const auto payload = readSheet(file);
    EXPECT_EQ(columnNames(payload), (Names{"id", "name", "amount", "flag", "note"}));
    EXPECT_EQ(test::columnTypes(payload), (Names{"INT", "TEXT", "NUM", "BOOL", "TEXT"}));
    EXPECT_EQ(cells(payload), (Rows{{"1", "Ayşe", "2.5", "true", ""}, {"2", "a,\"b\"", "0.1", "false", "x"}}));
    EXPECT_EQ(payload.metadata.format, SheetFormatKind::parquet);
}

TEST_F(ParquetReaderTest, HeaderOnlyResultGivesColumnsWithoutRows) {
    if (!installStandIn()) GTEST_SKIP() << "the duckdb stand-in was not built";
    const auto file = folder / "none.parquet";
    // The false condition removes the row but keeps the column names, so the output is a header
    // line alone.
    writeParquet(file, "SELECT 1 AS a, 'x' AS b WHERE false");
    const auto payload = readSheet(file);
    EXPECT_EQ(columnNames(payload), (Names{"a", "b"}));
    EXPECT_TRUE(payload.rows.empty());
}

TEST_F(ParquetReaderTest, WildcardsInTheFileNameSelectNoOtherFile) {
    if (!installStandIn()) GTEST_SKIP() << "the duckdb stand-in was not built";
    // Read as a pattern, x[1].parquet would match x1.parquet and not itself, so the cell would say
    // "other".
    writeParquet(folder / "x1.parquet", "SELECT 'other' AS v");
    writeParquet(folder / "x[1].parquet", "SELECT 'chosen' AS v");
    writeParquet(folder / "y*.parquet", "SELECT 'chosen' AS v");
    for (const auto* name : {"x[1].parquet", "y*.parquet"})
        EXPECT_EQ(cells(readSheet(folder / name)), (Rows{{"chosen"}})) << name;
}

TEST_F(ParquetReaderTest, StandInPrintsCSVAndReportsFailures) {
    if (!std::filesystem::exists(standIn())) GTEST_SKIP() << "the duckdb stand-in was not built";
    const auto run = [](const std::string& query) {
        return ZuvaProcessRunner::run(standIn(), {"-csv", "-c", query}, std::nullopt, std::nullopt, true);
    };
    // The second alias holds a comma, so the header line is right only if that name is quoted.
    const auto settings = run("SELECT current_setting('autoinstall_known_extensions') AS install, "
                              "current_setting('autoload_known_extensions') AS \"load, on demand\"");
    EXPECT_EQ(settings.exitCode, 0);
    EXPECT_EQ(settings.stdoutString(), "install,\"load, on demand\"\nfalse,false\n");

    const auto failed = run("SELECT * FROM read_parquet('" + (folder / "absent.parquet").string() + "')");
    EXPECT_NE(failed.exitCode, 0);
    // A failed query must leave standard output empty, without even a header line that could pass
    // for a result.
    EXPECT_TRUE(failed.stdout.empty());
    EXPECT_NE(failed.stderrString().find("absent.parquet"), std::string::npos) << failed.stderrString();
}

// The program reading the file stops with the read: none is left behind.
TEST_F(ParquetReaderTest, ACancelledReadStopsTheProgramReadingTheFile) {
    const auto started = folder / "started";
    // PATH holds only an empty folder: the script names its programs in full.
    installScript("echo $$ > '" + started.string() + ".part' && /bin/mv '" + started.string() + ".part' '" +
                  started.string() + "' && exec /bin/sleep 600");
    const auto file = folder / "data.parquet";
    // Carries the signature at both ends, 24 bytes in all, so the read gets as far as starting the
    // program.
    test::writeFile(file, std::string("PAR1") + std::string(16, '\0') + "PAR1");
    // Declared before the future, whose destructor waits for the task: the progress object is
    // still alive for as long as the task uses it.
    SheetReadProgress progress;
    std::future<void> read = std::async(std::launch::async, [&] {
        TabularFileReader().readFile(file, std::nullopt, std::nullopt, std::nullopt, &progress);
    });
    // Waits for the program to be running (a generous bound, not a measure).
    for (int wait = 0; wait < 6000 && !std::filesystem::exists(started); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits up to 6000 times 10 ms, about a minute. The script renames its file
    // into place, so once the name exists the process number in it is complete, and exec keeps
    // that number for sleep.
    ASSERT_TRUE(std::filesystem::exists(started));
    const pid_t program = static_cast<pid_t>(std::stol(test::readFile(started)));
    progress.cancel();
    EXPECT_THROW(read.get(), SheetReadCancelled);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended process that
    // nobody has waited for still counts as existing, so this also requires the reader to have
    // collected it.
    EXPECT_NE(::kill(program, 0), 0) << "the program is still running";
}

TEST_F(ParquetReaderTest, QueryDoublesApostrophes) {
    EXPECT_EQ(ParquetSheetReader::query("/tmp/o'neil's.parquet"),
              "SELECT * FROM read_parquet('/tmp/o''neil''s.parquet') LIMIT 250000;");
}

TEST_F(ParquetReaderTest, MissingOrFailingDuckDBAsksForIt) {
    for (const char* folder : {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin"})
        if (std::filesystem::exists(std::filesystem::path(folder) / "duckdb")) GTEST_SKIP() << "duckdb is installed";
    const auto file = folder / "data.parquet";
    test::writeFile(file, std::string("PAR1") + std::string(16, '\0') + "PAR1");

    // A read that succeeds is recorded as a failure too. The expected text is a std::string, so
    // the characters are compared, not two pointers.
    const auto check = [&](const std::string& expected) {
        try {
            readSheet(file);
            ADD_FAILURE() << "read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::unsupportedParquet);
            EXPECT_EQ(error.what(), expected);
        }
    };
    check(installEnglish);
    // The program's own error text and its status 3 do not show in the message: a failing duckdb
    // is reported like a missing one.
    installScript("echo 'Error: broken' >&2; exit 3");
    check(installEnglish);

    // Set over the fixture's English values while the failing script stays in place, so only the
    // language of the message differs.
    test::ScopedEnvironment turkish{"LANGUAGE", "tr"};
    test::ScopedEnvironment turkishLocale{"LC_ALL", "tr_TR.UTF-8"};
    check("Geçerli Parquet (PAR1) dosyası algılandı. Parquet dosyalarını ZuvaTable içinde açmak için DuckDB kurun "
          "(`duckdb` PATH üzerinde olmalı).");
}

TEST_F(ParquetReaderTest, FilesWithoutTheSignatureAreRefused) {
    // With this script a file that has the signature gives emptyFile, as the next test shows, so
    // the message below can come only from the check of the signature. "PAR" is one byte too short
    // to hold it.
    installScript("exit 0");
    for (const std::string contents : {"id,name\n1,a\n", "", "PAR"}) {
        const auto file = folder / "table.parquet";
        test::writeFile(file, contents);
        EXPECT_EQ(test::thrownMessage([&] { readSheet(file); }), "Invalid Parquet file header (missing PAR1 magic).");
    }
}

TEST_F(ParquetReaderTest, EmptyOutputIsAnEmptyFile) {
    // Success without any output, not even a header line, is an empty file; a header without rows
    // gives columns instead.
    installScript("exit 0");
    const auto file = folder / "data.parquet";
    test::writeFile(file, "PAR1....PAR1");
    try {
        readSheet(file);
        ADD_FAILURE() << "read";
    } catch (const SheetReaderError& error) {
        EXPECT_EQ(error.code(), SheetReaderErrorCode::emptyFile);
    }
}

}  // namespace
}  // namespace zuva
