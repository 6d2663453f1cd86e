#include "kit/platform/ZuvaCollation.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <string_view>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/usetiter.h>
#include <utility>
#include <vector>

namespace zuva::ZuvaCollation {

std::unique_ptr<icu::Collator> ignoringCase() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

}  // namespace zuva::ZuvaCollation

namespace zuva::ZuvaCollation {
namespace {

UCollationResult compareTexts(const icu::Collator& collator, std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    return collator.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
}

bool printableAscii(UChar32 c) {
    return c >= 0x20 && c <= 0x7E;
}

// The bytes of `text`'s sort key between its first and second level separators: its secondary weights.
std::string secondaryWeights(const icu::Collator& collator, std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    std::string key(static_cast<std::size_t>(collator.getSortKey(unicode, nullptr, 0)), '\0');
    collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    const std::size_t first = key.find('\x01');
    if (first == std::string::npos) return {};
    const std::size_t second = key.find_first_of(std::string_view("\x01\x00", 2), first + 1);
    return key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// What decides a collator's order: its tailoring and every setting.
std::string identityOf(const icu::RuleBasedCollator& collator) {
    std::string identity;
    collator.getRules().toUTF8String(identity);
    UErrorCode status = U_ZERO_ERROR;
    for (const UColAttribute attribute :
         {UCOL_FRENCH_COLLATION, UCOL_ALTERNATE_HANDLING, UCOL_CASE_FIRST, UCOL_CASE_LEVEL, UCOL_NORMALIZATION_MODE,
          UCOL_STRENGTH, UCOL_NUMERIC_COLLATION})
        identity += '|' + std::to_string(collator.getAttribute(attribute, status));
    identity += '|' + std::to_string(collator.getMaxVariable());
    std::array<int32_t, 256> codes{};
    const int32_t count = collator.getReorderCodes(codes.data(), static_cast<int32_t>(codes.size()), status);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(codes.size()); ++i)
        identity += ',' + std::to_string(codes[static_cast<std::size_t>(i)]);
    return U_SUCCESS(status) ? identity : std::string();
}

std::string utf8Of(UChar32 c) {
    std::string text;
    icu::UnicodeString(c).toUTF8String(text);
    return text;
}

// The letters from U+0080 to U+07FF that weigh as one character of `weights` at `collator`'s primary level, other
// than digits and ignorable ones, or Latin ones as two; none that a contraction or context joins to characters the
// keys weigh.
AsciiSortKeys::Letters lettersOf(const icu::Collator& collator, const AsciiSortKeys::Weights& weights) {
    AsciiSortKeys::Letters letters = AsciiSortKeys::noLetters();
    const std::unique_ptr<icu::Collator> primary(collator.clone());
    if (!primary) return letters;
    primary->setStrength(icu::Collator::PRIMARY);
    // One character of each weight, by weight.
    std::vector<std::pair<std::uint8_t, char>> heads;
    for (char c = 0x20; c <= 0x7E; ++c) {
        const std::uint8_t weight = weights[static_cast<unsigned char>(c)];
        if (weight != AsciiSortKeys::outside && weight != AsciiSortKeys::ignorable && weight != AsciiSortKeys::digit)
            heads.emplace_back(weight, c);
    }
    std::sort(heads.begin(), heads.end());
    heads.erase(
        std::unique(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        heads.end());
    for (UChar32 letter = 0x80; letter < 0x800; ++letter) {
        if (!u_isalpha(letter)) continue;
        const std::string text = utf8Of(letter);
        const auto at = std::partition_point(heads.begin(), heads.end(), [&](const auto& head) {
            return compareTexts(*primary, {&head.second, 1}, text) == UCOL_LESS;
        });
        if (at != heads.end() && compareTexts(*primary, {&at->second, 1}, text) == UCOL_EQUAL) {
            letters[static_cast<std::size_t>(letter - 0x80)] = at->first;
            continue;
        }
        if (letter < 0xC0 || letter > 0x24F) continue;
        // Two characters in a row order as their weights do: the pairs are searched as one sorted list.
        const std::size_t count = heads.size() * heads.size();
        const auto pair = [&](std::size_t k) {
            return std::string{heads[k / heads.size()].second, heads[k % heads.size()].second};
        };
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (compareTexts(*primary, pair(middle), text) == UCOL_LESS)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < count && compareTexts(*primary, pair(low), text) == UCOL_EQUAL)
            letters[static_cast<std::size_t>(letter - 0x80)] =
                static_cast<std::uint16_t>(heads[low / heads.size()].first | heads[low % heads.size()].first << 8);
    }
    const auto weighed = [&](UChar32 c) {
        return (c < 0x80 && weights[static_cast<std::size_t>(c)] != AsciiSortKeys::outside) ||
               (c >= 0x80 && c < 0x800 && letters[static_cast<std::size_t>(c - 0x80)] != AsciiSortKeys::outside);
    };
    icu::UnicodeSet contractions;
    UErrorCode status = U_ZERO_ERROR;
    const auto* ruleBased = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
    if (!ruleBased) return AsciiSortKeys::noLetters();
    ucol_getContractionsAndExpansions(ruleBased->toUCollator(), contractions.toUSet(), nullptr, true, &status);
    if (U_FAILURE(status)) return AsciiSortKeys::noLetters();
    std::vector<UChar32> joined;
    for (icu::UnicodeSetIterator text(contractions); text.next();) {
        if (!text.isString()) continue;
        const icu::UnicodeString& string = text.getString();
        bool allWeighed = true;
        std::vector<UChar32> letterOf;
        for (int32_t i = 0; i < string.length() && allWeighed; i = string.moveIndex32(i, 1)) {
            const UChar32 c = string.char32At(i);
            allWeighed = weighed(c);
            if (c >= 0x80) letterOf.push_back(c);
        }
        if (allWeighed) joined.insert(joined.end(), letterOf.begin(), letterOf.end());
    }
    for (const UChar32 c : joined) letters[static_cast<std::size_t>(c - 0x80)] = AsciiSortKeys::outside;
    return letters;
}

std::shared_ptr<const AsciiSortKeys> derived(const icu::Collator& collator) {
    UErrorCode status = U_ZERO_ERROR;
    if (collator.getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_ON ||
        collator.getAttribute(UCOL_CASE_LEVEL, status) != UCOL_OFF ||
        collator.getAttribute(UCOL_STRENGTH, status) > UCOL_SECONDARY || U_FAILURE(status))
        return nullptr;
    // A tailored text of two or more such characters is a contraction or a context: the characters are then not
    // weighed one by one.
    const std::unique_ptr<icu::UnicodeSet> tailored(collator.getTailoredSet(status));
    if (U_FAILURE(status) || !tailored) return nullptr;
    for (icu::UnicodeSetIterator text(*tailored); text.next();) {
        if (!text.isString()) continue;
        const icu::UnicodeString& string = text.getString();
        bool ascii = true;
        for (int32_t i = 0; i < string.length() && ascii; ++i) ascii = printableAscii(string.charAt(i));
        if (ascii) return nullptr;
    }

    AsciiSortKeys::Weights weights{};  // every byte `outside` until weighed
    std::string ranked;                // the weighed characters, '0' standing for every number
    for (char c = 0x20; c <= 0x7E; ++c) {
        const std::string_view text(&c, 1);
        if (c >= '0' && c <= '9')
            weights[static_cast<unsigned char>(c)] = AsciiSortKeys::digit;
        else if (compareTexts(collator, text, {}) == UCOL_EQUAL)
            weights[static_cast<unsigned char>(c)] = AsciiSortKeys::ignorable;
        else
            ranked += c;
    }
    if (compareTexts(collator, "0", {}) == UCOL_EQUAL) return nullptr;
    ranked += '0';
    std::stable_sort(ranked.begin(), ranked.end(), [&](char a, char b) {
        return compareTexts(collator, {&a, 1}, {&b, 1}) == UCOL_LESS;
    });
    // Each number goes to the same side of a character, whatever its digits: a long one and the least.
    const std::string longNumber(600, '9');
    std::uint8_t weight = 0, numberWeight = 0;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const char c = ranked[i];
        if (i == 0 || compareTexts(collator, {&ranked[i - 1], 1}, {&c, 1}) != UCOL_EQUAL) ++weight;
        if (c == '0') {
            numberWeight = weight;
            continue;
        }
        const UCollationResult beforeLeast = compareTexts(collator, {&c, 1}, "0");
        if (beforeLeast == UCOL_EQUAL || compareTexts(collator, {&c, 1}, longNumber) != beforeLeast) return nullptr;
        weights[static_cast<unsigned char>(c)] = weight;
    }
    // Equal primary weights must leave nothing to the secondary level: every character and number bears the same.
    const std::string common = secondaryWeights(collator, "0");
    if (common.empty()) return nullptr;
    for (const char c : ranked)
        if (secondaryWeights(collator, {&c, 1}) != common) return nullptr;

