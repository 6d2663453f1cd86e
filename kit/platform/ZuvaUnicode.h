#pragma once
// Unicode rules on UTF-8 text, through ICU: trimming, grapheme clusters, case mapping, normalisation,
// character classes and UTF-8 validation.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

enum class ZuvaTrimSet {
    whitespaceAndNewlines,  // Unicode White_Space (includes line breaks)
    whitespace,             // White_Space without line breaks (LF, VT, FF, CR, NEL, U+2028, U+2029)
    spacesAndTabs,          // U+0020 and U+0009 only
};

struct ZuvaUnicode {
    // Trimming.
    static std::string_view trimmedView(std::string_view text, ZuvaTrimSet set = ZuvaTrimSet::whitespaceAndNewlines);
    static std::string trimmed(std::string_view text, ZuvaTrimSet set = ZuvaTrimSet::whitespaceAndNewlines);
    static bool isWhiteSpace(char32_t c);        // the White_Space property
    static bool isNewline(char32_t c);           // LF, VT, FF, CR, NEL, U+2028, U+2029
    static bool isBlank(std::string_view text);  // empty after trimming white space and line breaks

    // Extended grapheme clusters.
    static std::size_t graphemeCount(std::string_view text);
    static std::string_view graphemePrefix(std::string_view text, std::size_t count);
    static std::string_view graphemeSuffix(std::string_view text, std::size_t count);
    static std::vector<std::string_view> graphemes(std::string_view text);
    static std::string_view firstGrapheme(std::string_view text);

    // Case mapping (root locale unless said) and folding.
    static std::string lowercased(std::string_view text);
    static std::string uppercased(std::string_view text);
    static std::string lowercased(std::string_view text, const char* localeID);  // e.g. "tr"
    static std::string uppercased(std::string_view text, const char* localeID);
    static std::string caseFolded(std::string_view text, bool turkic = false);  // full case folding
    // NFC; ill-formed bytes stay as they are, and the valid text between them is normalised on its own.
    static std::string nfc(std::string_view text);

    // General categories.
    static bool isLetter(char32_t c);
    static bool isMark(char32_t c);
    static bool isNumber(char32_t c);
    static bool isDecimalDigit(char32_t c);
    // The text lower-cased with only its letters, marks and numbers of any script kept: the slug by which app
    // names and identifiers are matched ("Zuva Table!" -> "zuvatable").
    static std::string lowercasedAlphanumerics(std::string_view text);

    // UTF-8.
    static bool isASCII(std::string_view text);
    static bool isValidUTF8(std::string_view bytes);
    // Valid UTF-8 with every invalid sequence replaced by U+FFFD.
    static std::string repairedUTF8(std::string_view bytes);
    static std::u32string codePoints(std::string_view text);  // invalid sequences become U+FFFD
    static void appendUTF8(std::string& out, char32_t c);
    static std::string utf8(char32_t c);
    // Decodes one code point at `offset`, advancing it; U+FFFD for an invalid sequence (advancing one byte).
    static char32_t decodeNext(std::string_view text, std::size_t& offset);
};

}  // namespace zuva
