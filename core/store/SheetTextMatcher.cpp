#include "core/store/SheetTextMatcher.h"

#include "kit/platform/ZuvaUnicode.h"

#include <cstring>
#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

namespace zuva {
namespace {

bool isASCII(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

inline char lowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// `needle` is lower-case ASCII and not empty. Bytes of multi-byte characters never equal ASCII bytes, so this
// finds exactly the ASCII occurrences in any UTF-8 text.
bool asciiContains(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return false;
    const char first = needle.front();
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 32) : first;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        const char c = haystack[i];
        if (c != first && c != firstUpper) continue;
        std::size_t j = 1;
        while (j < needle.size() && lowerASCII(haystack[i + j]) == needle[j]) ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

bool asciiEquals(std::string_view text, std::string_view lowerNeedle) {
    if (text.size() != lowerNeedle.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerASCII(text[i]) != lowerNeedle[i]) return false;
    return true;
}

// Characters whose full case folding yields ASCII letters (K → k, ß → ss, ﬁ → fi, İ → i + dot, ...).
bool foldsToASCII(char32_t c) {
    return c == 0xDF || c == 0x130 || c == 0x149 || c == 0x17F || c == 0x1F0 || (c >= 0x1E96 && c <= 0x1E9A) ||
           c == 0x1E9E || c == 0x212A || (c >= 0xFB00 && c <= 0xFB06);
}

bool containsCharacterFoldingToASCII(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        if (foldsToASCII(ZuvaUnicode::decodeNext(text, offset))) return true;
    }
    return false;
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
    normalized.assign(reinterpret_cast<const char16_t*>(composed.getBuffer()), static_cast<std::size_t>(composed.length()));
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
    if (!foldedIsASCII_) foldedASCII_.clear();
}

bool SheetTextMatcher::containedIn(std::string_view cell) const {
    if (folded_.empty()) return true;
    if (foldedIsASCII_) {
        if (asciiContains(cell, foldedASCII_)) return true;
        // Only a character that folds to ASCII letters can still make a match.
        if (isASCII(cell) || !containsCharacterFoldingToASCII(cell)) return false;
    } else if (isASCII(cell)) {
        return false;  // folding ASCII gives ASCII, which never holds a non-ASCII needle
    }
    return foldedUTF16(cell).find(folded_) != std::u16string_view::npos;
}

bool SheetTextMatcher::equals(std::string_view cell) const {
    if (isASCII(cell)) return foldedIsASCII_ && asciiEquals(cell, foldedASCII_);
    return foldedUTF16(cell) == std::u16string_view(folded_);
}

}  // namespace zuva
