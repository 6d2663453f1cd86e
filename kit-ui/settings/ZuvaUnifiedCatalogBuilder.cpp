/*
 * Merges three sources into one row list in a fixed order of passes: the built-in table,
 * discovered local models without a catalog match, then the catalog. The passes share a set of
 * folded keys, so a model added by an earlier pass is skipped by a later one. Discovered models
 * are also indexed by catalog id and by local name, which lets the catalog pass mark its rows as
 * installed. Each row builder assigns a sort priority, and sortRows() orders the result at the
 * end.
 */
#include "kit-ui/settings/ZuvaUnifiedCatalogBuilder.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kit/ai/catalog/ZuvaHostMemory.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaUnifiedCatalogBuilder {
namespace {

// Goes in front of the API id in a managed row's id, and of the second spelling under which
// buildRows() recognises the same model in the catalog.
constexpr std::string_view managedPrefix = "velquorix/";
// These four are the starts of priority bands, lower shown first; an offset is added to each.
// Managed rows use their table order (0 to 2) directly and so precede a band's start.
constexpr std::int64_t unmatchedLocalPriority = 10;
constexpr std::int64_t installedPriority = 20;
constexpr std::int64_t cloudPriority = 100;
constexpr std::int64_t notInstalledLocalPriority = 200;

struct ManagedModel {
    std::string_view apiId;
    std::string_view nameEN;
    std::string_view nameTR;
    bool isAuto;
    std::int64_t ctx;
    bool vision;
    bool reasoning;
    std::string_view summaryEN;
    std::string_view summaryTR;
    // Six fixed slots; an unused one holds an empty string, which managedRow() leaves out of the
    // row.
    std::array<std::string_view, 6> tags;
    std::int64_t order;
};

constexpr std::array<ManagedModel, 3> managedModels{{
    {"velquorix-compass",
     "Velquorix Compass (Budget-Aware Dispatcher)",
     "Velquorix Compass (Bütçe Duyarlı Dağıtıcı)",
     true,
     200000,
     true,
     true,
     "Automatically routes each prompt to the best price/quality model on your shared Velquorix Credits.",
     "Her istemi görev zorluğuna göre en verimli fiyat/kalite modeline otomatik yönlendirir.",
     {"velquorix", "compass", "dispatcher", "budget", "credits", "recommended"},
     0},
    {"velquorix-steward-max",
     "Velquorix Steward Max",
     "Velquorix Steward Max",
     false,
     200000,
     true,
     true,
     "High-capability managed model for complex reasoning, coding, and multi-step agent tasks.",
     "Karmaşık akıl yürütme, kodlama ve çok adımlı ajan görevleri için üst seviye yönetilen model.",
     {"velquorix", "steward", "max", "coding", "vision", "tools"},
     1},
    {"velquorix-folio-lite",
     "Velquorix Folio Lite",
     "Velquorix Folio Lite",
     false,
     128000,
     true,
     false,
     "Ultra-fast, low-cost managed model tuned for summaries, translations, email drafts, and documents.",
     "Özetleme, çeviri, e-posta taslakları ve belge iş akışları için çok hızlı ve ekonomik yönetilen model.",
     {"velquorix", "lite", "folio", "summary", "cheap", ""},
     2},
}};

std::string lower(std::string_view text) {
    // The same folding as the list's search, so ids that differ in case or in Unicode composition
    // give equal keys.
    return foldedText(text);
}

// Both parts are folded before joining: provider "Ollama" with model "Llama3:8B" gives
// "ollama:llama3:8b".
std::string localKey(std::string_view providerId, std::string_view apiModelId) {
    return lower(providerId) + ":" + lower(apiModelId);
}

// A catalog sort order near the integer limit must not wrap a row to the front.
std::int64_t saturatingSum(std::int64_t base, std::int64_t offset) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(base, offset, &sum)) {
        // Overflow needs both operands of the same sign, so the sign of offset tells which limit
        // was crossed: 100 plus the largest integer gives the largest integer, keeping the row
        // last.
        return offset > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

ZuvaUnifiedModelRowItem managedRow(const ManagedModel& entry, const ZuvaAIModelCatalogDocument& document,
                                   ZuvaLanguage language) {
    // Null if the lookup finds no entry. Context window and capabilities then come from the
    // built-in table, tool support counts as true and the row has no price; names, summary and
    // order come from the table either way.
    const ZuvaAIModelSpec* spec = document.model(entry.apiId);
    ZuvaUnifiedModelRowItem row;
    row.id = std::string(managedPrefix) + std::string(entry.apiId);
    row.apiModelId = entry.apiId;
    row.displayName = zuvaText(entry.nameEN, entry.nameTR, {}, language);
    row.providerId = "velquorix";
    row.vendor = "Velquorix";
    row.isVelquorixManaged = true;
    row.isManagedAutoRouter = entry.isAuto;
    row.contextWindow = spec ? spec->contextWindow : entry.ctx;
    // The router's price depends on the model it routes to, so it never shows one.
    if (spec && !entry.isAuto) row.pricing = spec->pricing;
    row.ramFit = ZuvaAIRamFit::cloud;
    row.supportsVision = spec ? spec->capabilities.vision : entry.vision;
    row.supportsReasoning = spec ? spec->capabilities.reasoning : entry.reasoning;
    row.supportsTools = spec ? spec->capabilities.toolCalling : true;
    row.summaryText = zuvaText(entry.summaryEN, entry.summaryTR, {}, language);
    for (auto tag : entry.tags) {
        if (!tag.empty()) row.tags.emplace_back(tag);
    }
    row.sortPriority = entry.order;
    return row;
}

ZuvaUnifiedModelRowItem unmatchedLocalRow(const ZuvaAIDiscoveredLocalModel& model, std::int64_t position,
                                          ZuvaLanguage language) {
    const bool isOllama = model.providerId == "ollama";
    ZuvaUnifiedModelRowItem row;
    row.id = model.id;
    row.apiModelId = model.apiModelId;
    row.displayName = model.displayName;
    row.providerId = model.providerId;
    row.vendor = isOllama ? "Ollama" : "LM Studio";
    row.isLocal = true;
    row.isInstalledLocally = true;
    row.localSizeBytes = model.sizeBytes;
    // Set without a calculation, as no memory requirements are known for a model the catalog does
    // not describe. The context window stays 0 and the price unset for the same reason.
    row.ramFit = ZuvaAIRamFit::comfortable;
    row.supportsTools = true;
    row.summaryText =
        zuvaText("Installed locally on this computer (" + model.providerId + "). 100% offline.",
                 "Bu bilgisayarda yerel olarak kurulu (" + model.providerId + "). %100 çevrimdışı.", {}, language);
    row.tags = {"local", "installed", model.providerId};
    // The position counts the whole discovered list, including matched models that get no row
    // here: an unmatched model in second place gets 10 + 1 = 11.
    row.sortPriority = saturatingSum(unmatchedLocalPriority, position);
    if (isOllama) row.ollamaTag = model.apiModelId;
    return row;
}

// Null for installed means that no local server reported the model; otherwise it supplies the size
// on disk and moves the row to the installed band.
ZuvaUnifiedModelRowItem catalogRow(const ZuvaAIModelSpec& model, const ZuvaAIDiscoveredLocalModel* installed,
                                   ZuvaLanguage language, double hostRamGiB) {
    ZuvaUnifiedModelRowItem row;
    row.id = model.id;
    row.apiModelId = model.apiModelId;
    row.displayName = model.displayName;
    row.providerId = model.providerId;
    row.vendor = model.vendor;
    row.isVelquorixManaged = lower(model.providerId) == "velquorix";
    row.isLocal = model.isLocal();
    row.isInstalledLocally = installed != nullptr;
    row.contextWindow = model.contextWindow;
    row.pricing = model.pricing;
    if (model.localSpecs) {
        row.minRamGb = model.localSpecs->minRamGb;
        row.recommendedRamGb = model.localSpecs->recommendedRamGb;
        row.ollamaTag = model.localSpecs->ollamaTag;
    }
    if (installed) row.localSizeBytes = installed->sizeBytes;
    row.ramFit = model.ramFit(hostRamGiB);
    row.supportsVision = model.capabilities.vision;
    row.supportsReasoning = model.capabilities.reasoning;
    row.supportsTools = model.capabilities.toolCalling;
    // The catalog carries English and Turkish; the language packs hold the other languages' summaries.
    row.summaryText =
        zuvaText(model.summary.resolved(ZuvaLanguage::en), model.summary.resolved(ZuvaLanguage::tr), {}, language);
    row.tags = model.tags;
    // Added to the tags so that a search for the family finds the row.
    row.tags.push_back(model.family);
    // Installed is tested first, which lifts a local model above the cloud ones once it is
    // present. With a sort order of 5 the result is 25 if installed, 205 if local but absent and
    // 105 for a cloud model.
    const std::int64_t base = installed ? installedPriority : row.isLocal ? notInstalledLocalPriority : cloudPriority;
    row.sortPriority = saturatingSum(base, model.sortOrder);
    return row;
}

// Each name's collation key is made once, and indices are sorted rather than the rows themselves.
void sortRows(std::vector<ZuvaUnifiedModelRowItem>& rows) {
    const auto collator = ZuvaCollation::ignoringCase();
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        // Without a collator the folded names are compared byte by byte, so sorting still works
        // but follows no language's alphabet.
        if (!collator) {
            keys.push_back(lower(row.displayName));
            continue;
        }
        icu::UnicodeString name = icu::UnicodeString::fromUTF8(
            icu::StringPiece(row.displayName.data(), static_cast<int32_t>(row.displayName.size())));
        // A first guess of four bytes per UTF-16 unit and at least 64: a name of 10 units gets 64
        // bytes, one of 20 gets 80.
        std::string key(static_cast<std::size_t>(std::max(64, name.length() * 4)), '\0');
        int32_t length =
            collator->getSortKey(name, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        // getSortKey() returns the length it needs even when the buffer is too short, so a second
        // call with that size is enough.
        if (length > static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(length));
            length = collator->getSortKey(name, reinterpret_cast<uint8_t*>(key.data()), length);
        }
        // Cut to the bytes written, or the zero padding would become part of the comparison.
        key.resize(static_cast<std::size_t>(std::max(0, length)));
        keys.push_back(std::move(key));
    }
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so rows equal in both priority and name keep the order in which the passes added
    // them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].sortPriority != rows[b].sortPriority) return rows[a].sortPriority < rows[b].sortPriority;
        return keys[a] < keys[b];
    });
    std::vector<ZuvaUnifiedModelRowItem> sorted;
    sorted.reserve(rows.size());
    // The order holds each index once, so no row is moved from twice. Moving must wait until the
    // sort is done, as the comparison reads the rows.
    for (std::size_t index : order) sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
}

}  // namespace

