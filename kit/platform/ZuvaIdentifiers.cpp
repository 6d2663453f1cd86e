/*
 * Draws random bytes from OpenSSL, formats 16 of them as a UUID, and checks the shape of UUID
 * text. A failed draw throws, so uuidString never returns text made from unfilled bytes.
 */
#include "kit/platform/ZuvaIdentifiers.h"

#include <openssl/rand.h>
#include <stdexcept>

#include "kit/platform/ZuvaOpenSSL.h"

namespace zuva {

std::vector<unsigned char> ZuvaIdentifiers::randomBytes(std::size_t count) {
    ZuvaOpenSSL::initialize();
    std::vector<unsigned char> bytes(count);
    if (count && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("The system random source failed.");
    return bytes;
}

std::string ZuvaIdentifiers::uuidString() {
    auto bytes = randomBytes(16);
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant: 0xE7 turns into 0x47, 0xFF into 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(hex[bytes[i] >> 4]);
        text.push_back(hex[bytes[i] & 0xF]);
    }
    return text;
}

// Checks layout only: either letter case and any version or variant digits pass.
bool ZuvaIdentifiers::isUUID(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

}  // namespace zuva
