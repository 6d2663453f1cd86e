#pragma once
// Cell-text helpers shared by the transformations and the exports: trimming with a fast path for the
// common cell that starts and ends with a visible ASCII character, and the key under which canonically
// equivalent texts compare equal.
#include <string>
#include <string_view>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

struct SheetCellText {
    SheetCellText() = delete;

    // `text` without leading and trailing white space of `set`.
    static std::string_view trimmed(std::string_view text, ZuvaTrimSet set = ZuvaTrimSet::whitespaceAndNewlines) {
        if (text.empty()) return text;
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        if (first > 0x20 && first < 0x80 && last > 0x20 && last < 0x80) return text;
        return ZuvaUnicode::trimmedView(text, set);
    }

    // The NFC form of `text` (in `scratch` when it differs), so that canonically equivalent texts give the
    // same key. Text below U+0300 (ASCII, Latin-1, Latin Extended, Turkish letters) is always in NFC and is
    // returned as it is: its UTF-8 bytes are all below 0xCC.
    static std::string_view canonical(std::string_view text, std::string& scratch) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0xCC) {
                scratch = ZuvaUnicode::nfc(text);
                return scratch;
            }
        return text;
    }
};

}  // namespace zuva
