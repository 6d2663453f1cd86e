#pragma once
// Decoder for LZFSE streams (the compressed language packs): a sequence of stored, LZVN and LZFSE blocks
// ending in an end marker. Every field is treated as untrusted: malformed input throws, never reads out of
// bounds, and the output never grows past the caller's limit.
#include <cstddef>
#include <string>
#include <string_view>

#include "kit/lzfse/ZuvaLZFSEError.h"

namespace zuva {

class ZuvaLZFSEDecoder {
public:
    // The whole decoded stream. Throws ZuvaLZFSEError for malformed input, for bytes after the end
    // marker and when the output would exceed `maxOutputBytes`.
    static std::string decode(std::string_view compressed, std::size_t maxOutputBytes);
};

}  // namespace zuva
