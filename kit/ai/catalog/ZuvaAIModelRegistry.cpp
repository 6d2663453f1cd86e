/*
 * Chooses the catalog in use and keeps it in memory: the cache files first, then the bundled
 * resource, then an empty document built here. Each chosen document is paired with a meta, read
 * from disk or rebuilt. Exceptions from reading, parsing and writing are turned into an empty
 * optional or false, so the next source can step in. Functions that use the memory copy or the
 * clock rely on the registry's mutex, which is not recursive. The sync takes its starting pair
 * from here and stores its results through the persist functions.
 */
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"

#include "kit/account/ZuvaServiceAddress.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaJSONWriter.h"

namespace zuva {
namespace {

constexpr std::int64_t kFallbackTTLSeconds = 21600;

// Fills in no ETag and no check time. The sync therefore finds such a pair not fresh and sends a
// request without If-None-Match, even when the document's time-to-live is long.
ZuvaAIModelSyncMeta rebuiltMeta(const ZuvaAIModelCatalogDocument& document, std::string sourceUrl,
                                ZuvaAICatalogOrigin origin) {
    ZuvaAIModelSyncMeta meta;
    meta.sourceUrl = std::move(sourceUrl);
    meta.catalogVersion = document.catalogVersion;
    meta.origin = origin;
    return meta;
}

}  // namespace

ZuvaAIModelRegistry::ZuvaAIModelRegistry(std::optional<std::filesystem::path> cacheFolder,
                                         std::optional<std::string> remoteURLOverride, const ZuvaHTTPClient& client)
    : cacheFolder_(cacheFolder ? std::move(*cacheFolder) : ZuvaFolders::velquorixData() / "AI"),
      remoteURLOverride_(std::move(remoteURLOverride)), client_(client), clock_([] { return ZuvaClock::now(); }),
      bundledCatalogPath_(ZuvaBundle::main().resource(std::string(bundledCatalogResource))) {}

ZuvaAIModelRegistry& ZuvaAIModelRegistry::shared() {
    // The static is initialised once even when threads race for it, and with no destructor at exit
    // a late caller still finds a live registry.
    static ZuvaAIModelRegistry* registry = new ZuvaAIModelRegistry();  // lives until the process ends
    return *registry;
}

void ZuvaAIModelRegistry::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void ZuvaAIModelRegistry::setBundledCatalogPath(std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    bundledCatalogPath_ = std::move(path);
}

ZuvaClock::WallTime ZuvaAIModelRegistry::now() const {
    // The clock is copied under the lock and called outside it, so a slow clock holds nobody up
    // and one that calls back into the registry does not deadlock.
    Clock clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock();
}

std::string ZuvaAIModelRegistry::resolvedCatalogURL(const std::optional<std::string>& override) {
    // Unlike the gateway address, the catalog address keeps its slashes: it names a file.
    return ZuvaServiceAddress::firstCandidate(override, catalogURLEnvironmentVariable, catalogURLDefaultsKey)
        .value_or(std::string(defaultCatalogURL));
}

ZuvaAIModelCatalogDocument ZuvaAIModelRegistry::fallbackDocument(ZuvaClock::WallTime now) {
    ZuvaAIModelCatalogDocument document;
    document.schemaVersion = 1;
    document.catalogVersion = "fallback";
    document.updatedAt = ZuvaClock::iso8601Seconds(now);
    document.ttlSeconds = kFallbackTTLSeconds;
    document.source = std::string(defaultCatalogURL);
    return document;
}

// Reads from the main bundle and not from `bundledCatalogPath_`, so `setBundledCatalogPath` does
// not affect it.
ZuvaAIModelCatalogDocument ZuvaAIModelRegistry::loadBundledFallback() {
    return loadBundledFallback(ZuvaBundle::main().resource(std::string(bundledCatalogResource)));
}

std::optional<ZuvaAIModelCatalogDocument>
ZuvaAIModelRegistry::readBundledCatalog(const std::filesystem::path& resource) {
    const auto bytes = ZuvaFileContents::read(resource, ZuvaFileContents::catalogLimit);
    if (!bytes) return std::nullopt;
    try {
        return ZuvaAIModelCatalogDocument::parse(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;  // a damaged resource counts as a missing one
    }
}

ZuvaAIModelCatalogDocument ZuvaAIModelRegistry::loadBundledFallback(const std::filesystem::path& resource) {
    if (auto document = readBundledCatalog(resource)) return std::move(*document);
    return fallbackDocument(ZuvaClock::now());
}

ZuvaAIModelRegistry::Current ZuvaAIModelRegistry::loadCurrent() {
    std::lock_guard lock(mutex_);
    // The pair is returned by value, so the caller can go on using it after the lock is released
    // while a sync replaces the memory copy.
    return loadCurrentLocked();
}

std::optional<ZuvaAIModelRegistry::Current> ZuvaAIModelRegistry::readCache() const {
    // The meta is optional: if it is missing or damaged, the catalog beside it is still used.
    // Without a usable catalog the meta is dropped.
    std::optional<ZuvaAIModelSyncMeta> meta;
    if (const auto bytes =
            ZuvaFileContents::read(metaFilePath(), ZuvaFileContents::catalogLimit, ZuvaFileContents::Links::refuse)) {
        try {
            meta = ZuvaAIModelSyncMeta::decode(ZuvaJSONDecoding::parse(*bytes));
        } catch (const std::exception&) {}
    }
    const auto bytes =
        ZuvaFileContents::read(modelsFilePath(), ZuvaFileContents::catalogLimit, ZuvaFileContents::Links::refuse);
    if (!bytes) return std::nullopt;
    try {
        auto document = ZuvaAIModelCatalogDocument::parse(*bytes);
        // A catalog without models counts as no cache, so the default catalog gets its turn. The
        // sync refuses an empty download by the same rule.
        if (document.models.empty()) return std::nullopt;
        if (!meta)
            meta = rebuiltMeta(document, resolvedCatalogURL(remoteURLOverride_), ZuvaAICatalogOrigin::localCache);
        // The document is moved only now, because the rebuilt meta above still needs its version.
        return Current{std::move(document), std::move(*meta)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The caller must hold `mutex_`. Whatever is chosen stays in `inMemory_`, even the empty fallback,
// until a sync replaces it.
ZuvaAIModelRegistry::Current ZuvaAIModelRegistry::loadCurrentLocked() {
    if (inMemory_) return *inMemory_;
    if (auto cached = readCache()) {
        inMemory_ = std::move(cached);
        return *inMemory_;
    }
    // Calls `clock_` directly, since `now()` would lock the mutex already held here. The argument
    // of `value_or` is evaluated in any case, so the clock is called even when the resource reads
    // well.
    auto document = readBundledCatalog(bundledCatalogPath_).value_or(fallbackDocument(clock_()));
    auto meta = rebuiltMeta(document, resolvedCatalogURL(remoteURLOverride_), ZuvaAICatalogOrigin::bundled);
    inMemory_ = Current{std::move(document), std::move(meta)};
    return *inMemory_;
}

bool ZuvaAIModelRegistry::persistAtomic(std::string_view bytes, const std::filesystem::path& destination) const {
    // The result matters to the sync, which writes a new meta only after the catalog's own write
    // has returned true.
    try {
        // Creates the cache folder when missing; the temporary file never outlives a failed write.
        ZuvaAtomicFile::write(destination, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ZuvaAIModelRegistry::persistMeta(const ZuvaAIModelSyncMeta& meta) const {
    return persistAtomic(ZuvaJSONWriter::pretty(meta.encoded()), metaFilePath());
}

}  // namespace zuva
