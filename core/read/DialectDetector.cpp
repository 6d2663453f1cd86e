/*
 * Turns the raw bytes of a delimited text file into UTF-8 text, and guesses its separator and
 * column types by simple scoring. A caller would take the kind from detectEncoding, try
 * decodedView for a result without a copy, and use decodeText when that gives none; the later
 * functions expect UTF-8 text. Decoders report bytes they cannot map as an empty optional, and
 * decodeText answers that with repaired UTF-8. Column inference builds on the same date and number
 * rules that are offered for single cells. The only shared state is a set of constant code page
 * tables built on first use.
 */
#include "core/read/DialectDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unicode/ucnv.h>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// In Windows-1254 the letters Ğ ğ Ş ş İ ı Ç ç Ö ö Ü ü.
constexpr std::array<unsigned char, 12> turkishLetterBytes = {0xD0, 0xF0, 0xDE, 0xFE, 0xDD, 0xFD,
                                                              0xC7, 0xE7, 0xD6, 0xF6, 0xDC, 0xFC};

// Continuation bytes have the bit pattern 10xxxxxx, so they can never begin a character.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of a possibly incomplete UTF-8 sequence at the very end of `bytes` that could still be completed
// by the bytes after it (0 when the end is not inside a character).
std::size_t incompleteTail(std::string_view bytes) {
    const std::size_t size = bytes.size();
    // Three steps back are enough: the longest sequence has four bytes, and an incomplete one
    // lacks at least one of them. For a sample ending in E2 82, step one skips 82, step two finds
    // E2, which needs three bytes but has two, and the result is 2.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (isContinuation(byte)) continue;
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // The last character is complete, or stray continuation bytes follow it. Either way
        // nothing is cut off, and the validity check judges those bytes as they are.
        if (needed <= back) return 0;
        // Complete it with the smallest continuation the lead byte allows and see whether that is valid.
        std::string completed(bytes.substr(size - back));
        // After E0 and F0 the plain minimum 80 would form an overlong sequence, which is invalid,
        // so a genuine cut there would be missed without these two cases.
        if (back == 1) completed.push_back(byte == 0xE0 ? '\xA0' : byte == 0xF0 ? '\x90' : '\x80');
        while (completed.size() < needed) completed.push_back('\x80');
        // A lead byte that no continuation can make valid, such as C0, gives 0. It then stays in
        // the sample and makes the UTF-8 check fail, as it should.
        return ZuvaUnicode::isValidUTF8(completed) ? back : 0;
    }
    return 0;
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Returns an owning handle that closes the converter when it goes out of scope, or a null one when
// ICU cannot open the name. Callers must test it before use.
Converter openConverter(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    // ucnv_open reads a null-terminated name, which a string_view does not promise.
    const std::string terminated(name);
    Converter converter(ucnv_open(terminated.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status)) return Converter(nullptr, &ucnv_close);
    // Stop at the first byte the encoding cannot map, so that the caller can fall back.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

// The UTF-8 form of every byte of a single-byte code page, made once through its converter.
class ByteTable {
public:
    explicit ByteTable(std::string_view converterName) {
        Converter converter = openConverter(converterName);
        for (int byte = 0; byte < 256; ++byte) {
            // Without a converter every length stays 0, so decode refuses any text that is not
            // empty and decodeText falls back to UTF-8 repair.
            if (!converter) break;
            const char input = static_cast<char>(byte);
            UChar unit[4];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_reset(converter.get());
            const int32_t units = ucnv_toUChars(converter.get(), unit, 4, &input, 1, &status);
            // A byte is kept only when it maps to exactly one UTF-16 unit that is a character by
            // itself. Other bytes keep length 0, which decode reads as unmapped. Such a unit takes
            // at most three bytes in UTF-8, so it fits the four-byte slot.
            if (U_FAILURE(status) || units != 1 || U16_IS_SURROGATE(unit[0])) continue;
            std::string encoded;
            ZuvaUnicode::appendUTF8(encoded, unit[0]);
            length_[byte] = static_cast<std::uint8_t>(encoded.size());
            std::memcpy(utf8_[byte].data(), encoded.data(), encoded.size());
        }
    }

    // The decoded text; none when a byte has no character in the code page.
    std::optional<std::string> decode(std::string_view bytes) const {
        // The first pass adds up the result size and finds unmapped bytes before anything is
        // allocated; the second can then write without bounds checks. In Windows-1254 the bytes 61
        // FE (aş) give 1 + 2 = 3.
        std::size_t size = 0;
        for (const char c : bytes) {
            const std::uint8_t length = length_[static_cast<unsigned char>(c)];
            if (length == 0) return std::nullopt;
            size += length;
        }
        std::string text(size, '\0');
        char* out = text.data();
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            // Shortcut for ASCII bytes that the code page maps to themselves. The table is still
            // consulted, so a code page that maps a low byte elsewhere decodes correctly.
            if (byte < 0x80 && length_[byte] == 1 && utf8_[byte][0] == c) {
                *out++ = c;
                continue;
            }
            std::memcpy(out, utf8_[byte].data(), length_[byte]);
            out += length_[byte];
        }
        return text;
    }

private:
    std::array<std::array<char, 4>, 256> utf8_{};
    // UTF-8 length of each byte's character; 0 marks a byte without one, and its slot in utf8_
    // must not be used.
    std::array<std::uint8_t, 256> length_{};
};

