#pragma once
// ZuvaAIModelCatalogStore seen from Qt: the store's published changes become one queued changed() on the GUI
// thread (a burst of them may come as one), and a refresh reports its end to a context object. The store does its
// loading, syncing and discovery on a worker of its own, so no call here waits. GUI thread only.
#include "kit-ui/qt/ZuvaObserverSignal.h"
#include "kit-ui/settings/ZuvaAIModelCatalog.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"

namespace zuva {

class ZuvaAIModelCatalogStoreAdapter : public ZuvaAIModelCatalog {
    Q_OBJECT

public:
    explicit ZuvaAIModelCatalogStoreAdapter(ZuvaAIModelCatalogStore& store = ZuvaAIModelCatalogStore::shared(),
                                            QObject* parent = nullptr);

    const ZuvaAIModelCatalogDocument& document() const override { return store_.document(); }
    const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocalModels() const override {
        return store_.discoveredLocalModels();
    }
    bool isSyncing() const override { return store_.isSyncing(); }
    void refresh(bool force, bool discoverLocal, QObject* context = nullptr,
                 std::function<void()> finished = {}) override;

private:
    ZuvaAIModelCatalogStore& store_;
    ZuvaObserverSignal storeChanged_;
};

}  // namespace zuva
