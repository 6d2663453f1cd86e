/*
 * Converts between numbers and text without consulting the process locale. Shortest doubles and
 * integers go through to_chars and from_chars; fixed and the slow path of parseDouble use C
 * functions with a shared C locale. The parsers return nullopt unless the whole text is consumed.
 */
#include "kit/platform/ZuvaNumbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace zuva {
namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string ZuvaNumbers::shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // to_chars writes "1e-05" style exponents as "1e-05"; keep its choice of form.
    return text;
}

std::string ZuvaNumbers::fixed(double value, int decimals) {
    if (!std::isfinite(value)) return shortest(value);
    // printf in the C locale: uselocale keeps it thread-local.
    const locale_t previous = uselocale(cLocale());
    // Ordinary output fits: 1e308 with 6 decimals takes 316 characters. Only a large decimals
    // value reaches the second pass.
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    uselocale(previous);
    if (length < 0) return {};
    // snprintf returns the full length even when it truncates, so the second pass can size its
    // string exactly, plus a terminator that is popped afterwards.
    if (static_cast<std::size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(length));
    std::string big(static_cast<std::size_t>(length) + 1, '\0');
    const locale_t again = uselocale(cLocale());
    std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
    uselocale(again);
    big.pop_back();
    return big;
}

std::string ZuvaNumbers::integer(std::int64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ZuvaNumbers::parseDouble(std::string_view text) {
    if (text.empty() || text.size() > 4096) return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(text.front());
    // strtod would skip leading white space, so it is refused here for both readers.
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
    double fast = 0;
    const auto [fastEnd, error] = std::from_chars(text.data(), text.data() + text.size(), fast);
    if (error == std::errc() && fastEnd == text.data() + text.size()) return fast;
    // Forms from_chars does not take: a leading "+", hexadecimal notation, out-of-range exponents. Any other
    // text it refuses, strtod refuses too, so most words never reach the slower reader.
    const bool otherForm =
        error == std::errc::result_out_of_range || first == '+' || text.find_first_of("xX") != std::string_view::npos;
    // 1e999 gets past this and strtod yields infinity; 0x10 does too, as from_chars stops after
    // the 0, and reads as 16. 12abc ends here.
    if (!otherForm) return std::nullopt;
    char stackBuffer[128];
    std::string heap;
    const char* cstring;
    // strtod needs a terminated string, which a string_view does not promise. Up to 127 characters
    // fit on the stack with the terminator.
    if (text.size() < sizeof stackBuffer) {
        std::copy(text.begin(), text.end(), stackBuffer);
        stackBuffer[text.size()] = '\0';
        cstring = stackBuffer;
    } else {
        heap.assign(text);
        cstring = heap.c_str();
    }
    char* end = nullptr;
    const double value = strtod_l(cstring, &end, cLocale());
    if (end != cstring + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ZuvaNumbers::parseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t start = 0;
    if (text.front() == '+') {
        // from_chars takes a minus but no plus, so the plus is skipped by hand; without this test
        // +-5 would read as -5.
        if (text.size() == 1 || text[1] == '-') return std::nullopt;
        start = 1;
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Rejects trailing characters as in 12a, and values outside the signed 64-bit range such as
    // 9223372036854775808.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace zuva
