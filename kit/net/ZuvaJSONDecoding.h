#pragma once
// Typed reading of JSON objects from gateway replies. `required...` fails on a missing member (keyNotFound)
// or null (valueNotFound); `optional...` gives none for both. A value of the wrong kind is a typeMismatch.
// Integers accept whole numbers written with a fraction part (5.0) and fail on others or out-of-range ones.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/net/ZuvaDecodingError.h"

namespace zuva {

struct ZuvaJSONDecoding {
    using JSON = nlohmann::json;

    // Parses a whole body; text that is not JSON, or nests deeper than ZuvaJSONNesting::limit, is dataCorrupted.
    static JSON parse(std::string_view body);
    // The value must be an object (typeMismatch otherwise).
    static const JSON& object(const JSON& value);

    static std::string requiredString(const JSON& object, std::string_view key);
    static std::int64_t requiredInt64(const JSON& object, std::string_view key);
    static double requiredDouble(const JSON& object, std::string_view key);
    static bool requiredBool(const JSON& object, std::string_view key);
    static std::vector<std::string> requiredStringArray(const JSON& object, std::string_view key);

    static std::optional<std::string> optionalString(const JSON& object, std::string_view key);
    static std::optional<std::int64_t> optionalInt64(const JSON& object, std::string_view key);
    static std::optional<double> optionalDouble(const JSON& object, std::string_view key);
    static std::optional<bool> optionalBool(const JSON& object, std::string_view key);

    // The member when present and not null.
    static const JSON* member(const JSON& object, std::string_view key);
    // The member when present; null counts as present here. keyNotFound otherwise.
    static const JSON& requiredMember(const JSON& object, std::string_view key);

    template <typename T>
    static std::vector<T> array(const JSON& value, const std::function<T(const JSON&)>& decode) {
        if (!value.is_array()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
        std::vector<T> items;
        items.reserve(value.size());
        for (const auto& item : value) items.push_back(decode(item));
        return items;
    }

    static std::string string(const JSON& value);
    static std::int64_t int64(const JSON& value);
    static double number(const JSON& value);
};

}  // namespace zuva
