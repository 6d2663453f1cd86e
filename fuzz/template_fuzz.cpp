// Compiles arbitrary pack templates and applies them to arbitrary English texts: no crash, and the filled text
// grows no faster than the values it is filled with.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/text/CompiledTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    FuzzedDataProvider input(data, size);
    const std::string source = input.ConsumeRandomLengthString(512);
    const std::string target = input.ConsumeRandomLengthString(512);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const auto compiled = CompiledTemplate::compile(source, target);
    if (!compiled) return 0;
    if (const auto filled = compiled->apply(text)) {
        // Each placeholder of the translation takes one value, a piece of the text.
        const std::size_t placeholders = target.size() / 3 + 1;
        if (filled->size() > target.size() + placeholders * text.size()) std::abort();
    }
    return 0;
}
