/*
 * Looks texts up in the custom overrides, the inline English and Turkish, and catalogs merged from
 * pack files on disk. resolve() ties these together; it asks catalog(), which reads the files
 * through loadCatalogFromDisk() on a cache miss. One mutex guards the overrides, the cache and the
 * registered folders, and it is released before catalog files are read. Registering a folder or
 * reloading drops the cache but leaves the overrides alone.
 */
#include "kit/text/ZuvaLocalizationStore.h"

#include "kit/platform/ZuvaFileContents.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "kit/lzfse/ZuvaLZFSEDecoder.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaLocalizationPack.h"

namespace zuva {

namespace {

// A decompressed pack larger than this is refused rather than filling memory.
constexpr std::size_t kMaxDecompressedPackBytes = 8 * 1024 * 1024;  // real packs are well under 1 MiB

// Only the last extension counts, in either case: "de.json.lzfse" and "DE.JSON.LZFSE" both match,
// "de.json" does not.
bool isCompressedPackName(const std::filesystem::path& path) {
    return ZuvaUnicode::lowercased(path.extension().string()) == ".lzfse";
}

// A flat object of text → text; none for any other shape.
std::optional<ZuvaTextMap> decodeFlatMap(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    ZuvaTextMap map;
    for (const auto& [key, value] : json.items()) {
        // One non-text value refuses the whole object, which is how a pack with a "strings" object
        // is told from a flat map.
        if (!value.is_string()) return std::nullopt;
        map.insert_or_assign(key, value.get<std::string>());
    }
    return map;
}

// Keys are brought to NFC, so a composed and a decomposed "ü" share one entry and the later merge
// overwrites the earlier.
void mergeNonEmptyKeys(ZuvaTextMap& into, const ZuvaTextMap& from) {
    for (const auto& [key, value] : from)
        if (!key.empty()) into.insert_or_assign(ZuvaUnicode::nfc(key), value);
}

// "/a/b/." and "/a/b/" name the folder "/a/b".
std::filesystem::path normalisedFolder(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

ZuvaLocalizationStore& ZuvaLocalizationStore::shared() {
    static auto* instance = new ZuvaLocalizationStore();  // never freed: texts are looked up until exit
    return *instance;
}

ZuvaLocalizationStore::ZuvaLocalizationStore(std::vector<std::filesystem::path> searchDirectories)
    : extraSearchDirectories_(std::move(searchDirectories)) {}

std::string ZuvaLocalizationStore::decompressPack(std::string_view bytes) {
    return ZuvaLZFSEDecoder::decode(bytes, kMaxDecompressedPackBytes);
}

std::filesystem::path ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory() {
    return ZuvaFolders::velquorixData() / "Localizations";
}

std::filesystem::path ZuvaLocalizationStore::customLanguagePacksDirectory() {
    return sharedSuiteLocalizationsDirectory() / "Custom";
}

// Takes lock_ itself, so it must not be called with the lock held: std::mutex is not recursive.
// Only the registered folders need it.
std::vector<std::filesystem::path> ZuvaLocalizationStore::candidateDirectories() const {
    std::vector<std::filesystem::path> directories;
    {
        std::lock_guard lock(lock_);
        directories = extraSearchDirectories_;
    }
    directories.push_back(customLanguagePacksDirectory());
    const auto& resources = ZuvaBundle::main().resourcesFolder;
    if (!resources.empty()) directories.push_back(resources / "Localizations");
    directories.push_back(sharedSuiteLocalizationsDirectory());
    directories.push_back(ZuvaBundle::sourceResourcesFolder() / "Localizations");
    return directories;
}

// Within one folder the first usable file supplies everything: the compressed name is tried first,
// and the plain one is read only if that is missing, unreadable or malformed. Across folders the
// maps add up. If the source tree has a=1 and b=2 and a registered folder has a=3, the merged
// strings are a=3 and b=2.
std::shared_ptr<const LoadedLanguageCatalog> ZuvaLocalizationStore::loadCatalogFromDisk(std::string_view code) const {
    const std::vector<std::filesystem::path> directories = candidateDirectories();
    ZuvaTextMap strings;
    ZuvaTextMap templates;
    const std::string names[] = {std::string(code) + ".json.lzfse", std::string(code) + ".json"};
    // Walk from the lowest priority up, so nearer folders overwrite entries of farther ones.
    for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory) {
        for (const auto& name : names) {
            const std::filesystem::path path = *directory / name;
            std::error_code error;
            if (!std::filesystem::exists(path, error)) continue;
            auto bytes = ZuvaFileContents::read(path, ZuvaFileContents::catalogLimit);
            if (!bytes) continue;
            if (isCompressedPackName(path)) {
                try {
                    bytes = decompressPack(*bytes);
                } catch (const std::exception&) {
                    continue;
                }
            }
            // Passing false for exceptions makes bad JSON come back as a discarded value, so one
            // broken file cannot stop the merge.
            const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
            if (json.is_discarded()) continue;
            // A flat map can also decode as a pack, since unknown keys are ignored, but then as
            // one without entries; the emptiness test lets it go on to the flat reading.
            if (auto pack = ZuvaLocalizationPack::decode(json);
                pack && (!pack->strings.empty() || !pack->templates.empty())) {
                mergeNonEmptyKeys(strings, pack->strings);
                mergeNonEmptyKeys(templates, pack->templates);
                break;
            }
            if (auto flat = decodeFlatMap(json)) {
                mergeNonEmptyKeys(strings, *flat);
                break;
            }
        }
    }
    // The aliasing constructor gives a non-null pointer with no owner, so the shared empty catalog
    // is never deleted through it.
    if (strings.empty() && templates.empty())
        return std::shared_ptr<const LoadedLanguageCatalog>(std::shared_ptr<void>(), &LoadedLanguageCatalog::empty());
    return std::make_shared<const LoadedLanguageCatalog>(std::move(strings), templates);
}

// Files are read without the lock, so two threads may load the same language at once; the later
// result stays in the cache. An empty catalog is cached too, so a language without packs is not
// sought again until the cache is emptied. Holders of a returned catalog keep it alive after that.
std::shared_ptr<const LoadedLanguageCatalog> ZuvaLocalizationStore::catalog(ZuvaLanguage language) {
    const std::string code(rawValue(language));
    {
        std::lock_guard lock(lock_);
        if (const auto found = loadedCatalogs_.find(code); found != loadedCatalogs_.end()) return found->second;
    }
    auto loaded = loadCatalogFromDisk(code);
    std::lock_guard lock(lock_);
    loadedCatalogs_.insert_or_assign(code, loaded);
    return loaded;
}

std::optional<std::string> ZuvaLocalizationStore::customOverride(std::string_view key, std::string_view en) {
    std::lock_guard lock(lock_);
    if (customOverrides_.empty()) return std::nullopt;
    if (!key.empty())
        if (auto hit = nonEmptyEntry(customOverrides_, ZuvaUnicode::nfc(key))) return hit;
    return nonEmptyEntry(customOverrides_, ZuvaUnicode::nfc(en));
}

std::string ZuvaLocalizationStore::resolve(std::string_view key, std::string_view en, std::string_view tr,
                                           ZuvaLanguage language) {
    if (auto hit = customOverride(key, en)) return std::move(*hit);
    if (language == ZuvaLanguage::en) return std::string(en);
    // An empty Turkish text counts as missing and gives English.
    if (language == ZuvaLanguage::tr) return std::string(tr.empty() ? en : tr);
    if (auto hit = catalog(language)->lookup(key, en)) return std::move(*hit);
    // Only one parent is tried; its own parent is not followed.
    if (const auto parent = fallbackParent(language))
        if (auto hit = catalog(*parent)->lookup(key, en)) return std::move(*hit);
    return std::string(en);
}

std::string ZuvaLocalizationStore::string(std::string_view key, std::string_view en, std::string_view tr,
                                          ZuvaLanguage language) {
    return resolve(key, en, tr, language);
}

void ZuvaLocalizationStore::preloadIfNeeded(ZuvaLanguage language) {
    if (language == ZuvaLanguage::en || language == ZuvaLanguage::tr) return;
    catalog(language);
}

void ZuvaLocalizationStore::registerSearchDirectory(const std::filesystem::path& directory) {
    std::lock_guard lock(lock_);
    const auto normal = normalisedFolder(directory);
    bool known = false;
    // Compared by normal form, so "/a/b/" finds "/a/b"; symbolic links are not resolved. The cache
    // is emptied even for a known folder.
    for (const auto& registered : extraSearchDirectories_)
        if (normalisedFolder(registered) == normal) known = true;
    if (!known) extraSearchDirectories_.insert(extraSearchDirectories_.begin(), directory);
    loadedCatalogs_.clear();
}

void ZuvaLocalizationStore::loadJSONPack(const std::filesystem::path& from) {
    std::optional<std::string> contents = ZuvaFileContents::read(from, ZuvaFileContents::catalogLimit);
    if (!contents) {
        const int error = errno;
        throw std::filesystem::filesystem_error(
            "cannot read the language pack: " +
                ZuvaFileContents::failureDescription(from, error, ZuvaFileContents::catalogLimit),
            from, std::error_code(error, std::generic_category()));
    }
    std::string bytes = std::move(*contents);
    if (isCompressedPackName(from)) bytes = decompressPack(bytes);
    const nlohmann::json json = nlohmann::json::parse(bytes);  // throws its parse error
    ZuvaTextMap overrides;
    // The flat reading comes first here: read as a pack, a flat map would lose its texts as
    // unknown keys.
    if (auto flat = decodeFlatMap(json)) {
        overrides = std::move(*flat);
    } else if (auto pack = ZuvaLocalizationPack::decode(json)) {
        // The pack's templates are not used for overrides.
        overrides = std::move(pack->strings);
    } else {
        throw nlohmann::json::type_error::create(302, "the language pack is neither a text map nor a pack", &json);
    }
    // Keys must be NFC because customOverride() looks them up so. The map is built before locking,
    // which keeps lookups waiting only for the move.
    ZuvaTextMap normalised;
    for (auto& [key, value] : overrides) normalised.insert_or_assign(ZuvaUnicode::nfc(key), std::move(value));
    std::lock_guard lock(lock_);
    customOverrides_ = std::move(normalised);
}

void ZuvaLocalizationStore::clearCustomPack() {
    std::lock_guard lock(lock_);
    customOverrides_.clear();
}

void ZuvaLocalizationStore::reloadCatalogs() {
    std::lock_guard lock(lock_);
    loadedCatalogs_.clear();
}

}  // namespace zuva
