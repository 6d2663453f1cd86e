/*
 * Looks up reply headers by name, folding only the letters A to Z, so the process locale has no
 * influence and other bytes must match exactly.
 */
#include "kit/net/ZuvaHTTPResponse.h"

namespace zuva {

namespace {
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool zuvaHTTPHeaderNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

std::optional<std::string> ZuvaHTTPResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (zuvaHTTPHeaderNameEquals(key, name)) return value;
    return std::nullopt;
}

}  // namespace zuva
