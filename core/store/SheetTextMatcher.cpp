#include "core/store/SheetTextMatcher.h"

#include "kit/platform/ZuvaUnicode.h"

#include <algorithm>
#include <cstring>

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

// `needle` is already lower-case ASCII.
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

}  // namespace

std::string SheetTextMatcher::folded(std::string_view text) {
    if (isASCII(text)) return ZuvaUnicode::lowercased(text);
    return ZuvaUnicode::nfc(ZuvaUnicode::caseFolded(text));
}

SheetTextMatcher::SheetTextMatcher(std::string_view needle) : folded_(folded(needle)), foldedIsASCII_(isASCII(folded_)) {}

bool SheetTextMatcher::containedIn(std::string_view cell) const {
    if (folded_.empty()) return true;
    if (isASCII(cell)) return foldedIsASCII_ && asciiContains(cell, folded_);
    return folded(cell).find(folded_) != std::string::npos;
}

bool SheetTextMatcher::equals(std::string_view cell) const {
    if (isASCII(cell)) return foldedIsASCII_ && asciiEquals(cell, folded_);
    return folded(cell) == folded_;
}

}  // namespace zuva
