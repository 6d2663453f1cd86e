/*
 * Produces the two texts of a proof-key exchange, random bytes and a SHA-256 digest, both passed
 * through the same URL-safe base64 encoder.
 */
#include "kit/account/ZuvaPKCECrypto.h"

#include <openssl/sha.h>

#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaOpenSSL.h"

namespace zuva {

std::string ZuvaPKCECrypto::randomBase64URL(std::size_t byteCount) {
    const auto bytes = ZuvaIdentifiers::randomBytes(byteCount);
    return ZuvaBase64::encodeURLSafe(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ZuvaPKCECrypto::sha256Base64URL(std::string_view text) {
    ZuvaOpenSSL::initialize();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    // The 32 raw digest bytes are encoded, not their hex text, as the S256 method asks.
    return ZuvaBase64::encodeURLSafe(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace zuva
