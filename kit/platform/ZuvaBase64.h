#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaBase64 {
    static std::string encode(std::string_view bytes);                // standard alphabet, padded
    static std::string encodeURLSafe(std::string_view bytes);         // "-" and "_", no padding
    static std::optional<std::string> decode(std::string_view text);  // either alphabet, padding optional
};

}  // namespace zuva
