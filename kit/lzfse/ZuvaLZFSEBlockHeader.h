#pragma once
// Header of one LZFSE-coded block ("bvx1" with plain fields, "bvx2" with bit-packed fields), checked.
#include <array>
#include <cstdint>
#include <string_view>

namespace zuva {

struct ZuvaLZFSEBlockHeader {
    // Frequencies in this order: 20 literal-run classes, 20 match-length classes, 64 distance classes,
    // 256 literal byte values.
    static constexpr std::size_t lSymbols = 20, mSymbols = 20, dSymbols = 64, literalSymbols = 256;
    static constexpr std::size_t frequencyCount = lSymbols + mSymbols + dSymbols + literalSymbols;
    static constexpr std::uint32_t maxLiterals = 40000;
    static constexpr std::uint32_t maxMatches = 10000;
    static constexpr std::uint32_t v1HeaderSize = 772;
    static constexpr std::uint32_t v2FixedSize = 32;
    static constexpr std::uint32_t v2MaxHeaderSize = v2FixedSize + 630;

    std::uint32_t headerSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t literalCount = 0;  // a multiple of four, padding literals included
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadSize = 0;
    std::uint32_t lmdPayloadSize = 0;
    std::int32_t literalBits = 0;  // minus the unused high bits of the payload's last byte
    std::array<std::uint16_t, 4> literalStates{};
    std::int32_t lmdBits = 0;
    std::uint16_t lState = 0, mState = 0, dState = 0;
    std::array<std::uint16_t, frequencyCount> frequencies{};

    // `block` starts at the block's magic and runs to the end of the input. Throws ZuvaLZFSEError when the
    // header does not fit or a field is out of range; payload extents are left to the caller.
    static ZuvaLZFSEBlockHeader parseV1(std::string_view block);
    static ZuvaLZFSEBlockHeader parseV2(std::string_view block);
};

}  // namespace zuva
