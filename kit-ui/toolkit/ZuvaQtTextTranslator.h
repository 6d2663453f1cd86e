#pragma once
// Qt's own texts (a text field's edit menu, scroll bar menus, the file panels, dialog buttons, key names) for a
// language Qt ships no catalog for, answered from a file of ours: Localizations/qt/<code>.json, an object of
// context → {English source → translation}. The file is looked for in the language packs' folders, highest
// priority first, so one in the custom folder stands in for the shipped one.
#include <QTranslator>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaQtTextTranslator : public QTranslator {
public:
    // context → English source → translation
    using Texts = std::map<std::string, std::map<std::string, QString, std::less<>>, std::less<>>;

    // The texts of the file at `path`; none when it cannot be read or is not an object of objects of strings.
    static std::optional<Texts> read(const std::filesystem::path& path);
    // The file of `language` from the first folder that holds a readable one; null when none does.
    static std::unique_ptr<ZuvaQtTextTranslator> forLanguage(ZuvaLanguage language);

    explicit ZuvaQtTextTranslator(Texts texts, QObject* parent = nullptr);

    // Null (Qt's English) for a text the file lacks or leaves empty.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return texts_.empty(); }

private:
    Texts texts_;
};

}  // namespace zuva
