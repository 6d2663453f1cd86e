#pragma once
// Reading the loosely typed JSON of chat-completions replies: a member counts only when it has the expected
// JSON type, anything else is as good as absent.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

// The body as a JSON object; none for text that is not JSON, JSON of another type, or JSON nested deeper than
// ZuvaJSONNesting::limit.
std::optional<nlohmann::json> parseJSONObject(std::string_view text);
// The member when `object` is an object and the member is of that type.
const nlohmann::json* objectMember(const nlohmann::json& object, std::string_view key);
const std::string* stringMember(const nlohmann::json& object, std::string_view key);
// The member when it is a non-empty array whose elements are all objects.
const nlohmann::json* objectArrayMember(const nlohmann::json& object, std::string_view key);
// The first element of "choices", when "choices" is a non-empty array of objects.
const nlohmann::json* firstChoice(const nlohmann::json& reply);
// Content given as parts: the "text" strings of an array of objects, in order, joined with `separator` (parts
// without a string "text" are skipped). None when `content` is not an array of objects.
std::optional<std::string> joinedTextParts(const nlohmann::json& content, std::string_view separator);

}  // namespace zuva
