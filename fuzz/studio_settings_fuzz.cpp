// Reads arbitrary bytes as the studio's defaults file and its settings value: loading never fails (unreadable
// settings are the defaults), and a save afterwards writes a file that reads back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "FuzzSupport.h"
#include "core/studio/ZuvaTableSettings.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/platform/ZuvaUserDefaults.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("XDG_CONFIG_HOME", (zuva::fuzz::scratchFolder() / "config").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded()) {
        try {
            (void)value.get<ZuvaTableSettings>();
        } catch (const ZuvaDecodingError&) {}
    }
    fuzz::writeFile(ZuvaUserDefaults::standard().filePath(), text);
    ZuvaTableSettings settings = ZuvaTableSettings::load();
    // Every few inputs also save, through the defaults' own repair of what it read.
    if (size % 8 == 0) {
        settings.save();
        if (ZuvaTableSettings::load() != settings) std::abort();
    }
    return 0;
}
