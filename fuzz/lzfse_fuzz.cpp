// Feeds arbitrary bytes to the LZFSE decoder: it must either decode within the limit or throw its error.
// Run from the source folder (scripts/fuzz.sh does), with a scratch corpus folder first and the fixtures as seeds:
//   build-fuzz/bin/fuzz_lzfse -dict=fuzz/lzfse.dict -max_total_time=300 fuzz/corpus tests/fixtures/lzfse
//   tests/fixtures/lzfse/bad
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/lzfse/ZuvaLZFSEDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 1 << 20;
    try {
        const std::string output =
            zuva::ZuvaLZFSEDecoder::decode(std::string_view(reinterpret_cast<const char*>(data), size), limit);
        if (output.size() > limit) std::abort();
    } catch (const zuva::ZuvaLZFSEError&) {}
    return 0;
}
