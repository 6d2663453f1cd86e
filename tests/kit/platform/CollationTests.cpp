// Short sort keys of printable ASCII texts against the collator itself, for the collator of every interface language,
// the root and POSIX: random and chosen texts (digit runs with leading zeros and past the length the collator cuts
// numbers at, punctuation, spaces, mixed case, empty texts, texts that begin others) ordered by their keys as a
// stable sort through the collator orders them, ties included; keys for a collator that weighs some such characters
// together (a contraction) are refused; keys with a weight out of place are caught.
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
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(keys.append(texts[i], keyOf[i])) << texts[i];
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

}  // namespace

TEST(AsciiSortKeys, OrderPrintableAsciiAsEveryShippedCollatorDoes) {
    const std::vector<std::string> texts = asciiTexts(4000, 5);
    std::size_t made = 0;
    for (const NamedLocale& named : shippedLocales()) {
        const std::unique_ptr<icu::Collator> collator = sortCollator(named.locale);
        const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*collator);
        EXPECT_EQ(keys == nullptr, hasAsciiContraction(*collator)) << named.name;
        if (!keys) continue;
        ++made;
        const Ordered expected = byCollator(*collator, texts), actual = byKeys(*keys, texts);
        EXPECT_EQ(actual.order, expected.order) << named.name;
        EXPECT_EQ(actual.tied, expected.tied) << named.name;
    }
    // Czech, Slovak, Danish, Norwegian, Croatian and Hungarian join letters; the others do not.
    EXPECT_EQ(made, shippedLocales().size() - 6);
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
            const Ordered expected = byCollator(*collator, texts), actual = byKeys(*keys, texts);
            EXPECT_EQ(actual.order, expected.order) << name << ", alternate " << alternate;
            EXPECT_EQ(actual.tied, expected.tied) << name << ", alternate " << alternate;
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
}

TEST(AsciiSortKeys, TextsOutsidePrintableAsciiGetNoKey) {
    const std::shared_ptr<const AsciiSortKeys> keys = AsciiSortKeys::of(*sortCollator(icu::Locale("en")));
    ASSERT_NE(keys, nullptr);
    for (const std::string& text : {std::string("caf\xC3\xA9"), std::string("tab\there"), std::string("a\0b", 3),
                                    std::string("line\n"), std::string("\x7F"), std::string("\xFF")}) {
        std::string out = "kept";
        EXPECT_FALSE(keys->append(text, out)) << text;
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    ASSERT_TRUE(keys->append("Order 0042-B", out));
    EXPECT_EQ(out.back(), '\0');
    EXPECT_EQ(out.find('\0'), out.size() - 1);
}
