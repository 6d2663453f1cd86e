#pragma once
// A strict JSON parser (RFC 8259; a UTF-8 byte order mark may open the text) that hands its events to a
// handler without building values. Strings come as views of the input when they hold no escape, numbers as
// the text a cell shows: an integer as written, past 64 bits too, any other number in the shortest form that
// reads back to the same double. Open containers are kept in a list of their own, so any depth is read
// without recursion.
//
// The handler has bool null(), boolean(bool), number(std::string_view), string(std::string_view),
// key(std::string_view), startObject(), startArray(), endObject() and endArray(); returning false stops the
// scan. The views live until the handler returns.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

enum class JSONScanFailure { none, syntax, numberOutOfRange, stopped };

template <typename Handler>
class JSONScanner {
public:
    explicit JSONScanner(Handler& handler) : handler_(handler) {}

    // Reads `bytes` as one JSON text; false when the handler stopped or the text is not JSON (see failure()).
    bool scan(std::string_view bytes) { return scanArrayPart(bytes, true, true); }

    // Reads one part of a text whose top level is an array, cut after commas between its elements: `opens` when
    // the part starts the text, `closes` when it ends it. A part that does not open is read as if its elements
    // followed the array's '[' (the handler gets startArray() first); one that does not close must end after
    // a comma between elements, and white space.
    bool scanArrayPart(std::string_view bytes, bool opens, bool closes) {
        begin_ = p_ = bytes.data();
        end_ = p_ + bytes.size();
        containers_.clear();
        failure_ = JSONScanFailure::none;
        message_.clear();
        openEnded_ = !closes;
        if (!opens) {
            if (!handler_.startArray()) return stop();
            containers_.push_back(inArray);
            return run();
        }
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
            if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB &&
                static_cast<unsigned char>(p_[2]) == 0xBF)
                p_ += 3;
            else
                return fail("invalid BOM; must be 0xEF 0xBB 0xBF if given");
        }
        return run();
    }

    JSONScanFailure failure() const { return failure_; }
    const std::string& message() const { return message_; }
    // Byte offset where the scan stopped.
    std::size_t position() const { return static_cast<std::size_t>(p_ - begin_); }

private:
    enum : char { inObject = '{', inArray = '[' };

    bool run() {
    value:
        skipSpace();
        if (p_ == end_) return fail("syntax error while parsing value - unexpected end of input");
        switch (*p_) {
            case '{':
                ++p_;
                if (!handler_.startObject()) return stop();
                skipSpace();
                if (p_ != end_ && *p_ == '}') {
                    ++p_;
                    if (!handler_.endObject()) return stop();
                    goto next;
                }
                containers_.push_back(inObject);
                goto member;
            case '[':
                ++p_;
                if (!handler_.startArray()) return stop();
                skipSpace();
                if (p_ != end_ && *p_ == ']') {
                    ++p_;
                    if (!handler_.endArray()) return stop();
                    goto next;
                }
                containers_.push_back(inArray);
                goto value;
            case '"': {
                std::string_view text;
                if (!readString(text)) return false;
                if (!handler_.string(text)) return stop();
                goto next;
            }
            case 't':
                if (!readLiteral("true")) return false;
                if (!handler_.boolean(true)) return stop();
                goto next;
            case 'f':
                if (!readLiteral("false")) return false;
                if (!handler_.boolean(false)) return stop();
                goto next;
            case 'n':
                if (!readLiteral("null")) return false;
                if (!handler_.null()) return stop();
                goto next;
            default: {
                if (*p_ != '-' && !isDigit(*p_)) return fail("syntax error while parsing value - invalid literal");
                std::string_view text;
                if (!readNumber(text)) return false;
                if (!handler_.number(text)) return stop();
                goto next;
            }
        }
    member:
        skipSpace();
        if (p_ == end_ || *p_ != '"') return fail("syntax error while parsing object key - expected string literal");
        {
            std::string_view name;
            if (!readString(name)) return false;
            if (!handler_.key(name)) return stop();
        }
        skipSpace();
        if (p_ == end_ || *p_ != ':') return fail("syntax error while parsing object separator - expected ':'");
        ++p_;
        goto value;
    next:
        skipSpace();
        if (containers_.empty()) {
            // A NUL byte ends the text, as it ends a C string.
            if (p_ != end_ && *p_ != '\0') return fail("syntax error while parsing value - expected end of input");
            return true;
        }
        if (p_ == end_) return fail("syntax error - unexpected end of input");
        if (containers_.back() == inObject) {
            if (*p_ == ',') {
                ++p_;
                goto member;
            }
            if (*p_ != '}') return fail("syntax error while parsing object - expected '}' or ','");
            ++p_;
            containers_.pop_back();
            if (!handler_.endObject()) return stop();
            goto next;
        }
        if (*p_ == ',') {
            ++p_;
            if (openEnded_ && containers_.size() == 1) {
                skipSpace();
                if (p_ == end_) return true;
            }
            goto value;
        }
        if (*p_ != ']') return fail("syntax error while parsing array - expected ']' or ','");
        ++p_;
        containers_.pop_back();
        if (!handler_.endArray()) return stop();
        goto next;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool fail(const char* message, JSONScanFailure kind = JSONScanFailure::syntax) {
        failure_ = kind;
        message_ = message;
        return false;
    }
    bool stop() {
        failure_ = JSONScanFailure::stopped;
        return false;
    }

    bool readLiteral(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return fail("syntax error while parsing value - invalid literal");
        p_ += word.size();
        return true;
    }

    // The bytes from `p` on that a string holds as they are: printable ASCII other than the quote and the
    // backslash. Returns where the first other byte stands.
    static const char* plainRun(const char* p, const char* end) {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Compared as signed bytes, everything from 0x80 on is below the space too.
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                             _mm_cmplt_epi8(bytes, space));
            if (const int mask = _mm_movemask_epi8(special)) return p + __builtin_ctz(static_cast<unsigned>(mask));
            p += 16;
        }
