#pragma once
// Decoding table of one finite-state-entropy coder inside an LZFSE block: one entry per state.
#include <array>
#include <cstdint>
#include <span>

namespace zuva {

class ZuvaFSETable {
public:
    static constexpr std::uint32_t maxStateCount = 1024;

    // A decoding step in state x reads `totalBits` bits X; the decoded value is
    // valueBase + (X & (2^valueBits - 1)) and the next state nextBase + (X >> valueBits).
    struct Entry {
        std::uint8_t totalBits = 0;
        std::uint8_t valueBits = 0;
        std::uint16_t nextBase = 0;
        std::uint32_t valueBase = 0;
    };

    // What a symbol of a length or distance coder stands for: a base value plus that many extra bits.
    struct ValueClass {
        std::uint8_t extraBits = 0;
        std::uint32_t base = 0;
    };

    // Symbols receive contiguous runs of states in symbol order. Without value classes a symbol decodes to
    // its own index (the literal coder); otherwise `classes` holds one entry per frequency. Throws
    // ZuvaLZFSEError when the frequencies add up to more than `stateCount` (a power of two up to 1024).
    void build(std::span<const std::uint16_t> frequencies, std::uint32_t stateCount,
               std::span<const ValueClass> classes = {});

    std::uint32_t stateCount() const { return stateCount_; }
    // States at or above this count belong to no symbol.
    std::uint32_t assignedStates() const { return assignedStates_; }
    const Entry* entries() const { return entries_.data(); }

private:
    std::array<Entry, maxStateCount> entries_{};
    std::uint32_t stateCount_ = 0;
    std::uint32_t assignedStates_ = 0;
};

}  // namespace zuva
