/*
 * Tests the application logger from the call to what ends up on disk, in the system log or on
 * standard error. Messages are redacted, written as one JSON object per line to a current file,
 * and that file is moved to numbered files once it has reached a size limit; reading back and
 * exporting start from those lines. Most tests log into a temporary folder with a fixed version,
 * so that line contents and lengths can be predicted. The system log sink is shared by the whole
 * process, so it is replaced before the tests start and set back to a silent one after each
 * capture.
 */
#include <gtest/gtest.h>

#include <random>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <syslog.h>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/logging/ZuvaAppLogger.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;

// Gives the logger a constant version and build, which keeps every line's length independent of
// the real application.
ZuvaAppLogger::VersionProvider fixedVersion(std::string version = "1.4.2", std::string build = "57") {
    return [version, build] { return ZuvaAppVersion(version, build); };
}

// Splits a file at its newlines. "a\nb\n" gives "a" and "b" with no empty entry at the end, while
// blank lines in the middle and an unterminated last line are kept.
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> result;
    std::string text = test::readFile(file);
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // If no newline is left, end is npos and the count is huge; substr cuts it off at the end
        // of the text.
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

// Captures what would go to the system log.
class SystemLogCapture {
public:
    // The sink holds a pointer to this object, so the object must stay alive and in place until
    // the destructor swaps the sink out.
    SystemLogCapture() {
        ZuvaAppLogger::setSystemLogSink([this](int priority, const std::string& identifier, const std::string& text) {
            std::lock_guard guard(lock_);
            records_.emplace_back(priority, identifier, text);
        });
    }
    ~SystemLogCapture() { ZuvaAppLogger::setSystemLogSink(quiet); }
    // Keeps the tests' entries out of the machine's real system log.
    static void quiet(int, const std::string&, const std::string&) {}
    // Returns a copy made under the lock, so the caller can compare it while the sink may still be
    // adding records.
    std::vector<std::tuple<int, std::string, std::string>> records() {
        std::lock_guard guard(lock_);
        return records_;
    }

private:
    std::mutex lock_;
    std::vector<std::tuple<int, std::string, std::string>> records_;
};

// The comma expression installs the silent sink during static initialisation, before main() runs a
// test; the bool only gives it somewhere to happen.
const bool systemLogSilenced = (ZuvaAppLogger::setSystemLogSink(SystemLogCapture::quiet), true);

TEST(AppLogger, RegistryKeepsOneLoggerPerName) {
    test::ScopedHome home;
    auto first = ZuvaAppLogger::shared("Registry Probe", fixedVersion("1.0.0"));
    // The same name returns the same object even with another version provider, while a difference
    // in case alone makes a separate logger.
    auto again = ZuvaAppLogger::shared("Registry Probe", fixedVersion("9.9.9"));
    auto other = ZuvaAppLogger::shared("registry probe");
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());
    EXPECT_EQ(first->maxFileBytes(), 2097152u);
    EXPECT_EQ(first->maxRotatedFiles(), 5);
}

TEST(AppLogger, SettingsAndPlaces) {
    test::ScopedHome home;
    // The requested 100 bytes and 0 rotated files are below what the logger accepts and come out
    // as 4096 and 1. The folder keeps the name as given, and the file name turns it into "my-app".
    ZuvaAppLogger logger("My App", std::nullopt, 100, 0, fixedVersion());
    EXPECT_EQ(logger.maxFileBytes(), 4096u);
    EXPECT_EQ(logger.maxRotatedFiles(), 1);
    EXPECT_EQ(logger.logDirectoryURL(), home.path() / "data" / "Velquorix" / "My App" / "logs");
    EXPECT_EQ(logger.currentLogFileURL(), logger.logDirectoryURL() / "my-app.log");
    EXPECT_EQ(logger.rotatedFileURL(2), logger.logDirectoryURL() / "my-app.log.2");
    EXPECT_FALSE(fs::exists(logger.logDirectoryURL()));  // nothing on disk before the first entry
}

