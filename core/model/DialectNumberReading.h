#pragma once
// The one routine that reads a cell as a number, used wherever the engine treats a cell as a number:
// inference, the SQL engine's and the exports' typed values, the store's filters, sort and summaries,
// profiles and pivots. It belongs to DialectDetector (see core/read/DialectDetector.h) but lives in the
// model, so that every layer can read numbers without depending on the delimited reader. Stateless.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace zuva::DialectDetector {

// A plain decimal ("-12", "1234.56"): an optional minus, digits, and a point followed by digits, nineteen digits
// at most. When the digits as a whole number are at most 2^53 and there are at most 22 after the point, both that
// number and the power of ten are exact doubles, so their quotient, rounded once, is the nearest double to the
// text: the very reading from_chars gives, without its general machinery, into `number`. False for every other
// text. Not an optional: copied, it goes through memory, and its load waits for every store before it. Inline:
// parseNumericValue() tries it first, and the SQL engine for every cell of a decimal column.
inline bool readPlainDecimal(std::string_view text, double& number) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t largestExact = std::uint64_t{1} << 53;
    constexpr std::size_t mostDigits = 19;
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (negative) ++at;
    std::uint64_t digits = 0;
    std::size_t count = 0, fraction = 0;
    const char* const integerStart = at;
    for (; at != end && *at >= '0' && *at <= '9'; ++at, ++count)
        digits = digits * 10 + static_cast<unsigned>(*at - '0');
    if (at == integerStart || count > mostDigits) return false;
    if (at != end) {
        if (*at != '.' || ++at == end) return false;
        for (; at != end && *at >= '0' && *at <= '9'; ++at, ++count, ++fraction)
            digits = digits * 10 + static_cast<unsigned>(*at - '0');
        if (at != end || count > mostDigits) return false;
    }
    if (digits > largestExact || fraction >= std::size(powersOfTen)) return false;
    const double value = static_cast<double>(digits) / powersOfTen[fraction];
    number = negative ? -value : value;
    return true;
}

// parseNumericValue() of a text readPlainDecimal() does not read.
std::optional<double> parseOtherNumericValue(std::string_view text);

// The cell read as a finite number: surrounding white space ignored, "₺", "$", "€", "£", "%" and spaces
// removed anywhere, "1.234,56" and "1,234.56" both understood; none when the text is no number. Inline: a plain
// decimal, most numbers, is read without a call.
inline std::optional<double> parseNumericValue(std::string_view text) {
    if (double plain; readPlainDecimal(text, plain)) return plain;
    return parseOtherNumericValue(text);
}

}  // namespace zuva::DialectDetector