// All three tables are built on the first call, whichever encoding is asked for, and the language
// makes that initialization happen once even with several threads. They are constant afterwards.
// Any kind other than windows1254 and isoLatin5 gets the windows1252 table, so UTF-8 and UTF-16
// must be handled before calling.
const ByteTable& byteTable(SheetEncodingKind encoding) {
    static const ByteTable windows1254(stringEncoding(SheetEncodingKind::windows1254));
    static const ByteTable isoLatin5(stringEncoding(SheetEncodingKind::isoLatin5));
    static const ByteTable windows1252(stringEncoding(SheetEncodingKind::windows1252));
    return encoding == SheetEncodingKind::windows1254 ? windows1254
           : encoding == SheetEncodingKind::isoLatin5 ? isoLatin5
                                                      : windows1252;
}

// UTF-16 in the given byte order to UTF-8 through the converter; none when the text holds an unpaired
// surrogate or an odd last byte.
std::optional<std::string> decodeUTF16(std::string_view bytes, SheetEncodingKind encoding) {
    // This also keeps the read of the second byte of each pair below within bounds.
    if (bytes.size() % 2 != 0) return std::nullopt;
    const bool littleEndian = encoding == SheetEncodingKind::utf16LE;
    // Exact size of the result first, so that the text is allocated once.
    std::size_t size = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        const auto high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        const unsigned unit = high << 8 | low;
        // Each half of a surrogate pair counts 2, which gives the 4 bytes that the pair's
        // character takes in UTF-8. Other units take 1, 2 or 3 bytes by their range.
        size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit < 0xE000) ? 2 : 3;
    }
    Converter source = openConverter(stringEncoding(encoding));
    Converter target = openConverter("UTF-8");
    if (!source || !target) return std::nullopt;
    std::string text(size, '\0');
    // The conversion goes from source to UTF-16 to UTF-8 through this buffer, refilled as often as
    // needed, so its size does not limit the length of the text.
    std::array<UChar, 8192> pivot{};
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* input = bytes.data();
    char* output = text.data();
    UErrorCode status = U_ZERO_ERROR;
    // The two true arguments reset both converters and mark the input as complete, so a surrogate
    // left open at the end is an error and not a request for more input. Output that fills the
    // text exactly, with no room for a terminator, gives only a warning, which U_FAILURE does not
    // count.
    ucnv_convertEx(target.get(), source.get(), &output, text.data() + text.size(), &input, bytes.data() + bytes.size(),
                   pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), true, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // Cuts the text to the bytes really written, in case the converter produced fewer than were
    // counted.
    text.resize(static_cast<std::size_t>(output - text.data()));
    return text;
}

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBooleanWord(std::string_view value) {
    static constexpr std::string_view words[] = {"true", "false", "evet", "hayır", "hayir", "yes", "no"};
    // No spelling of the words is longer than six bytes, upper case included ("HAYIR", "Hayır").
    if (value.size() < 2 || value.size() > 6) return false;
    const std::string lower = ZuvaUnicode::lowercased(value);
    return std::find(std::begin(words), std::end(words), lower) != std::end(words);
}

