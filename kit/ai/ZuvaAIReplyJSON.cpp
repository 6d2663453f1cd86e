/*
 * Narrows a reply step by step: text becomes an object, and member lookups go through one finder
 * that answers null for a non-object or a missing key. The pointers handed back point into the
 * JSON passed in, so they hold only while that value lives and is not changed.
 */
#include "kit/ai/ZuvaAIReplyJSON.h"

#include <algorithm>

#include "kit/platform/ZuvaJSONNesting.h"

namespace zuva {

namespace {

// An empty array passes, as `all_of` holds for no elements. objectArrayMember rules that case out
// itself, which lets firstChoice call `front()`; joinedTextParts turns it into an empty string.
bool isObjectArray(const nlohmann::json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_object(); });
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<nlohmann::json> parseJSONObject(std::string_view text) {
    auto value = ZuvaJSONNesting::parse(text);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

const nlohmann::json* objectMember(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const std::string* stringMember(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

const nlohmann::json* objectArrayMember(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value && !value->empty() && isObjectArray(*value) ? value : nullptr;
}

const nlohmann::json* firstChoice(const nlohmann::json& reply) {
    const auto* choices = objectArrayMember(reply, "choices");
    return choices ? &choices->front() : nullptr;
}

std::optional<std::string> joinedTextParts(const nlohmann::json& content, std::string_view separator) {
    if (!isObjectArray(content)) return std::nullopt;
    std::string joined;
    // The flag, not an empty `joined`, decides about the separator: the texts "" and "a" joined
    // with "," give ",a".
    bool first = true;
    for (const auto& part : content) {
        const auto* text = stringMember(part, "text");
        if (!text) continue;
        if (!first) joined += separator;
        first = false;
        joined += *text;
    }
    return joined;
}

}  // namespace zuva
