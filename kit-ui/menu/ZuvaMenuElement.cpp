/*
 * Builds the language chooser as a submenu of closures that read the language through `current`
 * whenever they run, while a row's text is fixed when the rows are built. Choosing a row only
 * calls ZuvaLanguageChoice, so the check mark moves when the row builder next runs.
 */
#include "kit-ui/menu/ZuvaMenuElement.h"

#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr std::string_view checkMark = "\u2713 ";

std::string marked(bool isMarked, std::string title) {
    return isMarked ? std::string(checkMark) + title : title;
}

}  // namespace

ZuvaMenuElement ZuvaMenuElement::languageSubmenu(std::function<ZuvaLanguage()> current,
                                                 ZuvaLanguageChoice::OnSelect onSelect) {
    // `current` is called unchecked here and in the rows, so it must not be empty, and whatever it
    // captures must live as long as the menu.
    auto title = [current] { return zuvaText("Language", "Dil", {}, current()); };
    auto rows = [current, onSelect]() {
        // Taken once, so every row of one opening agrees.
        const ZuvaLanguage language = current();
        // Kept apart from `language`: while the system is followed, the row equal to `language`
        // stays unmarked.
        const bool following = ZuvaLanguages::isFollowingSystem();
        std::vector<ZuvaMenuElement> elements;
        elements.push_back(ZuvaMenuItem{
            .title = [text = marked(following, ZuvaLanguageChoice::systemEntryTitle(language))] { return text; },
            .action = [onSelect] { ZuvaLanguageChoice::chooseSystem(onSelect); },
            .identifier = "language.system",
        });
        elements.push_back(ZuvaMenuDivider{});
        for (const ZuvaLanguage each : ZuvaLanguages::sortedCases()) {
            elements.push_back(ZuvaMenuItem{
                .title = [text = marked(!following && each == language, displayName(each))] { return text; },
                .action = [each, onSelect] { ZuvaLanguageChoice::choose(each, onSelect); },
                .identifier = "language." + std::string(rawValue(each)),
            });
        }
        return elements;
    };
    return submenu(std::move(title), std::move(rows), "language");
}

}  // namespace zuva
