#pragma once
// The two ways a user chooses the interface language, shared by the language picker, the language menu button
// and the main menu's language submenu, so that all of them store the same choice and call back the same way.
#include <functional>
#include <string>

#include "kit/text/ZuvaLanguage.h"

namespace zuva::ZuvaLanguageChoice {

using OnSelect = std::function<void(ZuvaLanguage)>;

// The first entry of every language list, in `language`: "System Language (Deutsch)", the native name of the
// language the system's preferences resolve to now.
std::string systemEntryTitle(ZuvaLanguage language);

// Follow the system: stores "system", then calls `onSelect` with the system language resolved again, while
// storing is suppressed, so an `onSelect` that switches the app with ZuvaLanguages::setCurrent leaves "system"
// stored.
void chooseSystem(const OnSelect& onSelect);
// Stores `language` as the choice, then calls `onSelect` with it.
void choose(ZuvaLanguage language, const OnSelect& onSelect);

}  // namespace zuva::ZuvaLanguageChoice