TEST(AppLogger, EntryLineHasSortedKeysAndEscapedSolidus) {
    test::TemporaryFolder folder;
    ZuvaAppLogger logger("ZuvaTable", folder / "logs", 4096, 5, fixedVersion());
    logger.info("Opened sales/2026 ünïcode.csv", "app");
    ASSERT_TRUE(fs::exists(folder / "logs" / "zuvatable.log"));
    const auto written = lines(logger.currentLogFileURL());
    ASSERT_EQ(written.size(), 1u);
    const std::string& line = written[0];
    // rfind with position 0 can match only at the start, which makes it a prefix test. The keys
    // run alphabetically from build to version.
    EXPECT_EQ(line.rfind("{\"build\":\"57\",\"category\":\"app\",\"id\":\"", 0), 0u) << line;
    EXPECT_NE(line.find("\"message\":\"Opened sales\\/2026 ünïcode.csv\",\"timestamp\":\""), std::string::npos);
    // The expected tail is exactly 20 characters long; a new version string in fixedVersion()
    // changes that number too.
    EXPECT_EQ(line.substr(line.size() - 20), "\",\"version\":\"1.4.2\"}");

    auto entry = nlohmann::json::parse(line).get<ZuvaLogEntry>();
    EXPECT_TRUE(ZuvaIdentifiers::isUUID(entry.id));
    // A UUID equal to its own uppercase form has no lowercase hex digits.
    EXPECT_EQ(entry.id, ZuvaUnicode::uppercased(entry.id));
    // 24 characters is the length of an ISO 8601 time with milliseconds and a final Z.
    EXPECT_EQ(entry.timestamp.size(), 24u);
    EXPECT_TRUE(ZuvaClock::parseISO8601(entry.timestamp).has_value());
    EXPECT_EQ(entry.level, ZuvaLogLevel::info);
}

TEST(AppLogger, RotatesOnTheCallAfterTheThresholdIsReached) {
    test::TemporaryFolder folder;
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 4096, 5, fixedVersion());
    logger.info("x", "app");
    const auto oneLine = fs::file_size(logger.currentLogFileURL());
    // Every line has the same length but for the message: this one brings the file to exactly 4096 bytes.
    logger.info(std::string(4096 - 2 * oneLine + 1, 'y'), "app");
    EXPECT_EQ(fs::file_size(logger.currentLogFileURL()), 4096u);
    // The write that reaches the limit does not rotate by itself; the full file stays current
    // until the next call.
    EXPECT_FALSE(fs::exists(logger.rotatedFileURL(1)));

    // This call finds the file at its limit, moves it aside whole and starts a new one that holds
    // just this line.
    logger.info("z", "app");
    EXPECT_EQ(fs::file_size(logger.rotatedFileURL(1)), 4096u);
    EXPECT_EQ(fs::file_size(logger.currentLogFileURL()), oneLine);
}

TEST(AppLogger, StaysBelowTheThresholdWithoutRotating) {
    test::TemporaryFolder folder;
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 4096, 5, fixedVersion());
    logger.info("x", "app");
    const auto oneLine = fs::file_size(logger.currentLogFileURL());
    // One character fewer than in the test above, so the file ends at 4095 bytes. The third line
    // is therefore still appended to it, even though that carries the file past 4096.
    logger.info(std::string(4096 - 2 * oneLine, 'y'), "app");
    logger.info("z", "app");
    EXPECT_FALSE(fs::exists(logger.rotatedFileURL(1)));
    EXPECT_EQ(lines(logger.currentLogFileURL()).size(), 3u);
}

TEST(AppLogger, RotationShiftsTheOlderFiles) {
    test::TemporaryFolder folder;
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 4096, 3, fixedVersion());
    // 5000 bytes is over the 4096 limit, so the first logged entry already rotates. With three
    // rotated files allowed, each text moves up one number and "three" drops out.
    const std::string full(5000, 'c');
    test::writeFile(logger.currentLogFileURL(), full);
    test::writeFile(logger.rotatedFileURL(1), "one");
    test::writeFile(logger.rotatedFileURL(2), "two");
    test::writeFile(logger.rotatedFileURL(3), "three");
    logger.warn("after", "app");
    EXPECT_EQ(test::readFile(logger.rotatedFileURL(1)), full);
    EXPECT_EQ(test::readFile(logger.rotatedFileURL(2)), "one");
    EXPECT_EQ(test::readFile(logger.rotatedFileURL(3)), "two");
    EXPECT_FALSE(fs::exists(logger.rotatedFileURL(4)));
    // The planted texts are not JSON, so "after" is the one entry that can be read back.
    ASSERT_EQ(logger.recentEntries(10, ZuvaLogLevel::debug).size(), 1u);

    logger.clear();
    for (const auto& file :
         {logger.currentLogFileURL(), logger.rotatedFileURL(1), logger.rotatedFileURL(2), logger.rotatedFileURL(3)})
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(logger.recentEntries(10, ZuvaLogLevel::debug).empty());
}

