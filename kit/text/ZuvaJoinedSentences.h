#pragma once
// Two translated sentences shown as one text.
#include <string>
#include <string_view>

namespace zuva {

// A space between them, except after a full-width stop ("。", "！", "？"), which Chinese and Japanese follow with no
// space.
std::string zuvaJoinedSentences(std::string_view first, std::string_view second);

}  // namespace zuva
