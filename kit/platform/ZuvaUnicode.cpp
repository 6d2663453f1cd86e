/*
 * Provides text operations on UTF-8: trimming, grapheme clusters, case mapping, NFC, character
 * classes, validation and repair. `decodeNext` and `appendUTF8` are the step from bytes to code
 * points and back on which the scanning methods rest. Case mapping and normalisation go through
 * ICU's UTF-16 strings, and several methods answer pure ASCII directly to avoid that. Cluster
 * methods share `forEachBoundary`, which reports byte offsets. Methods returning views point into
 * the caller's text, which must outlive them.
 */
#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace zuva {
namespace {

// Ill-formed sequences turn into U+FFFD here, so a round trip through ICU does not preserve them;
// `nfc` therefore passes only valid stretches.
icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// `whitespace` is the Unicode White_Space property without line breaks, while `spacesAndTabs`
// leaves out even a no-break space.
bool inTrimSet(char32_t c, ZuvaTrimSet set) {
    switch (set) {
        case ZuvaTrimSet::whitespaceAndNewlines: return ZuvaUnicode::isWhiteSpace(c);
        case ZuvaTrimSet::whitespace: return ZuvaUnicode::isWhiteSpace(c) && !ZuvaUnicode::isNewline(c);
        case ZuvaTrimSet::spacesAndTabs: return c == U' ' || c == U'\t';
    }
    return false;
}

// Decodes the code point that ends just before `end`; returns its start offset.
std::size_t previousStart(std::string_view text, std::size_t end, char32_t& c) {
    // Four bytes are the longest UTF-8 sequence, so a window of that size always holds the last
    // character and keeps ICU's 32-bit offsets small in long texts.
    const std::size_t windowStart = end > 4 ? end - 4 : 0;
    int32_t offset = static_cast<int32_t>(end - windowStart);
    UChar32 value;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()) + windowStart, 0, offset, value);
    c = value < 0 ? U'\uFFFD' : static_cast<char32_t>(value);
    // ICU's offset counts from the start of the window, so it is shifted back to a position in the
    // text.
    return windowStart + static_cast<std::size_t>(offset);
}

// Grapheme boundaries of `text` (byte offsets, including 0 and size) through a per-thread ICU iterator.
template <typename Visit>
void forEachBoundary(std::string_view text, Visit&& visit) {
    // Creating an iterator is costly, so it is kept. Being a local of a template, there is one per
    // thread for each visitor type; a visitor must not start the same walk again from inside, as
    // that would point the iterator at another text.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // Nothing is visited when ICU fails, so callers need a sensible result for zero boundaries.
    if (U_FAILURE(status) || !iterator) return;
    iterator->setText(utext, status);
    for (int32_t position = iterator->first(); position != icu::BreakIterator::DONE; position = iterator->next()) {
        // A visitor returns false to stop early, which spares `graphemePrefix` the rest of a long
        // text.
        if (!visit(static_cast<std::size_t>(position))) break;
    }
    utext_close(utext);
}

}  // namespace