#endif
        while (p != end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
            ++p;
        }
        return p;
    }

    // Steps over one well-formed UTF-8 sequence of two to four bytes (shortest form, no surrogate, nothing
    // above U+10FFFF).
    bool skipMultibyte() {
        const auto* s = reinterpret_cast<const unsigned char*>(p_);
        const std::size_t left = static_cast<std::size_t>(end_ - p_);
        const unsigned char lead = s[0];
        const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
            return i < left && s[i] >= low && s[i] <= high;
        };
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (continuation(1)) length = 2;
        } else if (lead == 0xE0) {
            if (continuation(1, 0xA0) && continuation(2)) length = 3;
        } else if (lead == 0xED) {
            if (continuation(1, 0x80, 0x9F) && continuation(2)) length = 3;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            if (continuation(1) && continuation(2)) length = 3;
        } else if (lead == 0xF0) {
            if (continuation(1, 0x90) && continuation(2) && continuation(3)) length = 4;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            if (continuation(1) && continuation(2) && continuation(3)) length = 4;
        } else if (lead == 0xF4) {
            if (continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3)) length = 4;
        }
        if (length == 0) return fail("syntax error while parsing value - invalid string: ill-formed UTF-8 byte");
        p_ += length;
        return true;
    }

    // Reads the string whose opening quote `p_` stands on.
    bool readString(std::string_view& text) {
        const char* const start = ++p_;
        while (true) {
            p_ = plainRun(p_, end_);
            if (p_ == end_) return fail("syntax error while parsing value - invalid string: missing closing quote");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                text = std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return true;
            }
            if (c == '\\') break;
            if (c < 0x20) return controlCharacter();
            if (!skipMultibyte()) return false;
        }
        // An escape: the text is decoded into a buffer of its own from here on.
        unescaped_.assign(start, p_);
        while (true) {
            const char* const run = p_;
            p_ = plainRun(p_, end_);
            unescaped_.append(run, p_);
            if (p_ == end_) return fail("syntax error while parsing value - invalid string: missing closing quote");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                text = unescaped_;
                return true;
            }
            if (c < 0x20) return controlCharacter();
            if (c >= 0x80) {
                const char* const sequence = p_;
                if (!skipMultibyte()) return false;
                unescaped_.append(sequence, p_);
                continue;
            }
            if (!readEscape()) return false;
        }
    }

    bool controlCharacter() {
        return fail("syntax error while parsing value - invalid string: control character must be escaped");
    }

    bool readEscape() {
        ++p_;  // the backslash
        if (p_ == end_) return fail("syntax error while parsing value - invalid string: missing closing quote");
        const char c = *p_++;
        switch (c) {
            case '"': unescaped_.push_back('"'); return true;
            case '\\': unescaped_.push_back('\\'); return true;
            case '/': unescaped_.push_back('/'); return true;
            case 'b': unescaped_.push_back('\b'); return true;
            case 'f': unescaped_.push_back('\f'); return true;
            case 'n': unescaped_.push_back('\n'); return true;
            case 'r': unescaped_.push_back('\r'); return true;
            case 't': unescaped_.push_back('\t'); return true;
            case 'u': break;
            default:
                return fail("syntax error while parsing value - invalid string: forbidden character after backslash");
        }
        char32_t code = 0;
        if (!readHex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return fail("syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow "
                        "U+D800..U+DBFF");
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                return fail("syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
                            "followed by U+DC00..U+DFFF");
            p_ += 2;
            if (!readHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return fail("syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
                            "followed by U+DC00..U+DFFF");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        ZuvaUnicode::appendUTF8(unescaped_, code);
        return true;
    }

    bool readHex4(char32_t& code) {
        if (end_ - p_ < 4)
            return fail("syntax error while parsing value - invalid string: '\\u' must be followed by 4 hex digits");
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return fail(
                    "syntax error while parsing value - invalid string: '\\u' must be followed by 4 hex digits");
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    const char* digitsFrom(const char* p) const {
        while (p != end_ && isDigit(*p)) ++p;
        return p;
    }

    // Reads a number by the JSON grammar and gives its cell text: an integer as written, past 64 bits too (the
    // grammar allows no leading zero or plus sign, so only "-0" is written otherwise, as "0"), any other number
    // as the shortest text of the nearest double. A number beyond the double range, integer or not, fails.
    bool readNumber(std::string_view& text) {
        const char* const start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail("syntax error while parsing value - invalid number");
        p_ = *p_ == '0' ? p_ + 1 : digitsFrom(p_);
        const char* const integerEnd = p_;
        const char* fractionStart = nullptr;
        bool exponent = false;
        if (p_ != end_ && *p_ == '.') {
            fractionStart = ++p_;
            p_ = digitsFrom(p_);
            if (p_ == fractionStart) return fail("syntax error while parsing value - invalid number");
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            const char* const digits = p_;
            p_ = digitsFrom(p_);
            if (p_ == digits) return fail("syntax error while parsing value - invalid number");
            exponent = true;
        }
        const std::string_view token(start, static_cast<std::size_t>(p_ - start));
        const bool integer = !fractionStart && !exponent;
        std::uint64_t magnitude = 0;
        if (integer && (integerEnd - start - negative <= 18 ||
                        std::from_chars(start + negative, integerEnd, magnitude).ec == std::errc())) {
            text = token == "-0" ? std::string_view("0") : token;
            return true;
        }
        if (fractionStart && !exponent &&
            isShortestAlready(start + negative, integerEnd, fractionStart, p_, negative)) {
            text = token;
            return true;
        }
        double value = 0;
        const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
        if (parsed.ec == std::errc::result_out_of_range) value = parseOutOfRange(token);
        if (!std::isfinite(value)) {
            message_ = "number overflow parsing '" + std::string(token) + "'";
            failure_ = JSONScanFailure::numberOutOfRange;
            return false;
        }
        if (integer) {
            text = token;
            return true;
        }
        const auto written = std::to_chars(number_, number_ + sizeof number_, value);
        text = std::string_view(number_, static_cast<std::size_t>(written.ptr - number_));
        return true;
    }

    // Whether a decimal without exponent already is the shortest text of its double: at most 15 significant
    // digits (so no shorter digits name the same double), no trailing zero, and no shorter exponent form.
    static bool isShortestAlready(const char* integer, const char* integerEnd, const char* fraction,
                                  const char* fractionEnd, bool negative) {
        if (fractionEnd[-1] == '0') return false;
        const bool zeroInteger = integerEnd - integer == 1 && *integer == '0';
        std::ptrdiff_t leadingZeros = 0;
        if (zeroInteger)
            while (fraction + leadingZeros != fractionEnd && fraction[leadingZeros] == '0') ++leadingZeros;
        const std::ptrdiff_t significant =
            (zeroInteger ? 0 : integerEnd - integer) + (fractionEnd - fraction) - leadingZeros;
        if (significant > 15) return false;
        const std::ptrdiff_t decimalExponent = zeroInteger ? -(leadingZeros + 1) : integerEnd - integer - 1;
        const std::ptrdiff_t magnitude = decimalExponent < 0 ? -decimalExponent : decimalExponent;
        const std::ptrdiff_t exponentDigits = magnitude >= 100 ? 3 : 2;
        const std::ptrdiff_t scientific = negative + significant + (significant > 1) + 2 + exponentDigits;
        const std::ptrdiff_t fixed = negative + (fractionEnd - integer);
        return fixed <= scientific;
    }

    // A number so large or so small that from_chars gives up: the C library rounds it (to zero or a
    // subnormal, or to infinity).
    static double parseOutOfRange(std::string_view token) {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        const std::string copy(token);
        return strtod_l(copy.c_str(), nullptr, cLocale);
    }

    Handler& handler_;
    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::vector<char> containers_;
    bool openEnded_ = false;
    std::string unescaped_;
    char number_[64];
    JSONScanFailure failure_ = JSONScanFailure::none;
    std::string message_;
};

}  // namespace zuva
