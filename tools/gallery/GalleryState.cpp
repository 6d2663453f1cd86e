/*
 * Collects the states that registrars hand in and gives their builders shared helpers for layout,
 * language and text. A registrar only stores its function; allStates() runs the stored functions,
 * so no state is made before that call. The builders then run later, one picture at a time, and
 * take their language from the context they are given.
 */
#include "GalleryState.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/text/ZuvaLocalizationStore.h"
#include "kit/text/ZuvaText.h"

namespace zuva::gallery {
namespace {

// A local static is constructed on first use, so a registrar at namespace scope can add to the
// list whichever source file is initialised first.
std::vector<std::function<std::vector<GalleryState>()>>& makers() {
    static std::vector<std::function<std::vector<GalleryState>()>> list;
    return list;
}

// The stored language choice and the LANGUAGE variable, given back when it goes.
class StoredLanguageChoice {
public:
    StoredLanguageChoice(std::optional<ZuvaLanguage> chosen, ZuvaLanguage restore, const char* systemLanguages)
        : restore_(restore) {
        // Copied into a string before setenv(), which may invalidate the pointer getenv()
        // returned.
        if (const char* old = std::getenv("LANGUAGE")) previousSystemLanguages_ = old;
        if (systemLanguages) setenv("LANGUAGE", systemLanguages, 1);
        if (chosen)
            ZuvaLanguages::setCurrent(*chosen);
        else
            ZuvaLanguages::setFollowSystem();
    }
    ~StoredLanguageChoice() {
        // A variable that was unset is unset again, not left as an empty string.
        if (previousSystemLanguages_)
            setenv("LANGUAGE", previousSystemLanguages_->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        // This is the language the caller passed in; the choice stored before construction is
        // never read.
        ZuvaLanguages::setCurrent(restore_);
    }
    StoredLanguageChoice(const StoredLanguageChoice&) = delete;
    StoredLanguageChoice& operator=(const StoredLanguageChoice&) = delete;

private:
    ZuvaLanguage restore_;
    std::optional<std::string> previousSystemLanguages_;
};

}  // namespace

std::shared_ptr<void> storedLanguageChoice(std::optional<ZuvaLanguage> chosen, ZuvaLanguage restore,
                                           const char* systemLanguages) {
    // The shared pointer remembers the concrete type's deleter, so the destructor above still runs
    // through a pointer to void.
    return std::make_shared<StoredLanguageChoice>(chosen, restore, systemLanguages);
}

GalleryRegistrar::GalleryRegistrar(std::function<std::vector<GalleryState>()> make) {
    makers().push_back(std::move(make));
}

std::vector<GalleryState> allStates() {
    std::vector<GalleryState> states;
    for (const auto& make : makers())
        for (auto& state : make()) states.push_back(std::move(state));
    // Registration order across source files is not fixed, so sorting by name gives a repeatable
    // order. States with equal names may come out either way round.
    std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return states;
}

QWidget* centered(QWidget* child) {
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the child at its size hint; without it the child would fill the cell, as
    // in padded(). The layout also makes the holder its parent, so the child is deleted with it.
    layout->addWidget(child, 0, 0, Qt::AlignCenter);
    return holder;
}

QWidget* padded(QWidget* child, int margin) {
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child, 0, 0);
    return holder;
}

void chooseLanguage(ZuvaLanguage language) {
    ZuvaLanguages::setCurrent(language);
    zuvaFollowLanguage(language);
}

QString text(const GalleryContext& context, std::string_view en, std::string_view tr) {
    // English and Turkish come from the arguments themselves, so only other languages need a
    // catalog entry.
    if (context.language != ZuvaLanguage::en && context.language != ZuvaLanguage::tr &&
        !ZuvaLocalizationStore::shared().catalog(context.language)->lookup({}, en))
        throw std::runtime_error("a text the language packs do not hold: \"" + std::string(en) + "\"");
    return toQString(zuvaText(en, tr, {}, context.language));
}

QString sample(const GalleryContext& context, std::string_view en, std::string_view tr) {
    return QString::fromUtf8(context.language == ZuvaLanguage::tr ? tr : en);
}

QString sheetSize(const GalleryContext& context, std::int64_t rows, int columns) {
    // Only the row count is grouped: 4310 rows and 1200 columns give "4,310 rows · 1200 cols" in
    // English. The numbers are filled in before text() looks the sentence up.
    const std::string rowText = toUTF8(zuvaGroupedCount(rows)), columnText = std::to_string(columns);
    return text(context, rowText + " rows · " + columnText + " cols", rowText + " satır · " + columnText + " sütun");
}

QLabel* label(const QString& content, ZuvaTextStyle style, QColor color) {
    auto* result = new QLabel(content);
    result->setFont(ZuvaKitLook::font(style));
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

}  // namespace zuva::gallery
