#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace zuva {

struct ZuvaIdentifiers {
    // Random version-4 UUID in upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    static std::string uuidString();
    static bool isUUID(const std::string& text);
    // Cryptographically random bytes (OpenSSL).
    static std::vector<unsigned char> randomBytes(std::size_t count);
};

}  // namespace zuva
