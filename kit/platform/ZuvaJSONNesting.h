#pragma once
// A bound on how deep JSON from outside (files in shared and user folders, model replies) may nest. The parser
// reads any depth without recursion, but copying, comparing and writing a parsed value, and the conversions to
// the kit's own value types, recurse once per level: text nested deeper than the bound is refused before it is
// parsed, so that no input decides how deep the stack grows.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zuva {

struct ZuvaJSONNesting {
    // Arrays and objects one inside another; real settings, replies and tool calls stay far below it.
    static constexpr std::size_t limit = 512;

    // Whether the text opens more than `limit` arrays and objects one inside another. Brackets inside strings
    // do not count; the text need not be valid JSON.
    static bool isTooDeep(std::string_view text);
    // The same for a value already parsed (by a parser without the bound); walked without recursion.
    static bool valueIsTooDeep(const nlohmann::json& value);
    // The parsed value; discarded for text that is not JSON or nests too deeply. Never throws a parse error.
    static nlohmann::json parse(std::string_view text);
};

}  // namespace zuva
