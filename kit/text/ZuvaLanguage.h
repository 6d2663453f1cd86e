#pragma once
// The 37 interface languages, the user's language choice and the matching of system language tags.
#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaLanguage : std::uint8_t {
    ar,
    az,
    bg,
    ca,
    cs,
    da,
    de,
    el,
    en,
    es,
    fa,
    fi,
    fr,
    he,
    hi,
    hr,
    hu,
    id,
    it,
    ja,
    ko,
    ms,
    nb,
    nl,
    pl,
    ptBR,
    ptPT,
    ro,
    ru,
    sk,
    sv,
    th,
    tr,
    uk,
    vi,
    zhHans,
    zhHant,
};

template <>
struct ZuvaEnumCases<ZuvaLanguage> {
    using L = ZuvaLanguage;
    using S = std::string_view;
    static constexpr std::array cases{
        std::pair{L::ar, S{"ar"}},          std::pair{L::az, S{"az"}},      std::pair{L::bg, S{"bg"}},
        std::pair{L::ca, S{"ca"}},          std::pair{L::cs, S{"cs"}},      std::pair{L::da, S{"da"}},
        std::pair{L::de, S{"de"}},          std::pair{L::el, S{"el"}},      std::pair{L::en, S{"en"}},
        std::pair{L::es, S{"es"}},          std::pair{L::fa, S{"fa"}},      std::pair{L::fi, S{"fi"}},
        std::pair{L::fr, S{"fr"}},          std::pair{L::he, S{"he"}},      std::pair{L::hi, S{"hi"}},
        std::pair{L::hr, S{"hr"}},          std::pair{L::hu, S{"hu"}},      std::pair{L::id, S{"id"}},
        std::pair{L::it, S{"it"}},          std::pair{L::ja, S{"ja"}},      std::pair{L::ko, S{"ko"}},
        std::pair{L::ms, S{"ms"}},          std::pair{L::nb, S{"nb"}},      std::pair{L::nl, S{"nl"}},
        std::pair{L::pl, S{"pl"}},          std::pair{L::ptBR, S{"pt-BR"}}, std::pair{L::ptPT, S{"pt-PT"}},
        std::pair{L::ro, S{"ro"}},          std::pair{L::ru, S{"ru"}},      std::pair{L::sk, S{"sk"}},
        std::pair{L::sv, S{"sv"}},          std::pair{L::th, S{"th"}},      std::pair{L::tr, S{"tr"}},
        std::pair{L::uk, S{"uk"}},          std::pair{L::vi, S{"vi"}},      std::pair{L::zhHans, S{"zh-Hans"}},
        std::pair{L::zhHant, S{"zh-Hant"}},
    };
};

enum class ZuvaLayoutDirection { leftToRight, rightToLeft };

// Values of one language. The code (`rawValue`) is also its identifier.
std::string_view nativeName(ZuvaLanguage language);
std::string_view englishName(ZuvaLanguage language);
// The native name alone when it equals the English name ignoring case, else "Deutsch (German)".
std::string displayName(ZuvaLanguage language);
std::string_view shortCode(ZuvaLanguage language);
bool isRTL(ZuvaLanguage language);
ZuvaLayoutDirection layoutDirection(ZuvaLanguage language);
// Identifier of the language's locale: its code.
std::string localeIdentifier(ZuvaLanguage language);
// pt-PT falls back to pt-BR and zh-Hant to zh-Hans; no other language has a parent.
std::optional<ZuvaLanguage> fallbackParent(ZuvaLanguage language);

// The language type's own operations: the active language, the stored choice and tag matching.
// The choice lives in the program's standard user defaults under `defaultsKey`: a code, or "system".
struct ZuvaLanguages {
    static constexpr std::string_view defaultsKey = "com.velquorix.preferredLanguage";
    static constexpr std::string_view systemPreferenceCode = "system";

    // Computed afresh on every call from the stored choice and the system's languages.
    static ZuvaLanguage current();
    // The first system language tag that matches a language; English when none does.
    static ZuvaLanguage systemResolved();
    static bool isFollowingSystem();
    // The stored value trimmed; "system" when missing or blank.
    static std::string storedPreferenceCode();

    // Stores the language (unless the persistence guard suppresses it), preloads its catalog and posts
    // zuvaLanguageDidChange. When the defaults cannot be written (reported by them) the choice holds for this
    // process, unsaved; this and setFollowSystem never throw for it.
    static void setCurrent(ZuvaLanguage language);
    // Stores "system", preloads the system language's catalog and posts zuvaLanguageDidChange.
    static void setFollowSystem();
    // setFollowSystem(), then runs `body` with storing suppressed, so a setCurrent() made by the body
    // switches the language but leaves "system" stored.
    static void applyFollowSystem(const std::function<void()>& body);

    // Maps a BCP-47 style tag ("-" or "_" separated) to a language.
    static std::optional<ZuvaLanguage> match(std::string_view tag);
    // The first tag that matches, in order; English when none does.
    static ZuvaLanguage resolve(const std::vector<std::string>& from);
    // The system's preferred language tags: the entries of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG,
    // without codeset or modifier. The C and POSIX locales read as English and, as in the C library, make
    // LANGUAGE count for nothing.
    static std::vector<std::string> systemPreferredLanguages();

    static constexpr auto allCases() { return zuva::allCases<ZuvaLanguage>(); }
    // All languages by English name (localised, case-insensitive, stable): the order of language lists.
    static const std::vector<ZuvaLanguage>& sortedCases();
    // The language whose code equals the text exactly.
    static std::optional<ZuvaLanguage> fromRawValue(std::string_view rawValue);
};

// Stored form inside a JSON record: the code. Reading never fails: a value that is not text, blank, "system"
// or unknown gives the system language; otherwise the exact code, else the matched tag.
ZuvaLanguage decodeStoredLanguage(const nlohmann::json& value);
void to_json(nlohmann::json& json, ZuvaLanguage language);
void from_json(const nlohmann::json& json, ZuvaLanguage& language);

// Posted on ZuvaNotificationCenter::shared() when the active language changes; the new language's code is
// the notification's object, under zuvaLanguageDidChangeObjectKey in its userInfo.
inline constexpr std::string_view zuvaLanguageDidChange = "com.velquorix.languageDidChange";
inline constexpr std::string_view zuvaLanguageDidChangeObjectKey = "object";

}  // namespace zuva
