#pragma once
// Proof-key values of the browser sign-in: random base64url texts and the S256 challenge of a verifier.
#include <cstddef>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaPKCECrypto {
    // `byteCount` cryptographically random bytes as base64url without padding (32 bytes give 43 characters).
    static std::string randomBase64URL(std::size_t byteCount);
    // SHA-256 of the text's bytes as base64url without padding (43 characters).
    static std::string sha256Base64URL(std::string_view text);
};

}  // namespace zuva
