#pragma once
// The user's order for texts people read: names, languages, the sheet's sort.
#include <unicode/coll.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuva::ZuvaCollation {

// The current locale's collator at secondary strength (letter case ignored), or the root's when the locale has
// none. The C locale maps to ICU's POSIX variant, whose tailoring orders every capital before every small letter
// at the primary level, so it takes the root's too. Null only when ICU has no collator at all.
std::unique_ptr<icu::Collator> ignoringCase();

// Sort keys for texts of printable ASCII (U+0020 to U+007E) that order such texts exactly as a collator with digit
// runs by value and no level above the secondary does, ties included, at a byte or so a character: each character
// stands for its primary weight's rank among those of the others, each run of digits for its value as the
// collator reads it. Only for collators that give every such character one weight of its own, whatever its
// neighbours (no contraction or context of them), the same secondary weight to all, and place every number on one
// side of each other character.
// Letters of two UTF-8 bytes (U+0080 to U+07FF) that weigh as one such character at the primary level (most Latin
// letters with diacritics), or as two (ß as ss), take their ranks, when no contraction or context joins them to a
// neighbour: the key of a text with such a letter orders it at the primary level only, and among texts of equal
// keys the collator decides.
class AsciiSortKeys {
public:
    // Per byte below 0x80: `outside` for bytes that are not printable ASCII, `ignorable`, `digit`, or a weight.
    using Weights = std::array<std::uint8_t, 128>;
    // Per letter from U+0080 to U+07FF: `outside`, or the weight of the character it weighs as, plus 256 times
    // that of a second one.
    using Letters = std::array<std::uint16_t, 0x800 - 0x80>;
    static constexpr std::uint8_t outside = 0, ignorable = 0xFF, digit = 0xFE;

    // `numberWeight`: the weight a run of digits starts with.
    AsciiSortKeys(const Weights& weights, std::uint8_t numberWeight, const Letters& letters = noLetters())
        : weights_(weights), letters_(letters), numberWeight_(numberWeight) {}

    // The keys of `collator`, derived from it once for its rules and settings, or null when it is not one of the
    // collators above. The first call for a collator with a large tailoring may take a while.
    static std::shared_ptr<const AsciiSortKeys> of(const icu::Collator& collator);

    // What append() made of a text.
    enum class Made {
        nothing,  // the text holds a byte neither table weighs: no key
        exact,    // the key orders the text as the collator does, ties included
        primary,  // the text holds a letter: the key orders it as the collator's primary level does
    };
    // Appends the key of `text` and a closing zero byte (a key holds no other); appends nothing for `nothing`.
    Made append(std::string_view text, std::string& out) const;

    // Whether these keys order the texts of a check set (every text of at most two characters, and digit runs about
    // the length the collator cuts long numbers at) as `collator` does, ties included; texts with a letter as its
    // primary level does.
    bool agreeWith(const icu::Collator& collator) const;

    const Weights& weights() const { return weights_; }
    const Letters& letters() const { return letters_; }
    std::uint8_t numberWeight() const { return numberWeight_; }

    static Letters noLetters() {
        Letters letters;
        letters.fill(outside);
        return letters;
    }

private:
    // Whether sorting `texts` by their keys orders them as `collator` does, ties where their keys are.
    bool ordersAs(const icu::Collator& collator, const std::vector<std::string>& texts) const;

    Weights weights_;
    Letters letters_;
    std::uint8_t numberWeight_;
};

}  // namespace zuva::ZuvaCollation
