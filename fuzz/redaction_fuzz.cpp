// Redacts arbitrary log messages as the logger does (repaired to UTF-8 first): no crash, and the result is
// UTF-8 again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/logging/ZuvaAppLogger.h"
#include "kit/platform/ZuvaUnicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const std::string redacted = zuva::ZuvaAppLogger::redactSecrets(zuva::ZuvaUnicode::repairedUTF8(message));
    if (!zuva::ZuvaUnicode::isValidUTF8(redacted)) std::abort();
    return 0;
}