std::vector<ZuvaUnifiedModelRowItem> buildRows(const ZuvaAIModelCatalogDocument& document,
                                               const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocal,
                                               ZuvaLanguage language) {
    return buildRows(document, discoveredLocal, language, ZuvaHostMemory::installedGiB());
}

std::vector<ZuvaUnifiedModelRowItem> buildRows(const ZuvaAIModelCatalogDocument& document,
                                               const std::vector<ZuvaAIDiscoveredLocalModel>& discoveredLocal,
                                               ZuvaLanguage language, double hostRamGiB) {
    std::vector<ZuvaUnifiedModelRowItem> rows;
    // Each pass adds at most one row per input, so this is an upper bound.
    rows.reserve(managedModels.size() + discoveredLocal.size() + document.models.size());
    std::unordered_set<std::string> seen;

    for (const auto& entry : managedModels) {
        rows.push_back(managedRow(entry, document, language));
        const std::string apiId = lower(entry.apiId);
        seen.insert(apiId);
        seen.insert(std::string(managedPrefix) + apiId);
    }

    // Later discoveries replace earlier ones under the same key.
    std::unordered_map<std::string, const ZuvaAIDiscoveredLocalModel*> byCatalogId;
    std::unordered_map<std::string, const ZuvaAIDiscoveredLocalModel*> byLocalKey;
    for (const auto& model : discoveredLocal) {
        // The maps hold pointers into discoveredLocal, which must stay unchanged until the rows
        // are built.
        if (model.catalogMatch) byCatalogId[lower(model.catalogMatch->id)] = &model;
        byLocalKey[localKey(model.providerId, model.apiModelId)] = &model;
        // The bare model id sits beside the provider-qualified key because an Ollama tag from the
        // catalog names no provider.
        byLocalKey[lower(model.apiModelId)] = &model;
    }

    for (std::size_t i = 0; i < discoveredLocal.size(); ++i) {
        const auto& model = discoveredLocal[i];
        // A matched model is left to the catalog pass, which finds it through byCatalogId.
        if (model.catalogMatch) continue;
        if (!seen.insert(localKey(model.providerId, model.apiModelId)).second) continue;
        rows.push_back(unmatchedLocalRow(model, static_cast<std::int64_t>(i), language));
    }

    auto find = [](const auto& map, const std::string& key) -> const ZuvaAIDiscoveredLocalModel* {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : found->second;
    };
    for (const auto& model : document.models) {
        const std::string apiModelId = lower(model.apiModelId);
        // Managed ids were entered without a provider, hence this separate test. Other models of
        // the same provider go on and become ordinary catalog rows flagged as managed.
        if (lower(model.providerId) == "velquorix" && seen.contains(apiModelId)) continue;
        const std::string key = localKey(model.providerId, model.apiModelId);
        if (!seen.insert(key).second) continue;
        // Tried from the most to the least specific: the catalog id, then provider and model id,
        // then the Ollama tag alone.
        const ZuvaAIDiscoveredLocalModel* installed = find(byCatalogId, lower(model.id));
        if (!installed) installed = find(byLocalKey, key);
        if (!installed && model.localSpecs && model.localSpecs->ollamaTag) {
            installed = find(byLocalKey, lower(*model.localSpecs->ollamaTag));
        }
        rows.push_back(catalogRow(model, installed, language, hostRamGiB));
    }

    sortRows(rows);
    return rows;
}

}  // namespace zuva::ZuvaUnifiedCatalogBuilder
