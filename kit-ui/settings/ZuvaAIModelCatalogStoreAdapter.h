#pragma once
// ZuvaAIModelCatalogStore seen from Qt: the store's published changes become one queued changed() on the GUI
// thread (a burst of them may come as one), and a refresh reports its end to a context object. The store does its
// loading, syncing and discovery on a worker of its own, so no call here waits. GUI thread only.
#include <QObject>
#include <functional>
#include <vector>

#include "kit-ui/qt/ZuvaObserverSignal.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"

namespace zuva {

class ZuvaAIModelCatalogStoreAdapter : public QObject {
    Q_OBJECT

public:
    explicit ZuvaAIModelCatalogStoreAdapter(ZuvaAIModelCatalogStore& store, QObject* parent = nullptr);

    const ZuvaAIModelCatalogDocument& document() const { return store_.document(); }
    const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocalModels() const {
        return store_.discoveredLocalModels();
    }
    bool isSyncing() const { return store_.isSyncing(); }

    // `finished` runs once the refresh is over (or was dropped because one runs), only while `context` exists.
    void refresh(bool force, bool discoverLocal, QObject* context = nullptr, std::function<void()> finished = {});

signals:
    void changed();

private:
    ZuvaAIModelCatalogStore& store_;
    ZuvaObserverSignal storeChanged_;
};

}  // namespace zuva
