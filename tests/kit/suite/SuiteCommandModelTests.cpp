/*
 * Checks the data that one suite app sends another as a command: the kind with its execution
 * style, the transport, the result and the JSON envelope around a command. Envelopes go through
 * ZuvaSuiteJSON::encode and come back through decode, and both answer bad input with an empty
 * optional. Writing is strict about form, reading accepts some variations, and one bad field
 * refuses the whole envelope. The envelope tests start from the same sample and change a copy, so
 * a result can be traced to that change.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/suite/ZuvaSuiteCommandEnvelope.h"
#include "kit/suite/ZuvaSuiteCommandKind.h"
#include "kit/suite/ZuvaSuiteCommandResult.h"
#include "kit/suite/ZuvaSuiteCommandTransport.h"

namespace zuva {
namespace {

// The text must be a valid timestamp, since the parsed optional is dereferenced without a check.
ZuvaClock::WallTime at(const char* text) {
    return *ZuvaClock::parseISO8601(text);
}

TEST(SuiteCommandKind, OneHundredThirtyNineKindsInDeclarationOrder) {
    const auto kinds = allCases<ZuvaSuiteCommandKind>();
    // Must hold before the table below indexes up to 138.
    ASSERT_EQ(kinds.size(), 139u);
    // The first kind of a few sibling groups, at their positions.
    const std::pair<std::size_t, ZuvaSuiteCommandKind> positions[] = {
        {0, ZuvaSuiteCommandKind::mnemoSmartOffload},      {7, ZuvaSuiteCommandKind::reapAllFrozen},
        {19, ZuvaSuiteCommandKind::wattageToggleTopUp},    {77, ZuvaSuiteCommandKind::tableOpenFile},
        {78, ZuvaSuiteCommandKind::tableRunSQL},           {79, ZuvaSuiteCommandKind::tableOpenDemo},
        {121, ZuvaSuiteCommandKind::hushStartTaskSession}, {138, ZuvaSuiteCommandKind::choreOpenToday},
    };
    for (const auto& [index, kind] : positions) EXPECT_EQ(kinds[index], kind) << index;
    // The round trip also proves the raw values distinct: if two kinds shared one, the lookup
    // would give the wrong kind for one of them.
    for (auto kind : kinds) EXPECT_EQ(enumFromRaw<ZuvaSuiteCommandKind>(rawValue(kind)), kind);
}

TEST(SuiteCommandKind, RawValuesAreCaseSensitive) {
    EXPECT_EQ(enumFromRaw<ZuvaSuiteCommandKind>(std::string("tableRunSQL")), ZuvaSuiteCommandKind::tableRunSQL);
    for (const char* refused : {"TableRunSQL", "tableRunSql", "tablerunsql", ""})
        EXPECT_FALSE(enumFromRaw<ZuvaSuiteCommandKind>(std::string(refused))) << refused;
}

TEST(SuiteCommandKind, ExecutionStyles) {
    // A style missing from the map starts at zero when first counted. The three totals below, 75 +
    // 14 + 50, add up to the 139 kinds.
    std::map<ZuvaSuiteCommandExecutionStyle, int> styles;
    for (auto kind : allCases<ZuvaSuiteCommandKind>()) {
        ++styles[executionStyle(kind)];
        EXPECT_EQ(isHeadlessFeature(kind), executionStyle(kind) == ZuvaSuiteCommandExecutionStyle::headlessFeature);
    }
    EXPECT_EQ(styles[ZuvaSuiteCommandExecutionStyle::headlessFeature], 75);
    EXPECT_EQ(styles[ZuvaSuiteCommandExecutionStyle::overlayOrMiniUI], 14);
    EXPECT_EQ(styles[ZuvaSuiteCommandExecutionStyle::openUI], 50);

    // Totals alone would not notice two kinds trading styles, so a few are checked by name.
    const std::pair<ZuvaSuiteCommandKind, ZuvaSuiteCommandExecutionStyle> cases[] = {
        {ZuvaSuiteCommandKind::tableRunSQL, ZuvaSuiteCommandExecutionStyle::headlessFeature},
        {ZuvaSuiteCommandKind::reapAllFrozen, ZuvaSuiteCommandExecutionStyle::headlessFeature},
        {ZuvaSuiteCommandKind::mnemoToggleHUD, ZuvaSuiteCommandExecutionStyle::overlayOrMiniUI},
        {ZuvaSuiteCommandKind::tableOpenFile, ZuvaSuiteCommandExecutionStyle::openUI},
        {ZuvaSuiteCommandKind::choreDockHushHUD, ZuvaSuiteCommandExecutionStyle::overlayOrMiniUI},
        {ZuvaSuiteCommandKind::choreCompleteTask, ZuvaSuiteCommandExecutionStyle::headlessFeature},
    };
    for (const auto& [kind, style] : cases) EXPECT_EQ(executionStyle(kind), style) << rawValue(kind);
    EXPECT_EQ(enumFromRaw<ZuvaSuiteCommandExecutionStyle>(std::string("overlayOrMiniUI")),
              ZuvaSuiteCommandExecutionStyle::overlayOrMiniUI);
    EXPECT_FALSE(enumFromRaw<ZuvaSuiteCommandExecutionStyle>(std::string("OpenUI")));
}

TEST(SuiteCommandTransport, EqualityComparesTheCaseAndTheProgramName) {
    using T = ZuvaSuiteCommandTransport;
    EXPECT_EQ(T::cli("zuvatable"), T::cli("zuvatable"));
    EXPECT_NE(T::cli("zuvatable"), T::cli("zuvatable-cli"));
    EXPECT_NE(T::guiLaunch(), T::liveDaemonSilentIPC());
    // A cli transport with an empty program name is still a cli transport and does not turn into
    // unavailable.
    EXPECT_NE(T::cli(""), T::unavailable());
    EXPECT_EQ(T::unavailable(), T::unavailable());
    // The pointer is null for a transport without a program, so it is checked before the next line
    // dereferences it.
    ASSERT_NE(T::cli("zuvareap").binaryName(), nullptr);
    EXPECT_EQ(*T::cli("zuvareap").binaryName(), "zuvareap");
    EXPECT_EQ(T::guiLaunch().binaryName(), nullptr);

    ZuvaSuiteCommandResult a{true, 0, "", "", T::cli("x"), "Done"};
    ZuvaSuiteCommandResult b = a;
    EXPECT_EQ(a, b);
    // The two results differ in nothing but the program name inside the transport, which is enough
    // to make them unequal.
    b.transport = T::cli("y");
    EXPECT_NE(a, b);
}

// Gives a fresh sample with the three optional fields absent, so a test can change its copy
// freely.
ZuvaSuiteCommandEnvelope envelope() {
    return {.id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
            .timestamp = at("2026-05-01T10:00:00Z"),
            .sourceApp = ZuvaSuiteApp::zuvaAlmanac,
            .targetApp = ZuvaSuiteApp::zuvaTable,
            .kind = ZuvaSuiteCommandKind::tableRunSQL,
            .targetPID = std::nullopt,
            .targetName = std::nullopt,
            .payload = std::nullopt};
}

// A record that JSON cannot carry is not written, rather than failing its writer (often a worker thread).
TEST(SuiteCommandEnvelope, ARecordWithTextThatIsNotUTF8IsNotWritten) {
    auto odd = envelope();
    // In UTF-8 the byte E9 opens a three-byte sequence, and the "." after it cannot continue one.
    // The same letter written as C3 A9 below is valid.
    odd.payload = "/data/caf\xE9.csv";
    EXPECT_EQ(ZuvaSuiteJSON::encode(odd), std::nullopt);
    odd.payload = "/data/caf\xC3\xA9.csv";
    EXPECT_TRUE(ZuvaSuiteJSON::encode(odd).has_value());
}

TEST(SuiteCommandEnvelope, WritesTheFiveRequiredKeysAndPresentOptionalsOnly) {
    auto bare = envelope();
    // The id is lower case in memory but upper case in the text. Comparing whole strings also
    // fixes the key order and the absence of spaces.
    bare.id = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    EXPECT_EQ(*ZuvaSuiteJSON::encode(bare),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":"2026-05-01T10:00:00Z",)"
              R"("sourceApp":"ZuvaAlmanac","targetApp":"ZuvaTable","kind":"tableRunSQL"})");

    auto full = envelope();
    full.targetPID = 4242;
    full.targetName = "/data/cities.csv";
    full.payload = "SELECT \"name\" FROM sheet";
    // Parsed before comparing, so the escaping of the quotes in the payload does not matter here.
    const auto json = nlohmann::json::parse(*ZuvaSuiteJSON::encode(full));
    EXPECT_EQ(json["targetPID"], 4242);
    EXPECT_EQ(json["targetName"], "/data/cities.csv");
    EXPECT_EQ(json["payload"], "SELECT \"name\" FROM sheet");
    // dump() sorts the keys by name, so this also shows that decoding does not depend on the order
    // in which they were written.
    EXPECT_EQ(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(json.dump()), full);
}

TEST(SuiteCommandEnvelope, ReadsLeniently) {
    // Has no braces and no comma at either end; each case joins it with an id and its own
    // variation.
    const std::string base = R"("timestamp":"2026-05-01T10:00:00Z","sourceApp":"ZuvaAlmanac",)"
                             R"("targetApp":"ZuvaTable","kind":"tableRunSQL")";
    const std::string upperID = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)";
    const auto expected = envelope();
    // Each text must equal the same expected envelope. For example, 12:00 at +02:00 is 10:00 UTC,
    // the sample's timestamp.
    const std::pair<const char*, std::string> cases[] = {
        {"null optionals read as absent",
         "{" + upperID + base + R"(,"targetPID":null,"targetName":null,"payload":null})"},
        {"lower-case id", R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f",)" + base + "}"},
        {"unknown keys ignored", "{" + upperID + base + R"(,"priority":3,"extra":{"a":1}})"},
        {"offset time zone", "{" + upperID + R"("timestamp":"2026-05-01T12:00:00+02:00","sourceApp":"ZuvaAlmanac",)" +
                                 R"("targetApp":"ZuvaTable","kind":"tableRunSQL"})"},
    };
    for (const auto& [what, text] : cases)
        EXPECT_EQ(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(text), expected) << what;
}

TEST(SuiteCommandEnvelope, RefusesWholeEnvelopes) {
    const auto good = nlohmann::json::parse(*ZuvaSuiteJSON::encode(envelope()));
    // One entry is one change to a valid envelope. Null is refused here for required keys,
    // although an optional key may be null. A present optional of the wrong type is not treated as
    // absent: it refuses the envelope as well.
    const std::pair<const char*, nlohmann::json> changes[] = {
        {"id", nullptr},
        {"id", "not-a-uuid"},
        {"timestamp", "2026-05-01T10:00:00.250Z"},  // fractions are never written, so never read
        {"timestamp", "2026-05-01 10:00:00"},
        {"timestamp", "9999-01-01T00:00:00Z"},  // beyond what the clock holds
        {"sourceApp", "zuvaalmanac"},
        {"targetApp", nullptr},
        {"kind", "tableRunSql"},
        {"kind", "tableDropEverything"},
        {"targetPID", 2147483648LL},  // one past the 32-bit range
        {"targetPID", -2147483649LL},
        {"targetPID", 12.5},
        {"targetPID", "4242"},
        {"targetName", 7},
        {"payload", false},
    };
    for (const auto& [key, value] : changes) {
        auto changed = good;
        changed[key] = value;
        EXPECT_FALSE(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(changed.dump())) << key << " = " << value;
    }
    // The optional keys are left out of this list because an envelope without them is valid.
    for (const char* key : {"id", "timestamp", "sourceApp", "targetApp", "kind"}) {
        auto missing = good;
        missing.erase(key);
        EXPECT_FALSE(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(missing.dump())) << "without " << key;
    }
    // The first two are not complete JSON; the others are valid JSON but not an object.
    for (const char* text : {"", "{", "[]", "null", R"("text")"})
        EXPECT_FALSE(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(text)) << text;

    auto widest = good;
    // The largest 32-bit value, 2^31 - 1, is still accepted; one more is refused above.
    widest["targetPID"] = 2147483647;
    EXPECT_EQ(ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(widest.dump())->targetPID, 2147483647);
}

TEST(SuiteCommandEnvelope, TheRoundTripDropsTheFractionOfASecond) {
    auto sent = envelope();
    // 10:00:00.750 is written as 10:00:00, so the fraction is cut off; rounding would give
    // 10:00:01.
    sent.timestamp += std::chrono::milliseconds(750);
    const auto text = ZuvaSuiteJSON::encode(sent);
    EXPECT_NE(text->find("\"2026-05-01T10:00:00Z\""), std::string::npos);
    const auto received = ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(*text);
    ASSERT_TRUE(received);
    // Equality compares the full timestamp, so the copy that comes back is 750 ms away from the
    // one sent.
    EXPECT_NE(*received, sent);
    EXPECT_EQ(received->timestamp, at("2026-05-01T10:00:00Z"));
}

}  // namespace
}  // namespace zuva
