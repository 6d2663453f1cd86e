// Reads arbitrary bytes as a language pack found among the packs and as the custom pack, then looks texts up
// through it (translations and templates): a pack that does not read is passed over, and lookups never fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kit/text/ZuvaLocalizationStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    FuzzedDataProvider input(data, size);
    const std::string english = input.ConsumeRandomLengthString(256);
    const std::string pack = input.ConsumeRemainingBytesAsString();
    // A language code no pack of the program uses, so that only this pack is found.
    const auto folder = fuzz::scratchFolder() / "Localizations";
    const auto path = fuzz::writeFile(folder / "zz.json", pack);
    ZuvaLocalizationStore store({folder});
    const auto catalog = store.loadCatalogFromDisk("zz");
    if (catalog) (void)catalog->lookup("", english);
    try {
        store.loadJSONPack(path);
    } catch (const std::exception&) {}
    (void)store.customOverride("", english);
    return 0;
}
