/*
 * Turns bytes into Base64 text in two alphabets and back. Both encoders run through one loop and
 * differ just in alphabet and padding. The decoder looks characters up in one table that knows
 * both alphabets, so it reads the output of either encoder without being told which made it.
 */
#include "kit/platform/ZuvaBase64.h"

#include <array>

namespace zuva {
namespace {

constexpr std::string_view standardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view urlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encodeWith(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a byte above 0x7F from being sign-extended over its neighbours. "Man"
        // gives 0x4D616E, cut into four 6-bit indices: "TWFu".
        const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(alphabet[(value >> 18) & 63]);
        out.push_back(alphabet[(value >> 12) & 63]);
        out.push_back(alphabet[(value >> 6) & 63]);
        out.push_back(alphabet[value & 63]);
    }
    const std::size_t left = bytes.size() - i;
    if (left) {
        // The missing low bytes count as zero: "M" alone gives "TQ==", or "TQ" without padding.
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(value >> 18) & 63]);
        out.push_back(alphabet[(value >> 12) & 63]);
        if (left == 2) out.push_back(alphabet[(value >> 6) & 63]);
        if (pad) out.append(left == 1 ? "==" : "=");
    }
    return out;
}

}  // namespace

std::string ZuvaBase64::encode(std::string_view bytes) {
    return encodeWith(bytes, standardAlphabet, true);
}

std::string ZuvaBase64::encodeURLSafe(std::string_view bytes) {
    return encodeWith(bytes, urlAlphabet, false);
}

std::optional<std::string> ZuvaBase64::decode(std::string_view text) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < 64; ++i) {
            t[static_cast<unsigned char>(standardAlphabet[i])] = static_cast<int>(i);
            t[static_cast<unsigned char>(urlAlphabet[i])] = static_cast<int>(i);
        }
        return t;
    }();
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One character beyond full groups of four carries 6 bits, too few for a byte. Empty text
    // passes and decodes to an empty string.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = table[static_cast<unsigned char>(c)];
        if (value < 0) return std::nullopt;
        // Bits already written out stay in the buffer; the mask below hides them and the unsigned
        // shift drops them in the end. The 2 or 4 bits left after the last byte are ignored, so
        // "TQ" and "TR" both decode to "M".
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace zuva
