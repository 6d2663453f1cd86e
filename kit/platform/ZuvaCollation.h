#pragma once
// The user's order for texts people read: names, languages, the sheet's sort.
#include <unicode/coll.h>

#include <memory>

namespace zuva::ZuvaCollation {

// The current locale's collator at secondary strength (letter case ignored), or the root's when the locale has
// none. The C locale maps to ICU's POSIX variant, whose tailoring orders every capital before every small letter
// at the primary level, so it takes the root's too. Null only when ICU has no collator at all.
std::unique_ptr<icu::Collator> ignoringCase();

}  // namespace zuva::ZuvaCollation