bool ZuvaUnicode::isASCII(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // Copying avoids a misaligned read, since the text can start at any address.
        std::memcpy(&word, text.data() + i, 8);
        // The mask picks the top bit of each of the eight bytes; ASCII leaves all of them clear.
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool ZuvaUnicode::isWhiteSpace(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool ZuvaUnicode::isNewline(char32_t c) {
    // Line feed, vertical tab, form feed and carriage return, then next line, line separator and
    // paragraph separator.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string_view ZuvaUnicode::trimmedView(std::string_view text, ZuvaTrimSet set) {
    // Most texts start and end with a visible ASCII character, which no trim set holds.
    if (!text.empty()) {
        // Both ends are tested because either may need trimming. Space and DEL lie outside the
        // range and go through the full scan.
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        if (first > 0x20 && first < 0x7F && last > 0x20 && last < 0x7F) return text;
    }
    std::size_t begin = 0;
    // Moves `begin` only past whole characters that belong to the set. A text made up of nothing
    // else ends with `begin` at its size, and the result is empty.
    while (begin < text.size()) {
        std::size_t next = begin;
        const char32_t c = decodeNext(text, next);
        if (!inTrimSet(c, set)) break;
        begin = next;
    }
    std::size_t end = text.size();
    // Stops at `begin`, so the two scans never cross.
    while (end > begin) {
        char32_t c;
        const std::size_t start = previousStart(text, end, c);
        if (!inTrimSet(c, set)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string ZuvaUnicode::trimmed(std::string_view text, ZuvaTrimSet set) {
    return std::string(trimmedView(text, set));
}

bool ZuvaUnicode::isBlank(std::string_view text) {
    return trimmedView(text).empty();
}

// Counts user-perceived characters, not bytes or code points: "e" followed by a combining acute
// accent is one.
std::size_t ZuvaUnicode::graphemeCount(std::string_view text) {
    if (text.empty()) return 0;
    if (isASCII(text)) {
        // CR LF is the only multi-character cluster in ASCII.
        std::size_t count = text.size();
        // Each CR LF pair takes one off the byte count: "a\r\nb" has 4 bytes and 3 clusters.
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i - 1] == '\r' && text[i] == '\n') --count;
        return count;
    }
    std::size_t count = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++count;
        return true;
    });
    // Boundaries include both ends, so n clusters have n + 1 of them. Zero boundaries means that
    // ICU failed, and the test keeps the subtraction from wrapping around.
    return count == 0 ? 0 : count - 1;
}

std::vector<std::string_view> ZuvaUnicode::graphemes(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t previous = 0;
    bool first = true;
    forEachBoundary(text, [&](std::size_t position) {
        // The first boundary only opens a cluster; each later one closes the cluster that began at
        // `previous`.
        if (!first) result.push_back(text.substr(previous, position - previous));
        first = false;
        previous = position;
        return true;
    });
    return result;
}

std::string_view ZuvaUnicode::graphemePrefix(std::string_view text, std::size_t count) {
    if (count == 0) return text.substr(0, 0);
    std::size_t seen = 0;
    // Starts at the full size, so a text with fewer than `count` clusters comes back whole.
    std::size_t end = text.size();
    forEachBoundary(text, [&](std::size_t position) {
        // The boundary at 0 ends no cluster and must not be counted.
        if (position == 0) return true;
        if (++seen == count) {
            end = position;
            return false;
        }
        return true;
    });
    return text.substr(0, end);
}

// Walks from the front twice, once to count and once to find the cut. With 5 clusters and a count
// of 2, the first 3 are dropped.
std::string_view ZuvaUnicode::graphemeSuffix(std::string_view text, std::size_t count) {
    const std::size_t total = graphemeCount(text);
    if (count >= total) return text;
    const std::string_view prefix = graphemePrefix(text, total - count);
    return text.substr(prefix.size());
}

std::string_view ZuvaUnicode::firstGrapheme(std::string_view text) {
    return graphemePrefix(text, 1);
}

std::string ZuvaUnicode::lowercased(std::string_view text) {
    // In the root locale ASCII letters map only to ASCII letters, so plain arithmetic gives the
    // same result as ICU.
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return toUTF8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

// The length can change outside ASCII: "ß" becomes "SS".
std::string ZuvaUnicode::uppercased(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return toUTF8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

// Has no ASCII shortcut, because the locale can change even ASCII letters: in Turkish "I" becomes
// the dotless "ı".
std::string ZuvaUnicode::lowercased(std::string_view text, const char* localeID) {
    return toUTF8(toUnicode(text).toLower(icu::Locale(localeID)));
}

std::string ZuvaUnicode::uppercased(std::string_view text, const char* localeID) {
    return toUTF8(toUnicode(text).toUpper(icu::Locale(localeID)));
}

// For comparing texts without regard to case, not for display. The turkic option folds "I" to "ı"
// and "İ" to "i", while the default folds "I" to "i".
std::string ZuvaUnicode::caseFolded(std::string_view text, bool turkic) {
    return toUTF8(toUnicode(text).foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT));
}

namespace {

// The NFC form of valid UTF-8.
std::string nfcOfValid(std::string_view text) {
    // ASCII is already in NFC, so it needs no conversion.
    if (ZuvaUnicode::isASCII(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString source = toUnicode(text);
    // Returns the original bytes when there is nothing to compose, without converting back.
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) return std::string(text);
    // ICU functions do nothing when handed a status that already holds a failure, so it is cleared
    // before the second call.
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(source, status);
    return U_FAILURE(status) ? std::string(text) : toUTF8(result);
}

}  // namespace

std::string ZuvaUnicode::nfc(std::string_view text) {
    if (isValidUTF8(text)) return nfcOfValid(text);
    // Ill-formed bytes stay as they are and the valid text between them is normalised on its own, so that texts
    // differing in those bytes never become one.
    std::string result;
    // Start of the valid stretch not yet written to `result`.
    std::size_t validFrom = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t character = at;
        // `decodeNext` gives U+FFFD both for ill-formed bytes and for a genuine U+FFFD; comparing
        // with the three bytes of the real character tells them apart. The decoding also advances
        // `at`, so the loop moves on in either case.
        if (decodeNext(text, at) != U'\uFFFD' || text.substr(character, at - character) == "\xEF\xBF\xBD") continue;
        result += nfcOfValid(text.substr(validFrom, character - validFrom));
        result += text.substr(character, at - character);
        // The next stretch begins after the copied bytes, so no composition reaches across them:
        // "e", byte FF, then a combining accent keeps all three apart.
        validFrom = at;
    }
    return result + nfcOfValid(text.substr(validFrom));
}

bool ZuvaUnicode::isLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c));
}

