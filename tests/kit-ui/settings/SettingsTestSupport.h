/*
 * Builds the inputs shared by the settings tests: catalog models, discovered local models,
 * provider specs and finished model rows. The helpers set the fields the tests read, and a test
 * then changes single fields on the returned value. Model and row ids follow a "provider/model"
 * pattern, but catalogModel takes its provider as an argument while row cuts it out of the id.
 */
#pragma once
// Small catalog records and model rows for the AI settings tests, built as values.
#include <string>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/catalog/ZuvaAIDiscoveredLocalModel.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

namespace zuva::test {

// An empty optional stays empty and is not turned into 0.0, so tests can tell an absent price from
// a zero one.
inline ZuvaAIModelPricing prices(std::optional<double> input, std::optional<double> output) {
    ZuvaAIModelPricing pricing;
    pricing.currency = "USD";
    pricing.inputPer1M = input;
    pricing.outputPer1M = output;
    return pricing;
}

inline ZuvaAIModelSpec catalogModel(const std::string& id, const std::string& providerId = "openai",
                                    const std::string& deployment = "cloud", std::int64_t sortOrder = 0) {
    ZuvaAIModelSpec model;
    model.id = id;
    model.providerId = providerId;
    // The API model id is what follows the first slash: "openai/one" gives "one", and "first"
    // without a slash stays "first". The provider part of the id is not compared with providerId.
    const auto slash = id.find('/');
    model.apiModelId = slash == std::string::npos ? id : id.substr(slash + 1);
    model.displayName = id + " name";
    model.family = "family";
    model.vendor = "Vendor";
    model.deployment = deployment;
    model.contextWindow = 1000;
    model.capabilities.toolCalling = true;
    model.sortOrder = sortOrder;
    model.summary = {"özet", "summary"};
    model.tags = {"tag"};
    return model;
}

inline ZuvaAIDiscoveredLocalModel discovered(const std::string& providerId, const std::string& apiModelId,
                                             std::optional<ZuvaAIModelSpec> match = std::nullopt) {
    // The values are matched to the struct's members by position, so reordering those members
    // would change what this builds.
    return {providerId + "/" + apiModelId, providerId, apiModelId, apiModelId + " local", 4096, std::move(match)};
}

inline ZuvaAIProviderSpec providerSpec(const std::string& id, const std::string& base, const std::string& path,
                                       const std::string& format = "openai-compatible") {
    ZuvaAIProviderSpec provider;
    provider.id = id;
    provider.apiFormat = format;
    provider.defaultBaseUrl = base;
    provider.chatPath = path;
    return provider;
}

inline ZuvaUnifiedModelRowItem row(const std::string& id, const std::string& apiModelId, bool isLocal = false,
                                   bool installed = false) {
    ZuvaUnifiedModelRowItem item;
    item.id = id;
    item.apiModelId = apiModelId;
    item.displayName = id + " name";
    const auto slash = id.find('/');
    // An id without a slash gives an empty provider, not the whole id.
    item.providerId = slash == std::string::npos ? "" : id.substr(0, slash);
    item.isLocal = isLocal;
    item.isInstalledLocally = installed;
    return item;
}

}  // namespace zuva::test
