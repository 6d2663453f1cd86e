/*
 * Readers for single catalog values, which throw a decoding error for a value that does not fit;
 * the helpers calling them add the path.
 */
#include "kit/ai/catalog/ZuvaAICatalogJSON.h"

#include <cmath>

namespace zuva::ZuvaAICatalogJSON {

// Paths grow from the inside out: "vision" becomes "capabilities.vision", then
// "[2].capabilities.vision". Only an index follows without a dot.
std::string joinedPath(std::string_view step, std::string_view rest) {
    std::string path(step);
    if (rest.empty()) return path;
    if (rest.front() != '[') path += '.';
    path += rest;
    return path;
}

std::string text(const JSON& value) {
    return ZuvaJSONDecoding::string(value);
}

std::int64_t integer(const JSON& value) {
    return ZuvaJSONDecoding::int64(value);
}

double number(const JSON& value) {
    const double result = ZuvaJSONDecoding::number(value);
    // A literal too large for a double (1e400) does not fit the field.
    if (!std::isfinite(result)) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    return result;
}

bool flag(const JSON& value) {
    if (!value.is_boolean()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    return value.get<bool>();
}

// Going through `list` puts the index into a failure: a number as third element is reported at
// "[2]".
std::vector<std::string> texts(const JSON& value) {
    return list(value, text);
}

}  // namespace zuva::ZuvaAICatalogJSON
