#include "kit/text/ZuvaJoinedSentences.h"

namespace zuva {

std::string zuvaJoinedSentences(std::string_view first, std::string_view second) {
    // U+3002 ideographic full stop, U+FF01 and U+FF1F full-width exclamation and question marks, in UTF-8.
    constexpr std::string_view fullWidthStops[] = {"\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F"};
    bool spaced = true;
    for (const std::string_view stop : fullWidthStops)
        if (first.ends_with(stop)) spaced = false;
    std::string joined(first);
    if (spaced) joined += ' ';
    joined += second;
    return joined;
}

}  // namespace zuva
