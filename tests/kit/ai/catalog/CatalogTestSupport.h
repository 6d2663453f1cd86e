/*
 * Builders for the JSON the catalog tests feed to the decoder and to the registry. The small
 * builders nest into the large ones: localized texts and capability flags go into a provider or a
 * model, and lists of those go into a document. Each call returns a fresh value, so a test can
 * erase or overwrite keys in its own copy without touching another test. Only the last helper
 * leaves JSON and hands back a decoded document.
 */
#pragma once
// Small catalog documents for the catalog tests: every record with all its required keys, changed per test
// through JSON pointers.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"

namespace zuva::test {

using Json = nlohmann::json;

// Each inner pair starts with a string, so nlohmann builds an object from the list and not an
// array of arrays. The same rule shapes the larger literals below.
inline Json localizedText(const std::string& en, const std::string& tr) {
    return {{"tr", tr}, {"en", en}};
}

inline Json capabilitiesJSON(bool toolCalling = true, bool vision = false) {
    // A default Json is null and becomes an object at the first write through a string key.
    Json capabilities;
    for (const char* key : {"toolCalling", "parallelToolCalling", "vision", "reasoning", "structuredOutputs",
                            "jsonMode", "streaming", "systemPrompt", "promptCaching", "webSearch", "computerUse",
                            "codeExecution", "pdfInput", "audioInput", "audioOutput"})
        capabilities[key] = false;
    // These two overwrite the false set by the loop, so they have to come after it. With the
    // defaults, toolCalling is the one flag that ends up true.
    capabilities["toolCalling"] = toolCalling;
    capabilities["vision"] = vision;
    return capabilities;
}

inline Json providerJSON(const std::string& id, const std::string& deployment = "cloud") {
    // The id is reused in the names: "openai" gives the name "openai name" and the short name
    // "openai". The addresses are loopback ones.
    return {{"id", id},
            {"name", id + " name"},
            {"shortName", id},
            {"deployment", deployment},
            {"apiFormat", "openai-compatible"},
            {"defaultBaseUrl", "http://127.0.0.1:1/v1"},
            {"chatPath", "/chat/completions"},
            {"modelsPath", "/models"},
            {"authType", "bearer"},
            {"authHeader", "Authorization"},
            {"requiresApiKey", true},
            {"apiKeyPrefix", "sk-"},
            {"website", "http://127.0.0.1:1"},
            {"apiKeyUrl", "http://127.0.0.1:1/keys"},
            {"docsUrl", "http://127.0.0.1:1/docs"},
            {"status", "active"},
            {"accentColor", "#112233"},
            {"sortOrder", 3},
            {"description", localizedText("A provider", "Bir sağlayıcı")}};
}

// A model with every required key and no optional one.
inline Json modelJSON(const std::string& id, const std::string& providerId = "openai",
                      const std::string& deployment = "cloud") {
    // Empty lists are written as Json::array(), as empty braces would not give an empty array.
    // Braces around plain strings do give one: {"text"} becomes ["text"] and {"a", "b"} stays a
    // list of two, since its elements are not pairs. The API id repeats the id, so a test that
    // needs them to differ must change one.
    return {{"id", id},
            {"providerId", providerId},
            {"apiModelId", id},
            {"aliases", Json::array()},
            {"displayName", id + " display"},
            {"family", "family"},
            {"vendor", "Vendor"},
            {"tier", "standard"},
            {"deployment", deployment},
            {"status", "active"},
            {"contextWindow", 8192},
            {"maxOutputTokens", 4096},
            {"defaultMaxOutputTokens", 1024},
            {"defaultTemperature", 0.7},
            {"supportsTemperature", true},
            {"usesMaxCompletionTokens", false},
            {"modalities", {{"input", {"text"}}, {"output", {"text"}}}},
            {"capabilities", capabilitiesJSON()},
            {"reasoningEffortLevels", Json::array()},
            {"recommendedFor", Json::array()},
            {"tags", {"a", "b"}},
            {"sortOrder", 1},
            {"summary", localizedText("Summary", "Özet")},
            {"strengths", {{"tr", {"güçlü"}}, {"en", {"strong"}}}},
            {"limitations", {{"tr", Json::array()}, {"en", Json::array()}}}};
}

inline Json documentJSON(std::vector<Json> providers, std::vector<Json> models,
                         const std::string& catalogVersion = "v1", std::int64_t ttlSeconds = 21600) {
    // A vector of Json becomes a JSON array, and an empty vector becomes [], so both keys are
    // present even in a document without providers or models. The default ttl of 21600 s is six
    // hours.
    return {
        {"schemaVersion", 1},       {"catalogVersion", catalogVersion},           {"updatedAt", "2025-01-01T00:00:00Z"},
        {"ttlSeconds", ttlSeconds}, {"source", "http://127.0.0.1:1/models.json"}, {"providers", providers},
        {"models", models}};
}

// One provider and one model: the base the decoding tables change.
inline Json sampleDocumentJSON() {
    return documentJSON({providerJSON("openai")}, {modelJSON("m1")});
}

inline ZuvaAIModelCatalogDocument documentOf(const Json& json) {
    return ZuvaAIModelCatalogDocument::decode(json);
}

}  // namespace zuva::test
