// Reads arbitrary bytes as the model catalog: as the cache files (models.json and sync-meta.json) found at
// start, as the catalog service's reply to a sync, and as the local servers' model lists that discovery matches
// against it. Every read gives a document or a decoding failure, and the registry always has a catalog.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/net/ZuvaDecodingError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    FuzzedDataProvider input(data, size);
    const std::string meta = input.ConsumeRandomLengthString(512);
    const int status = input.PickValueInArray({200, 200, 304, 500});
    const std::string catalog = input.ConsumeRemainingBytesAsString();

    try {
        const auto document = ZuvaAIModelCatalogDocument::parse(catalog);
        (void)document.model(document.models.empty() ? "x" : document.models.front().id);
        (void)document.modelsMatching(std::string("ollama"), std::string("local"), std::nullopt, true, true);
        (void)ZuvaAIModelCatalogDocument::decode(document.encoded());
    } catch (const ZuvaDecodingError&) {}

    const auto cache = fuzz::scratchFolder() / "catalog";
    fuzz::writeFile(cache / "sync-meta.json", meta);
    fuzz::writeFile(cache / "models.json", catalog);
    fuzz::ScriptedHTTPClient client;
    client.status = status;
    client.headers = {{"ETag", "\"e\""}};
    client.body = catalog;
    ZuvaAIModelRegistry registry(cache, std::string("http://127.0.0.1:9/models.json"), client);
    registry.setBundledCatalogPath(cache / "missing.json");
    (void)registry.loadCurrent();
    const auto synced = registry.syncIfNeeded(true);
    // Only a successful reply with models replaces the catalog.
    if (synced.updated && (status != 200 || synced.document.models.empty())) std::abort();
    (void)registry.discoverLocalModels("http://127.0.0.1:9", "http://127.0.0.1:9/v1");
    return 0;
}
