/*
 * Holds the value rules shared by the suite's encoders and decoders. Encoders build an ordered
 * object and hand it to text(), which gives none rather than text that readers would refuse.
 * Decoders pass each value through a checker here, which throws ZuvaDecodingError when the type or
 * range is wrong.
 */
#include "kit/suite/ZuvaSuiteJSON.h"

#include <cfloat>
#include <cmath>

#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Walks arrays and objects to any depth and stops at the first NaN or infinity. Integers, strings,
// null and empty containers pass.
bool allNumbersFinite(const ZuvaSuiteJSON::Object& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const auto& item : value)
            if (!allNumbersFinite(item)) return false;
    return true;
}

}  // namespace

std::string ZuvaSuiteJSON::date(ZuvaClock::WallTime time) {
    return ZuvaClock::iso8601Seconds(time);
}

std::optional<std::string> ZuvaSuiteJSON::text(const Object& object) {
    // nlohmann would write a non-finite number as null, which no reader of the record accepts.
    if (!allNumbersFinite(object)) return std::nullopt;
    // Nor text that is not UTF-8 (a file name of another encoding): nlohmann would throw.
    try {
        // With no arguments dump() is compact and strict about UTF-8, which is what raises the
        // type_error caught below.
        return object.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

ZuvaClock::WallTime ZuvaSuiteJSON::date(const JSON& value) {
    const std::string text = ZuvaJSONDecoding::string(value);
    // The platform's reader takes fractional seconds; the suite's files never carry them.
    if (text.find('.') != std::string::npos) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    const auto parsed = ZuvaClock::parseISO8601(text);
    if (!parsed) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    return *parsed;
}

std::int32_t ZuvaSuiteJSON::int32(const JSON& value) {
    const std::int64_t wide = ZuvaJSONDecoding::int64(value);
    // Checked while still 64 bits wide: 2147483648 is refused here, where the cast alone would
    // turn it into another number.
    if (wide < INT32_MIN || wide > INT32_MAX) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    return static_cast<std::int32_t>(wide);
}

float ZuvaSuiteJSON::float32(const JSON& value) {
    const double wide = ZuvaJSONDecoding::number(value);
    // A finite double such as 1e39 lies beyond float's range, and converting it would be
    // undefined. The isfinite test keeps an infinity out of this refusal.
    if (std::isfinite(wide) && std::fabs(wide) > FLT_MAX) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    return static_cast<float>(wide);
}

bool ZuvaSuiteJSON::boolean(const JSON& value) {
    // The numbers 0 and 1 and the text "true" are refused as a type mismatch.
    if (!value.is_boolean()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    return value.get<bool>();
}

std::string ZuvaSuiteJSON::uuid(const JSON& value) {
    const std::string text = ZuvaJSONDecoding::string(value);
    if (!ZuvaIdentifiers::isUUID(text)) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    // One letter case for all decoded ids lets them be compared as plain text.
    return ZuvaUnicode::uppercased(text);
}

std::vector<std::int32_t> ZuvaSuiteJSON::int32Array(const JSON& value) {
    return ZuvaJSONDecoding::array<std::int32_t>(value, [](const JSON& item) { return int32(item); });
}

}  // namespace zuva
