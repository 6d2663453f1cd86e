// Feeds arbitrary bytes to the LZFSE decoder: it must either decode within the limit or throw its error.
// Seed corpus: tests/fixtures/lzfse (good and bad streams).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/foundation/ZuvaLZFSEDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 1 << 20;
    try {
        const std::string output =
            zuva::ZuvaLZFSEDecoder::decode(std::string_view(reinterpret_cast<const char*>(data), size), limit);
        if (output.size() > limit) std::abort();
    } catch (const zuva::ZuvaLZFSEError&) {
    }
    return 0;
}