TEST(AppLogger, Redaction) {
    // Each pair is an input and its exact output, so masking too much fails as surely as masking
    // too little. Five characters after "Bearer" stay while eight are masked, and "tokens" does
    // not count as the name "token". Assignment names match in any case, but the "AIza" prefix
    // does not.
    const std::pair<const char*, const char*> cases[] = {
        {"nothing secret here", "nothing secret here"},
        {"Authorization: Bearer abc.DEF-123_xyz", "Authorization: Bearer [REDACTED]"},
        {"bearer   abcdefgh", "bearer   [REDACTED]"},
        {"Bearer short", "Bearer short"},
        {"key sk-abcdefghij12345 used", "key [REDACTED_KEY] used"},
        {"key sk-abc used", "key sk-abc used"},
        {"xsk-abcdefghij12345", "xsk-abcdefghij12345"},
        {"maps AIzaSyA1234567890abcdefXYZ ok", "maps [REDACTED_KEY] ok"},
        {"aizaSyA1234567890abcdefXYZ", "aizaSyA1234567890abcdefXYZ"},
        {"token: abc123", "token: [REDACTED]"},
        {"password=hunter2, user=bob", "password=[REDACTED], user=bob"},
        {"API_KEY = k1;rest", "API_KEY = [REDACTED];rest"},
        {"api-key:v apikey:w", "api-key:[REDACTED] apikey:[REDACTED]"},
        {"tokens: 5", "tokens: 5"},
        // Quoted names and values.
        {"{\"token\":\"abc\"}", "{\"token\":\"[REDACTED]\"}"},
        {"password=\"x\"", "password=\"[REDACTED]\""},
        {"Secret : 'q'", "Secret : '[REDACTED]'"},
        {"{\"password\": \"two words\", \"user\": \"bob\"}", "{\"password\": \"[REDACTED]\", \"user\": \"bob\"}"},
        {"secret=\"unterminated value", "secret=\"[REDACTED]"},
        // An empty quoted value before the real one is no value: what follows it is masked.
        {"password=\"\" \"hunter22\" ok", "password=\"[REDACTED]\" ok"},
        {"password=\"\"hunter22\"", "password=[REDACTED]\""},
        {"{\"password\": \"\", \"user\": \"bob\"}", "{\"password\": \"[REDACTED]\", \"user\": \"bob\"}"},
        // An unclosed quote hides everything after it, on its line and the next ones.
        {"secret=\"\nhunter22\" next", "secret=\"[REDACTED]\" next"},
        {"token='\nhunter22", "token='[REDACTED]"},
        // A doubled quote does not end a quoted value.
        {"token:\"a\"\"hunter22\"", "token:\"[REDACTED]\""},
        // A value ends where another assignment begins, so the first value cannot swallow the next name.
        {"api_key=\"abc password: \"Zq1Lp6Li0Dx6Ti1C\"", "api_key=\"[REDACTED]password: \"[REDACTED]\""},
        {"x token= password: \"Zq1Lp6Li0Dx6Ti1C\"", "x token= password: \"[REDACTED]\""},
        {"token=abcpassword:Zq1Lp6Li0Dx6Ti1C", "token=[REDACTED]password:[REDACTED]"},
        // Nor can a bearer token.
        {"scheme=bearer password=hunter2hunter2", "scheme=bearer password=[REDACTED]"},
        {"auth=bearer password: \"hunter2hunter2\"", "auth=bearer password: \"[REDACTED]\""},
        {"Bearer abcdefghijpassword=hunter2hunter2", "Bearer [REDACTED]password=[REDACTED]"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(ZuvaAppLogger::redactSecrets(input), expected) << input;
}

// Every shape an assigned secret is written in, between random text: the secret never survives.
TEST(AppLogger, RedactionLeavesNoSecretInAnyMaskedShape) {
    const std::vector<std::string> names = {"token", "password", "Secret", "api_key", "API-KEY", "apikey"};
    // {n} stands for the name and {s} for the secret. Each shape needs both, exactly once: only
    // the first occurrence is replaced, and replace() throws if find() comes back with npos.
    const std::vector<std::string> shapes = {
        "{n}={s}",
        "{n}: {s}",
        "{n} = \"{s}\"",
        "\"{n}\":\"{s}\"",
        "{n}='{s}'",
        "{n}=\"{s}",
        "{n}=\"\" \"{s}\"",
        "{n}=\"\"{s}",
        "{n}=''{s}",
        "{n}=\"\n{s}\"",
        "{n}: '\n\n{s}",
        "{n}=\"x\"\"{s}\"",
        // After an earlier assignment on the same line, whose value could swallow this name.
        "api_key=\"abc {n}: \"{s}\"",
        "x token= {n}: \"{s}\"",
        "secret='a {n}='{s}'",
        "Password:x{n}={s}",
        // After a bearer scheme, whose token could swallow this name.
        "scheme=bearer {n}={s}",
        "auth=bearer {n}: \"{s}\"",
    };
    // Rich in quotes, separators and line breaks, which are what could confuse the matching, but
    // without the letters to spell any of the names.
    const std::string alphabet = "abcXYZ019 \t\n,;:=\"'{}[]-_./";
    // The fixed seed repeats the same messages on every run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20261213);
    const auto randomText = [&] {
        // Between 0 and 23 characters, so a shape may also stand with almost nothing around it.
        std::string text(random() % 24, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        // The capital S is not in the alphabet of the random text, so finding the whole secret in
        // the output means it leaked and is not there by chance. With its 12 random letters it is
        // 16 characters long.
        std::string secret = "S3cr";
        for (int i = 0; i < 12; ++i) secret += static_cast<char>('a' + random() % 26);
        std::string shape = shapes[random() % shapes.size()];
        shape.replace(shape.find("{n}"), 3, names[random() % names.size()]);
        shape.replace(shape.find("{s}"), 3, secret);
        const std::string message = randomText() + " " + shape + " " + randomText();
        EXPECT_EQ(ZuvaAppLogger::redactSecrets(message).find(secret), std::string::npos) << message;
    }
}

TEST(AppLogger, FileAndSystemLogGetTheRedactedMessage) {
    test::TemporaryFolder folder;
    SystemLogCapture capture;
    ZuvaAppLogger logger("Zuva Table", folder.path(), 4096, 5, fixedVersion());
    logger.warn("token: abc123", "auth");
    logger.debug("plain", "ui");
    logger.error("bad", "io");
    logger.info("hello", "app");
    // The newest entry is "hello" at info level, yet a limit of 1 returns "bad": the limit counts
    // entries that pass the level filter, newest first.
    EXPECT_EQ(logger.recentEntries(1, ZuvaLogLevel::warn).at(0).message, "bad");
    EXPECT_EQ(logger.recentEntries(5, ZuvaLogLevel::warn).at(1).message, "token: [REDACTED]");
    // Warnings go out with the same priority as errors, LOG_ERR. The identifier carries the
    // logger's name in lower case with a hyphen for the space.
    const std::vector<std::tuple<int, std::string, std::string>> expected{
        {LOG_ERR, "com.velquorix.zuva-table", "[auth] token: [REDACTED]"},
        {LOG_DEBUG, "com.velquorix.zuva-table", "[ui] plain"},
        {LOG_ERR, "com.velquorix.zuva-table", "[io] bad"},
        {LOG_INFO, "com.velquorix.zuva-table", "[app] hello"},
    };
    EXPECT_EQ(capture.records(), expected);
}

TEST(AppLogger, ReadingBackSkipsWhatDoesNotDecode) {
    test::TemporaryFolder folder;
    // A limit of 1 MiB keeps rotation out of this test.
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 1 << 20, 5, fixedVersion());
    logger.debug("d1", "app");
    logger.warn("w1", "app");
    logger.info("i1", "app");
    logger.error("e1", "app");
    {
        // Adds four lines that must be skipped: a blank one, one that is not JSON, one with an
        // unknown level and one without a version. The block closes the stream, so the text is in
        // the file before the logger writes again.
        std::ofstream out(logger.currentLogFileURL(), std::ios::app);
        out << "\nnot json at all\n"
            << R"({"build":"1","category":"c","id":"x","level":"fatal","message":"m","timestamp":"t","version":"v"})"
            << "\n"
            << R"({"build":"1","category":"c","id":"x","level":"info","message":"m","timestamp":"t"})"
            << "\n";
    }
    // A good entry after the bad lines shows that reading goes on past them.
    logger.warn("w2", "app");
    {
        std::ofstream out(logger.currentLogFileURL(), std::ios::app);
        out << R"({"build":"57","category":"app","id":"A)";  // a truncated last line
    }
    auto messages = [&](int limit, ZuvaLogLevel level) {
        std::vector<std::string> result;
        for (const auto& entry : logger.recentEntries(limit, level)) result.push_back(entry.message);
        return result;
    };
    EXPECT_EQ(messages(10, ZuvaLogLevel::debug), (std::vector<std::string>{"w2", "e1", "i1", "w1", "d1"}));
    EXPECT_EQ(messages(10, ZuvaLogLevel::warn), (std::vector<std::string>{"w2", "e1", "w1"}));
    EXPECT_EQ(messages(2, ZuvaLogLevel::warn), (std::vector<std::string>{"w2", "e1"}));
    EXPECT_TRUE(messages(0, ZuvaLogLevel::debug).empty());
}

TEST(AppLogger, PlainTextExportIsOldestFirst) {
    test::TemporaryFolder folder;
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 1 << 20, 5, fixedVersion());
    // With nothing logged yet the export is an empty string, not an error.
    EXPECT_EQ(logger.exportPlainText(250, ZuvaLogLevel::debug), "");
    logger.info("A", "app");
    logger.warn("B", "io");
    logger.error("C", "app");
    const auto entries = logger.recentEntries(3, ZuvaLogLevel::debug);
    ASSERT_EQ(entries.size(), 3u);
    // recentEntries() returns the newest first, so index 2 is "A", the oldest. Newlines separate
    // the entries, and none follows the last one.
    const std::string expected = "[" + entries[2].timestamp + "] [INFO] [v1.4.2#57] [app] A\n" + "[" +
                                 entries[1].timestamp + "] [WARN] [v1.4.2#57] [io] B\n" + "[" + entries[0].timestamp +
                                 "] [ERROR] [v1.4.2#57] [app] C";
    EXPECT_EQ(logger.exportPlainText(250, ZuvaLogLevel::debug), expected);
}

