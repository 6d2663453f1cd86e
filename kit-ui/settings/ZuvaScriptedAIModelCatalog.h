#pragma once
// A model catalog whose state is set by code: the gallery draws the AI settings card from fixed catalogs with
// it, and the view tests script what the catalog shows. Refreshes are recorded, not run; their `finished` arrives
// queued on the GUI thread.
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaAIModelCatalog.h"

namespace zuva {

class ZuvaScriptedAIModelCatalog : public ZuvaAIModelCatalog {
    Q_OBJECT

public:
    struct Refresh {
        bool force = false;
        bool discoverLocal = false;
        bool operator==(const Refresh&) const = default;
    };

    explicit ZuvaScriptedAIModelCatalog(ZuvaAIModelCatalogDocument document = {},
                                        std::vector<ZuvaAIDiscoveredLocalModel> discovered = {},
                                        QObject* parent = nullptr);

    // Replace a value and announce it.
    void setDocument(ZuvaAIModelCatalogDocument document);
    void setDiscoveredLocalModels(std::vector<ZuvaAIDiscoveredLocalModel> discovered);
    void setSyncing(bool syncing);

    const ZuvaAIModelCatalogDocument& document() const override { return document_; }
    const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocalModels() const override { return discovered_; }
    bool isSyncing() const override { return syncing_; }
    void refresh(bool force, bool discoverLocal, QObject* context = nullptr,
                 std::function<void()> finished = {}) override;

    const std::vector<Refresh>& refreshes() const { return refreshes_; }

private:
    ZuvaAIModelCatalogDocument document_;
    std::vector<ZuvaAIDiscoveredLocalModel> discovered_;
    bool syncing_ = false;
    std::vector<Refresh> refreshes_;
};

}  // namespace zuva
