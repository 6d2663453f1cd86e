/*
 * Loads a two-level JSON catalog into nested maps and answers Qt's text lookups from them.
 * forLanguage() walks the candidate folders and builds a translator from the first catalog that
 * read() accepts; translate() then looks up the context and, within it, the source text.
 */
#include "kit-ui/toolkit/ZuvaQtTextTranslator.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/text/ZuvaLocalizationStore.h"

namespace zuva {

std::optional<ZuvaQtTextTranslator::Texts> ZuvaQtTextTranslator::read(const std::filesystem::path& path) {
    const auto bytes = ZuvaFileContents::read(path, ZuvaFileContents::catalogLimit);
    if (!bytes) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which the object check
    // below rejects together with a top-level array.
    const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Texts texts;
    for (const auto& [context, sources] : json.items()) {
        if (!sources.is_object()) return std::nullopt;
        auto& translations = texts[context];
        for (const auto& [source, translation] : sources.items()) {
            // One wrong value rejects the whole catalog, not just its entry, and forLanguage()
            // goes on to the next folder.
            if (!translation.is_string()) return std::nullopt;
            if (translation.get_ref<const std::string&>().empty()) continue;  // Qt's English stays
            translations.insert_or_assign(source, QString::fromStdString(translation.get<std::string>()));
        }
    }
    return texts;
}

std::unique_ptr<ZuvaQtTextTranslator> ZuvaQtTextTranslator::forLanguage(ZuvaLanguage language) {
    const std::string name = std::string(rawValue(language)) + ".json";
    for (const auto& folder : ZuvaLocalizationStore::shared().candidateDirectories()) {
        std::error_code error;
        const std::filesystem::path path = folder / "qt" / name;
        // The error code keeps exists() from throwing; a path that cannot be examined counts as
        // absent.
        if (!std::filesystem::exists(path, error)) continue;
        if (auto texts = read(path)) return std::make_unique<ZuvaQtTextTranslator>(std::move(*texts));
    }
    return nullptr;
}

ZuvaQtTextTranslator::ZuvaQtTextTranslator(Texts texts, QObject* parent)
    : QTranslator(parent), texts_(std::move(texts)) {}

// Disambiguation and count are ignored, so texts that differ only in these share one translation.
QString ZuvaQtTextTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context == nullptr || sourceText == nullptr) return {};
    const auto sources = texts_.find(std::string_view(context));
    if (sources == texts_.end()) return {};
    const auto found = sources->second.find(std::string_view(sourceText));
    return found == sources->second.end() ? QString() : found->second;
}

}  // namespace zuva
