#include "core/model/DialectTypeInference.h"

#include <algorithm>
#include <array>

#include "core/model/DialectNumberReading.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// A column takes a type when at least this share of its non-empty sampled cells have it, so a few stray
// values (a "n/a", a note in a number column) do not turn a column into text. Every whole number also
// counts as a decimal, so 9 integers and 1 fraction make an integer column, 8 and 2 a decimal one.
constexpr double majorityShare = 0.85;

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumericCharacter(std::string_view grapheme) {
    std::size_t offset = 0;
    return !grapheme.empty() && ZuvaUnicode::isNumber(ZuvaUnicode::decodeNext(grapheme, offset));
}

struct TypeCounts {
    std::size_t nonEmpty = 0, boolean = 0, date = 0, integer = 0, decimal = 0;

    // The first test that holds counts; an integer counts as a decimal too.
    void count(std::string_view value) {
        ++nonEmpty;
        if (DialectDetector::booleanWordValue(value)) {
            ++boolean;
        } else if (DialectDetector::isLikelyDate(value)) {
            ++date;
        } else if (ZuvaNumbers::parseInt64(value)) {
            ++integer;
            ++decimal;
        } else if (DialectDetector::parseNumericValue(value)) {
            ++decimal;
        }
    }

    SheetColumnType type() const {
        if (nonEmpty == 0) return SheetColumnType::text;
        const double threshold = majorityShare * static_cast<double>(nonEmpty);
        if (static_cast<double>(boolean) >= threshold) return SheetColumnType::boolean;
        if (static_cast<double>(date) >= threshold) return SheetColumnType::date;
        if (static_cast<double>(integer) >= threshold) return SheetColumnType::integer;
        if (static_cast<double>(decimal) >= threshold) return SheetColumnType::decimal;
        return SheetColumnType::text;
    }
};

}  // namespace

std::optional<bool> DialectDetector::booleanWordValue(std::string_view trimmed) {
    // No spelling of the words is longer than six bytes, upper case included ("HAYIR", "Hayır").
    if (trimmed.size() < 2 || trimmed.size() > 6) return std::nullopt;
    const std::string lower = ZuvaUnicode::lowercased(trimmed);  // ASCII takes the helper's fast path
    if (lower == "true" || lower == "evet" || lower == "yes") return true;
    if (lower == "false" || lower == "hayır" || lower == "hayir" || lower == "no") return false;
    return std::nullopt;
}

bool DialectDetector::isLikelyDate(std::string_view value) {
    if (ZuvaUnicode::isASCII(value) && value.find('\r') == std::string_view::npos) {
        // One byte, one character.
        if (value.size() < 10 || value.size() > 25) return false;
        if (value[4] == '-' && value[7] == '-' && isASCIIDigit(value[0]) && isASCIIDigit(value[1])) return true;
        return (value[2] == '.' || value[2] == '/') && value[5] == value[2] && isASCIIDigit(value[0]) &&
               isASCIIDigit(value[6]);
    }
    const auto characters = ZuvaUnicode::graphemes(value);
    if (characters.size() < 10 || characters.size() > 25) return false;
    if (characters[4] == "-" && characters[7] == "-" && isNumericCharacter(characters[0]) &&
        isNumericCharacter(characters[1]))
        return true;
    return (characters[2] == "." || characters[2] == "/") && characters[5] == characters[2] &&
           isNumericCharacter(characters[0]) && isNumericCharacter(characters[6]);
}

std::vector<SheetColumnSchema> DialectDetector::inferColumnTypes(const std::vector<std::string>& headers,
                                                                 const SheetRows& rows, std::size_t sampleLimit) {
    std::vector<TypeCounts> counts(headers.size());
    const std::size_t columns = std::min(headers.size(), rows.columnCount());
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        if (index >= sampleLimit) return false;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view value = ZuvaUnicode::trimmedView(row[c]);
            if (!value.empty()) counts[c].count(value);
        }
        return true;
    });

    std::vector<SheetColumnSchema> schema;
    schema.reserve(headers.size());
    for (std::size_t c = 0; c < headers.size(); ++c)
        schema.push_back(SheetColumnSchema{c, headers[c], counts[c].type()});
    return schema;
}

}  // namespace zuva
