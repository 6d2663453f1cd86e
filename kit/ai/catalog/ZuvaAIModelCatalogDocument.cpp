/*
 * Looks up and filters the catalog's providers and models, and converts the whole document from
 * and to JSON. Lookups scan in file order and return pointers into the document, while the filter
 * returns copies. Local model discovery calls model() with the server-prefixed name first and the
 * plain name second.
 */
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

#include <algorithm>

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return ZuvaUnicode::caseFolded(a) == ZuvaUnicode::caseFolded(b);
}

// An absent or empty filter lets every value through.
bool filterPasses(const std::optional<std::string>& filter, const std::string& value) {
    return !filter || filter->empty() || equalsIgnoringCase(value, *filter);
}

}  // namespace

// An id that occurs twice gives the earlier provider. The pointer is valid only while the document
// lives and its provider list is unchanged.
const ZuvaAIProviderSpec* ZuvaAIModelCatalogDocument::provider(std::string_view id) const {
    const std::string wanted = ZuvaUnicode::caseFolded(id);
    for (const auto& candidate : providers)
        if (ZuvaUnicode::caseFolded(candidate.id) == wanted) return &candidate;
    return nullptr;
}

const ZuvaAIModelSpec* ZuvaAIModelCatalogDocument::model(std::string_view idOrAlias) const {
    const std::string key = ZuvaUnicode::lowercased(ZuvaUnicode::trimmedView(idOrAlias));
    // Without this, a blank input would match a model that has an empty alias or apiModelId.
    if (key.empty()) return nullptr;
    const auto matches = [&](const std::string& value) { return ZuvaUnicode::lowercased(value) == key; };
    // All names of one model are tried before the next model, so an earlier alias beats a later
    // id: if the first model has the alias "fast" and the second the id "fast", the key "fast"
    // gives the first.
    for (const auto& candidate : models) {
        if (matches(candidate.id) || matches(candidate.apiModelId) ||
            std::any_of(candidate.aliases.begin(), candidate.aliases.end(), matches))
            return &candidate;
    }
    return nullptr;
}

std::vector<ZuvaAIModelSpec> ZuvaAIModelCatalogDocument::modelsMatching(
    const std::optional<std::string>& providerId, const std::optional<std::string>& deployment,
    const std::optional<std::string>& recommendedFor, bool requiringToolCalling, bool requiringVision) const {
    std::vector<ZuvaAIModelSpec> result;
    for (const auto& candidate : models) {
        if (!filterPasses(providerId, candidate.providerId)) continue;
        if (!filterPasses(deployment, candidate.deployment)) continue;
        // A model may carry several recommendations and one equal entry is enough; "Coding" does
        // not find "coding".
        if (recommendedFor && !recommendedFor->empty() &&
            std::find(candidate.recommendedFor.begin(), candidate.recommendedFor.end(), *recommendedFor) ==
                candidate.recommendedFor.end())
            continue;
        if (requiringToolCalling && !candidate.capabilities.toolCalling) continue;
        if (requiringVision && !candidate.capabilities.vision) continue;
        result.push_back(candidate);
    }
    return result;
}

// Fields are read in this order, so the first bad one decides the error. A throw leaves no
// half-filled document behind, since the result is returned only at the end.
ZuvaAIModelCatalogDocument ZuvaAIModelCatalogDocument::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    ZuvaAIModelCatalogDocument document;
    document.schemaVersion = required(value, "schemaVersion", integer);
    document.catalogVersion = required(value, "catalogVersion", text);
    document.updatedAt = required(value, "updatedAt", text);
    document.ttlSeconds = required(value, "ttlSeconds", integer);
    document.source = required(value, "source", text);
    // The lambda binds the element decoder, so that required can call the list reader with the
    // JSON value alone.
    document.providers =
        required(value, "providers", [](const JSON& items) { return list(items, ZuvaAIProviderSpec::decode); });
    document.models = required(value, "models", [](const JSON& items) { return list(items, ZuvaAIModelSpec::decode); });
    return document;
}

ZuvaAIModelCatalogDocument ZuvaAIModelCatalogDocument::parse(std::string_view bytes) {
    return decode(ZuvaJSONDecoding::parse(bytes));
}

nlohmann::json ZuvaAIModelCatalogDocument::encoded() const {
    // Both lists start as arrays because a default JSON value is null; an empty catalog must write
    // [] for decode to accept it again.
    nlohmann::json providerList = nlohmann::json::array();
    for (const auto& item : providers) providerList.push_back(item.encoded());
    nlohmann::json modelList = nlohmann::json::array();
    for (const auto& item : models) modelList.push_back(item.encoded());
    return {
        {"schemaVersion", schemaVersion},
        {"catalogVersion", catalogVersion},
        {"updatedAt", updatedAt},
        {"ttlSeconds", ttlSeconds},
        {"source", source},
        {"providers", std::move(providerList)},
        {"models", std::move(modelList)},
    };
}

}  // namespace zuva
