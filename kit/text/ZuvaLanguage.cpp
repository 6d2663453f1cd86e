/*
 * Works out the active interface language and changes it. Reading starts from the stored
 * preference code: a language tag goes through match, while "system" or an unknown code goes to
 * the tags taken from the environment, of which the first match wins. Changing stores a code, asks
 * for the catalog to be preloaded and then posts the notification. A choice that could not be
 * written is kept in memory and outranks the defaults file, whose value is cached; each of the two
 * has its own mutex.
 */
#include "kit/text/ZuvaLanguage.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/text/ZuvaLanguagePersistenceGuard.h"
#include "kit/text/ZuvaLocalizationStore.h"

namespace zuva {

namespace {

// One row of the table below. The views point at string literals, so what the accessors return
// stays valid for the whole run.
struct LanguageInfo {
    std::string_view nativeName;
    std::string_view englishName;
    std::string_view shortCode;
};

// In declaration order of ZuvaLanguage.
constexpr std::array<LanguageInfo, 37> kLanguageInfo{{
    {"العربية", "Arabic", "AR"},
    {"Azərbaycanca", "Azerbaijani", "AZ"},
    {"Български", "Bulgarian", "BG"},
    {"Català", "Catalan", "CA"},
    {"Čeština", "Czech", "CS"},
    {"Dansk", "Danish", "DA"},
    {"Deutsch", "German", "DE"},
    {"Ελληνικά", "Greek", "EL"},
    {"English", "English", "EN"},
    {"Español", "Spanish", "ES"},
    {"فارسی", "Persian", "FA"},
    {"Suomi", "Finnish", "FI"},
    {"Français", "French", "FR"},
    {"עברית", "Hebrew", "HE"},
    {"हिन्दी", "Hindi", "HI"},
    {"Hrvatski", "Croatian", "HR"},
    {"Magyar", "Hungarian", "HU"},
    {"Bahasa Indonesia", "Indonesian", "ID"},
    {"Italiano", "Italian", "IT"},
    {"日本語", "Japanese", "JA"},
    {"한국어", "Korean", "KO"},
    {"Bahasa Melayu", "Malay", "MS"},
    {"Norsk Bokmål", "Norwegian Bokmål", "NB"},
    {"Nederlands", "Dutch", "NL"},
    {"Polski", "Polish", "PL"},
    {"Português (Brasil)", "Portuguese (Brazil)", "PT"},
    {"Português (Portugal)", "Portuguese (Portugal)", "PT-PT"},
    {"Română", "Romanian", "RO"},
    {"Русский", "Russian", "RU"},
    {"Slovenčina", "Slovak", "SK"},
    {"Svenska", "Swedish", "SV"},
    {"ไทย", "Thai", "TH"},
    {"Türkçe", "Turkish", "TR"},
    {"Українська", "Ukrainian", "UK"},
    {"Tiếng Việt", "Vietnamese", "VI"},
    {"简体中文", "Chinese (Simplified)", "ZH"},
    {"繁體中文", "Chinese (Traditional)", "ZH-TW"},
}};
// Catches a missing or extra row, but not a swapped one: rows are picked by position alone, so two
// exchanged rows would compile and give each language the other's names.
static_assert(kLanguageInfo.size() == ZuvaEnumCases<ZuvaLanguage>::cases.size());

const LanguageInfo& info(ZuvaLanguage language) {
    return kLanguageInfo[caseIndex(language)];
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// needs no length check.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// "tr_TR.UTF-8@euro" → "tr_TR".
std::string_view localeNameWithoutCodeset(std::string_view name) {
    // Without the sign, find gives npos, which substr takes as "up to the end", so a plain "tr_TR"
    // comes through both cuts unchanged.
    name = name.substr(0, name.find('@'));
    return name.substr(0, name.find('.'));
}

// The codeset is cut off first, so "C.UTF-8" counts as the C locale too.
bool isCLocale(std::string_view name) {
    name = localeNameWithoutCodeset(name);
    return name == "C" || name == "POSIX";
}

// The C and POSIX locales read as English.
std::string localeNameToTag(std::string_view name) {
    return isCLocale(name) ? std::string("en") : std::string(localeNameWithoutCodeset(name));
}

// The view points into the process environment and holds only until that variable is changed;
// callers use it at once or copy it.
std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

void postLanguageDidChange(ZuvaLanguage language) {
    ZuvaNotification notification{std::string(zuvaLanguageDidChange), {}};
    notification.userInfo.emplace(std::string(zuvaLanguageDidChangeObjectKey), std::string(rawValue(language)));
    ZuvaNotificationCenter::shared().post(notification);
}

}  // namespace

std::string_view nativeName(ZuvaLanguage language) {
    return info(language).nativeName;
}
std::string_view englishName(ZuvaLanguage language) {
    return info(language).englishName;
}
std::string_view shortCode(ZuvaLanguage language) {
    return info(language).shortCode;
}

std::string displayName(ZuvaLanguage language) {
    const auto& entry = info(language);
    // Folding both names makes the comparison ignore case: "English" stands alone, while "Suomi"
    // becomes "Suomi (Finnish)".
    if (ZuvaUnicode::caseFolded(entry.nativeName) == ZuvaUnicode::caseFolded(entry.englishName))
        return std::string(entry.nativeName);
    std::string result(entry.nativeName);
    result.append(" (").append(entry.englishName).append(")");
    return result;
}

bool isRTL(ZuvaLanguage language) {
    return language == ZuvaLanguage::ar || language == ZuvaLanguage::fa || language == ZuvaLanguage::he;
}

ZuvaLayoutDirection layoutDirection(ZuvaLanguage language) {
    return isRTL(language) ? ZuvaLayoutDirection::rightToLeft : ZuvaLayoutDirection::leftToRight;
}

std::string localeIdentifier(ZuvaLanguage language) {
    return std::string(rawValue(language));
}

std::optional<ZuvaLanguage> fallbackParent(ZuvaLanguage language) {
    switch (language) {
        case ZuvaLanguage::ptPT: return ZuvaLanguage::ptBR;
        case ZuvaLanguage::zhHant: return ZuvaLanguage::zhHans;
        default: return std::nullopt;
    }
}

std::optional<ZuvaLanguage> ZuvaLanguages::fromRawValue(std::string_view rawValue) {
    return enumFromRaw<ZuvaLanguage>(rawValue);
}

// Goes from the exact code over the special families to the first subtag alone: "de_AT" becomes
// "de-at", equals no code, and its first part "de" then gives German.
std::optional<ZuvaLanguage> ZuvaLanguages::match(std::string_view tag) {
    std::string text = ZuvaUnicode::trimmed(tag);
    std::replace(text.begin(), text.end(), '_', '-');
    if (text.empty()) return std::nullopt;

    const std::string lower = ZuvaUnicode::lowercased(text);
    // Lowered once and kept for later calls. The positions must line up with allCases(), because a
    // hit in this list is used as an index into that one.
    static const std::vector<std::string> lowerCodes = [] {
        std::vector<std::string> codes;
        for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases)
            codes.push_back(ZuvaUnicode::lowercased(code));
        return codes;
    }();
    const auto all = allCases();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (lowerCodes[i] == lower) return all[i];

