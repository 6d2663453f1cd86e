#pragma once
// The one way to a user-visible text: English and Turkish are given inline, other languages come from the
// language packs, and English is the last resort.
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// `key` empty means no key; `language` none means the active language (ZuvaLanguages::current()).
// Safe on any thread.
std::string zuvaText(std::string_view en, std::string_view tr, std::string_view key = {},
                     std::optional<ZuvaLanguage> language = std::nullopt);

}  // namespace zuva
