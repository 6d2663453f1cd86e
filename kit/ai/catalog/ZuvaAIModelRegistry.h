#pragma once
// Keeps the AI model catalog available at all times: a download from the maker's catalog service, the cache
// on disk ("models.json" holding the last good reply's bytes, "sync-meta.json" its meta) or the default catalog
// resource, with one copy in memory. No operation fails towards its callers: every load and every sync
// returns a usable document (at worst the empty fallback document). The catalog store is its caller.
//
// Thread-safe. Operations on the memory copy and the files run one at a time under the registry's mutex; the
// mutex is never held across a network wait, so two overlapping syncs may both download and the later one to
// finish stays.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"
#include "kit/ai/catalog/ZuvaAIModelSyncMeta.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaClock.h"

namespace zuva {

class ZuvaAIModelRegistry {
public:
    using Clock = std::function<ZuvaClock::WallTime()>;

    struct Current {
        ZuvaAIModelCatalogDocument document;
        ZuvaAIModelSyncMeta meta;
    };
    struct SyncResult {
        ZuvaAIModelCatalogDocument document;
        ZuvaAIModelSyncMeta meta;
        bool updated = false;  // a new document was downloaded and taken
    };

    static constexpr std::string_view defaultCatalogURL = "https://velquorix.com/api/v1/ai/models.json";
    static constexpr std::string_view catalogURLDefaultsKey = "com.velquorix.aiModelsURL";
    static constexpr const char* catalogURLEnvironmentVariable = "VELQUORIX_AI_MODELS_URL";
    static constexpr std::string_view bundledCatalogResource = "ai-models-default.json";

    // Without a folder the cache is $XDG_DATA_HOME/Velquorix/AI. Nothing is created on disk here.
    explicit ZuvaAIModelRegistry(std::optional<std::filesystem::path> cacheFolder = std::nullopt,
                                 std::optional<std::string> remoteURLOverride = std::nullopt,
                                 const ZuvaHTTPClient& client = ZuvaHTTPClient::shared());
    ZuvaAIModelRegistry(const ZuvaAIModelRegistry&) = delete;
    ZuvaAIModelRegistry& operator=(const ZuvaAIModelRegistry&) = delete;
    static ZuvaAIModelRegistry& shared();

    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    std::filesystem::path modelsFilePath() const { return cacheFolder_ / "models.json"; }
    std::filesystem::path metaFilePath() const { return cacheFolder_ / "sync-meta.json"; }

    // The first of the override, $VELQUORIX_AI_MODELS_URL and the user-defaults value that is not blank, trimmed
    // of white space (slashes kept); else `defaultCatalogURL`. Read afresh on every call; not checked as a URL.
    static std::string resolvedCatalogURL(const std::optional<std::string>& override);

    // The default catalog resource, decoded; the empty fallback document when it is missing or does not read.
    static ZuvaAIModelCatalogDocument loadBundledFallback();
    static ZuvaAIModelCatalogDocument loadBundledFallback(const std::filesystem::path& resource);
    // schemaVersion 1, "fallback", `now` as its time, a TTL of 21600 s, the built-in address, nothing listed.
    static ZuvaAIModelCatalogDocument fallbackDocument(ZuvaClock::WallTime now);
    const std::filesystem::path& bundledCatalogPath() const { return bundledCatalogPath_; }

    // The memory copy; on first use the cache (with its meta, or a rebuilt one of origin localCache), else the
    // default catalog with a meta of origin bundled. Once filled, the files are not read again.
    Current loadCurrent();
    // Downloads the catalog when the current one is older than max(ttlSeconds, 300) s since its last answered
    // check, or when forced (then without If-None-Match). A failure of any kind returns the current pair.
    SyncResult syncIfNeeded(bool force, const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr);
    // The models installed on the local Ollama and LM Studio servers, in that order, matched against the
    // current document; 1.4 s at most per server, one after the other; a server that fails adds nothing.
    std::vector<ZuvaAIDiscoveredLocalModel>
    discoverLocalModels(std::string_view ollamaBaseURL, std::string_view lmStudioBaseURL,
                        const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr);

    // Seams for tests: the time source of the TTL check and of the stored times, and the default resource.
    void setClock(Clock clock);
    void setBundledCatalogPath(std::filesystem::path path);

private:
    Current loadCurrentLocked();
    std::optional<Current> readCache() const;
    static std::optional<ZuvaAIModelCatalogDocument> readBundledCatalog(const std::filesystem::path& resource);
    ZuvaClock::WallTime now() const;
    // Atomic whole-file write into the cache folder (created when missing); false on any failure.
    bool persistAtomic(std::string_view bytes, const std::filesystem::path& destination) const;
    bool persistMeta(const ZuvaAIModelSyncMeta& meta) const;

    const std::filesystem::path cacheFolder_;
    const std::optional<std::string> remoteURLOverride_;
    const ZuvaHTTPClient& client_;
    mutable std::mutex mutex_;
    std::optional<Current> inMemory_;
    Clock clock_;
    std::filesystem::path bundledCatalogPath_;
};

}  // namespace zuva
