#pragma once
// Builds the AI settings' merged model rows: the credits gateway's three managed models (a built-in table),
// the models of local model servers the catalog does not describe, then the catalog's models, sorted by
// priority and then by name. Linear in the inputs (one hash set, two hash maps); reads the host's memory once.
#include <filesystem>
#include <vector>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

namespace zuva::ZuvaUnifiedCatalogBuilder {

std::vector<ZuvaUnifiedModelRowItem> buildRows(const ZuvaAIModelCatalogDocument& document,
                                               const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocal,
                                               ZuvaLanguage language);

// The same with the host memory in GiB given (tests, and callers that read it themselves).
std::vector<ZuvaUnifiedModelRowItem> buildRows(const ZuvaAIModelCatalogDocument& document,
                                               const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocal,
                                               ZuvaLanguage language, double hostRamGiB);

}  // namespace zuva::ZuvaUnifiedCatalogBuilder
