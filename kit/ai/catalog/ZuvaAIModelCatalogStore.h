#pragma once
// The main-thread face of the model catalog for the AI settings: the catalog document, its sync meta, the
// models found on the local model servers and a busy flag, with one operation, `refresh`, that runs the
// registry's load, sync and discovery on a worker thread and publishes each result on the main thread through
// ZuvaMainQueue.
//
// Bound to the main thread: every call and every read happens there, and observers are called there. Each
// assignment to a published value notifies, even when the value is unchanged: first the object-wide
// observers (before the change, told which value is about to change), then, after the assignment, the
// observers of that value with its new value. Subscriptions end when their handle goes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/ai/catalog/ZuvaAIModelSyncMeta.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaObserverList.h"

namespace zuva {

class ZuvaAIModelCatalogStore {
public:
    enum class Property { document, meta, discoveredLocalModels, isSyncing };

    static constexpr std::string_view defaultOllamaBaseURL = "http://127.0.0.1:11434";
    static constexpr std::string_view defaultLMStudioBaseURL = "http://127.0.0.1:1234/v1";

    // Starts with the default catalog (decoded here, synchronously) and a meta of origin bundled; calls no
    // registry operation. The registry must outlive the store. The local server addresses are for tests.
    explicit ZuvaAIModelCatalogStore(ZuvaAIModelRegistry& registry,
                                     std::string ollamaBaseURL = std::string(defaultOllamaBaseURL),
                                     std::string lmStudioBaseURL = std::string(defaultLMStudioBaseURL));
    // Cancels a running refresh and waits for its worker; results not yet published are dropped, and its
    // `onDone` is not called.
    ~ZuvaAIModelCatalogStore();
    ZuvaAIModelCatalogStore(const ZuvaAIModelCatalogStore&) = delete;
    ZuvaAIModelCatalogStore& operator=(const ZuvaAIModelCatalogStore&) = delete;
    // Made on first use with the shared registry; never destroyed.
    static ZuvaAIModelCatalogStore& shared();
    // What the destructor does, for a store that lives on: cancels a running refresh and waits for its worker;
    // results not yet published are dropped, and a later refresh only calls its `onDone`.
    void stop();
    // Stops the shared store if it was made; the program calls it before it ends.
    static void stopShared();

    const ZuvaAIModelCatalogDocument& document() const { return document_; }
    const ZuvaAIModelSyncMeta& meta() const { return meta_; }
    const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocalModels() const { return discoveredLocalModels_; }
    bool isSyncing() const { return isSyncing_; }

    [[nodiscard]] ZuvaSubscription subscribe(std::function<void(Property)> willChange);
    [[nodiscard]] ZuvaSubscription subscribeDocument(std::function<void(const ZuvaAIModelCatalogDocument&)> observer);
    [[nodiscard]] ZuvaSubscription subscribeMeta(std::function<void(const ZuvaAIModelSyncMeta&)> observer);
    [[nodiscard]] ZuvaSubscription
    subscribeDiscoveredLocalModels(std::function<void(const std::vector<ZuvaAIDiscoveredLocalModel>&)> observer);
    [[nodiscard]] ZuvaSubscription subscribeIsSyncing(std::function<void(bool)> observer);

    // Returns at once. While a refresh runs, or once stopped, the call is dropped (not queued) and `onDone` runs
    // at once.
    // Otherwise: isSyncing true; then, in this order, the cached pair (document, meta), the sync result
    // (document, meta), the discovered models when `discoverLocal`, isSyncing false, and `onDone`.
    void refresh(bool force, bool discoverLocal, std::function<void()> onDone = {});

private:
    template <typename T>
    void publish(Property property, T& field, T value, const ZuvaObserverList<const T&>& observers);
    // Runs `task` on the main thread unless the store is gone by then.
    static void post(const std::weak_ptr<bool>& alive, std::function<void()> task);
    // The worker's part of a refresh: the registry calls, each result posted to the main thread.
    void run(const std::weak_ptr<bool>& alive, bool force, bool discoverLocal, std::function<void()> onDone);

    std::vector<ZuvaAIDiscoveredLocalModel> discoveredLocalModels_;
    bool isSyncing_ = false;
    ZuvaAIModelRegistry& registry_;
    ZuvaAIModelCatalogDocument document_;
    ZuvaAIModelSyncMeta meta_;

    const std::string ollamaBaseURL_;
    const std::string lmStudioBaseURL_;
    ZuvaObserverList<Property> willChange_;
    ZuvaObserverList<const ZuvaAIModelCatalogDocument&> documentObservers_;
    ZuvaObserverList<const ZuvaAIModelSyncMeta&> metaObservers_;
    ZuvaObserverList<const std::vector<ZuvaAIDiscoveredLocalModel>&> discoveredObservers_;
    ZuvaObserverList<const bool&> isSyncingObservers_;
    std::shared_ptr<ZuvaCancellationToken> cancellation_ = ZuvaCancellationToken::make();
    // Posted results hold this weakly: a store destroyed before they run is left alone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::thread worker_;
};

}  // namespace zuva
