#pragma once
// The key under which canonically equivalent cell texts compare equal, shared by the transformations and
// the exports.
#include <string>
#include <string_view>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

struct SheetCellText {
    SheetCellText() = delete;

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
