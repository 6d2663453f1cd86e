#include "core/model/DialectNumberReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// The whole text as a floating-point literal, finite results only.
std::optional<double> readFloatingPoint(std::string_view text) {
    const auto parsed = ZuvaNumbers::parseDouble(text);
    if (parsed && std::isfinite(*parsed)) return parsed;
    return std::nullopt;
}

std::string removingAll(std::string_view text, char removed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != removed) out.push_back(c);
    return out;
}

std::string replacingAll(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// A text that holds a comma and is no plain literal: which mark is the decimal one decides the reading.
std::optional<double> readWithCommas(const std::string& value) {
    const auto lastComma = value.rfind(',');
    if (lastComma == std::string::npos) return std::nullopt;
    // Both marks: whichever comes last is the decimal mark, the other one groups thousands
    // ("1.234,56" and "1,234.56" both read 1234.56).
    const auto lastDot = value.rfind('.');
    if (lastDot != std::string::npos) {
        if (lastDot < lastComma) return readFloatingPoint(replacingAll(removingAll(value, '.'), ',', '.'));
        return readFloatingPoint(removingAll(value, ','));
    }
    // Commas alone: groups of exactly three digits after every comma are thousands ("1,234", "12,345,678");
    // one comma followed by anything but three characters is a decimal comma ("3,5", "1,2345"). A lone
    // "1,234" is so read as a thousand and more, never as 1.234.
    std::vector<std::string_view> pieces;
    std::string_view rest(value);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto piece = rest.substr(0, comma);
        if (!piece.empty()) pieces.push_back(piece);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (pieces.size() == 2 && pieces[1].size() != 3) return readFloatingPoint(replacingAll(value, ',', '.'));
    if (pieces.size() >= 2 &&
        std::all_of(pieces.begin() + 1, pieces.end(), [](std::string_view piece) { return piece.size() == 3; }))
        return readFloatingPoint(removingAll(value, ','));
    return readFloatingPoint(replacingAll(value, ',', '.'));
}

}  // namespace

std::optional<double> DialectDetector::parseOtherNumericValue(std::string_view text) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(text);
    if (trimmed.empty()) return std::nullopt;
    // Plain numbers need no copy. A letter no finite literal holds (only hexadecimal digits, "x" and "p" of the
    // hexadecimal notation and the exponent's "e" are held) ends the reading at once: words and names are most
    // cells that are not numbers.
    bool plain = true;
    for (const char c : trimmed) {
        const char lower = static_cast<char>(c | 0x20);
        if (lower >= 'g' && lower <= 'z' && lower != 'p' && lower != 'x') return std::nullopt;
        if (c == ' ' || c == ',' || c == '$' || c == '%' || static_cast<unsigned char>(c) >= 0x80) plain = false;
    }
    if (plain) return readFloatingPoint(trimmed);

    // Drops "₺", "$", "€", "£", "%" and spaces; the lead byte tells which piece can start here.
    std::string value(trimmed.size(), '\0');
    char* out = value.data();
    for (std::size_t i = 0; i < trimmed.size();) {
        const auto c = static_cast<unsigned char>(trimmed[i]);
        if (c == '$' || c == '%' || c == ' ') {
            ++i;
            continue;
        }
        const std::string_view rest = trimmed.substr(i);
        if (c == 0xC2 && rest.starts_with("£")) {
            i += 2;
            continue;
        }
        if (c == 0xE2 && (rest.starts_with("₺") || rest.starts_with("€"))) {
            i += 3;
            continue;
        }
        *out++ = trimmed[i++];
    }
    value.resize(static_cast<std::size_t>(out - value.data()));
    if (value.empty()) return std::nullopt;
    if (const auto number = readFloatingPoint(value)) return number;
    return readWithCommas(value);
}

}  // namespace zuva