    // The check of the keys with letters covers the one without: the latter runs only when the former fails.
    auto withLetters = std::make_shared<const AsciiSortKeys>(weights, numberWeight, lettersOf(collator, weights));
    if (withLetters->agreeWith(collator)) return withLetters;
    auto keys = std::make_shared<const AsciiSortKeys>(weights, numberWeight);
    return keys->agreeWith(collator) ? keys : nullptr;
}

}  // namespace

std::shared_ptr<const AsciiSortKeys> AsciiSortKeys::of(const icu::Collator& collator) {
    const auto* ruleBased = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
    if (!ruleBased) return nullptr;
    const std::string identity = identityOf(*ruleBased);
    if (identity.empty()) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AsciiSortKeys>, std::less<>> made;
    const std::lock_guard lock(mutex);
    const auto found = made.find(identity);
    if (found != made.end()) return found->second;
    return made.emplace(identity, derived(collator)).first->second;
}

AsciiSortKeys::Made AsciiSortKeys::append(std::string_view text, std::string& out) const {
    // At most two bytes a character (a lone digit takes three, its neighbour one), and the closing zero.
    const std::size_t most = 2 * text.size() + 1;
    std::array<std::uint8_t, 256> small;
    std::unique_ptr<std::uint8_t[]> large;
    if (most > small.size()) large = std::make_unique_for_overwrite<std::uint8_t[]>(most);
    std::uint8_t* const first = large ? large.get() : small.data();
    std::uint8_t* to = first;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t size = text.size();
    Made made = Made::exact;
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] >= 0xC2 && bytes[i] <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            const std::uint16_t weight = letters_[((bytes[i] & 0x1Fu) << 6 | (bytes[i + 1] & 0x3Fu)) - 0x80];
            if (weight == outside) return Made::nothing;
            *to++ = static_cast<std::uint8_t>(weight);
            if (weight > 0xFF) *to++ = static_cast<std::uint8_t>(weight >> 8);
            i += 2;
            made = Made::primary;
            continue;
        }
        const std::uint8_t weight = bytes[i] < 0x80 ? weights_[bytes[i]] : outside;
        if (weight == outside) return Made::nothing;
        if (weight == ignorable) {
            ++i;
            continue;
        }
        if (weight != digit) {
            *to++ = weight;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size && static_cast<unsigned>(bytes[end] - '0') < 10u) ++end;
        // As the collator reads a run of digits: numbers of at most 254 digits one after the other, each without
        // its leading zeros; each by its count of digits, then its digits two to a byte.
        while (i < end) {
            while (i + 1 < end && bytes[i] == '0') ++i;
            const std::size_t length = std::min<std::size_t>(end - i, 254);
            *to++ = numberWeight_;
            *to++ = static_cast<std::uint8_t>(length);
            std::size_t at = i;
            if (length % 2 != 0) *to++ = static_cast<std::uint8_t>(bytes[at++] - '0' + 1);
            for (; at < i + length; at += 2)
                *to++ = static_cast<std::uint8_t>((bytes[at] - '0') * 10 + (bytes[at + 1] - '0') + 1);
            i += length;
        }
    }
    *to++ = 0;
    out.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(to - first));
    return made;
}

