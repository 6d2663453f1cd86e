/*
 * Keeps a document, a list of discovered models and a syncing flag, which its setters overwrite
 * before emitting changed(). refresh() alters none of them: it logs its arguments and posts the
 * callback, if given, to the event loop.
 */
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"

#include <QPointer>

namespace zuva {

ZuvaScriptedAIModelCatalog::ZuvaScriptedAIModelCatalog(ZuvaAIModelCatalogDocument document,
                                                       std::vector<ZuvaAIDiscoveredLocalModel> discovered,
                                                       QObject* parent)
    : ZuvaAIModelCatalog(parent), document_(std::move(document)), discovered_(std::move(discovered)) {}

void ZuvaScriptedAIModelCatalog::setDocument(ZuvaAIModelCatalogDocument document) {
    // Stored before the signal because a directly connected slot runs inside emit and would
    // otherwise read the old document.
    document_ = std::move(document);
    emit changed();
}

void ZuvaScriptedAIModelCatalog::setDiscoveredLocalModels(std::vector<ZuvaAIDiscoveredLocalModel> discovered) {
    discovered_ = std::move(discovered);
    emit changed();
}

void ZuvaScriptedAIModelCatalog::setSyncing(bool syncing) {
    syncing_ = syncing;
    emit changed();
}

void ZuvaScriptedAIModelCatalog::refresh(bool force, bool discoverLocal, QObject* context,
                                         std::function<void()> finished) {
    refreshes_.push_back({force, discoverLocal});
    if (!finished) return;
    QMetaObject::invokeMethod(
        this,
        [context = QPointer<QObject>(context), finished = std::move(finished)] {
            // The guard is null if no context was passed or it has since been destroyed; finished
            // is then dropped.
            if (context) finished();
        },
        Qt::QueuedConnection);
}

}  // namespace zuva
