/*
 * Holds the catalog state that observers on the main thread follow, and refreshes it in the
 * background. refresh marks the store busy and starts one worker thread; run makes the slow
 * registry calls there and posts each result back, where publish stores it and tells the
 * observers. The state fields are written only on the main thread, so they need no lock. stop ends
 * this for good.
 */
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"

#include "kit/platform/ZuvaMainQueue.h"

namespace zuva {

// Until the first refresh delivers something, the store shows the bundled catalog, and the sync
// record says so.
ZuvaAIModelCatalogStore::ZuvaAIModelCatalogStore(ZuvaAIModelRegistry& registry, std::string ollamaBaseURL,
                                                 std::string lmStudioBaseURL)
    : registry_(registry), document_(ZuvaAIModelRegistry::loadBundledFallback(registry.bundledCatalogPath())),
      ollamaBaseURL_(std::move(ollamaBaseURL)), lmStudioBaseURL_(std::move(lmStudioBaseURL)) {
    meta_.sourceUrl = std::string(ZuvaAIModelRegistry::defaultCatalogURL);
    meta_.origin = ZuvaAICatalogOrigin::bundled;
}

// Destroying a std::thread that is still joinable ends the program, so the worker has to be joined
// first.
ZuvaAIModelCatalogStore::~ZuvaAIModelCatalogStore() {
    stop();
}

// The flag goes first, so tasks already queued or still to be posted do nothing. Cancelling then
// lets the worker finish early, and the join makes sure it no longer uses the members. A second
// call finds nothing to join.
void ZuvaAIModelCatalogStore::stop() {
    alive_.reset();
    cancellation_->cancel();
    if (worker_.joinable()) worker_.join();
}

namespace {

ZuvaAIModelCatalogStore* sharedStore = nullptr;

}  // namespace

// The creation takes no lock, so calls must come from one thread. The store is never deleted;
// after stopShared the reference stays valid, but refresh then only calls onDone.
ZuvaAIModelCatalogStore& ZuvaAIModelCatalogStore::shared() {
    if (!sharedStore) sharedStore = new ZuvaAIModelCatalogStore(ZuvaAIModelRegistry::shared());
    return *sharedStore;
}

void ZuvaAIModelCatalogStore::stopShared() {
    if (sharedStore) sharedStore->stop();
}

ZuvaSubscription ZuvaAIModelCatalogStore::subscribe(std::function<void(Property)> willChange) {
    return willChange_.subscribe(std::move(willChange));
}

ZuvaSubscription
ZuvaAIModelCatalogStore::subscribeDocument(std::function<void(const ZuvaAIModelCatalogDocument&)> observer) {
    return documentObservers_.subscribe(std::move(observer));
}

ZuvaSubscription ZuvaAIModelCatalogStore::subscribeMeta(std::function<void(const ZuvaAIModelSyncMeta&)> observer) {
    return metaObservers_.subscribe(std::move(observer));
}

ZuvaSubscription ZuvaAIModelCatalogStore::subscribeDiscoveredLocalModels(
    std::function<void(const std::vector<ZuvaAIDiscoveredLocalModel>&)> observer) {
    return discoveredObservers_.subscribe(std::move(observer));
}

ZuvaSubscription ZuvaAIModelCatalogStore::subscribeIsSyncing(std::function<void(bool)> observer) {
    return isSyncingObservers_.subscribe([observer = std::move(observer)](const bool& value) { observer(value); });
}

// The order is the contract: willChange observers can still read the old value from the store,
// while the field's own observers receive the new one.
template <typename T>
void ZuvaAIModelCatalogStore::publish(Property property, T& field, T value,
                                      const ZuvaObserverList<const T&>& observers) {
    willChange_.notify(property);
    field = std::move(value);
    observers.notify(field);
}

void ZuvaAIModelCatalogStore::post(const std::weak_ptr<bool>& alive, std::function<void()> task) {
    ZuvaMainQueue::post([alive, task = std::move(task)] {
        // The store is destroyed on the main thread too, so it cannot go while the task runs.
        if (alive.lock()) task();
    });
}

// A call during a running refresh, or after stop, starts nothing and runs onDone at once; its
// force and discoverLocal are not kept for later. The old worker must be joined before worker_ is
// assigned, because assigning over a joinable thread ends the program.
void ZuvaAIModelCatalogStore::refresh(bool force, bool discoverLocal, std::function<void()> onDone) {
    if (isSyncing_ || !alive_) {
        if (onDone) onDone();
        return;
    }
    publish(Property::isSyncing, isSyncing_, true, isSyncingObservers_);
    // The previous refresh has published its end, so its worker is finishing or done.
    if (worker_.joinable()) worker_.join();
    // The worker gets its own handle on the liveness flag: the destructor resets the flag while it may run.
    worker_ =
        std::thread([this, alive = std::weak_ptr<bool>(alive_), force, discoverLocal,
                     onDone = std::move(onDone)]() mutable { run(alive, force, discoverLocal, std::move(onDone)); });
}

// Runs on the worker thread, so it changes state only through posted tasks. Document and sync
// record travel in one task, yet document observers run while meta_ still holds its previous
// value.
void ZuvaAIModelCatalogStore::run(const std::weak_ptr<bool>& alive, bool force, bool discoverLocal,
                                  std::function<void()> onDone) {
    auto current = registry_.loadCurrent();
    post(alive, [this, current = std::move(current)]() mutable {
        publish(Property::document, document_, std::move(current.document), documentObservers_);
        publish(Property::meta, meta_, std::move(current.meta), metaObservers_);
    });
    // Cancellation is checked before each slow step; what was already loaded is still posted.
    if (!cancellation_->isCancelled()) {
        auto synced = registry_.syncIfNeeded(force, cancellation_);
        post(alive, [this, synced = std::move(synced)]() mutable {
            publish(Property::document, document_, std::move(synced.document), documentObservers_);
            publish(Property::meta, meta_, std::move(synced.meta), metaObservers_);
        });
    }
    if (discoverLocal && !cancellation_->isCancelled()) {
        auto found = registry_.discoverLocalModels(ollamaBaseURL_, lmStudioBaseURL_, cancellation_);
        post(alive, [this, found = std::move(found)]() mutable {
            publish(Property::discoveredLocalModels, discoveredLocalModels_, std::move(found), discoveredObservers_);
        });
    }
    // Posted even after a cancellation, so that the busy flag is cleared; once stop has dropped
    // the liveness flag, neither this nor onDone runs. The flag falls before onDone, which may
    // therefore start the next refresh.
    post(alive, [this, onDone = std::move(onDone)] {
        publish(Property::isSyncing, isSyncing_, false, isSyncingObservers_);
        if (onDone) onDone();
    });
}

}  // namespace zuva
