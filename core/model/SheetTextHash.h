#pragma once
// A text's hash, a word at a time, for the tables that count or group cells: keys are mostly short, and every
// row's key is hashed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zuva {

inline std::uint64_t sheetTextHash(std::string_view text) {
    // The size spread over the whole word: xored into the low bits, it cancelled the last byte's difference ("2"
    // and "12" shared a hash).
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size() * 0xD6E8FEB86659FD93ull;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n > 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The last 1 to 8 bytes in whole loads (a copy byte by byte would stall the load of the word made of
    // them): the text's last 8 bytes, overlapping those mixed in, when it is that long; two overlapping halves
    // or three bytes of a shorter one. With the size mixed in, texts of one size never share a word.
    if (n > 0) {
        std::uint64_t word;
        if (text.size() >= 8) {
            std::memcpy(&word, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            word = std::uint64_t{head} | std::uint64_t{tail} << 32;
        } else {
            word = std::uint64_t{static_cast<unsigned char>(p[0])} |
                   std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                   std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
        }
        h = (h ^ word) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

}  // namespace zuva
