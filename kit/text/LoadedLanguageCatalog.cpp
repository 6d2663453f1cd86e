/*
 * Translates a key or an English text by direct lookup first and by templates second. The
 * constructor files each usable template under the opening characters of its first literal, or the
 * closing ones of its last when the first is too short. The lookup cuts the same lengths, 3 and 2,
 * from the text to find the bucket, so both sides must keep to NFC and to these lengths or
 * templates are missed.
 */
#include "kit/text/LoadedLanguageCatalog.h"

#include <algorithm>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

std::optional<std::string> applyBucket(const LoadedLanguageCatalog::TemplateBuckets& buckets, std::string_view bucket,
                                       std::string_view text, std::size_t characters) {
    const auto found = buckets.find(bucket);
    if (found == buckets.end()) return std::nullopt;
    for (const auto& compiled : found->second)
        if (auto result = compiled.apply(text, characters)) return result;
    return std::nullopt;
}

// The bucket of an outer literal: its first (or last) 3 characters, the whole literal when it has exactly 2.
std::string_view bucketOf(std::string_view literal, std::size_t characters, bool fromStart) {
    if (characters == 2) return literal;
    return fromStart ? ZuvaUnicode::graphemePrefix(literal, 3) : ZuvaUnicode::graphemeSuffix(literal, 3);
}

}  // namespace

LoadedLanguageCatalog::LoadedLanguageCatalog(ZuvaTextMap strings, const ZuvaTextMap& templates) {
    for (auto& [key, value] : strings) this->strings.insert_or_assign(ZuvaUnicode::nfc(key), std::move(value));
    for (const auto& [source, target] : templates) {
        if (target.empty()) continue;
        auto compiled = CompiledTemplate::compile(ZuvaUnicode::nfc(source), target);
        if (!compiled) continue;
        if (compiled->firstLiteralCharacters >= 2) {
            // Copied into a string before the move below, because bucketOf gives a view into the
            // literal that the move hands over.
            const std::string bucket(
                bucketOf(compiled->sourceLiterals.front(), compiled->firstLiteralCharacters, true));
            byPrefix[bucket].push_back(std::move(*compiled));
        } else if (compiled->lastLiteralCharacters >= 2) {
            const std::string bucket(bucketOf(compiled->sourceLiterals.back(), compiled->lastLiteralCharacters, false));
            bySuffix[bucket].push_back(std::move(*compiled));
        }
    }
    // The heavier template must be tried first: "Delete it now?" fits both "Delete {0} now?"
    // (weight 12) and "Delete {0}?" (weight 8), and the lighter one would take "it now" as the
    // value.
    const auto heaviestFirst = [](const CompiledTemplate& a, const CompiledTemplate& b) {
        return a.literalWeight > b.literalWeight;
    };
    for (auto* buckets : {&byPrefix, &bySuffix})
        for (auto& [bucket, list] : *buckets) std::stable_sort(list.begin(), list.end(), heaviestFirst);
}

std::optional<std::string> LoadedLanguageCatalog::lookup(std::string_view key, std::string_view en) const {
    if (!key.empty())
        if (auto hit = nonEmptyEntry(strings, ZuvaUnicode::nfc(key))) return hit;
    const std::string text = ZuvaUnicode::nfc(en);
    if (auto hit = nonEmptyEntry(strings, text)) return hit;
    if (byPrefix.empty() && bySuffix.empty()) return std::nullopt;

    const std::size_t characters = ZuvaUnicode::graphemeCount(text);
    // A bucketed template has an outer literal of at least 2 characters and a value of at least 1,
    // so a shorter text cannot fit.
    if (characters < 3) return std::nullopt;
    // "Delete {0}?" is filed under "Del" and found with length 3; length 2 reaches only the
    // literals of exactly 2 characters.
    for (std::size_t length : {3, 2})
        if (auto hit = applyBucket(byPrefix, ZuvaUnicode::graphemePrefix(text, length), text, characters)) return hit;
    for (std::size_t length : {3, 2})
        if (auto hit = applyBucket(bySuffix, ZuvaUnicode::graphemeSuffix(text, length), text, characters)) return hit;
    return std::nullopt;
}

std::optional<std::string> nonEmptyEntry(const ZuvaTextMap& map, std::string_view key) {
    const auto found = map.find(key);
    if (found == map.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

const LoadedLanguageCatalog& LoadedLanguageCatalog::empty() {
    static const LoadedLanguageCatalog instance;
    return instance;
}

}  // namespace zuva
