#include "core/store/SheetTextMatcher.h"

#include "kit/platform/ZuvaUnicode.h"

#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace zuva {
namespace {

inline char lowerASCII(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Finds lower-case ASCII `needle` (not empty) in any UTF-8 text, ignoring ASCII case: bytes of multi-byte
// characters never equal ASCII bytes. Also tells whether the text held any non-ASCII byte, so callers need no
// second pass. A letter matches in either case by setting its 0x20 bit before comparing.
struct ASCIISearch {
    bool found;
    bool sawNonASCII;
    std::size_t at = 0;  // where the first match starts
};

bool matchesAt(const char* at, std::string_view needle) {
    for (std::size_t j = 1; j < needle.size(); ++j) {
        const char n = needle[j];
        const char mask = (n >= 'a' && n <= 'z') ? 0x20 : 0;
        if (static_cast<char>(at[j] | mask) != n) return false;
    }
    return true;
}

ASCIISearch asciiContains(std::string_view haystack, std::string_view needle) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const std::size_t size = haystack.size(), length = needle.size();
    const char* data = haystack.data();
    const char first = needle.front();
    const std::uint64_t firstMask = (first >= 'a' && first <= 'z') ? 0x20 * ones : 0;
    const std::uint64_t firstWord = static_cast<unsigned char>(first) * ones;
    const std::size_t last = length <= size ? size - length : 0;  // last start position that fits
    const bool fits = length <= size;
    std::uint64_t seen = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen start positions at a time, each tested on the needle's first two bytes (either case) at once: a
    // frequent first letter then seldom calls for a closer look.
    if (fits && length >= 2 && size >= 17) {
        const char second = needle[1];
        const __m128i firstCase = _mm_set1_epi8(static_cast<char>(firstMask & 0xFF));
        const __m128i firstByte = _mm_set1_epi8(first);
        const __m128i secondCase = _mm_set1_epi8(static_cast<char>((second >= 'a' && second <= 'z') ? 0x20 : 0));
        const __m128i secondByte = _mm_set1_epi8(second);
        __m128i seenBytes = _mm_setzero_si128();
        // The block at `from`, its start positions before `i` left out. The last block ends with the text (it
        // may overlap the one before), so no byte past the text is read.
        const auto block = [&](std::size_t from) -> std::optional<std::size_t> {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
            seenBytes = _mm_or_si128(seenBytes, _mm_or_si128(at, next));
            auto candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(at, firstCase), firstByte),
                                                _mm_cmpeq_epi8(_mm_or_si128(next, secondCase), secondByte))));
            candidates &= ~0u << (i - from);
            for (; candidates != 0; candidates &= candidates - 1) {
                const std::size_t k = from + static_cast<std::size_t>(__builtin_ctz(candidates));
                if (k <= last && matchesAt(data + k, needle)) return k;
            }
            return std::nullopt;
        };
        for (; i + 17 <= size; i += 16)
            if (const auto k = block(i)) return {true, _mm_movemask_epi8(seenBytes) != 0, *k};
        if (i + 1 < size)
            if (const auto k = block(size - 17)) return {true, _mm_movemask_epi8(seenBytes) != 0, *k};
        return {false, _mm_movemask_epi8(seenBytes) != 0};
    }
#endif
    // Eight start positions at a time: a word with no byte equal to the first letter (either case) is skipped.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        seen |= word;
        const std::uint64_t x = (word | firstMask) ^ firstWord;
        if (!fits || ((x - ones) & ~x & highs) == 0) continue;
        for (std::size_t k = i; k < i + 8 && k <= last; ++k)
            if (static_cast<char>(data[k] | static_cast<char>(firstMask)) == first && matchesAt(data + k, needle))
                return {true, (seen & highs) != 0, k};
    }
    for (; i < size; ++i) {
        seen |= static_cast<unsigned char>(data[i]);
        if (fits && i <= last && static_cast<char>(data[i] | static_cast<char>(firstMask)) == first &&
            matchesAt(data + i, needle))
            return {true, (seen & highs) != 0, i};
    }
    return {false, (seen & highs) != 0};
}

bool asciiEquals(std::string_view text, std::string_view lowerNeedle) {
    if (text.size() != lowerNeedle.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerASCII(text[i]) != lowerNeedle[i]) return false;
    return true;
}

// Characters whose full case folding and NFC yield ASCII (K → k, ß → ss, ﬁ → fi, İ → i + dot, U+037E → ";").
bool foldsToASCII(char32_t c) {
    return c == 0xDF || c == 0x130 || c == 0x149 || c == 0x17F || c == 0x1F0 || c == 0x37E ||
           (c >= 0x1E96 && c <= 0x1E9A) || c == 0x1E9E || c == 0x1FEF || c == 0x212A || (c >= 0xFB00 && c <= 0xFB06);
}

bool containsCharacterFoldingToASCII(std::string_view text) {
    // Only a few lead bytes can start one of those characters; the rest of Turkish or other text is skipped
    // without decoding.
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = data[i];
        if (lead < 0xC3 || !(lead <= 0xC7 || lead == 0xCD || lead == 0xE1 || lead == 0xE2 || lead == 0xEF)) continue;
        std::size_t offset = i;
        if (foldsToASCII(ZuvaUnicode::decodeNext(text, offset))) return true;
        i = offset - 1;
    }
    return false;
}

