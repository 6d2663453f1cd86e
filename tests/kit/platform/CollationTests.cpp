// Short sort keys of printable ASCII texts against the collator itself, for the collator of every interface language,
// the root and POSIX: random and chosen texts (digit runs with leading zeros and past the length the collator cuts
// numbers at, punctuation, spaces, mixed case, empty texts, texts that begin others) ordered by their keys as a
// stable sort through the collator orders them, ties included; keys for a collator that weighs some such characters
// together (a contraction) are refused; keys with a weight out of place are caught. Texts with Latin letters with
// diacritics among them, ordered by their keys as by the collator's primary level.
#include "kit/platform/ZuvaCollation.h"

#include "kit/text/ZuvaLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <unicode/locid.h>
#include <unicode/tblcoll.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <vector>

using namespace zuva;
using ZuvaCollation::AsciiSortKeys;

namespace {

// The collator the studio sorts with for `locale`: the default locale's, case ignored, digit runs by value.
std::unique_ptr<icu::Collator> sortCollator(const icu::Locale& locale) {
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale, status);
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    icu::Locale::setDefault(before, status);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

struct NamedLocale {
    std::string name;
    icu::Locale locale;
};

std::vector<NamedLocale> shippedLocales() {
    std::vector<NamedLocale> locales;
    for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases) {
        UErrorCode status = U_ZERO_ERROR;
        locales.push_back({std::string(code), icu::Locale::forLanguageTag(std::string(code), status)});
    }
    locales.push_back({"root", icu::Locale::getRoot()});
    locales.push_back({"POSIX", icu::Locale("en_US_POSIX")});
    return locales;
}