// An optional sign and one or more ASCII digits whose value fits a signed 64-bit integer.
bool isStrictInteger(std::string_view value) {
    std::size_t i = 0;
    bool negative = false;
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
        negative = value[0] == '-';
        i = 1;
    }
    // Rejects the empty text and a lone sign.
    if (i == value.size()) return false;
    std::uint64_t magnitude = 0;
    // The negative range reaches one further than the positive: 2^63 against 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < value.size(); ++i) {
        if (!isASCIIDigit(value[i])) return false;
        const auto digit = static_cast<std::uint64_t>(value[i] - '0');
        // Tests for overflow before multiplying, since the product itself could wrap. For
        // 9223372036854775808 the last step compares 922337203685477580 with (limit - 8) / 10 =
        // 922337203685477579 and rejects it; with a minus sign the limit is one higher, the
        // quotient is 922337203685477580, and the number is accepted.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

// The whole text as a floating-point literal, finite results only.
std::optional<double> readFloatingPoint(std::string_view text) {
    const auto parsed = ZuvaNumbers::parseDouble(text);
    // Infinity and NaN are refused, so callers can calculate with any value they get.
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

// Judges a character by its first code point alone; combining marks after it do not matter.
bool isNumericCharacter(std::string_view grapheme) {
    std::size_t offset = 0;
    return !grapheme.empty() && ZuvaUnicode::isNumber(ZuvaUnicode::decodeNext(grapheme, offset));
}

// The newline characters that split the delimiter sample into lines: LF, VT, FF, CR, U+0085, U+2028, U+2029.
std::size_t newlineLength(std::string_view text, std::size_t i) {
    // Needs i < text.size(); detectDelimiter handles the end of the text itself.
    const auto byte = static_cast<unsigned char>(text[i]);
    // CR LF counts as two breaks of one byte each. The empty line between them is dropped by
    // detectDelimiter.
    if (byte >= 0x0A && byte <= 0x0D) return 1;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return 2;
    if (byte == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
        return 3;
    return 0;
}

// How often each candidate occurs outside double quotes in the line, counted by characters.
std::array<std::size_t, 4> delimiterCounts(std::string_view line) {
    // Indexed in the order of allCases<SheetDelimiterKind>(), which detectDelimiter uses to turn
    // the best index back into a kind. The line a,"b,c",d counts two commas.
    std::array<std::size_t, 4> counts{};
    bool inQuotes = false;
    auto visit = [&](std::string_view character) {
        if (character == "\"") {
            // A doubled quote inside a quoted cell flips the state twice and so leaves it
            // unchanged.
            inQuotes = !inQuotes;
            return;
        }
        // A character of more than one byte is no candidate, even when it begins with one, such as
        // a comma followed by a combining accent.
        if (inQuotes || character.size() != 1) return;
        for (std::size_t k = 0; k < counts.size(); ++k)
            if (character[0] == asciiByte(allCases<SheetDelimiterKind>()[k])) ++counts[k];
    };
    // In ASCII text every byte is a character, so the costlier split into graphemes is needed only
    // for other lines.
    if (ZuvaUnicode::isASCII(line)) {
        for (std::size_t i = 0; i < line.size(); ++i) visit(line.substr(i, 1));
    } else {
        for (const auto grapheme : ZuvaUnicode::graphemes(line)) visit(grapheme);
    }
    return counts;
}

}  // namespace

// - Encoding

SheetEncodingKind DialectDetector::detectEncoding(std::string_view bytes) {
    std::string_view sample = bytes.substr(0, encodingSampleBytes);
    if (sample.empty()) return SheetEncodingKind::utf8;
    // The marks must be tested before UTF-8 validity. The UTF-8 mark is itself valid UTF-8 and
    // would pass as plain utf8, while both UTF-16 marks are invalid and contain FE, which counts
    // as a Turkish letter below.
    if (sample.size() >= 2) {
        if (sample.starts_with(utf8ByteOrderMark)) return SheetEncodingKind::utf8BOM;
        if (sample.starts_with("\xFE\xFF")) return SheetEncodingKind::utf16BE;
        if (sample.starts_with("\xFF\xFE")) return SheetEncodingKind::utf16LE;
    }
    // A sample cut inside a character is judged without that character's first bytes.
    if (bytes.size() > sample.size()) sample.remove_suffix(incompleteTail(sample));
    // When the sample is the whole input, its tail was not trimmed, so a file that really ends
    // inside a character is not taken for UTF-8.
    if (ZuvaUnicode::isValidUTF8(sample)) return SheetEncodingKind::utf8;
    const auto letters = std::count_if(sample.begin(), sample.end(), [](char c) {
        return std::find(turkishLetterBytes.begin(), turkishLetterBytes.end(), static_cast<unsigned char>(c)) !=
               turkishLetterBytes.end();
    });
    // One of the twelve bytes is enough for windows1254; a text whose only high byte is E9 gives
    // windows1252. isoLatin5 is never guessed, so it is used only when a caller asks for it.
    return letters > 0 ? SheetEncodingKind::windows1254 : SheetEncodingKind::windows1252;
}

// The view points into the caller's buffer, which must outlive it.
std::optional<std::string_view> DialectDetector::decodedView(std::string_view bytes, SheetEncodingKind encoding) {
    if (encoding == SheetEncodingKind::utf8BOM && bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(3);
    if (encoding != SheetEncodingKind::utf8 && encoding != SheetEncodingKind::utf8BOM) return std::nullopt;
    // Checks all bytes, since detectEncoding looked only at a sample and an invalid byte may come
    // later.
    if (!ZuvaUnicode::isValidUTF8(bytes)) return std::nullopt;
    return bytes;
}

std::string DialectDetector::decodeText(std::string_view bytes, SheetEncodingKind encoding) {
    // The mark is removed only for utf8BOM; with the kind utf8 it stays in the text.
    if (encoding == SheetEncodingKind::utf8BOM && bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(3);
    if (encoding == SheetEncodingKind::utf8 || encoding == SheetEncodingKind::utf8BOM)
        return ZuvaUnicode::repairedUTF8(bytes);
    std::optional<std::string> text = encoding == SheetEncodingKind::utf16LE || encoding == SheetEncodingKind::utf16BE
                                          ? decodeUTF16(bytes, encoding)
                                          : byteTable(encoding).decode(bytes);
    if (text) return std::move(*text);
    // Reached when a byte has no character in the code page, when UTF-16 is damaged, or when a
    // converter cannot be opened.
    return ZuvaUnicode::repairedUTF8(bytes);
}

// - Delimiter

SheetDelimiterKind DialectDetector::detectDelimiter(std::string_view text, std::string_view fileExtension) {
    // The extension is expected without its dot: "TSV" matches, ".tsv" does not.
    const std::string extension = ZuvaUnicode::lowercased(fileExtension);
    if (extension == "tsv" || extension == "tab") return SheetDelimiterKind::tab;

    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The index runs one past the last byte, where the end of the text acts as a break, so a last
    // line without a newline is collected too. At most 25 lines that are not empty are taken, and
    // those of only spaces and tabs count toward that limit before they are removed.
    for (std::size_t i = 0; i <= text.size() && lines.size() < 25;) {
        const std::size_t breakLength = i < text.size() ? newlineLength(text, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        if (i > start) lines.push_back(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    // A line of nothing but blanks would otherwise add to the tab counts or pull down the averages
    // of the real separator.
    std::erase_if(lines, [](std::string_view line) {
        return ZuvaUnicode::trimmedView(line, ZuvaTrimSet::spacesAndTabs).empty();
    });
    // Also keeps n above zero for the divisions below.
    if (lines.empty()) return SheetDelimiterKind::comma;

    std::vector<std::array<std::size_t, 4>> counts;
    counts.reserve(lines.size());
    for (const auto line : lines) counts.push_back(delimiterCounts(line));

    const double n = static_cast<double>(lines.size());
    double bestScore = -1;
    SheetDelimiterKind best = SheetDelimiterKind::comma;
    for (std::size_t k = 0; k < 4; ++k) {
        double total = 0;
        double covered = 0;
        for (const auto& line : counts) {
            total += static_cast<double>(line[k]);
            if (line[k] > 0) covered += 1;
        }
        // A candidate that never occurs gets no score; when none occurs, the result stays comma.
        if (total == 0) continue;
        const double mean = total / n;
        double variance = 0;
        for (const auto& line : counts)
            variance += (static_cast<double>(line[k]) - mean) * (static_cast<double>(line[k]) - mean);
        variance /= n;
        // Rewards separators that are frequent, equally frequent on every line, and present on
        // many lines. Counts of 2, 2, 2, 2 have mean 2 and variance 0 and score 2. Counts of 0, 4,
        // 0, 4 have the same mean but variance 4 and half the lines covered, so they score 2 × 0.2
        // × 0.5 = 0.2.
        double score = mean * (1.0 / (variance + 1.0)) * (covered / n);
        // The first line is usually the header, so a separator found there is raised and one
        // missing there is lowered: the scores above become 2.5 and 0.12.
        score *= counts.front()[k] > 0 ? 1.25 : 0.6;
        // On equal scores the kind that comes earlier in allCases wins.
        if (score > bestScore) {
            bestScore = score;
            best = allCases<SheetDelimiterKind>()[k];
        }
    }
    return best;
}

// - Mojibake

std::string DialectDetector::repairTurkishMojibake(std::string_view text) {
    // Returns ordinary text after three searches. The quotation marks and the dash in the table
    // are therefore repaired only in a text that also contains one of these three letters.
    if (text.find("Ã") == std::string_view::npos && text.find("Ä") == std::string_view::npos &&
        text.find("Å") == std::string_view::npos)
        return std::string(text);
    // Each left side is what the UTF-8 bytes of the right side look like when read as a
    // single-byte code page: ş is C5 9F, which Windows-1252 shows as Å and Ÿ.
    static constexpr std::pair<std::string_view, std::string_view> repairs[] = {
        {"Ä°", "İ"}, {"Ä±", "ı"}, {"ÅŸ", "ş"}, {"Åž", "Ş"}, {"ÄŸ", "ğ"},  {"Äž", "Ğ"},  {"Ã§", "ç"},       {"Ã‡", "Ç"},
        {"Ã¶", "ö"}, {"Ã–", "Ö"}, {"Ã¼", "ü"}, {"Ãœ", "Ü"}, {"â€™", "’"}, {"â€œ", "“"}, {"â€\u009D", "”"}, {"â€“", "–"},
    };
    std::string result(text);
    // One pass for each pair, over the result of the passes before it. A pair that does not occur
    // costs a search but no copy.
    for (const auto& [damaged, repaired] : repairs) {
        std::size_t at = result.find(damaged);
        if (at == std::string::npos) continue;
        std::string next;
        next.reserve(result.size());
        std::size_t from = 0;
        for (; at != std::string::npos; at = result.find(damaged, from)) {
            next.append(result, from, at - from);
            next.append(repaired);
            // The search goes on behind the damaged piece in the old string, so inserted text is
            // not scanned again in this pass.
            from = at + damaged.size();
        }
        next.append(result, from);
        result = std::move(next);
    }
    return result;
}

// - Types and numbers

bool DialectDetector::isLikelyDate(std::string_view value) {
    // A CR is left to the slower path because CR LF forms a single character there, which would
    // shift the positions.
    if (ZuvaUnicode::isASCII(value) && value.find('\r') == std::string_view::npos) {
        // One byte, one character.
        if (value.size() < 10 || value.size() > 25) return false;
        // Matches the shape of 2024-03-15, with an optional time after it;
        // 2024-03-15T10:20:30+03:00 has exactly the 25 characters allowed. Only a few positions
        // are tested, so this is no proof of a real date: 99.99.9999 passes the next test.
        if (value[4] == '-' && value[7] == '-' && isASCIIDigit(value[0]) && isASCIIDigit(value[1])) return true;
        // Matches 15.03.2024 or 15/03/2024; both separators must be the same.
        return (value[2] == '.' || value[2] == '/') && value[5] == value[2] && isASCIIDigit(value[0]) &&
               isASCIIDigit(value[6]);
    }
    // The same tests counted in characters, where digits of other scripts are accepted as well.
    const auto characters = ZuvaUnicode::graphemes(value);
    if (characters.size() < 10 || characters.size() > 25) return false;
    if (characters[4] == "-" && characters[7] == "-" && isNumericCharacter(characters[0]) &&
        isNumericCharacter(characters[1]))
        return true;
    return (characters[2] == "." || characters[2] == "/") && characters[5] == characters[2] &&
           isNumericCharacter(characters[0]) && isNumericCharacter(characters[6]);
}

std::optional<double> DialectDetector::parseNumericValue(std::string_view text) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(text);
    if (trimmed.empty()) return std::nullopt;
    // Plain numbers need no copy.
    bool plain = true;
    for (const char c : trimmed)
        if (c == ' ' || c == ',' || c == '$' || c == '%' || static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    // A dot without a comma is always the decimal point, so 1.234 is read as 1.234 and not as
    // 1234.
    if (plain) return readFloatingPoint(trimmed);

    std::string value;
    value.reserve(trimmed.size());
    // Drops "₺", "$", "€", "£", "%" and spaces; the lead byte tells which piece can start here.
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
        value.push_back(trimmed[i++]);
    }
    // Nothing but symbols, such as a lone currency sign, is not a number.
    if (value.empty()) return std::nullopt;
    if (const auto number = readFloatingPoint(value)) return number;

    const auto lastComma = value.rfind(',');
    if (lastComma == std::string::npos) return std::nullopt;
    const auto lastDot = value.rfind('.');
    if (lastDot != std::string::npos) {
        // When both marks occur, the last one is the decimal mark. Here 1.234,56 becomes 1234,56
        // and then 1234.56.
        if (lastDot < lastComma) return readFloatingPoint(replacingAll(removingAll(value, '.'), ',', '.'));
        // The other way round, 1,234.56 loses its comma and becomes 1234.56.
        return readFloatingPoint(removingAll(value, ','));
    }
    std::vector<std::string_view> pieces;
    std::string_view rest(value);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto piece = rest.substr(0, comma);
        // Empty pieces are left out, so ",5" has a single piece and reaches the last line, where
        // it becomes ".5".
        if (!piece.empty()) pieces.push_back(piece);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // With only commas, the length of the groups decides. A single comma not followed by exactly
    // three digits is a decimal mark: 12,5 is 12.5.
    if (pieces.size() == 2 && pieces[1].size() != 3) return readFloatingPoint(replacingAll(value, ',', '.'));
    // Groups of three after the first mean thousands: 1,234 is 1234 and 1,234,567 is 1234567. The
    // length of the first group is not checked.
    if (pieces.size() >= 2 &&
        std::all_of(pieces.begin() + 1, pieces.end(), [](std::string_view piece) { return piece.size() == 3; }))
        return readFloatingPoint(removingAll(value, ','));
    return readFloatingPoint(replacingAll(value, ',', '.'));
}

std::vector<SheetColumnSchema> DialectDetector::inferColumnTypes(const std::vector<std::string>& headers,
                                                                 const SheetRows& rows, std::size_t sampleLimit) {
    struct Counts {
        std::size_t nonEmpty = 0, boolean = 0, date = 0, integer = 0, decimal = 0;
    };
    // One entry for each header, so the schema covers every header even when the rows have fewer
    // columns; those columns stay text.
    std::vector<Counts> counts(headers.size());
    const std::size_t columns = std::min(headers.size(), rows.columnCount());
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        if (index >= sampleLimit) return false;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view value = ZuvaUnicode::trimmedView(row[c]);
            if (value.empty()) continue;
            Counts& column = counts[c];
            ++column.nonEmpty;
            // The tests run from narrow to wide, and a cell counts for the first that matches.
            // Dates come before numbers.
            if (isBooleanWord(value)) {
                ++column.boolean;
            } else if (isLikelyDate(value)) {
                ++column.date;
            } else if (isStrictInteger(value)) {
                ++column.integer;
                // An integer is also a valid decimal. Of ten cells with six integers and four
                // fractions, the integer count of 6 misses the threshold of 8.5, but the decimal
                // count of 10 reaches it.
                ++column.decimal;
            } else if (parseNumericValue(value)) {
                ++column.decimal;
            }
        }
        return true;
    });

    std::vector<SheetColumnSchema> schema;
    schema.reserve(headers.size());
    for (std::size_t c = 0; c < headers.size(); ++c) {
        const Counts& column = counts[c];
        SheetColumnType type = SheetColumnType::text;
        if (column.nonEmpty > 0) {
            // Empty cells do not count, and up to 15 percent of the others may disagree: ten
            // filled cells need nine of a kind. The checks follow the same narrow-to-wide order,
            // so a column of pure integers becomes integer although its decimal count is just as
            // high.
            const double threshold = 0.85 * static_cast<double>(column.nonEmpty);
            if (static_cast<double>(column.boolean) >= threshold)
                type = SheetColumnType::boolean;
            else if (static_cast<double>(column.date) >= threshold)
                type = SheetColumnType::date;
            else if (static_cast<double>(column.integer) >= threshold)
                type = SheetColumnType::integer;
            else if (static_cast<double>(column.decimal) >= threshold)
                type = SheetColumnType::decimal;
        }
        schema.push_back(SheetColumnSchema{c, headers[c], type});
    }
    return schema;
}

}  // namespace zuva