bool ZuvaUnicode::isMark(char32_t c) {
    // Builds a one-bit mask from the character's general category and tests it against the mark
    // categories: nonspacing, spacing and enclosing.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

// Wider than `isDecimalDigit`: letter numbers such as "Ⅷ" and other numbers such as "½" count as
// well.
bool ZuvaUnicode::isNumber(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

// Decimal digits of every script, not only 0 to 9, so a true result does not mean that subtracting
// '0' gives the value.
bool ZuvaUnicode::isDecimalDigit(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

// For example, "Foo-Bar 2" gives "foobar2". Marks are kept so that letters written with combining
// accents or vowel signs stay intact; ill-formed bytes decode to U+FFFD, which is none of the
// three classes, and drop out.
std::string ZuvaUnicode::lowercasedAlphanumerics(std::string_view text) {
    const std::string lowered = lowercased(text);
    std::string kept;
    std::size_t offset = 0;
    while (offset < lowered.size()) {
        const char32_t c = decodeNext(lowered, offset);
        if (isLetter(c) || isMark(c) || isNumber(c)) appendUTF8(kept, c);
    }
    return kept;
}

bool ZuvaUnicode::isValidUTF8(std::string_view bytes) {
    // Any length: ASCII is skipped eight bytes at a time, up to the first byte that is not, and other sequences
    // checked by hand (shortest form only, no surrogates, nothing above U+10FFFF).
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Near the end fewer than eight bytes remain, and the checks below take them one character
        // at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (const std::uint64_t high = word & 0x8080808080808080ULL; high != 0) {
                // Bytes are loaded in memory order: the lowest set bit is the first such byte on little-endian.
                if constexpr (std::endian::native == std::endian::little) i += std::countr_zero(high) / 8;
            } else {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        // C0 and C1 are left out because they could only start an overlong form of an ASCII
        // character. A lone continuation byte (80 to BF) also ends in the final branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would encode something under U+0800, which has a
            // shorter form. After ED, one above 9F would encode a surrogate.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0, a second byte below 90 would encode something under U+10000; after F4, one
            // above 8F would pass U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so the second byte is read only when the whole sequence
        // fits. A sequence cut off at the end is invalid.
        if (size - i < length || data[i + 1] < low || data[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((data[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Requires `offset` to be below the size, as the first byte is read at once. It always advances by
// at least one byte, which is what ends the callers' loops, and ill-formed input gives U+FFFD.
char32_t ZuvaUnicode::decodeNext(std::string_view text, std::size_t& offset) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data()) + offset;
    if (data[0] < 0x80) {
        ++offset;
        return data[0];
    }
    // A window of at most four bytes keeps ICU's 32-bit counting safe in texts of any length.
    const int32_t window = static_cast<int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(data, i, window, c);
    offset += static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Each ill-formed sequence becomes one U+FFFD: "A", byte FF, "B" gives "A", EF BF BD, "B". Valid
// characters are copied byte for byte, and the result is valid UTF-8.
std::string ZuvaUnicode::repairedUTF8(std::string_view bytes) {
    if (isValidUTF8(bytes)) return std::string(bytes);
    std::string out;
    // A replacement can be longer than what it replaces (three bytes for one), so a little room is
    // added; the string still grows if that is not enough.
    out.reserve(bytes.size() + 8);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t start = offset;
        const char32_t c = decodeNext(bytes, offset);
        if (c == U'\uFFFD' && !(offset - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD"))
            appendUTF8(out, U'\uFFFD');
        else
            out.append(bytes.substr(start, offset - start));
    }
    return out;
}

std::u32string ZuvaUnicode::codePoints(std::string_view text) {
    std::u32string out;
    // No code point takes less than one byte, so this is an upper bound and the loop does not
    // reallocate.
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) out.push_back(decodeNext(text, offset));
    return out;
}

// The lead byte carries the length and the top bits, and each further byte carries six more:
// U+20AC gives E2 82 AC.
void ZuvaUnicode::appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Surrogates are not characters and have no valid UTF-8 form, so they are written as
        // U+FFFD, as are values past U+10FFFF below.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        appendUTF8(out, U'\uFFFD');
    }
}

std::string ZuvaUnicode::utf8(char32_t c) {
    std::string out;
    appendUTF8(out, c);
    return out;
}

}  // namespace zuva
