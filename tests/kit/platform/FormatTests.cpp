#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zuva;

TEST(ZuvaNumbers, IgnoreACommaDecimalLocale) {
    test::ScopedLocale locale({"de_DE.UTF-8", "de_DE.utf8", "tr_TR.UTF-8"});
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed";
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    EXPECT_EQ(ZuvaNumbers::shortest(1.5), "1.5");
    EXPECT_EQ(ZuvaNumbers::fixed(1234.5678, 2), "1234.57");
    EXPECT_EQ(ZuvaNumbers::parseDouble("1.5"), 1.5);
    EXPECT_EQ(ZuvaNumbers::parseDouble("1,5"), std::nullopt);
    EXPECT_EQ(ZuvaJSONWriter::compact(nlohmann::json{{"v", 0.25}}), R"({"v":0.25})");
}

TEST(ZuvaNumbers, Forms) {
    EXPECT_EQ(ZuvaNumbers::shortest(0.1), "0.1");
    EXPECT_EQ(ZuvaNumbers::shortest(1e-05), "1e-05");
    EXPECT_EQ(ZuvaNumbers::shortest(100), "100");
    EXPECT_EQ(ZuvaNumbers::fixed(0.125, 2), "0.12");  // half to even on the binary value, as printf
    EXPECT_EQ(ZuvaNumbers::fixed(2.5, 0), "2");
    EXPECT_EQ(ZuvaNumbers::parseDouble(" 1"), std::nullopt);
    EXPECT_EQ(ZuvaNumbers::parseDouble("1 "), std::nullopt);
    EXPECT_EQ(ZuvaNumbers::parseDouble("-2.5e3"), -2500.0);
    EXPECT_EQ(ZuvaNumbers::parseInt64("+42"), 42);
    EXPECT_EQ(ZuvaNumbers::parseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ZuvaNumbers::parseInt64("4x"), std::nullopt);
}

TEST(ZuvaJSONWriter, SortedKeysEscapedSlashAndRawUnicode) {
    nlohmann::json value = {{"zeta", "a/b"}, {"alpha", {1, 2.5, true, nullptr}}, {"Ünal", "çay\n\"q\"\u0001"}};
    EXPECT_EQ(ZuvaJSONWriter::compact(value),
              "{\"alpha\":[1,2.5,true,null],\"zeta\":\"a\\/b\",\"Ünal\":\"çay\\n\\\"q\\\"\\u0001\"}");
    EXPECT_EQ(ZuvaJSONWriter::pretty(nlohmann::json{{"b", 1}, {"a", {{"c", "x/y"}}}, {"e", nlohmann::json::array()}}),
              "{\n  \"a\" : {\n    \"c\" : \"x\\/y\"\n  },\n  \"b\" : 1,\n  \"e\" : []\n}");
    EXPECT_EQ(ZuvaJSONWriter::number(3.0), "3");
    EXPECT_EQ(ZuvaJSONWriter::number(NAN), "null");
}

TEST(ZuvaJSONWriter, ValuesNestedFarDeeperThanTheStackAreWritten) {
    // Parsed from outside, a value may nest as deep as its text: 50,000 levels must not exhaust the stack.
    constexpr int depth = 50000;
    const std::string text = std::string(depth, '[') + "{\"k\":\"a/b\"}" + std::string(depth, ']');
    const nlohmann::json value = nlohmann::json::parse(text);
    EXPECT_EQ(ZuvaJSONWriter::compact(value), std::string(depth, '[') + "{\"k\":\"a\\/b\"}" + std::string(depth, ']'));
    // Pretty text indents every level, so it is checked at a depth whose text stays small.
    const nlohmann::json shallower = nlohmann::json::parse(std::string(2000, '[') + std::string(2000, ']'));
    EXPECT_EQ(nlohmann::json::parse(ZuvaJSONWriter::pretty(shallower)), shallower);
}

