// Parses arbitrary text as a URL and takes it apart (query items, percent decoding and encoding): no
// crash and no read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaURL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = zuva::ZuvaURL::parse(text)) {
        for (const auto& item : url->queryItems()) (void)item.name.size();
        (void)url->queryValue("code");
    }
    (void)zuva::ZuvaURL::percentDecode(text);
    (void)zuva::ZuvaURL::percentEncodeQueryComponent(text);
    return 0;
}
