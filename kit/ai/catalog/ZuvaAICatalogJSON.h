#pragma once
// Strict reading and writing of the model catalog's records, on top of ZuvaJSONDecoding. A failure carries the
// key path from the top of the document ("models[2].capabilities.vision"). Integers are whole numbers within
// 64 bits (8192.0 reads, 8192.5 and 2^63 do not), numbers are any finite JSON number, flags only true or false,
// texts never convert; an optional member may be missing or null. Unknown keys are ignored.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/net/ZuvaDecodingError.h"
#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva::ZuvaAICatalogJSON {

using JSON = nlohmann::json;

// "models" + "[2].id" -> "models[2].id"; "capabilities" + "vision" -> "capabilities.vision".
std::string joinedPath(std::string_view step, std::string_view rest);

// Runs `decode`, putting `step` (a key or "[index]") in front of the path of a decoding failure.
template <typename Decode>
auto within(std::string_view step, Decode&& decode) -> decltype(decode()) {
    try {
        return decode();
    } catch (const ZuvaDecodingError& error) {
        throw ZuvaDecodingError(error.code(), joinedPath(step, error.path()));
    }
}

std::string text(const JSON& value);
std::int64_t integer(const JSON& value);
double number(const JSON& value);
bool flag(const JSON& value);
std::vector<std::string> texts(const JSON& value);

template <typename Decode>
auto list(const JSON& value, Decode&& decode) {
    using Item = decltype(decode(value));
    if (!value.is_array()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    std::vector<Item> items;
    items.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index)
        items.push_back(within("[" + std::to_string(index) + "]", [&] { return decode(value[index]); }));
    return items;
}

// The member under `key`, read with `decode`: missing is keyNotFound, null is valueNotFound.
template <typename Decode>
auto required(const JSON& object, std::string_view key, Decode&& decode) {
    const JSON& value = ZuvaJSONDecoding::requiredMember(object, key);
    return within(key, [&] { return decode(value); });
}

// The member under `key`, read with `decode`; absent when missing or null.
template <typename Decode>
auto optional(const JSON& object, std::string_view key, Decode&& decode) -> std::optional<decltype(decode(object))> {
    const JSON* value = ZuvaJSONDecoding::member(object, key);
    if (!value) return std::nullopt;
    return within(key, [&] { return decode(*value); });
}

// Writes `value` under `key` only when it is present: absent optionals are left out, never written as null.
template <typename T, typename Encode>
void setIfPresent(JSON& object, const char* key, const std::optional<T>& value, Encode&& encode) {
    if (value) object[key] = encode(*value);
}
template <typename T>
void setIfPresent(JSON& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

}  // namespace zuva::ZuvaAICatalogJSON