TEST(ZuvaJSONWriter, TextThatIsNoUTF8IsRepairedSoTheOutputStaysJSON) {
    struct Case {
        std::string text, written;
    };
    const std::vector<Case> cases = {
        {"caf\xE9", "\"caf\uFFFD\""},        // a Windows-1252 file name
        {"a\xF0\x9F\x98", "\"a\uFFFD\""},    // a cut four-byte sequence
        {"ok \xC3\xA7", "\"ok \xC3\xA7\""},  // valid text is untouched
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(ZuvaJSONWriter::quoted(text), written) << text;
        const std::string object = ZuvaJSONWriter::compact(nlohmann::json{{text, text}});
        EXPECT_FALSE(nlohmann::json::parse(object, nullptr, false).is_discarded()) << object;
    }
}

TEST(ZuvaIdentifiers, UpperCaseVersion4UUIDs) {
    const std::string a = ZuvaIdentifiers::uuidString(), b = ZuvaIdentifiers::uuidString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(ZuvaIdentifiers::isUUID(a));
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89AB").find(a[19]), std::string::npos);
    for (char c : a) EXPECT_FALSE(c >= 'a' && c <= 'z');
}

// Threads that drew random bytes may still be ending while the program exits (a pool's threads finish after the
// pool was waited for); the exit must not free what they are freeing. Each try is a process of its own, stopped
// by an alarm should it hang in the exit.
TEST(ZuvaIdentifiersDeathTest, ThreadsEndingAsTheProgramExitsLeaveItWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int attempt = 0; attempt < 20; ++attempt) {
        EXPECT_EXIT(
            {
                ::alarm(20);
                (void)ZuvaIdentifiers::uuidString();
                for (int i = 0; i < 8; ++i) std::thread([] { (void)ZuvaIdentifiers::uuidString(); }).detach();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(ZuvaClock, ISO8601RoundTripWithMilliseconds) {
    const auto parsed = ZuvaClock::parseISO8601("2026-12-12T18:33:12.123Z");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ZuvaClock::iso8601(*parsed), "2026-12-12T18:33:12.123Z");
    EXPECT_EQ(ZuvaClock::iso8601Seconds(*parsed), "2026-12-12T18:33:12Z");
    EXPECT_EQ(ZuvaClock::parseISO8601("2026-12-12T21:33:12+03:00"), ZuvaClock::parseISO8601("2026-12-12T18:33:12Z"));
    EXPECT_FALSE(ZuvaClock::parseISO8601("2026-02-30T00:00:00Z"));
    EXPECT_FALSE(ZuvaClock::parseISO8601("2026-12-12 18:33:12"));
    // The clock holds 1678 to 2261; a date outside is refused rather than wrapped around.
    EXPECT_TRUE(ZuvaClock::parseISO8601("2261-12-31T23:59:59Z"));
    EXPECT_TRUE(ZuvaClock::parseISO8601("1678-01-01T00:00:00Z"));
    EXPECT_FALSE(ZuvaClock::parseISO8601("2263-01-01T00:00:00Z"));
    EXPECT_FALSE(ZuvaClock::parseISO8601("9999-12-31T23:59:59Z"));
    EXPECT_FALSE(ZuvaClock::parseISO8601("1600-01-01T00:00:00Z"));
    const double a = ZuvaClock::monotonicSeconds();
    EXPECT_LE(a, ZuvaClock::monotonicSeconds());
}

TEST(ZuvaBase64, StandardAndURLSafe) {
    EXPECT_EQ(ZuvaBase64::encode("\xFB\xFF\x01"), "+/8B");
    EXPECT_EQ(ZuvaBase64::encodeURLSafe("\xFB\xFF"), "-_8");
    EXPECT_EQ(ZuvaBase64::encode("ab"), "YWI=");
    EXPECT_EQ(ZuvaBase64::decode("YWI="), "ab");
    EXPECT_EQ(ZuvaBase64::decode("-_8"), "\xFB\xFF");
    EXPECT_EQ(ZuvaBase64::decode("a$=="), std::nullopt);
}