bool AsciiSortKeys::agreeWith(const icu::Collator& collator) const {
    constexpr std::size_t printable = 0x7F - 0x20;
    std::vector<std::string> texts{{}};
    texts.reserve(1 + printable * (printable + 1) + 3 * 5 + 8);
    for (char a = 0x20; a <= 0x7E; ++a) {
        texts.emplace_back(1, a);
        for (char b = 0x20; b <= 0x7E; ++b) texts.push_back({a, b});
    }
    // Numbers about the length the collator cuts them at, alone, after a full one, with leading zeros.
    for (const std::size_t length : {253u, 254u, 255u, 508u, 509u}) {
        texts.push_back(std::string(length, '9'));
        texts.push_back('1' + std::string(length - 1, '0'));
        texts.push_back(std::string(length, '0') + "7");
    }
    for (const char* tail : {"0", "00", "05", "5", "1", "01", "a", " 5"}) texts.push_back(std::string(254, '9') + tail);
    if (!ordersAs(collator, texts)) return false;
    // The letters alone, beside a character of each weight and between numbers, at the primary level (the
    // collator's contractions, which could join letters, were left out when the letters were chosen).
    std::vector<std::string> letters;
    for (UChar32 letter = 0x80; letter < 0x800; ++letter)
        if (letters_[static_cast<std::size_t>(letter - 0x80)] != outside) letters.push_back(utf8Of(letter));
    if (letters.empty()) return true;
    std::string neighbours;
    std::array<bool, 256> seen{};
    for (char a = 0x20; a <= 0x7E; ++a) {
        const std::uint8_t weight = weights_[static_cast<unsigned char>(a)];
        if (weight == ignorable || weight == digit || !std::exchange(seen[weight], true)) neighbours += a;
    }
    texts = {{}};
    texts.reserve(1 + neighbours.size() * (neighbours.size() + 1) + letters.size() * (3 + 2 * neighbours.size()));
    for (const char a : neighbours) {
        texts.emplace_back(1, a);
        for (const char b : neighbours) texts.push_back({a, b});
    }
    for (const std::string& letter : letters) {
        texts.push_back(letter);
        texts.push_back("5" + letter + "05");
        texts.push_back(std::string(254, '9') + letter);
        for (const char a : neighbours) {
            texts.push_back(letter + a);
            texts.push_back(a + letter);
        }
    }
    const std::unique_ptr<icu::Collator> primary(collator.clone());
    if (!primary) return false;
    primary->setStrength(icu::Collator::PRIMARY);
    return ordersAs(*primary, texts);
}

bool AsciiSortKeys::ordersAs(const icu::Collator& collator, const std::vector<std::string>& texts) const {
    // The keys one after the other in one buffer: tens of thousands of strings of their own cost more to make and
    // free than the check itself.
    std::string buffer;
    std::vector<std::size_t> ends(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (append(texts[i], buffer) == Made::nothing) return false;
        ends[i] = buffer.size();
    }
    const auto key = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(buffer).substr(begin, ends[i] - begin);
    };
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    // Neighbours in the keys' order in the same order for the collator, tied where their keys are: then every pair is.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string &a = texts[order[i - 1]], &b = texts[order[i]];
        const UCollationResult expected = key(order[i - 1]) == key(order[i]) ? UCOL_EQUAL : UCOL_LESS;
        if (compareTexts(collator, a, b) != expected) return false;
    }
    return true;
}

}  // namespace zuva::ZuvaCollation
