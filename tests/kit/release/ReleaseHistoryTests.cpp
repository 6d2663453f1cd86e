/*
 * Checks how a release log with one JSON object a line becomes a list of records, and how a record
 * then picks its texts. Several tests hand raw text to loadText, which writes it to a real file
 * and runs the reader on it, so decoding, skipped lines, reversed order and the app filter are
 * checked together. Others fill a record by hand to look at its derived values, its JSON form and
 * its choice of language. The last test also reads the program's own log and ties its newest entry
 * to the compiled version, so a version change needs a matching log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/release/ZuvaReleaseLogReader.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// Reduces records to one text each, so a single comparison shows both which lines survived and in
// what order.
std::vector<std::string> summaries(const std::vector<ZuvaReleaseLogRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record.summary);
    return result;
}

// The records are returned by value, so they stay usable after the folder object goes out of scope
// here.
std::vector<ZuvaReleaseLogRecord> loadText(const std::string& text, const std::optional<std::string>& app) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "release-log.jsonl", text);
    return ZuvaReleaseLogReader::load(folder / "release-log.jsonl", app);
}

TEST(ReleaseLogRecord, EmptyObjectTakesTheDefaults) {
    auto records = loadText("{}\n", std::nullopt);
    // An ASSERT, because records[0] below must not be read from an empty vector.
    ASSERT_EQ(records.size(), 1u);
    const auto& record = records[0];
    EXPECT_EQ(record, ZuvaReleaseLogRecord{});
    EXPECT_EQ(record.fromVersion, "0.0.0");
    EXPECT_EQ(record.toVersion, "1.0.0");
    EXPECT_EQ(record.fromBuild, 0);
    EXPECT_EQ(record.toBuild, 100);
    EXPECT_EQ(record.bumpKind, "patch");
    EXPECT_EQ(record.section, "Changed");
    // The id joins timestamp, app, target version and target build with dashes. With the first two
    // empty, only their dashes remain in front of 1.0.0-100.
    EXPECT_EQ(record.id(), "--1.0.0-100");
    EXPECT_EQ(record.shortDate(), "");
}

TEST(ReleaseLogRecord, LenientDecoding) {
    const std::string text = R"({"summary":"text build","toBuild":"7"})"
                             "\n"
                             R"({"summary":"null build","toBuild":null,"app":null,"details":null})"
                             "\n"
                             R"({"summary":"extra keys","unknown":[1,2],"bumpKind":"anything"})"
                             "\n"
                             R"({"summary":"bad map","summary_i18n":{"tr":5}})"
                             "\n"
                             R"({"summary":"bad details","details":["a",2]})"
                             "\n"
                             R"(["not an object"])"
                             "\n"
                             "not json\n"
                             "\n"
                             R"({"summary":"whole float","toBuild":12.0})"
                             "\n"
                             R"({"summary":"fraction","toBuild":12.5})"
                             "\n";
    auto records = loadText(text, std::nullopt);
    // Three of the ten lines survive, last line first. A string or fractional build, a wrongly
    // typed map or list, a non-object, broken JSON and a blank line each cost just their own line.
    EXPECT_EQ(summaries(records), (std::vector<std::string>{"whole float", "extra keys", "null build"}));
    // A float with no fraction is accepted as an integer, so 12.0 gives 12 while 12.5 drops its
    // line.
    EXPECT_EQ(records[0].toBuild, 12);
    EXPECT_EQ(records[1].bumpKind, "anything");
    // An explicit null counts as a missing key and leaves the default of 100.
    EXPECT_EQ(records[2].toBuild, 100);
}

TEST(ReleaseLogRecord, DerivedValuesAndRoundTrip) {
    ZuvaReleaseLogRecord record;
    record.timestamp = "2026-03-14T09:26:53Z";
    record.app = "ZuvaTable";
    record.toVersion = "1.4.2";
    record.toBuild = 57;
    record.details = {"one"};
    record.summaryI18n = {{"tr", "özet"}};
    record.detailsI18n = {{"tr", {"bir"}}};
    record.gitCommit = "abc123";
    EXPECT_EQ(record.id(), "2026-03-14T09:26:53Z-ZuvaTable-1.4.2-57");
    EXPECT_EQ(record.shortDate(), "2026-03-14");

    nlohmann::json json = record;
    // A new field in the JSON form changes this count, which is a reminder to cover it in the
    // round trip below.
    EXPECT_EQ(json.size(), 13u);
    EXPECT_TRUE(json.contains("summary_i18n"));
    EXPECT_TRUE(json.contains("details_i18n"));
    EXPECT_EQ(json.get<ZuvaReleaseLogRecord>(), record);
}

TEST(ReleaseLogRecord, LanguageChoice) {
    ZuvaReleaseLogRecord record;
    record.summary = "plain";
    record.summaryI18n = {{"pt-BR", "brasil"}, {"de", ""}};
    // European Portuguese has no entry of its own and takes the Brazilian one.
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::ptPT), "brasil");
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::ptBR), "brasil");
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::fr), "plain");
    // An empty translation counts as missing, so the German entry is passed over for the plain
    // summary.
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::de), "plain");
    // Once English exists it comes before the plain text, both for a missing language and for an
    // empty one.
    record.summaryI18n["en"] = "english";
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::fr), "english");
    EXPECT_EQ(record.localizedSummary(ZuvaLanguage::de), "english");

    record.details = {"plain detail"};
    // Traditional Chinese borrows the Simplified list, and the empty French list is skipped like
    // an empty text.
    record.detailsI18n = {{"zh-Hans", {"简体"}}, {"fr", {}}};
    EXPECT_EQ(record.localizedDetails(ZuvaLanguage::zhHant), std::vector<std::string>{"简体"});
    EXPECT_EQ(record.localizedDetails(ZuvaLanguage::fr), std::vector<std::string>{"plain detail"});
    record.detailsI18n["en"] = {"english detail"};
    EXPECT_EQ(record.localizedDetails(ZuvaLanguage::fr), std::vector<std::string>{"english detail"});
}

TEST(ReleaseLogReader, FileOrderReversedAndAppFilter) {
    const std::string text = R"({"timestamp":"2026-03-01T00:00:00Z","app":"ZuvaTable","summary":"A"})"
                             "\n"
                             R"({"timestamp":"2025-01-01T00:00:00Z","app":"Other","summary":"B"})"
                             "\n"
                             R"({"timestamp":"2024-01-01T00:00:00Z","app":"ZUVATABLE","summary":"C"})"
                             "\n"
                             R"({"summary":"D"})";
    // The timestamps fall from A to C, so sorting by date would put A before B and C. D, C, B, A
    // shows that the position in the file decides, and that a last line without a newline is still
    // read.
    EXPECT_EQ(summaries(loadText(text, std::nullopt)), (std::vector<std::string>{"D", "C", "B", "A"}));
    // The filter ignores letter case and also drops D, which names no app.
    EXPECT_EQ(summaries(loadText(text, "zuvatable")), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(summaries(loadText(text, "ZuvaTable")), (std::vector<std::string>{"C", "A"}));
    EXPECT_TRUE(loadText("", std::nullopt).empty());
    // The byte FF cannot occur in UTF-8, so the line fails to decode and is skipped.
    EXPECT_TRUE(loadText("{\"summary\":\"\xff\"}\n", std::nullopt).empty());
    EXPECT_TRUE(ZuvaReleaseLogReader::load("/nonexistent/release-log.jsonl", std::nullopt).empty());
}

TEST(ReleaseLogReader, BundledResource) {
    test::TemporaryFolder folder;
    ZuvaBundle bundle;
    bundle.resourcesFolder = folder.path();
    EXPECT_TRUE(ZuvaReleaseLogReader::loadBundled("ZuvaTable", bundle).empty());
    test::writeFile(folder / "release-log.jsonl", R"({"app":"ZuvaTable","summary":"one"})"
                                                  "\n");
    // The same bundle gave an empty list a moment ago, so the earlier miss must not be remembered.
    EXPECT_EQ(summaries(ZuvaReleaseLogReader::loadBundled("ZuvaTable", bundle)), std::vector<std::string>{"one"});

    // The program's own history decodes, and its newest step is the running version.
    const auto own = ZuvaReleaseLogReader::loadBundled(ZuvaBundle::main().name);
    ASSERT_FALSE(own.empty());
    // The list is reversed, so front() is the last line of the log: new entries have to be
    // appended at the end.
    EXPECT_EQ(own.front().toVersion, ZUVA_VERSION);
    EXPECT_FALSE(own.front().localizedSummary(ZuvaLanguage::tr).empty());
}

}  // namespace
}  // namespace zuva
