#pragma once
// The process-wide store behind zuvaText(): language packs found in a list of folders (earlier folders win
// per entry), merged and compiled once per language, and one custom override map for every language.
//
// Pack files are <code>.json.lzfse or <code>.json: a pack object with "strings" and "templates", or a flat
// object of text → text. Folders, highest priority first: the registered ones (newest first), the custom
// folder, the program's resources "Localizations", the shared suite folder, and the source tree's
// resources/Localizations as the development fallback. Missing or unreadable files are passed over.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/text/LoadedLanguageCatalog.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaLocalizationStore {
public:
    static ZuvaLocalizationStore& shared();

    // The registered folders in the given order, the first with the highest priority.
    explicit ZuvaLocalizationStore(std::vector<std::filesystem::path> searchDirectories = {});

    // The text of `en`/`tr` (or of `key`; empty means none) in the language: a custom override, the inline
    // English or Turkish text, the language's catalog, its fallback parent's catalog, then English.
    std::string resolve(std::string_view key, std::string_view en, std::string_view tr, ZuvaLanguage language);
    std::string string(std::string_view key, std::string_view en, std::string_view tr, ZuvaLanguage language);
    // The custom override for the key (empty: none) or else the English text, when one is set and not empty.
    std::optional<std::string> customOverride(std::string_view key, std::string_view en);

    // Loads the language's catalog into the cache; nothing for English and Turkish.
    void preloadIfNeeded(ZuvaLanguage language);
    // Puts the folder in front of the registered ones (an equal one already there keeps its place) and
    // empties the catalog cache.
    void registerSearchDirectory(const std::filesystem::path& directory);
    // Replaces the custom override map with the pack's strings (a flat object, else a pack's "strings").
    // Throws the read, decompression or decoding failure; the earlier map then stays.
    void loadJSONPack(const std::filesystem::path& from);
    void clearCustomPack();
    // Empties the catalog cache, so packs are read again on next use.
    void reloadCatalogs();

    // $XDG_DATA_HOME/Velquorix/Localizations
    static std::filesystem::path sharedSuiteLocalizationsDirectory();
    // …/Localizations/Custom
    static std::filesystem::path customLanguagePacksDirectory();

    // The language's compiled catalog, loaded on first use and then cached.
    std::shared_ptr<const LoadedLanguageCatalog> catalog(ZuvaLanguage language);
    std::shared_ptr<const LoadedLanguageCatalog> loadCatalogFromDisk(std::string_view code) const;
    std::vector<std::filesystem::path> candidateDirectories() const;

private:
    // Packs whose name ends in ".lzfse" are LZFSE-compressed; throws when the bytes cannot be decompressed.
    static std::string decompressPack(std::string_view bytes);

    mutable std::mutex lock_;
    ZuvaTextMap customOverrides_;
    std::unordered_map<std::string, std::shared_ptr<const LoadedLanguageCatalog>> loadedCatalogs_;
    std::vector<std::filesystem::path> extraSearchDirectories_;
};

}  // namespace zuva
