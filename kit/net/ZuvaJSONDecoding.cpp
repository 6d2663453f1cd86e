/*
 * Turns reply text into JSON and reads typed members from it, throwing ZuvaDecodingError for what
 * does not fit. Text goes through parse() first; the member lookups then insist on an object, and
 * the typed readers hand what they find to the value converters. Lookups return pointers and
 * references into the parsed document, which must stay alive and unchanged while they are used.
 */
#include "kit/net/ZuvaJSONDecoding.h"

#include <cmath>
#include <string>

#include "kit/platform/ZuvaJSONNesting.h"

namespace zuva {

using JSON = nlohmann::json;

JSON ZuvaJSONDecoding::parse(std::string_view body) {
    // Checked on the raw text, so that an overly deep body is refused before a tree is built from
    // it.
    if (ZuvaJSONNesting::isTooDeep(body))
        throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted, {},
                                "The JSON nests more than " + std::to_string(ZuvaJSONNesting::limit) + " levels deep.");
    // The last argument turns parser exceptions off; bad text then gives a discarded value,
    // reported as the kit's own error.
    JSON value = JSON::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    return value;
}

const JSON& ZuvaJSONDecoding::object(const JSON& value) {
    if (!value.is_object()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    return value;
}

// Missing and null both give nullptr, but a value that is not an object still throws.
const JSON* ZuvaJSONDecoding::member(const JSON& object, std::string_view key) {
    auto found = ZuvaJSONDecoding::object(object).find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// Null is refused here: {"a": null} throws valueNotFound for "a", while {} throws keyNotFound.
const JSON& ZuvaJSONDecoding::requiredMember(const JSON& object, std::string_view key) {
    auto found = ZuvaJSONDecoding::object(object).find(key);
    if (found == object.end()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::keyNotFound, std::string(key));
    if (found->is_null()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::valueNotFound, std::string(key));
    return *found;
}

std::string ZuvaJSONDecoding::string(const JSON& value) {
    if (!value.is_string()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    return value.get<std::string>();
}

std::int64_t ZuvaJSONDecoding::int64(const JSON& value) {
    if (value.is_number_integer()) {
        // is_number_integer() also covers unsigned values. Without this check 9223372036854775808,
        // one above INT64_MAX, would wrap to a negative number.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is the first double above the range.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0)
            return static_cast<std::int64_t>(number);
        throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    }
    throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
}

// Takes integers as well as fractions; integers beyond 2^53 may be rounded.
double ZuvaJSONDecoding::number(const JSON& value) {
    if (!value.is_number()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    return value.get<double>();
}

std::string ZuvaJSONDecoding::requiredString(const JSON& object, std::string_view key) {
    return string(requiredMember(object, key));
}

std::int64_t ZuvaJSONDecoding::requiredInt64(const JSON& object, std::string_view key) {
    return int64(requiredMember(object, key));
}

double ZuvaJSONDecoding::requiredDouble(const JSON& object, std::string_view key) {
    return number(requiredMember(object, key));
}

bool ZuvaJSONDecoding::requiredBool(const JSON& object, std::string_view key) {
    const auto& value = requiredMember(object, key);
    // Nothing is converted: 0, 1 and "true" are type mismatches.
    if (!value.is_boolean()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch, std::string(key));
    return value.get<bool>();
}

std::vector<std::string> ZuvaJSONDecoding::requiredStringArray(const JSON& object, std::string_view key) {
    // One item that is not a string, null included, fails the whole array; an empty array gives an
    // empty vector.
    return array<std::string>(requiredMember(object, key), [](const JSON& item) { return string(item); });
}

std::optional<std::string> ZuvaJSONDecoding::optionalString(const JSON& object, std::string_view key) {
    // Only a missing or null member gives none; a value of another kind throws instead of passing
    // as absent.
    if (const JSON* value = member(object, key)) return string(*value);
    return std::nullopt;
}

std::optional<std::int64_t> ZuvaJSONDecoding::optionalInt64(const JSON& object, std::string_view key) {
    if (const JSON* value = member(object, key)) return int64(*value);
    return std::nullopt;
}

std::optional<double> ZuvaJSONDecoding::optionalDouble(const JSON& object, std::string_view key) {
    if (const JSON* value = member(object, key)) return number(*value);
    return std::nullopt;
}

std::optional<bool> ZuvaJSONDecoding::optionalBool(const JSON& object, std::string_view key) {
    if (const JSON* value = member(object, key)) {
        if (!value->is_boolean()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch, std::string(key));
        return value->get<bool>();
    }
    return std::nullopt;
}

}  // namespace zuva