// Whether the collator maps some text of two or more printable ASCII characters as one (or after a context).
bool hasAsciiContraction(const icu::Collator& collator) {
    icu::UnicodeSet contractions;
    UErrorCode status = U_ZERO_ERROR;
    ucol_getContractionsAndExpansions(dynamic_cast<const icu::RuleBasedCollator&>(collator).toUCollator(),
                                      contractions.toUSet(), nullptr, true, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    for (icu::UnicodeSetIterator text(contractions); text.next();) {
        if (!text.isString()) continue;
        const icu::UnicodeString& string = text.getString();
        bool ascii = string.length() > 1;
        for (int32_t i = 0; i < string.length() && ascii; ++i)
            ascii = string.charAt(i) >= 0x20 && string.charAt(i) <= 0x7E;
        if (ascii) return true;
    }
    return false;
}

// Random texts leaning on digits, letters in both cases, punctuation and spaces, the texts that begin them, and
// chosen ones: numbers with leading zeros, long digit runs around 254 digits, the empty text.
std::vector<std::string> asciiTexts(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const std::string pieces[] = {"0", "00", "007", "7", "1", "9", "10", "a",  "A",  "b", "B", "z", "Z", "-", "_",
                                  " ", ".",  "@",   "/", "#", "~", "'",  "ab", "Ab", "e", "E", "x", "%", "+", "|"};
    std::vector<std::string> texts = {"",    " ",   "  ",  "0",    "00",  "000", "007", "7",   "07",
                                      "70",  "a0",  "a00", "a007", "a7",  "A7",  "a 7", "a7b", "a07b",
                                      "a1b", "a10", "1 2", "12",   "1-2", "1.5", "1.05"};
    for (const std::size_t length : {253u, 254u, 255u, 256u, 508u, 509u}) {
        texts.push_back(std::string(length, '9'));
        texts.push_back("1" + std::string(length - 1, '0'));
        texts.push_back(std::string(length, '0') + "7");
        texts.push_back("id" + std::string(length, '9') + "05x");
        texts.push_back("id" + std::string(length, '9') + "5x");
        texts.push_back("id" + std::string(length - 1, '9') + "0" + "5x");
    }
    while (texts.size() < count) {
        std::string text;
        const std::size_t parts = random() % 7;
        for (std::size_t p = 0; p < parts; ++p) {
            if (random() % 4 == 0)
                text += static_cast<char>(0x20 + random() % 95);
            else
                text += pieces[random() % std::size(pieces)];
        }
        texts.push_back(text);
        if (random() % 5 == 0 && !text.empty()) texts.push_back(text.substr(0, random() % text.size()));
        if (random() % 5 == 0) {
            std::string other = text;
            for (char& c : other)
                if (std::isalpha(static_cast<unsigned char>(c)) && random() % 2 == 0) c ^= 0x20;
            texts.push_back(other);
        }
    }
    std::shuffle(texts.begin(), texts.end(), random);
    return texts;
}

// asciiTexts() with Latin letters of two UTF-8 bytes among the pieces: accented in both cases, letters some
// languages weigh as their own (å, ä, ö, ø, ł, đ, ñ, ç, ı, İ), one that expands (ß), ordinal signs (ª, º).
std::vector<std::string> latinTexts(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const std::string letters[] = {"\xC3\xA9", "\xC3\x89", "\xC3\xA8", "\xC3\xAD", "\xC3\xB3", "\xC3\xA3", "\xC3\xA5",
                                   "\xC3\xA4", "\xC3\xB6", "\xC3\xB8", "\xC5\x82", "\xC4\x91", "\xC3\xB1", "\xC3\xA7",
                                   "\xC4\xB1", "\xC4\xB0", "\xC3\x9F", "\xC2\xAA", "\xC2\xBA", "\xC5\xBE", "\xC3\xBF"};
    std::vector<std::string> texts = asciiTexts(count / 2, seed);
    const std::vector<std::string> plain = asciiTexts(count / 2, seed + 1);
    for (const std::string& text : plain) {
        std::string mixed;
        for (const char c : text) {
            if (std::isalpha(static_cast<unsigned char>(c)) && random() % 3 == 0)
                mixed += letters[random() % std::size(letters)];
            else
                mixed += c;
            if (random() % 9 == 0) mixed += letters[random() % std::size(letters)];
        }
        texts.push_back(mixed);
    }
    std::shuffle(texts.begin(), texts.end(), random);
    return texts;
}

std::unique_ptr<icu::Collator> atPrimaryLevel(const icu::Collator& collator) {
    std::unique_ptr<icu::Collator> primary(collator.clone());
    primary->setStrength(icu::Collator::PRIMARY);
    return primary;
}

// The texts the keys take.
std::vector<std::string> keyed(const AsciiSortKeys& keys, const std::vector<std::string>& texts) {
    std::vector<std::string> taken;
    std::string key;
    for (const std::string& text : texts)
        if (keys.append(text, key) != AsciiSortKeys::Made::nothing) taken.push_back(text);
    return taken;
}

struct Ordered {
    std::vector<std::size_t> order;
    std::vector<bool> tied;
};

Ordered byCollator(const icu::Collator& collator, const std::vector<std::string>& texts) {
    const auto compare = [&](std::size_t a, std::size_t b) {
        UErrorCode status = U_ZERO_ERROR;
        return collator.compareUTF8(texts[a], texts[b], status);
    };
    Ordered result;
    result.order.resize(texts.size());
    std::iota(result.order.begin(), result.order.end(), 0);
    std::stable_sort(result.order.begin(), result.order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(a, b) == UCOL_LESS; });
    result.tied.assign(texts.size(), false);
    for (std::size_t i = 1; i < texts.size(); ++i)
        result.tied[i] = compare(result.order[i - 1], result.order[i]) == UCOL_EQUAL;
    return result;
}

Ordered byKeys(const AsciiSortKeys& keys, const std::vector<std::string>& texts) {
    std::vector<std::string> keyOf(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_NE(keys.append(texts[i], keyOf[i]), AsciiSortKeys::Made::nothing) << texts[i];
    Ordered result;
    result.order.resize(texts.size());
    std::iota(result.order.begin(), result.order.end(), 0);
    std::stable_sort(result.order.begin(), result.order.end(),
                     [&](std::size_t a, std::size_t b) { return keyOf[a] < keyOf[b]; });
    result.tied.assign(texts.size(), false);
    for (std::size_t i = 1; i < texts.size(); ++i)
        result.tied[i] = keyOf[result.order[i - 1]] == keyOf[result.order[i]];
    return result;
}

void expectSameOrder(const Ordered& actual, const Ordered& expected, const std::string& label) {
    EXPECT_EQ(actual.order, expected.order) << label;
    EXPECT_EQ(actual.tied, expected.tied) << label;
}

}  // namespace

