/*
 * Reads the language setting into a selection value and resolves one, asking ZuvaLanguages anew
 * whenever the system is followed.
 */
#include "kit/text/ZuvaLanguageSelection.h"

namespace zuva {

ZuvaLanguageSelection ZuvaLanguageSelection::current() {
    if (ZuvaLanguages::isFollowingSystem()) return system();
    return explicitLanguage(ZuvaLanguages::current());
}

ZuvaLanguage ZuvaLanguageSelection::resolvedLanguage() const {
    return kind == Kind::explicitLanguage ? language : ZuvaLanguages::systemResolved();
}

}  // namespace zuva