    // No code is plain "zh", so the first-subtag step at the end could not settle Chinese. Script
    // or region decides: "zh-TW" gives traditional, "zh-SG" and bare "zh" simplified.
    if (lower == "zh" || startsWith(lower, "zh-")) {
        const bool traditional =
            contains(lower, "hant") || contains(lower, "-tw") || contains(lower, "-hk") || contains(lower, "-mo");
        return traditional ? ZuvaLanguage::zhHant : ZuvaLanguage::zhHans;
    }
    // Likewise no code is plain "pt": bare "pt" and "pt-AO" give ptBR, and only tags beginning
    // with "pt-pt" give ptPT.
    if (lower == "pt" || startsWith(lower, "pt-"))
        return startsWith(lower, "pt-pt") ? ZuvaLanguage::ptPT : ZuvaLanguage::ptBR;
    // The general code "no" and Nynorsk "nn" have no entry of their own and share Bokmål.
    if (lower == "no" || lower == "nb" || lower == "nn" || startsWith(lower, "no-") || startsWith(lower, "nb-") ||
        startsWith(lower, "nn-"))
        return ZuvaLanguage::nb;

    std::string_view primary = lower;
    const std::string_view whole = lower;
    // Finds the first part that is not empty, so "-de" still yields "de". A text of separators
    // only leaves the whole text as primary, which matches nothing.
    for (std::size_t start = 0; start <= whole.size();) {
        const std::size_t end = std::min(whole.find('-', start), whole.size());
        if (end > start) {
            primary = whole.substr(start, end - start);
            break;
        }
        start = end + 1;
    }
    // "iw" and "in" are the former ISO 639 codes of Hebrew and Indonesian, which the table lists
    // as "he" and "id".
    if (primary == "iw") return ZuvaLanguage::he;
    if (primary == "in") return ZuvaLanguage::id;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (lowerCodes[i] == primary) return all[i];
    return std::nullopt;
}

ZuvaLanguage ZuvaLanguages::resolve(const std::vector<std::string>& from) {
    for (const auto& tag : from)
        if (auto language = match(tag)) return *language;
    return ZuvaLanguage::en;
}

std::vector<std::string> ZuvaLanguages::systemPreferredLanguages() {
    std::vector<std::string> tags;
    std::string_view effective;
    // The first variable that is not empty is the locale in effect, in the C library's order of
    // precedence; it decides whether LANGUAGE counts.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!environmentValue(name).empty()) {
            effective = environmentValue(name);
            break;
        }
    }
    // With LANG=de_DE.UTF-8 and LANGUAGE=fr:en the tags are "fr", "en", "de_DE". With LC_ALL=C the
    // list is skipped and "en" comes first.
    if (!effective.empty() && !isCLocale(effective)) {
        const std::string_view list = environmentValue("LANGUAGE");
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            // Empty entries, as in "fr::en", are passed over.
            if (end > start) tags.push_back(localeNameToTag(list.substr(start, end - start)));
            start = end + 1;
        }
    }
    // The overridden variables are added as well, as later fallbacks: should the tag from LC_ALL
    // match no language, the one from LANG may.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view value = environmentValue(name);
        if (!value.empty()) tags.push_back(localeNameToTag(value));
    }
    return tags;
}

