/*
 * Bundles the catalog document, its sync record and the discovered local models into one value
 * that can be compared as a whole, member by member.
 */
#pragma once
// The catalog store's three values together.
#include <vector>

#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"
#include "kit/ai/catalog/ZuvaAIModelSyncMeta.h"

namespace zuva {

struct ZuvaAIModelCatalogSnapshot {
    ZuvaAIModelCatalogDocument document;
    ZuvaAIModelSyncMeta meta;
    std::vector<ZuvaAIDiscoveredLocalModel> discoveredLocalModels;

    bool operator==(const ZuvaAIModelCatalogSnapshot&) const = default;
};

}  // namespace zuva
