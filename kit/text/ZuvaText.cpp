/*
 * Looks up in the process-wide store; the active language is asked for only when the caller names
 * none.
 */
#include "kit/text/ZuvaText.h"

#include "kit/text/ZuvaLocalizationStore.h"

namespace zuva {

std::string zuvaText(std::string_view en, std::string_view tr, std::string_view key,
                     std::optional<ZuvaLanguage> language) {
    return ZuvaLocalizationStore::shared().resolve(key, en, tr, language ? *language : ZuvaLanguages::current());
}

}  // namespace zuva