ZuvaLanguage ZuvaLanguages::systemResolved() {
    return resolve(systemPreferredLanguages());
}

namespace {

// A choice the defaults file could not take: it holds for this process until a later one is stored. Never
// destroyed, like the other process-wide state here.
struct UnsavedChoice {
    std::mutex mutex;
    // Holds a value only while the last choice could not be written; guarded by the mutex.
    std::optional<std::string> code;
};

UnsavedChoice& unsavedChoice() {
    static auto* choice = new UnsavedChoice;
    return *choice;
}

// Stores the choice; a write that fails (already reported by the defaults) leaves it in effect unsaved, and the
// language picker that made it goes on.
void storeChoice(std::string_view code) {
    auto& unsaved = unsavedChoice();
    // setString gives something that tests true on failure, hence the negation. It runs before the
    // lock is taken, so readers of the unsaved choice do not wait for the write.
    const bool stored = !ZuvaUserDefaults::standard().setString(ZuvaLanguages::defaultsKey, code);
    std::lock_guard lock(unsaved.mutex);
    // A successful write must drop an earlier unsaved choice, which would otherwise go on hiding
    // the stored one.
    if (stored)
        unsaved.code.reset();
    else
        unsaved.code = std::string(code);
}

}  // namespace

std::string ZuvaLanguages::storedPreferenceCode() {
    {
        // The unsaved choice comes first because the file does not hold it. The block ends before
        // the cache's mutex is taken, so the two locks are not held together.
        auto& unsaved = unsavedChoice();
        std::lock_guard lock(unsaved.mutex);
        if (unsaved.code) return *unsaved.code;
    }
    // Every text lookup asks for the active language, so the stored value is read again only when the
    // defaults file has changed (it is replaced whole on every write, so its identity, size or time changes).
    struct Snapshot {
        std::filesystem::path path;
        // These stay 0 when the file does not exist, so its absence is cached like any other
        // state.
        std::uintmax_t inode = 0, size = 0;
        std::int64_t modified = 0;
        std::string code;
        // False until the first read, so the initial empty snapshot is not taken for a cached
        // result.
        bool valid = false;
    };
    static std::mutex mutex;
    static Snapshot cached;

    auto& defaults = ZuvaUserDefaults::standard();
    Snapshot now;
    now.path = defaults.filePath();
    // The file is examined before its value is read. If it is replaced in between, the newer value
    // is cached under the old identity and the next call notices the difference; the other order
    // could keep an old value under the new identity.
    struct stat status {};
    const bool exists = ::stat(now.path.c_str(), &status) == 0;
    if (exists) {
        now.inode = status.st_ino;
        now.size = static_cast<std::uintmax_t>(status.st_size);
        // Seconds and nanoseconds in one number: 2 s and 5 ns give 2,000,000,005, so two writes
        // within one second can still differ.
        now.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    }
    {
        std::lock_guard lock(mutex);
        if (cached.valid && cached.path == now.path && cached.inode == now.inode && cached.size == now.size &&
            cached.modified == now.modified)
            return cached.code;
    }
    // Read without holding the lock: two threads may both read after a change, and the later one
    // to finish sets the cache.
    const auto stored = exists ? defaults.string(defaultsKey) : std::nullopt;
    now.code = stored ? ZuvaUnicode::trimmed(*stored) : std::string();
    if (now.code.empty()) now.code = systemPreferenceCode;
    now.valid = true;
    std::lock_guard lock(mutex);
    cached = now;
    return now.code;
}

