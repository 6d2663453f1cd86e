#pragma once
// The key under which canonically equivalent cell texts compare equal, shared by the transformations and
// the exports.
#include <cstdint>
#include <cstring>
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
        // Eight bytes at a time while none has its high bit set (ASCII), byte by byte from the first that has.
        std::size_t i = 0;
        for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
            std::memcpy(&word, text.data() + i, 8);
            if (word & 0x8080808080808080ull) break;
        }
        for (; i < text.size(); ++i)
            if (static_cast<unsigned char>(text[i]) >= 0xCC) {
                scratch = ZuvaUnicode::nfc(text);
                return scratch;
            }
        return text;
    }
};

}  // namespace zuva
