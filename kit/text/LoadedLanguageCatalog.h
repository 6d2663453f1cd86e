#pragma once
// One language's merged packs, compiled: translations by key or English text, and templates bucketed by the
// first or last characters of their outer literals, most specific first.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/text/CompiledTemplate.h"

namespace zuva {

struct ZuvaTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using ZuvaTextMap = std::unordered_map<std::string, std::string, ZuvaTextHash, std::equal_to<>>;

// The entry for the key when there is one and it is not empty.
std::optional<std::string> nonEmptyEntry(const ZuvaTextMap& map, std::string_view key);

struct LoadedLanguageCatalog {
    using TemplateBuckets =
        std::unordered_map<std::string, std::vector<CompiledTemplate>, ZuvaTextHash, std::equal_to<>>;

    ZuvaTextMap strings;  // keys in NFC
    TemplateBuckets byPrefix;
    TemplateBuckets bySuffix;

    LoadedLanguageCatalog() = default;
    // Keys (and template sources) are normalised to NFC; a template with an empty translation, or one that
    // does not compile or has no outer literal of 2 or more characters, is dropped.
    LoadedLanguageCatalog(ZuvaTextMap strings, const ZuvaTextMap& templates);

    // The non-empty entry for the key (empty: none), then for the English text, then the first template
    // that fits the English text, prefix buckets before suffix buckets.
    std::optional<std::string> lookup(std::string_view key, std::string_view en) const;

    bool isEmpty() const { return strings.empty() && byPrefix.empty() && bySuffix.empty(); }
    static const LoadedLanguageCatalog& empty();
};

}  // namespace zuva
