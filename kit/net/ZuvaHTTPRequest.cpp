/*
 * Sets a request header by erasing the entries whose name matches in any ASCII case, then
 * appending the new one.
 */
#include "kit/net/ZuvaHTTPRequest.h"

#include <algorithm>

namespace zuva {

void ZuvaHTTPRequest::setHeader(std::string_view name, std::string value) {
    std::erase_if(headers, [&](const auto& header) { return zuvaHTTPHeaderNameEquals(header.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

}  // namespace zuva
