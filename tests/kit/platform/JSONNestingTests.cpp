/*
 * Holds JSON to a nesting limit from both sides: exactly `limit` levels pass and one more is
 * refused. A small generator builds the nested texts. The first test gives them to the text check
 * and to the guarded parser, the second turns them into values with nlohmann's own parser and
 * measures those.
 */
#include "kit/platform/ZuvaJSONNesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace zuva;

namespace {

// Repeats `open`, then adds `inner`, then repeats `close`: depth 2 with {"a": and } around 1 gives
// {"a":{"a":1}}. Objects need an inner value to be valid JSON, arrays do not.
std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]",
                   std::string_view inner = "") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST(ZuvaJSONNesting, CountsArraysAndObjectsOutsideStrings) {
    const std::size_t limit = ZuvaJSONNesting::limit;
    struct Case {
        std::string text;
        bool tooDeep;
    };
    const Case cases[] = {
        {nested(limit), false},
        {nested(limit + 1), true},
        {nested(limit, "{\"a\":", "}", "1"), false},
        {nested(limit + 1, "{\"a\":", "}", "1"), true},
        // Brackets in strings, escaped quotes included, do not count.
        {"[\"" + std::string(limit + 1, '[') + "\"]", false},
        {"[\"\\\"" + std::string(limit + 1, '{') + "\"]", false},
        // Closing brackets between do not lower the count below zero.
        {"]]]]" + nested(limit), false},
        // Not JSON, but deep: refused before it is parsed.
        {std::string(200000, '['), true},
        {"", false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ZuvaJSONNesting::isTooDeep(item.text), item.tooDeep) << item.text.substr(0, 40);
        const auto parsed = ZuvaJSONNesting::parse(item.text);
        // Only the deep cases must be discarded. The shallow ones include texts that are not JSON,
        // such as the empty one, so nothing is asked of their parse.
        if (item.tooDeep) {
            EXPECT_TRUE(parsed.is_discarded()) << item.text.substr(0, 40);
        }
    }
    EXPECT_EQ(ZuvaJSONNesting::parse(nested(limit)).size(), 1u);
    EXPECT_EQ(ZuvaJSONNesting::parse("{\"a\": [1, \"]]\"]}"), nlohmann::json::parse("{\"a\": [1, \"]]\"]}"));
    // Shallow but cut short: the failure has to come back as a discarded value, since an exception
    // would fail the test.
    EXPECT_TRUE(ZuvaJSONNesting::parse("{\"a\": ").is_discarded());
}

TEST(ZuvaJSONNesting, MeasuresParsedValuesWithoutRecursion) {
    const std::size_t limit = ZuvaJSONNesting::limit;
    EXPECT_FALSE(ZuvaJSONNesting::valueIsTooDeep(nlohmann::json::parse(nested(limit))));
    EXPECT_TRUE(ZuvaJSONNesting::valueIsTooDeep(nlohmann::json::parse(nested(limit + 1))));
    // At this depth a walk that called itself once per level could run out of stack.
    EXPECT_TRUE(ZuvaJSONNesting::valueIsTooDeep(nlohmann::json::parse(nested(200000, "{\"a\":", "}", "1"))));
    EXPECT_FALSE(ZuvaJSONNesting::valueIsTooDeep(nlohmann::json(5)));
    // Width is no depth.
    EXPECT_FALSE(ZuvaJSONNesting::valueIsTooDeep(nlohmann::json(std::vector<int>(100000, 1))));
}