// Printable ASCII in the collator's order, ties included; texts with letters as its primary level orders them: most
// letters are taken where the language weighs them as the Latin letter they carry, and none that it weighs otherwise.
TEST(AsciiSortKeys, OrderAsEveryShippedCollatorDoes) {
    const std::vector<std::string> texts = asciiTexts(4000, 5), withLetters = latinTexts(6000, 11);
    std::size_t made = 0, madeWithLetters = 0;
    for (const NamedLocale& named : shippedLocales()) {
        const std::unique_ptr<icu::Collator> collator = sortCollator(named.locale);
        const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*collator);
        EXPECT_EQ(keys == nullptr, hasAsciiContraction(*collator)) << named.name;
        if (!keys) continue;
        ++made;
        expectSameOrder(byKeys(*keys, texts), byCollator(*collator, texts), named.name);
        const std::vector<std::string> taken = keyed(*keys, withLetters);
        EXPECT_GT(taken.size(), withLetters.size() / 2 + withLetters.size() / 8) << named.name;
        expectSameOrder(byKeys(*keys, taken), byCollator(*atPrimaryLevel(*collator), taken), named.name);
        const auto letters = std::count_if(keys->letters().begin(), keys->letters().end(),
                                           [](std::uint16_t weight) { return weight != AsciiSortKeys::outside; });
        if (letters > 200) ++madeWithLetters;
    }
    // Czech, Slovak, Danish, Norwegian, Croatian and Hungarian join letters; the others do not.
    EXPECT_EQ(made, shippedLocales().size() - 6);
    EXPECT_GT(madeWithLetters, made / 2);
    // Swedish weighs å, ä and ö as letters of their own, after z; the root takes them as a and o, and ß as ss.
    const auto weightOf = [](const AsciiSortKeys& keys, UChar32 letter) { return keys.letters()[letter - 0x80]; };
    const std::shared_ptr<const AsciiSortKeys> swedish = AsciiSortKeys::of(*sortCollator(icu::Locale("sv")));
    const std::shared_ptr<const AsciiSortKeys> root = AsciiSortKeys::of(*sortCollator(icu::Locale::getRoot()));
    ASSERT_NE(swedish, nullptr);
    ASSERT_NE(root, nullptr);
    for (const UChar32 letter : {0xE5, 0xE4, 0xF6}) EXPECT_EQ(weightOf(*swedish, letter), AsciiSortKeys::outside);
    EXPECT_EQ(weightOf(*swedish, 0xE9), swedish->weights()['e']);
    EXPECT_EQ(weightOf(*root, 0xE5), root->weights()['a']);
    EXPECT_EQ(weightOf(*root, 0xF6), root->weights()['o']);
    EXPECT_EQ(weightOf(*root, 0xDF), root->weights()['s'] | root->weights()['s'] << 8);
}

// Whatever the collator, keys are made only where they are exact: ICU's own POSIX order, punctuation and spaces
// weighed as nothing, French accents weighed backwards, tailorings that join ASCII letters.
TEST(AsciiSortKeys, AreExactOrRefusedForOtherCollators) {
    const std::vector<std::string> texts = asciiTexts(2000, 9);
    for (const char* name : {"en_US_POSIX", "th", "en", "cy", "de@collation=phonebook", "sr_Latn", "fr_CA"}) {
        for (const UColAttributeValue alternate : {UCOL_NON_IGNORABLE, UCOL_SHIFTED}) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(name), status));
            collator->setStrength(icu::Collator::SECONDARY);
            collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
            collator->setAttribute(UCOL_ALTERNATE_HANDLING, alternate, status);
            const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*collator);
            if (hasAsciiContraction(*collator)) {
                EXPECT_EQ(keys, nullptr) << name;
            }
            if (!keys) continue;
            const std::string label = std::string(name) + ", alternate " + std::to_string(alternate);
            expectSameOrder(byKeys(*keys, texts), byCollator(*collator, texts), label);
            const std::vector<std::string> taken = keyed(*keys, latinTexts(2000, 9));
            expectSameOrder(byKeys(*keys, taken), byCollator(*atPrimaryLevel(*collator), taken), label);
        }
    }
    // Case weighed (tertiary strength) or digits by character: no keys.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    EXPECT_EQ(AsciiSortKeys::of(*collator), nullptr);
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_OFF, status);
    EXPECT_EQ(AsciiSortKeys::of(*collator), nullptr);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setAttribute(UCOL_CASE_LEVEL, UCOL_ON, status);
    EXPECT_EQ(AsciiSortKeys::of(*collator), nullptr);
}

