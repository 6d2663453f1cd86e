#pragma once
// What the AI settings card reads of the model catalog and asks of it. The studio uses
// ZuvaAIModelCatalogStoreAdapter over ZuvaAIModelCatalogStore::shared(); the gallery and the view tests script a
// catalog with ZuvaScriptedAIModelCatalog. GUI thread: every read and call; `changed()` arrives on it too. No call
// waits for the network or the disk.
#include <QObject>
#include <functional>
#include <vector>

#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

namespace zuva {

class ZuvaAIModelCatalog : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const ZuvaAIModelCatalogDocument& document() const = 0;
    virtual const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocalModels() const = 0;
    virtual bool isSyncing() const = 0;
    // `finished` runs once the refresh is over (or was dropped because one runs), only while `context` exists.
    virtual void refresh(bool force, bool discoverLocal, QObject* context = nullptr,
                         std::function<void()> finished = {}) = 0;

signals:
    // The catalog changed; read it anew. A burst of changes may come as one signal.
    void changed();
};

}  // namespace zuva
