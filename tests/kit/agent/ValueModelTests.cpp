/*
 * Checks the agent's own JSON-like value type, its conversions and its lenient readings, and the
 * JSON of tool definitions, step records and chat messages. The value has two JSON forms.
 * fromFoundation() and toFoundation() use the plain one and do not fail, while json(value) and
 * get() use a tagged one that names the case and throws on bad input. Much of the work is done by
 * tables of inputs and expected results, which a loop then compares. The tests share constants and
 * two small helpers but no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "kit/agent/AnySendableValue.h"
#include "kit/agent/ZuvaAgentChatMessage.h"
#include "kit/agent/ZuvaAgentToolDefinition.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/net/ZuvaEncodingError.h"
#include "kit/platform/ZuvaJSONNesting.h"
#include "kit/platform/ZuvaJSONWriter.h"

namespace zuva {
namespace {

using nlohmann::json;
using V = AnySendableValue;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The case is compared before the payload, so 1, true and "1" all differ. Numbers follow
// floating-point rules: 0 equals -0.0, and NaN does not equal itself.
TEST(AnySendableValue, EqualityOfCasesAndPayloads) {
    EXPECT_EQ(V::number(0), V::number(-0.0));
    EXPECT_NE(V::number(kNaN), V::number(kNaN));
    EXPECT_NE(V::number(1), V::boolean(true));
    EXPECT_NE(V::string("1"), V::number(1));
    EXPECT_EQ(V::null(), V());
    // Member order does not count in objects, but element order does in arrays. A member holding
    // null is not the same as a missing member.
    EXPECT_EQ(V::object({{"a", V::number(1)}, {"b", V::null()}}), V::object({{"b", V::null()}, {"a", V::number(1)}}));
    EXPECT_NE(V::object({{"a", V::number(1)}}), V::object({{"a", V::number(1)}, {"b", V::null()}}));
    EXPECT_NE(V::array({V::number(1), V::number(2)}), V::array({V::number(2), V::number(1)}));
}

TEST(AnySendableValue, FromFoundationTable) {
    // The largest unsigned 64-bit integer, 2^64 - 1, has no exact double. Input and expectation
    // both round to 2^64, so large integers lose precision here without an error.
    const std::vector<std::pair<json, V>> cases{
        {json("t"), V::string("t")},
        {json(true), V::boolean(true)},  // booleans before numbers
        {json(false), V::boolean(false)},
        {json(42), V::number(42)},
        {json(-7), V::number(-7)},
        {json(18446744073709551615ull), V::number(18446744073709551615.0)},
        {json(2.5), V::number(2.5)},
        {json(nullptr), V::null()},
        {json::binary({1, 2}), V::null()},  // outside the JSON model
        {json::parse(R"({"a":[1,"x",null,{"b":false}]})"),
         V::object(
             {{"a", V::array({V::number(1), V::string("x"), V::null(), V::object({{"b", V::boolean(false)}})})}})},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(V::fromFoundation(input), expected) << input.dump();
}

TEST(AnySendableValue, ToFoundationWritesEveryNumberAsFloatingPoint) {
    const auto value = V::fromFoundation(json::parse(R"({"n":42,"list":[1,2.5,"s",true,null],"o":{}})"));
    const auto back = value.toFoundation();
    // The JSON library treats 42 and 42.0 as equal, so the comparison of the whole document below
    // could not tell them apart. The type has to be asked for separately.
    EXPECT_TRUE(back["n"].is_number_float());
    EXPECT_EQ(back["n"].get<double>(), 42.0);
    EXPECT_TRUE(back["list"][0].is_number_float());
    EXPECT_EQ(back, json::parse(R"({"n":42.0,"list":[1.0,2.5,"s",true,null],"o":{}})"));
    // Nothing is lost on the way back, because the value type holds integers and fractions alike
    // as doubles.
    EXPECT_EQ(V::fromFoundation(back), value);
}

TEST(AnySendableValue, StringValueTable) {
    // Integral values that fit a signed 64-bit integer print as integers, which is why 3.0 gives
    // "3" and -0.0 loses its sign. Others print as the shortest text that reads back to the same
    // double. 9007199254740993 is 2^53 + 1 and has already been rounded to 2^53 before it is
    // printed. Containers and null have no text at all, which is different from an empty string.
    const std::vector<std::pair<V, std::optional<std::string>>> cases{
        {V::string("abc"), "abc"},
        {V::number(3.0), "3"},
        {V::number(-12), "-12"},
        {V::number(-0.0), "0"},
        {V::number(2.5), "2.5"},
        {V::number(0.1), "0.1"},
        {V::number(0.0001), "0.0001"},
        {V::number(0.00001), "1e-05"},  // exponent form below 1e-4
        {V::number(-0.000025), "-2.5e-05"},
        {V::number(123456.789), "123456.789"},
        {V::number(9007199254740993.0), "9007199254740992"},
        {V::number(-9223372036854775808.0), "-9223372036854775808"},
        // Integral values from 2^63 on fall back to the shortest text.
        {V::number(9223372036854775808.0), "9223372036854775808"},
        {V::number(1e300), "1e+300"},
        {V::number(kNaN), "nan"},
        {V::number(kInfinity), "inf"},
        {V::number(-kInfinity), "-inf"},
        {V::boolean(false), "false"},
        {V::boolean(true), "true"},
        {V::array({}), std::nullopt},
        {V::object({}), std::nullopt},
        {V::null(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.stringValue(), expected) << expected.value_or("(none)");
}

TEST(AnySendableValue, BoolValueTable) {
    // The words for true match in upper or lower case but without trimming, so " yes" is false. A
    // string that is not one of them means false and not "no answer"; none is kept for values that
    // are neither string nor boolean, even the number 1.
    const std::vector<std::pair<V, std::optional<bool>>> cases{
        {V::boolean(true), true},     {V::boolean(false), false}, {V::string("YES"), true},
        {V::string("True"), true},    {V::string("1"), true},     {V::string("no"), false},
        {V::string(""), false},       {V::string(" yes"), false}, {V::string("false"), false},
        {V::number(1), std::nullopt}, {V::null(), std::nullopt},  {V::array({}), std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.boolValue(), expected) << *value.stringValue();
}

// Strings and numbers follow different rules. A string must be a whole decimal integer with at
// most one sign and no spaces, so "4.2" gives none, while the number 3.9 is cut towards zero and
// gives 3.
TEST(AnySendableValue, IntValueTable) {
    // Values out of range give none and are not clamped. The double 9223372036854775808.0 is 2^63,
    // one more than the largest 64-bit integer, while -2^63 is exactly the smallest and passes.
    // Converting a double outside the range is undefined in C++, so the range has to be tested
    // before the conversion.
    const std::vector<std::pair<V, std::optional<std::int64_t>>> cases{
        {V::string("+42"), 42},
        {V::string("-7"), -7},
        {V::string("007"), 7},
        {V::string("42 "), std::nullopt},
        {V::string(" 42"), std::nullopt},
        {V::string("4.2"), std::nullopt},
        {V::string("-"), std::nullopt},
        {V::string("+-1"), std::nullopt},
        {V::string("0x10"), std::nullopt},
        {V::string("9223372036854775807"), std::numeric_limits<std::int64_t>::max()},
        {V::string("9223372036854775808"), std::nullopt},
        {V::string("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
        {V::number(-2.7), -2},
        {V::number(3.9), 3},
        {V::number(-0.0), 0},
        {V::number(9223372036854775808.0), std::nullopt},
        {V::number(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min()},
        {V::number(kNaN), std::nullopt},
        {V::number(kInfinity), std::nullopt},
        {V::boolean(true), std::nullopt},
        {V::null(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.intValue(), expected) << *value.stringValue();
}

TEST(AnySendableValue, TaggedFormWrites) {
    // One key names the case and the payload sits under "_0"; null has no payload and writes an
    // empty object. Elements and members are tagged again in the same way.
    const std::vector<std::pair<V, std::string>> cases{
        {V::string("abc"), R"({"string":{"_0":"abc"}})"},
        {V::number(2), R"({"number":{"_0":2}})"},
        {V::number(2.5), R"({"number":{"_0":2.5}})"},
        {V::boolean(true), R"({"bool":{"_0":true}})"},
        {V::null(), R"({"null":{}})"},
        {V::array({V::boolean(true)}), R"({"array":{"_0":[{"bool":{"_0":true}}]}})"},
        {V::object({{"k", V::null()}}), R"({"object":{"_0":{"k":{"null":{}}}}})"},
    };
    for (const auto& [value, text] : cases) {
        // Compared as text, because a JSON comparison would accept 2.0 where the output must be 2.
        EXPECT_EQ(ZuvaJSONWriter::compact(json(value)), text);
        EXPECT_EQ(json::parse(text).get<V>(), value) << text;
    }
}

TEST(AnySendableValue, ANonFiniteNumberFailsTheWholeWrite) {
    for (const double number : {kNaN, kInfinity, -kInfinity}) {
        // The bad number lies two levels down, next to a valid member, to show that the write
        // neither skips it nor keeps the good part.
        const auto nested = V::object({{"ok", V::number(1)}, {"bad", V::array({V::number(number)})}});
        // The library's own dump() would write null for NaN or infinity without complaint, so the
        // error has to come from the conversion before it.
        EXPECT_THROW(json{nested}.dump(), ZuvaEncodingError);
    }
}

TEST(AnySendableValue, TaggedFormReadErrors) {
    using Code = ZuvaDecodingErrorCode;
    // An empty debugDescription means that the text is not compared, just the code.
    struct Case {
        const char* text;
        Code code;
        std::string debugDescription;
    };
    // One message serves no key, two known keys and one unknown key. Unknown keys are left out of
    // the count, so {"other":...} counts as zero.
    const std::string keys = "Invalid number of keys found, expected one.";
    // Payloads are not coerced: "1" is no number, 1 is no boolean and true is no number. A known
    // case without "_0" is the one that reports keyNotFound.
    const std::vector<Case> cases{
        {R"({})", Code::typeMismatch, keys},
        {R"({"string":{"_0":"a"},"number":{"_0":1}})", Code::typeMismatch, keys},
        {R"({"other":{"_0":1}})", Code::typeMismatch, keys},
        {R"({"number":{"_0":"1"}})", Code::typeMismatch, ""},
        {R"({"bool":{"_0":1}})", Code::typeMismatch, ""},
        {R"({"number":{"_0":true}})", Code::typeMismatch, ""},
        {R"({"string":{}})", Code::keyNotFound, ""},
        {R"({"string":"abc"})", Code::typeMismatch, "Expected to decode a keyed container."},
        {R"({"array":{"_0":[{"string":{"_0":1}}]}})", Code::typeMismatch, ""},  // a nested error passes up
        {R"({"object":{"_0":{"k":{}}}})", Code::typeMismatch, keys},
    };
    for (const auto& c : cases) {
        try {
            json::parse(c.text).get<V>();
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << c.text << " was read";
        } catch (const ZuvaDecodingError& error) {
            EXPECT_EQ(error.code(), c.code) << c.text;
            if (!c.debugDescription.empty()) {
                EXPECT_EQ(error.debugDescription(), c.debugDescription) << c.text;
            }
        }
    }
}

TEST(AnySendableValue, TaggedFormIgnoresOtherMembers) {
    // The unknown "note" is not counted, so one known key remains and the value reads.
    EXPECT_EQ(json::parse(R"({"string":{"_0":"x","extra":1},"note":"ignored"})").get<V>(), V::string("x"));
    EXPECT_EQ(json::parse(R"({"null":{"_0":5}})").get<V>(), V::null());
}

// `depth` arrays one inside another, written as text (the parser reads any depth without recursion).
std::string nestedArrays(std::size_t depth) {
    // A depth of 3 gives "[[[]]]": the innermost array is empty but counts as a level.
    return std::string(depth, '[') + std::string(depth, ']');
}

// How many arrays lie one inside another along the first elements, counted without recursion.
std::size_t arrayDepth(const V& value) {
    std::size_t depth = 0;
    // Stops at the first item that is not an array, so a null left by the cut is not counted:
    // [[null]] has depth 2.
    for (const V* item = &value; item->ifArray(); item = &item->ifArray()->front()) {
        ++depth;
        // front() on an empty array is undefined, so the walk has to end here, after the empty
        // array has been counted.
        if (item->ifArray()->empty()) break;
    }
    return depth;
}

// Input nested deeper than the bound: what is deeper becomes null in the conversion, which never fails, and the
// tagged form fails with dataCorrupted; neither recurses as deep as the input.
TEST(AnySendableValue, DeepNestingIsCutOrRefusedWithoutRecursingAsDeep) {
    // Exactly at the bound nothing is cut, and the full depth has to come back.
    const auto atLimit = V::fromFoundation(json::parse(nestedArrays(ZuvaJSONNesting::limit)));
    EXPECT_EQ(arrayDepth(atLimit), ZuvaJSONNesting::limit);
    const auto deep = V::fromFoundation(json::parse(nestedArrays(50000)));
    EXPECT_EQ(arrayDepth(deep), ZuvaJSONNesting::limit);
    // With one level too many, the innermost array becomes null and the count stays at the bound.
    // This pins the edge that the 50,000 case would not show.
    EXPECT_EQ(arrayDepth(V::fromFoundation(json::parse(nestedArrays(ZuvaJSONNesting::limit + 1)))),
              ZuvaJSONNesting::limit);

    // The tagged form of 50,000 arrays, nested: {"array":{"_0":[{"array":{"_0":[ … ]}}]}}.
    std::string tagged;
    for (int i = 0; i < 50000; ++i) tagged += R"({"array":{"_0":[)";
    for (int i = 0; i < 50000; ++i) tagged += "]}}";
    try {
        // The parser accepts this depth, so the refusal has to come from get().
        json::parse(tagged).get<V>();
        ADD_FAILURE() << "a value nested 50,000 deep was read";
    } catch (const ZuvaDecodingError& error) {
        // A separate code lets a caller tell excessive depth from a wrong shape, which is reported
        // as typeMismatch.
        EXPECT_EQ(error.code(), ZuvaDecodingErrorCode::dataCorrupted);
    }
    // Up to the bound it reads, and writes back the same.
    const json written = atLimit;
    // In the tagged form each array takes three JSON levels: the outer object, its payload object
    // and the list. A value at the bound still reads, so the bound counts values and not JSON
    // levels.
    EXPECT_EQ(written.get<V>(), atLimit);
}

TEST(AgentToolDefinition, OpenAIEntryHasExactlyTheNamedMembers) {
    const ZuvaAgentToolDefinition empty{"clock", "Tells the time.", {}};
    // An empty schema is still written as an empty "parameters" object and not left out.
    EXPECT_EQ(empty.toOpenAIDictionary(),
              json::parse(R"({"type":"function","function":{"name":"clock","description":"Tells the time.",)"
                          R"("parameters":{}}})"));
    // The schema's 1 is held as a double. The check below compares text, since JSON equality would
    // let 1.0 pass, and it expects the keys in sorted order.
    const ZuvaAgentToolDefinition schema{
        "page",
        "Opens a page.",
        {{"type", V::string("object")},
         {"properties", V::object({{"n", V::object({{"type", V::string("integer")}, {"minimum", V::number(1)}})}})}}};
    // Integral schema numbers stay integers on the wire.
    EXPECT_EQ(ZuvaJSONWriter::compact(schema.toOpenAIDictionary()["function"]["parameters"]),
              R"({"properties":{"n":{"minimum":1,"type":"integer"}},"type":"object"})");
}

TEST(AgentRecords, StepRecordAndChatMessageJSON) {
    // The encoded timestamp leaves out the 978307200 seconds: 86400 plus half a second gives
    // 86400.5. Stored times therefore count from that later moment and not from the clock's own
    // zero, and they keep fractions.
    const auto at = ZuvaClock::WallTime(std::chrono::seconds(978307200 + 86400)) + std::chrono::milliseconds(500);
    const ZuvaAgentStepRecord step{"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", "open", "open(url=x)", true, at};
    const ZuvaAgentChatMessage message{
        "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", ZuvaAgentChatRole::assistant, "Hi", {step}, false, at};
    const auto encoded = json(message);
    // The last piece uses the delimiter j because its text contains a closing parenthesis followed
    // by a quote, which would end a plain raw string early.
    EXPECT_EQ(encoded, json::parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","role":"assistant","text":"Hi",)"
                                   R"("isError":false,"timestamp":86400.5,"steps":[{"id":)"
                                   R"("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9","toolName":"open","summary":)"
                                   R"j("open(url=x)","ok":true,"timestamp":86400.5}]})j"));
    EXPECT_EQ(encoded.get<ZuvaAgentChatMessage>(), message);

    // Identifiers are read in either case.
    auto lower = encoded;
    lower["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    // Both spellings must come out equal, or one message could be taken for two.
    EXPECT_EQ(lower.get<ZuvaAgentChatMessage>().id, message.id);
}

TEST(AgentRecords, UnreadableRecords) {
    const auto valid = json::parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","role":"user","text":"t",)"
                                   R"("steps":[],"isError":false,"timestamp":0})");
    // The unchanged record has to read first; otherwise the failures below would prove nothing
    // about the changed member.
    EXPECT_NO_THROW(valid.get<ZuvaAgentChatMessage>());
    // Role names must match exactly, including case, and values of another type are not converted.
    // The last change gives a step without "ok", so a fault inside one step makes the whole
    // message unreadable.
    const std::vector<std::pair<std::string, json>> changes{
        {"role", "system"},
        {"role", "User"},
        {"role", 1},
        {"id", "not-a-uuid"},
        {"text", nullptr},
        {"steps", json::object()},
        {"isError", "false"},
        {"timestamp", "2001-01-01"},
        {"steps", json::parse(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","toolName":"t","summary":"s",)"
                              R"("timestamp":0}])")},
    };
    for (const auto& [key, value] : changes) {
        // A fresh copy for each change keeps it to one fault at a time.
        auto broken = valid;
        broken[key] = value;
        EXPECT_THROW(broken.get<ZuvaAgentChatMessage>(), ZuvaDecodingError) << key << " = " << value.dump();
    }
    // None of the six members has a default, not even steps or isError.
    for (const char* key : {"id", "role", "text", "steps", "isError", "timestamp"}) {
        auto missing = valid;
        missing.erase(key);
        EXPECT_THROW(missing.get<ZuvaAgentChatMessage>(), ZuvaDecodingError) << "without " << key;
    }
}

}  // namespace
}  // namespace zuva
