#pragma once
// Byte-exact JSON output: keys sorted by code point, "/" written as "\/", other characters raw except what
// JSON requires. Reading and building use nlohmann::json.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaJSONWriter {
    // One line, no spaces: {"a":1,"b":"x\/y"}
    static std::string compact(const nlohmann::json& value);
    // Indented with two spaces and "key" : value separators, as the pretty exports use.
    static std::string pretty(const nlohmann::json& value);
    // The same forms appended to `out`; `depth` is the nesting level the value is written at, for writing
    // a long array element by element.
    static void appendCompact(std::string& out, const nlohmann::json& value);
    static void appendPretty(std::string& out, const nlohmann::json& value, int depth = 0);
    // A JSON string literal with the quotes.
    static std::string quoted(std::string_view text);
    static void appendQuoted(std::string& out, std::string_view text);
    // Number text: integers as digits, other doubles in shortest round-trip form.
    static std::string number(double value);
};

}  // namespace zuva