// The collator's base data (which no tailored set lists) joins no ASCII characters and expands none.
TEST(AsciiSortKeys, TheRootJoinsAndExpandsNoAsciiCharacter) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> root(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    EXPECT_FALSE(hasAsciiContraction(*root));
    icu::UnicodeSet expansions;
    ucol_getContractionsAndExpansions(dynamic_cast<icu::RuleBasedCollator&>(*root).toUCollator(), nullptr,
                                      expansions.toUSet(), true, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_FALSE(expansions.containsSome(0x20, 0x7E));
}

// Keys with two neighbouring weights swapped, or numbers weighed as a neighbour, order some texts otherwise than the
// collator: both the keys' own check and the order of the texts above find it.
TEST(AsciiSortKeys, WrongWeightsAreCaught) {
    const std::unique_ptr<icu::Collator> collator = sortCollator(icu::Locale("en"));
    const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*collator);
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->agreeWith(*collator));
    const std::vector<std::string> texts = asciiTexts(2000, 3);

    AsciiSortKeys::Weights swapped = keys->weights();
    std::swap(swapped['k'], swapped['l']);
    std::swap(swapped['K'], swapped['L']);
    AsciiSortKeys::Weights shifted = keys->weights();
    for (std::uint8_t& weight : shifted)
        if (weight == keys->numberWeight() + 1) weight = keys->numberWeight() - 1;  // letters just after the numbers
    for (const AsciiSortKeys& wrong :
         {AsciiSortKeys(swapped, keys->numberWeight()), AsciiSortKeys(keys->weights(), keys->numberWeight() + 2),
          AsciiSortKeys(shifted, keys->numberWeight())}) {
        EXPECT_FALSE(wrong.agreeWith(*collator));
        EXPECT_NE(byKeys(wrong, texts).order, byCollator(*collator, texts).order);
    }
    // Two letters' weights swapped (í as o, ó as i), a letter weighed as its neighbour (é as f), ß as one s.
    AsciiSortKeys::Letters swappedLetters = keys->letters(), shiftedLetter = keys->letters(),
                           sharpAsOne = keys->letters();
    std::swap(swappedLetters[0xED - 0x80], swappedLetters[0xF3 - 0x80]);
    shiftedLetter[0xE9 - 0x80] = keys->weights()['f'];
    sharpAsOne[0xDF - 0x80] = keys->weights()['s'];
    const std::vector<std::string> letterTexts = keyed(*keys, latinTexts(2000, 3));
    const std::unique_ptr<icu::Collator> primary = atPrimaryLevel(*collator);
    EXPECT_EQ(byKeys(*keys, letterTexts).order, byCollator(*primary, letterTexts).order);
    for (const AsciiSortKeys& wrong : {AsciiSortKeys(keys->weights(), keys->numberWeight(), swappedLetters),
                                       AsciiSortKeys(keys->weights(), keys->numberWeight(), shiftedLetter),
                                       AsciiSortKeys(keys->weights(), keys->numberWeight(), sharpAsOne)}) {
        EXPECT_FALSE(wrong.agreeWith(*collator));
        EXPECT_NE(byKeys(wrong, letterTexts).order, byCollator(*primary, letterTexts).order);
    }
}

// Texts with a character neither table weighs get no key: controls, a combining accent, Greek, the euro sign, bytes
// that are no UTF-8.
TEST(AsciiSortKeys, TextsOutsideTheTablesGetNoKey) {
    const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*sortCollator(icu::Locale("en")));
    ASSERT_NE(keys, nullptr);
    for (const std::string& text :
         {std::string("tab\there"), std::string("a\0b", 3), std::string("line\n"), std::string("\x7F"),
          std::string("\xFF"), std::string("cafe\xCC\x81"), std::string("\xCE\xB1"), std::string("5 \xE2\x82\xAC"),

          std::string("caf\xC3"), std::string("caf\xC3\xC3\xA9"), std::string("\xC0\xAF")}) {
        std::string out = "kept";
        EXPECT_EQ(keys->append(text, out), AsciiSortKeys::Made::nothing) << text;
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    ASSERT_EQ(keys->append("Order 0042-B", out), AsciiSortKeys::Made::exact);
    EXPECT_EQ(out.back(), '\0');
    EXPECT_EQ(out.find('\0'), out.size() - 1);
    std::string accented, plain;
    ASSERT_EQ(keys->append("Jo\xC3\xA3o 0042", accented), AsciiSortKeys::Made::primary);
    ASSERT_EQ(keys->append("JOAO 42", plain), AsciiSortKeys::Made::exact);
    EXPECT_EQ(accented, plain);
    std::string sharp, doubled;
    ASSERT_EQ(keys->append("Stra\xC3\x9F"
                           "e",
                           sharp),
              AsciiSortKeys::Made::primary);
    ASSERT_EQ(keys->append("STRASSE", doubled), AsciiSortKeys::Made::exact);
    EXPECT_EQ(sharp, doubled);
}
