/*
 * Forwards refreshes to the store and turns its change notices into changed(), by way of a
 * ZuvaObserverSignal that is connected in the constructor.
 */
#include "kit-ui/settings/ZuvaAIModelCatalogStoreAdapter.h"

#include <QPointer>
#include <functional>

namespace zuva {

ZuvaAIModelCatalogStoreAdapter::ZuvaAIModelCatalogStoreAdapter(ZuvaAIModelCatalogStore& store, QObject* parent)
    : ZuvaAIModelCatalog(parent), store_(store), storeChanged_([&store](std::function<void()> observer) {
          // The signal registers an observer without arguments, so the changed property is dropped
          // here and receivers cannot tell which one it was.
          return store.subscribe([observer = std::move(observer)](ZuvaAIModelCatalogStore::Property) { observer(); });
      }) {
    connect(&storeChanged_, &ZuvaObserverSignal::notified, this, &ZuvaAIModelCatalogStoreAdapter::changed);
}

void ZuvaAIModelCatalogStoreAdapter::refresh(bool force, bool discoverLocal, QObject* context,
                                             std::function<void()> finished) {
    if (!finished) {
        store_.refresh(force, discoverLocal);
        return;
    }
    // The store calls back on the GUI thread; the context is checked then.
    store_.refresh(force, discoverLocal, [context = QPointer<QObject>(context), finished = std::move(finished)] {
        // A null context counts as one that is gone: `finished` is not called.
        if (context) finished();
    });
}

}  // namespace zuva
