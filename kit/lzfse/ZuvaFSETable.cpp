/*
 * Spreads a coder's symbols over its states and stores for each state how many bits to read, the
 * value they give and where the next state begins. The frequency sum is checked before anything is
 * written, so a rejected list leaves the previous table intact.
 */
#include "kit/lzfse/ZuvaFSETable.h"

#include <bit>

#include "kit/lzfse/ZuvaLZFSEError.h"

namespace zuva {

void ZuvaFSETable::build(std::span<const std::uint16_t> frequencies, std::uint32_t stateCount,
                         std::span<const ValueClass> classes) {
    std::uint32_t total = 0;
    for (std::uint16_t frequency : frequencies) total += frequency;
    if (total > stateCount)
        throw ZuvaLZFSEError(ZuvaLZFSEErrorCode::badTable, "LZFSE frequency table sums to more than its state count");

    const int stateLog = std::countr_zero(stateCount);
    std::uint32_t state = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const std::uint32_t frequency = frequencies[symbol];
        if (frequency == 0) continue;
        // k is the shift with stateCount <= frequency * 2^k < 2 * stateCount; the first t states read k bits,
        // the rest k - 1, so that every symbol's next-state ranges tile 0 ..< stateCount once.
        const int k = stateLog - (std::bit_width(frequency) - 1);
        // With 64 states and frequency 5, k is 4 and t is 3: three states read 4 bits from bases
        // 16, 32 and 48, two read 3 bits from bases 0 and 8, covering 0 to 63 once.
        const std::uint32_t t = ((2 * stateCount) >> k) - frequency;
        const std::uint8_t valueBits = classes.empty() ? 0 : classes[symbol].extraBits;
        const std::uint32_t valueBase = classes.empty() ? static_cast<std::uint32_t>(symbol) : classes[symbol].base;
        for (std::uint32_t j = 0; j < frequency; ++j, ++state) {
            Entry& entry = entries_[state];
            if (j < t) {
                entry.totalBits = static_cast<std::uint8_t>(k + valueBits);
                entry.nextBase = static_cast<std::uint16_t>(((frequency + j) << k) - stateCount);
            } else {
                entry.totalBits = static_cast<std::uint8_t>(k - 1 + valueBits);
                entry.nextBase = static_cast<std::uint16_t>((j - t) << (k - 1));
            }
            entry.valueBits = valueBits;
            entry.valueBase = valueBase;
        }
    }
    stateCount_ = stateCount;
    // Entries from here on keep their earlier contents, so a decoder must check states against
    // this count.
    assignedStates_ = total;
}

}  // namespace zuva