bool ZuvaLanguages::isFollowingSystem() {
    // Only the stored side is folded, since the constant is already lower case; a stored "SYSTEM"
    // counts too.
    return ZuvaUnicode::caseFolded(storedPreferenceCode()) == systemPreferenceCode;
}

ZuvaLanguage ZuvaLanguages::current() {
    const std::string code = storedPreferenceCode();
    // A code that match does not know falls through to the system language. Using match rather
    // than the exact code lets a stored "pt_br" work.
    if (ZuvaUnicode::caseFolded(code) != systemPreferenceCode)
        if (auto language = match(code)) return *language;
    return systemResolved();
}

void ZuvaLanguages::setCurrent(ZuvaLanguage language) {
    auto& persistence = ZuvaLanguagePersistenceGuard::shared();
    std::int64_t depth;
    {
        std::lock_guard lock(persistence.lock);
        depth = persistence.suppressDepth;
    }
    // Suppression skips the storing only; the preload and the notification still follow. The
    // guard's lock is already released here, so it is not held during the write.
    if (depth < 1) storeChoice(rawValue(language));
    ZuvaLocalizationStore::shared().preloadIfNeeded(language);
    // Posted last, so that observers react after the choice has been stored and the catalog asked
    // for.
    postLanguageDidChange(language);
}

void ZuvaLanguages::setFollowSystem() {
    // Does not look at the suppress depth, so "system" is stored even from within an
    // applyFollowSystem body.
    storeChoice(systemPreferenceCode);
    const ZuvaLanguage language = systemResolved();
    ZuvaLocalizationStore::shared().preloadIfNeeded(language);
    postLanguageDidChange(language);
}

void ZuvaLanguages::applyFollowSystem(const std::function<void()>& body) {
    setFollowSystem();
    auto& persistence = ZuvaLanguagePersistenceGuard::shared();
    {
        std::lock_guard lock(persistence.lock);
        // A count rather than a flag, so that calls can nest: an inner call takes it from 1 to 2
        // and back to 1, and the outer body stays suppressed. It is raised only after "system" has
        // been stored.
        ++persistence.suppressDepth;
    }
    // The depth goes back down even when the body throws.
    struct Restore {
        ZuvaLanguagePersistenceGuard& persistence;
        ~Restore() {
            std::lock_guard lock(persistence.lock);
            // The floor matters: from -1 the next raise would reach only 0, and setCurrent would
            // store although it should be suppressed.
            persistence.suppressDepth = std::max<std::int64_t>(persistence.suppressDepth - 1, 0);
        }
    } restore{persistence};
    // Calling an empty std::function throws, so without a body this amounts to setFollowSystem().
    if (body) body();
}

const std::vector<ZuvaLanguage>& ZuvaLanguages::sortedCases() {
    // Sorted on the first call and kept for the run. Without a collator the languages stay in
    // declaration order.
    static const std::vector<ZuvaLanguage> sorted = [] {
        const auto all = allCases();
        std::vector<ZuvaLanguage> result(all.begin(), all.end());
        const std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
        if (!collator) return result;
        std::stable_sort(result.begin(), result.end(), [&](ZuvaLanguage a, ZuvaLanguage b) {
            // Fresh for each comparison, because ICU functions return at once when handed a status
            // that already holds an error.
            UErrorCode compareStatus = U_ZERO_ERROR;
            const std::string_view left = englishName(a);
            const std::string_view right = englishName(b);
            return collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                         icu::StringPiece(right.data(), static_cast<int32_t>(right.size())),
                                         compareStatus) == UCOL_LESS;
        });
        return result;
    }();
    return sorted;
}

ZuvaLanguage decodeStoredLanguage(const nlohmann::json& value) {
    // The type is tested first because get_ref throws for a JSON value that is not a string.
    const std::string text = value.is_string() ? ZuvaUnicode::trimmed(value.get_ref<const std::string&>()) : "";
    if (text.empty() || ZuvaUnicode::caseFolded(text) == ZuvaLanguages::systemPreferenceCode)
        return ZuvaLanguages::systemResolved();
    // "DE" and "pt_br" miss this exact comparison and are caught by match on the next line.
    if (auto language = ZuvaLanguages::fromRawValue(text)) return *language;
    if (auto language = ZuvaLanguages::match(text)) return *language;
    return ZuvaLanguages::systemResolved();
}

// nlohmann/json finds to_json and from_json by argument-dependent lookup, so both must stay in the
// namespace of ZuvaLanguage.
void to_json(nlohmann::json& json, ZuvaLanguage language) {
    // A record that held "system" is written back with the language it was read as, such as "de",
    // and no longer follows the system.
    json = std::string(rawValue(language));
}

void from_json(const nlohmann::json& json, ZuvaLanguage& language) {
    language = decodeStoredLanguage(json);
}

}  // namespace zuva