TEST(AppLogger, WriteFailureIsReportedOnStandardErrorOnly) {
    test::TemporaryFolder folder;
    // A regular file in the middle of the path makes it impossible to create the log folder,
    // whatever permissions the test runs with.
    test::writeFile(folder / "blocker", "a file where a folder should be");
    ZuvaAppLogger logger("Probe App", folder / "blocker" / "logs", 4096, 5, fixedVersion());
    testing::internal::CaptureStderr();
    logger.error("lost", "app");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.rfind("[ZuvaAppLogger:Probe App] write failed: ", 0), 0u) << output;
    EXPECT_NE(output.find("Not a directory"), std::string::npos) << output;
    EXPECT_EQ(output.back(), '\n');
    EXPECT_TRUE(logger.recentEntries(10, ZuvaLogLevel::debug).empty());
}

TEST(AppLogger, ConcurrentWritersLoseAndInterleaveNothing) {
    test::TemporaryFolder folder;
    // A small threshold and enough rotated files to keep everything: rotation runs between the writes.
    ZuvaAppLogger logger("ZuvaTable", folder.path(), 4096, 500, fixedVersion());
    // 8 * 150 makes 1200 entries. 500 rotated files of at least 4096 bytes hold over 2,000,000
    // bytes, or about 1700 per entry, far more than these short lines need, so no file is dropped.
    constexpr int threads = 8, perThread = 150;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                logger.info("thread " + std::to_string(t) + " line " + std::to_string(i), "load");
        });
    for (auto& worker : workers) worker.join();

    std::set<std::string> seen;
    std::size_t count = 0;
    // Goes through the current file and the rotated ones alike, as the entries are spread over all
    // of them.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        for (const auto& line : lines(entry.path())) {
            ++count;
            // With exceptions turned off, a broken line comes back as a discarded value, so the
            // assertion can print it.
            auto json = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << line;
            seen.insert(json.get<ZuvaLogEntry>().message);
        }
    }
    // The two checks work together: 1200 lines in total and 1200 different messages mean that each
    // message was written exactly once.
    EXPECT_EQ(count, static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * perThread));
}

