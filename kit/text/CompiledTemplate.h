#pragma once
// A pack template: an English sentence with numbered placeholders ("Delete {0}?") and its translation
// ("{0} silinsin mi?"). Applied to an English text, it finds the values and fills them into the translation.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

struct CompiledTemplate {
    // The source cut at "{0}", "{1}", …: placeholderCount + 1 entries, any of which may be empty.
    std::vector<std::string> sourceLiterals;
    std::size_t placeholderCount = 0;
    std::string targetTemplate;
    // Characters (grapheme clusters) of all literals together; 2 or more.
    std::size_t literalWeight = 0;

    // None when the source has no "{0}" or its literals have fewer than 2 characters. Placeholders count
    // only in order from {0} without gaps; anything else stays literal text.
    static std::optional<CompiledTemplate> compile(std::string_view source, std::string_view target);

    // The filled translation, or none when the English text does not fit the source.
    std::optional<std::string> apply(std::string_view to) const;
    // The same with the text's character count already known.
    std::optional<std::string> apply(std::string_view text, std::size_t textCharacters) const;

    std::size_t firstLiteralCharacters = 0;
    std::size_t lastLiteralCharacters = 0;
};

}  // namespace zuva
