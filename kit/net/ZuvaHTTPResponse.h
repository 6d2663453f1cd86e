#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuva {

struct ZuvaHTTPResponse {
    int status = 0;
    std::string url;                                           // after redirects
    std::vector<std::pair<std::string, std::string>> headers;  // of the final response, in arrival order
    std::string body;                                          // empty when the body was streamed

    // First header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// HTTP header names compare without regard to ASCII case.
bool zuvaHTTPHeaderNameEquals(std::string_view a, std::string_view b);

}  // namespace zuva
