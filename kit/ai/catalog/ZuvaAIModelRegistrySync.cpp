// The registry's sync with the catalog service.
#include <algorithm>
#include <chrono>

#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {
namespace {

constexpr double kRequestTimeoutSeconds = 8;
// However short the catalog's own time-to-live, the service is not asked again sooner than this.
constexpr std::int64_t kMinimumCheckIntervalSeconds = 300;
constexpr const char* kUserAgent = "ZuvaKit-AICatalog/1.0";

// Only the form the registry writes ("2025-01-31T12:34:56Z") counts as a time; anything else is unparsable
// and so leads to a request.
std::optional<ZuvaClock::WallTime> storedTime(const std::string& text) {
    const auto parsed = ZuvaClock::parseISO8601(text);
    if (!parsed || ZuvaClock::iso8601Seconds(*parsed) != text) return std::nullopt;
    return parsed;
}

bool isFresh(const ZuvaAIModelRegistry::Current& current, ZuvaClock::WallTime now) {
    if (!current.meta.lastCheckedAt) return false;
    const auto checked = storedTime(*current.meta.lastCheckedAt);
    if (!checked) return false;
    // A check in the future gives a negative age and so counts as fresh.
    const double elapsed = std::chrono::duration<double>(now - *checked).count();
    const auto threshold = std::max(current.document.ttlSeconds, kMinimumCheckIntervalSeconds);
    return elapsed < static_cast<double>(threshold);
}

}  // namespace

ZuvaAIModelRegistry::SyncResult
ZuvaAIModelRegistry::syncIfNeeded(bool force, const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    const Current current = loadCurrent();
    const std::string address = resolvedCatalogURL(remoteURLOverride_);
    const SyncResult unchanged{current.document, current.meta, false};
    if (!force && isFresh(current, now())) return unchanged;
    if (!ZuvaURL::parse(address)) return unchanged;

    ZuvaHTTPRequest request("GET", address, kRequestTimeoutSeconds);
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", kUserAgent);
    if (!force && current.meta.etag && !current.meta.etag->empty())
        request.setHeader("If-None-Match", *current.meta.etag);
    request.cancellation = cancellation;
    const std::string nowText = ZuvaClock::iso8601Seconds(now());

    ZuvaHTTPResponse response;
    try {
        response = client_.send(request);
    } catch (const std::exception&) {
        return unchanged;  // no reply: nothing written, lastCheckedAt stays, the next call tries again
    }

    if (response.status == 304) {
        ZuvaAIModelSyncMeta meta = current.meta;
        meta.lastCheckedAt = nowText;
        meta.sourceUrl = address;
        std::lock_guard lock(mutex_);
        persistMeta(meta);
        if (inMemory_) inMemory_->meta = meta;
        return {current.document, meta, false};
    }
    if (!response.isSuccess()) return unchanged;

    ZuvaAIModelCatalogDocument document;
    try {
        document = ZuvaAIModelCatalogDocument::parse(response.body);
    } catch (const std::exception&) {
        return unchanged;
    }
    if (document.models.empty()) return unchanged;

    ZuvaAIModelSyncMeta meta;
    meta.etag = response.header("ETag");
    if (!meta.etag) meta.etag = current.meta.etag;
    meta.lastSyncedAt = nowText;
    meta.lastCheckedAt = nowText;
    meta.sourceUrl = address;
    meta.catalogVersion = document.catalogVersion;
    meta.origin = ZuvaAICatalogOrigin::remote;

    std::lock_guard lock(mutex_);
    // The meta goes to disk only beside the catalog it describes: a new ETag over a stale "models.json" would
    // earn 304 answers and keep the stale copy for good.
    if (persistAtomic(response.body, modelsFilePath())) persistMeta(meta);
    inMemory_ = Current{document, meta};
    return {std::move(document), std::move(meta), true};
}

}  // namespace zuva
