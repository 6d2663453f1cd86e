/*
 * Turns a pick from a language list into a stored choice and a callback, and an empty callback is
 * skipped.
 */
#include "kit-ui/toolkit/ZuvaLanguageChoice.h"

#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaLanguageChoice {

std::string systemEntryTitle(ZuvaLanguage language) {
    std::string title = zuvaText("System Language", "Sistem Dili", {}, language);
    title.append(" (").append(nativeName(ZuvaLanguages::systemResolved())).append(")");
    return title;
}

void chooseSystem(const OnSelect& onSelect) {
    ZuvaLanguages::applyFollowSystem([&] {
        if (onSelect) onSelect(ZuvaLanguages::systemResolved());
    });
}

void choose(ZuvaLanguage language, const OnSelect& onSelect) {
    // Stored first, so the choice is already in place when onSelect runs.
    ZuvaLanguages::setCurrent(language);
    if (onSelect) onSelect(language);
}

}  // namespace zuva::ZuvaLanguageChoice