TEST(AppLogger, RevealOpensTheLogFolder) {
    test::TemporaryFolder folder;
    std::vector<std::string> opened;
    // The handler stands in for the real opener, so no window appears, and it records what it was
    // asked to open.
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ZuvaAppLogger logger("ZuvaTable", folder / "logs", 4096, 5, fixedVersion());
    logger.revealInFinder();
    // The handler refers to the local vector, so it has to be removed before the test returns.
    ZuvaOpener::setHandler(nullptr);
    // Nothing has been logged here, so it is the reveal call that creates the folder.
    EXPECT_TRUE(fs::is_directory(folder / "logs"));
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "logs").string()});
}

TEST(LogLevel, OrderLabelsAndRawValues) {
    EXPECT_LT(ZuvaLogLevel::debug, ZuvaLogLevel::info);
    EXPECT_LT(ZuvaLogLevel::warn, ZuvaLogLevel::error);
    // Ties each label to its raw value, so a level added later is checked without changes here.
    for (auto level : allCases<ZuvaLogLevel>()) EXPECT_EQ(label(level), ZuvaUnicode::uppercased(rawValue(level)));
    EXPECT_EQ(enumFromRaw<ZuvaLogLevel>(std::string_view("warn")), ZuvaLogLevel::warn);
    // Raw values are matched with their exact case; "Warn" is no level.
    EXPECT_EQ(enumFromRaw<ZuvaLogLevel>(std::string_view("Warn")), std::nullopt);
}

}  // namespace
}  // namespace zuva