// Whether the text at `end` starts a new character for NFC: nothing there, ASCII, or a character (also once
// folded) that never composes with what precedes it. An ASCII match followed by a combining mark ("e" before
// U+0301) is no match of the folded, composed text ("é"), so the byte search may not decide it.
bool isCompositionBoundary(std::string_view text, std::size_t end) {
    if (end >= text.size() || static_cast<unsigned char>(text[end]) < 0x80) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    std::size_t offset = end;
    const char32_t c = ZuvaUnicode::decodeNext(text, offset);
    return nfc->hasBoundaryBefore(static_cast<UChar32>(c)) &&
           nfc->hasBoundaryBefore(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// Full case folding then NFC, into a per-thread buffer.
std::u16string_view foldedUTF16(std::string_view text) {
    thread_local std::u16string source, folded, normalized;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    source.resize(text.size() + 1);
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(source.data()), static_cast<int32_t>(source.size()), &length,
                         text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    folded.resize(static_cast<std::size_t>(length) * 3 + 1);
    status = U_ZERO_ERROR;
    const int32_t foldedLength =
        u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
                      reinterpret_cast<const UChar*>(source.data()), length, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return {};
    const std::u16string_view result(folded.data(), static_cast<std::size_t>(foldedLength));
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return result;
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(result.data()), foldedLength);
    if (nfc->isNormalized(alias, status) || U_FAILURE(status)) return result;
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc->normalize(alias, status);
    if (U_FAILURE(status)) return result;
    normalized.assign(reinterpret_cast<const char16_t*>(composed.getBuffer()),
                      static_cast<std::size_t>(composed.length()));
    return normalized;
}

}  // namespace

SheetTextMatcher::SheetTextMatcher(std::string_view needle) : folded_(foldedUTF16(needle)) {
    foldedIsASCII_ = true;
    for (const char16_t c : folded_) {
        if (c >= 0x80) {
            foldedIsASCII_ = false;
            break;
        }
        foldedASCII_.push_back(static_cast<char>(c));
    }
    if (!foldedIsASCII_) {
        foldedASCII_.clear();
        // The longest ASCII run of the needle: a cell must hold it too, unless it folds some character to ASCII.
        std::size_t start = 0, bestStart = 0, bestLength = 0;
        for (std::size_t i = 0; i <= folded_.size(); ++i) {
            if (i < folded_.size() && folded_[i] < 0x80) continue;
            if (i - start > bestLength) {
                bestStart = start;
                bestLength = i - start;
            }
            start = i + 1;
        }
        for (std::size_t i = bestStart; i < bestStart + bestLength; ++i)
            asciiRun_.push_back(static_cast<char>(folded_[i]));
    }
}

bool SheetTextMatcher::containedIn(std::string_view cell) const {
    if (folded_.empty()) return true;
    if (foldedIsASCII_) {
        // The byte search only saves work: every answer it gives is the one the folded comparison would give.
        const ASCIISearch search = asciiContains(cell, foldedASCII_);
        if (search.found) {
            if (isCompositionBoundary(cell, search.at + foldedASCII_.size())) return true;
        } else if (!search.sawNonASCII || !containsCharacterFoldingToASCII(cell)) {
            // Only a character that folds to ASCII letters can still make a match.
            return false;
        }
    } else {
        if (ZuvaUnicode::isASCII(cell))
            return false;  // folding ASCII gives ASCII, which never holds a non-ASCII needle
        if (!asciiRun_.empty() && !asciiContains(cell, asciiRun_).found && !containsCharacterFoldingToASCII(cell))
            return false;
    }
    return foldedUTF16(cell).find(folded_) != std::u16string_view::npos;
}

bool SheetTextMatcher::containedInSomeCell(const SheetRowView& row) const {
    const auto eachCell = [&] {
        for (std::size_t c = 0; c < row.size(); ++c)
            if (containedIn(row[c])) return true;
        return false;
    };
    if (folded_.empty() || row.size() == 0 || !row.isOneText()) return eachCell();
    const std::string_view text = row.text();
    if (!foldedIsASCII_) {
        // Every cell ASCII: none holds a non-ASCII needle.
        return !ZuvaUnicode::isASCII(text) && eachCell();
    }
    // Each cell is a piece of the text: a text without the needle and all ASCII has no cell with it. A match that
    // lies in one cell and ends where a character does is that cell's match; anything else goes cell by cell.
    const ASCIISearch search = asciiContains(text, foldedASCII_);
    // No cell holds an ASCII match, so only a character folding to ASCII can make one.
    if (!search.found) return search.sawNonASCII && containsCharacterFoldingToASCII(text) && eachCell();
    const std::size_t end = search.at + foldedASCII_.size();
    std::size_t column = 0;
    while (row.cellEndInText(column) <= search.at) ++column;
    if (end <= row.cellEndInText(column) &&
        isCompositionBoundary(row[column], end - (row.cellEndInText(column) - row[column].size())))
        return true;
    return eachCell();
}

bool SheetTextMatcher::equals(std::string_view cell) const {
    if (ZuvaUnicode::isASCII(cell)) return foldedIsASCII_ && asciiEquals(cell, foldedASCII_);
    return foldedUTF16(cell) == std::u16string_view(folded_);
}

}  // namespace zuva
