/*
 * Checks how catalog JSON becomes records, how the records become JSON again, and what they answer
 * once read: lookups, filters, language choice, prices and memory ratings. The decoding tests
 * patch one place in a sample document with `changed`, then either expect an error through
 * `failureOf` or inspect the decoded model. The lookup tests build small catalogs in which the
 * order of the entries decides who wins. The last test applies the same lookups to the bundled
 * catalog resource. Tables of cases run in a loop that prints the case's input when an expectation
 * fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogDocument.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/ai/catalog/ZuvaAIModelSyncMeta.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/platform/ZuvaBundle.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::Json;
using Code = ZuvaDecodingErrorCode;
using Pointer = Json::json_pointer;

// A change to the sample document: set the value at the pointer, or remove the key when `value` is none.
struct Change {
    // A JSON Pointer, with array positions as plain numbers: `/models/0/id` is the `id` of the
    // first model. The decoder names the same place `models[0].id`, which is why the failure table
    // spells both.
    const char* pointer;
    // `std::nullopt` removes the key, while `nullptr` becomes a JSON null that stays in the
    // document. The decoder tells the two apart: a missing required key is `keyNotFound`, a null
    // one is `valueNotFound`.
    std::optional<Json> value;
};

// Starts from a fresh sample on each call, so one case's change cannot leak into the next.
Json changed(const Change& change) {
    Json document = test::sampleDocumentJSON();
    const Pointer pointer(change.pointer);
    // Assigning through a pointer also creates a member that is not there yet, which is how the
    // rows with unknown keys add theirs. Removal has to go through the parent, and it erases by
    // name, so a pointer that removes must end in an object key and not in an array position. For
    // `/ttlSeconds` the parent is the document itself.
    if (change.value)
        document[pointer] = *change.value;
    else
        document[pointer.parent_pointer()].erase(pointer.back());
    return document;
}

// Copies of what the error carried, so they can be compared after the exception is gone.
struct Failure {
    Code code;
    std::string path;
};

// None means that the document decoded without an error. Only `ZuvaDecodingError` is caught:
// another kind of exception leaves this function and fails the test that called it.
std::optional<Failure> failureOf(const Json& document) {
    try {
        ZuvaAIModelCatalogDocument::decode(document);
    } catch (const ZuvaDecodingError& error) {
        return Failure{error.code(), error.path()};
    }
    return std::nullopt;
}

// The unchanged sample has to read before the tables below mean anything: their rows differ from
// it in a single place, so a failure there can be put down to that place.
TEST(CatalogDecoding, SampleReads) {
    const auto document = test::documentOf(test::sampleDocumentJSON());
    // Fatal on purpose of the next lines, which index `models[0]` and would read past an empty
    // list.
    ASSERT_EQ(document.models.size(), 1u);
    EXPECT_EQ(document.models[0].id, "m1");
    EXPECT_EQ(document.models[0].modalities.input, std::vector<std::string>{"text"});
    EXPECT_EQ(document.models[0].tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(document.providers[0].description.tr, "Bir sağlayıcı");
    EXPECT_EQ(document.models[0].pricing, std::nullopt);
}

// Missing keys, nulls and wrong types at every depth fail the whole document, with the key path.
TEST(CatalogDecoding, FailuresCarryTheirKindAndPath) {
    // The kind depends on how far a value gets. For `contextWindow`, the text "8192" has the wrong
    // type and is a `typeMismatch`; 8192.5 is a number but no whole one, and 9223372036854775808
    // is one above the largest 64-bit signed value, so both are `dataCorrupted`. A null under a
    // required key is `valueNotFound`, but a null inside a list of strings is a `typeMismatch` at
    // its index. `pricing`, `performance` and `localSpecs` may be absent, yet once present their
    // contents are checked as strictly as the rest.
    const struct {
        Change change;
        Code code;
        const char* path;
    } cases[] = {
        {{"/ttlSeconds", std::nullopt}, Code::keyNotFound, "ttlSeconds"},
        {{"/providers", Json::object()}, Code::typeMismatch, "providers"},
        {{"/providers/0/requiresApiKey", "true"}, Code::typeMismatch, "providers[0].requiresApiKey"},
        {{"/providers/0/requiresApiKey", 1}, Code::typeMismatch, "providers[0].requiresApiKey"},
        {{"/providers/0/sortOrder", nullptr}, Code::valueNotFound, "providers[0].sortOrder"},
        {{"/providers/0/description/en", std::nullopt}, Code::keyNotFound, "providers[0].description.en"},
        {{"/providers/0/description", "text"}, Code::typeMismatch, "providers[0].description"},
        {{"/models/0/aliases", std::nullopt}, Code::keyNotFound, "models[0].aliases"},
        {{"/models/0/aliases", nullptr}, Code::valueNotFound, "models[0].aliases"},
        {{"/models/0/tags", Json::array({"x", 1})}, Code::typeMismatch, "models[0].tags[1]"},
        {{"/models/0/id", 5}, Code::typeMismatch, "models[0].id"},  // strings never convert
        {{"/models/0/contextWindow", "8192"}, Code::typeMismatch, "models[0].contextWindow"},
        {{"/models/0/contextWindow", 8192.5}, Code::dataCorrupted, "models[0].contextWindow"},
        {{"/models/0/contextWindow", 9223372036854775808ULL}, Code::dataCorrupted, "models[0].contextWindow"},
        {{"/models/0/contextWindow", 1e300}, Code::dataCorrupted, "models[0].contextWindow"},
        {{"/models/0/defaultTemperature", true}, Code::typeMismatch, "models[0].defaultTemperature"},
        {{"/models/0/supportsTemperature", 0}, Code::typeMismatch, "models[0].supportsTemperature"},
        {{"/models/0/capabilities/audioOutput", std::nullopt}, Code::keyNotFound, "models[0].capabilities.audioOutput"},
        {{"/models/0/capabilities/vision", 1}, Code::typeMismatch, "models[0].capabilities.vision"},
        {{"/models/0/capabilities/vision", "true"}, Code::typeMismatch, "models[0].capabilities.vision"},
        {{"/models/0/modalities/input", std::nullopt}, Code::keyNotFound, "models[0].modalities.input"},
        {{"/models/0/modalities/output", "text"}, Code::typeMismatch, "models[0].modalities.output"},
        {{"/models/0/pricing", Json{{"freeTierAvailable", false}}}, Code::keyNotFound, "models[0].pricing.currency"},
        {{"/models/0/pricing", Json{{"currency", "USD"}}}, Code::keyNotFound, "models[0].pricing.freeTierAvailable"},
        {{"/models/0/pricing", Json{{"currency", "USD"}, {"freeTierAvailable", false}, {"inputPer1M", "1"}}},
         Code::typeMismatch,
         "models[0].pricing.inputPer1M"},
        {{"/models/0/performance", Json{{"qualityScore", 8}}}, Code::keyNotFound, "models[0].performance.speedTier"},
        {{"/models/0/performance", Json{{"speedTier", "fast"}, {"qualityScore", 8.5}}},
         Code::dataCorrupted,
         "models[0].performance.qualityScore"},
        {{"/models/0/localSpecs", Json{{"minRamGb", "8"}}}, Code::typeMismatch, "models[0].localSpecs.minRamGb"},
        {{"/models/0/localSpecs", Json{{"quantizations", {1}}}},
         Code::typeMismatch,
         "models[0].localSpecs.quantizations[0]"},
        {{"/models/0/localSpecs", Json::array()}, Code::typeMismatch, "models[0].localSpecs"},
        {{"/models/0/summary/tr", nullptr}, Code::valueNotFound, "models[0].summary.tr"},
        {{"/models/0/strengths/en", Json::array({nullptr})}, Code::typeMismatch, "models[0].strengths.en[0]"},
        {{"/models/0/releaseDate", 2025}, Code::typeMismatch, "models[0].releaseDate"},
        {{"/models/0", "m1"}, Code::typeMismatch, "models[0]"},
    };
    for (const auto& [change, code, path] : cases) {
        const auto failure = failureOf(changed(change));
        // Stops the test when the document decoded after all, because the two checks below
        // dereference the optional.
        ASSERT_TRUE(failure) << change.pointer;
        EXPECT_EQ(failure->code, code) << change.pointer;
        EXPECT_EQ(failure->path, path) << change.pointer;
    }
}

// The value stays in the document under `ID`, so the only thing wrong is the letter case of the
// key. It has to be copied before the erase: afterwards, indexing `id` would create it again as
// null and the error would become `valueNotFound`.
TEST(CatalogDecoding, KeysAreCaseSensitive) {
    Json document = test::sampleDocumentJSON();
    document["models"][0]["ID"] = document["models"][0]["id"];
    document["models"][0].erase("id");
    const auto failure = failureOf(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, Code::keyNotFound);
    EXPECT_EQ(failure->path, "models[0].id");
}

// Goes through `parse`, which takes text, where `decode` takes JSON that is already parsed. The
// four inputs are no text at all, an object cut short, bare words and a trailing comma. The JSON
// parser's own error must come out as a `ZuvaDecodingError`, since another exception type would
// escape the catch below.
TEST(CatalogDecoding, TextThatIsNotJSONIsCorrupted) {
    for (const char* bytes : {"", "{", "not json", "{\"schemaVersion\": 1,}"}) {
        try {
            ZuvaAIModelCatalogDocument::parse(bytes);
            // Reached only when `parse` did not throw. It records the failure without ending the
            // test, so the remaining inputs still run.
            ADD_FAILURE() << bytes;
        } catch (const ZuvaDecodingError& error) {
            EXPECT_EQ(error.code(), Code::dataCorrupted) << bytes;
        }
    }
}

// What does read: the number rules, optionals missing or null, unknown keys.
TEST(CatalogDecoding, AcceptedValues) {
    // A number is judged by its value and not by how it is written: 8192.0 has no fraction and
    // reads as the integer 8192, and the integer 1 reads as the temperature 1.0. Both ends of the
    // 64-bit range are accepted; the lowest is written as a subtraction because
    // 9223372036854775808 does not fit a `long long` literal. Unknown keys are ignored and do not
    // come back from `encoded`. An empty `localSpecs` object is a present value with nothing set,
    // unlike null, which leaves the model without specs.
    const struct {
        Change change;
        // Receives the first model of the changed document. In the rows with an empty body,
        // reading without an error is the whole check.
        std::function<void(const ZuvaAIModelSpec&)> check;
    } cases[] = {
        {{"/models/0/contextWindow", 8192.0}, [](const auto& m) { EXPECT_EQ(m.contextWindow, 8192); }},
        {{"/models/0/contextWindow", 9223372036854775807LL},
         [](const auto& m) { EXPECT_EQ(m.contextWindow, std::numeric_limits<std::int64_t>::max()); }},
        {{"/models/0/contextWindow", -9223372036854775807LL - 1},
         [](const auto& m) { EXPECT_EQ(m.contextWindow, std::numeric_limits<std::int64_t>::min()); }},
        {{"/models/0/defaultTemperature", 1}, [](const auto& m) { EXPECT_EQ(m.defaultTemperature, 1.0); }},
        {{"/models/0/releaseDate", nullptr}, [](const auto& m) { EXPECT_EQ(m.releaseDate, std::nullopt); }},
        {{"/models/0/pricing", nullptr}, [](const auto& m) { EXPECT_EQ(m.pricing, std::nullopt); }},
        {{"/models/0/performance", nullptr}, [](const auto& m) { EXPECT_EQ(m.performance, std::nullopt); }},
        {{"/models/0/localSpecs", nullptr}, [](const auto& m) { EXPECT_EQ(m.localSpecs, std::nullopt); }},
        {{"/models/0/localSpecs", Json::object()},
         [](const auto& m) { EXPECT_EQ(m.localSpecs, ZuvaAILocalModelSpecs{}); }},
        {{"/models/0/localSpecs", Json{{"minRamGb", 8}, {"ollamaTag", nullptr}, {"kvCacheMbPer4k", 64.0}}},
         [](const auto& m) {
             EXPECT_EQ(m.localSpecs->minRamGb, 8.0);
             EXPECT_EQ(m.localSpecs->ollamaTag, std::nullopt);
             EXPECT_EQ(m.localSpecs->kvCacheMbPer4k, 64);
         }},
        {{"/models/0/pricing", Json{{"currency", "USD"}, {"freeTierAvailable", true}, {"outputPer1M", 3}}},
         [](const auto& m) {
             EXPECT_EQ(m.pricing->outputPer1M, 3.0);
             EXPECT_EQ(m.pricing->inputPer1M, std::nullopt);
         }},
        {{"/models/0/capabilities/sixteenth", true}, [](const auto& m) { EXPECT_TRUE(m.capabilities.toolCalling); }},
        {{"/models/0/extra", Json{{"any", 1}}}, [](const auto& m) { EXPECT_FALSE(m.encoded().contains("extra")); }},
        {{"/providers/0/extra", "x"}, [](const auto&) {}},
        {{"/extra", Json::array()}, [](const auto&) {}},
        {{"/models/0/modalities", Json{{"input", Json::array()}, {"output", Json::array()}}},
         [](const auto& m) {
             EXPECT_EQ(m.encoded()["modalities"], (Json{{"input", Json::array()}, {"output", Json::array()}}));
         }},
    };
    for (const auto& [change, check] : cases) {
        // The expectations inside the lambdas do not know which row they belong to; the trace adds
        // the row's pointer to their messages.
        SCOPED_TRACE(change.pointer);
        const auto document = test::documentOf(changed(change));
        // `at` throws if the list came out empty, where an index would read out of bounds.
        check(document.models.at(0));
    }
}

// An empty catalog is valid. Lookups in it return null, and `modelsMatching` without arguments,
// which filters nothing, returns an empty list.
TEST(CatalogDecoding, EmptyListsRead) {
    const auto document = test::documentOf(test::documentJSON({}, {}));
    EXPECT_TRUE(document.providers.empty());
    EXPECT_TRUE(document.models.empty());
    EXPECT_EQ(document.provider("openai"), nullptr);
    EXPECT_EQ(document.model("m1"), nullptr);
    EXPECT_TRUE(document.modelsMatching().empty());
}

TEST(CatalogEncoding, AbsentOptionalsAreLeftOut) {
    Json json = test::modelJSON("m1");
    // Null goes in, but the key is gone on the way out. The JSON therefore changes in a round trip
    // while the record does not, so the test compares decoded models and not the two JSON texts.
    json["pricing"] = nullptr;
    const auto model = ZuvaAIModelSpec::decode(json);
    const Json encoded = model.encoded();
    for (const char* key : {"pricing", "performance", "localSpecs", "releaseDate", "knowledgeCutoff", "license"})
        EXPECT_FALSE(encoded.contains(key)) << key;
    EXPECT_EQ(ZuvaAIModelSpec::decode(encoded), model);

    // The fields are filled by position: currency, input price, output price, cached input price,
    // three more optional numbers and the free tier flag. Adding or moving a field in the struct
    // shifts the meaning of the initializers in these tests.
    const ZuvaAIModelPricing pricing{"USD", {}, {}, {}, {}, {}, {}, true};
    EXPECT_EQ(pricing.encoded(), (Json{{"currency", "USD"}, {"freeTierAvailable", true}}));
    const ZuvaAIModelPerformance performance{"fast", {}, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(performance.encoded(), (Json{{"speedTier", "fast"}}));
    EXPECT_EQ(ZuvaAILocalModelSpecs{}.encoded(), Json::object());

    // `origin` was never set here and is still written, with its default of `bundled`, because it
    // is not optional. The unset optional fields are left out.
    ZuvaAIModelSyncMeta meta;
    meta.sourceUrl = "u";
    EXPECT_EQ(meta.encoded(), (Json{{"sourceUrl", "u"}, {"origin", "bundled"}}));
}

// Fills the optional groups that the previous test leaves empty. `appleSiliconOptimized` is false
// and must survive as false: a written false and an absent value are different states, and an
// encoder that skipped false values would fail the `localSpecs` comparison.
TEST(CatalogEncoding, FullRecordsRoundTrip) {
    Json json = test::modelJSON("m1", "ollama", "local");
    json["releaseDate"] = "2025-01";
    json["pricing"] = {{"currency", "USD"}, {"inputPer1M", 0.25}, {"cacheWritePer1M", 1}, {"freeTierAvailable", false}};
    json["performance"] = {{"speedTier", "fast"}, {"qualityScore", 80}};
    json["localSpecs"] = {
        {"parameterSizeB", 8.2}, {"quantizations", {"Q4"}}, {"appleSiliconOptimized", false}, {"ollamaTag", "m1"}};
    const auto model = ZuvaAIModelSpec::decode(json);
    EXPECT_EQ(ZuvaAIModelSpec::decode(model.encoded()), model);
    EXPECT_EQ(model.encoded()["localSpecs"], json["localSpecs"]);

    // The same model goes once more through a whole document, which also covers the lists and the
    // provider. The provider must come back as exactly the JSON it was read from.
    const auto document = test::documentOf(test::documentJSON({test::providerJSON("p")}, {json}));
    EXPECT_EQ(ZuvaAIModelCatalogDocument::decode(document.encoded()), document);
    EXPECT_EQ(document.encoded()["providers"][0], test::providerJSON("p"));
}

TEST(CatalogEquality, AllFieldsCountAndEqualRecordsHashAlike) {
    const auto base = ZuvaAIModelSpec::decode(test::modelJSON("m1"));
    const auto same = ZuvaAIModelSpec::decode(test::modelJSON("m1"));
    EXPECT_EQ(base, same);
    // Equal records must share a hash, or a hashed container would miss them. Nothing here
    // requires different records to have different hashes, since collisions are allowed.
    EXPECT_EQ(std::hash<ZuvaAIModelSpec>{}(base), std::hash<ZuvaAIModelSpec>{}(same));

    // Order within a list is part of the value: the same two tags, swapped, make a different
    // model.
    auto reorderedTags = base;
    std::swap(reorderedTags.tags[0], reorderedTags.tags[1]);
    EXPECT_NE(reorderedTags, base);

    // Two variants that differ from this price in one field each. The second sets the cache write
    // price to 0.0 where the base has none, so a price of zero must not compare equal to an
    // unknown price.
    ZuvaAIModelPricing pricing{"USD", 1.0, 2.0, {}, {}, {}, {}, false};
    auto freeTier = pricing;
    freeTier.freeTierAvailable = true;
    auto withCacheWrite = pricing;
    withCacheWrite.cacheWritePer1M = 0.0;
    EXPECT_NE(freeTier, pricing);
    EXPECT_NE(withCacheWrite, pricing);
    // The difference now sits one level down, inside the optional pricing, and must still make the
    // models unequal.
    auto withPricing = base, withFreeTier = base;
    withPricing.pricing = pricing;
    withFreeTier.pricing = freeTier;
    EXPECT_NE(withPricing, withFreeTier);

    // Numbers compare by value: 0 equals -0 (and hashes alike), NaN equals nothing.
    ZuvaAIModelPricing zero{"USD", 0.0, {}, {}, {}, {}, {}, false};
    ZuvaAIModelPricing negativeZero{"USD", -0.0, {}, {}, {}, {}, {}, false};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<ZuvaAIModelPricing>{}(zero), std::hash<ZuvaAIModelPricing>{}(negativeZero));
    ZuvaAIModelPricing nan{"USD", std::nan(""), {}, {}, {}, {}, {}, false};
    // The same object stands on both sides, so a comparison that took a shortcut for identical
    // addresses would fail here.
    EXPECT_NE(nan, nan);

    const auto providerA = ZuvaAIProviderSpec::decode(test::providerJSON("p"));
    EXPECT_EQ(std::hash<ZuvaAIProviderSpec>{}(providerA),
              std::hash<ZuvaAIProviderSpec>{}(ZuvaAIProviderSpec::decode(test::providerJSON("p"))));
}

// The catalog for the provider and model lookups below. Its order is what they test: `alpha` has
// the alias `beta` and comes before the model whose id is `beta`, and `ollama` comes before
// `OLLAMA`. The remaining models hold the awkward values: an id ending in a space, an empty id
// with an empty `apiModelId`, and an id with a letter outside ASCII. Inserting or moving an entry
// changes the expected results.
ZuvaAIModelCatalogDocument lookupDocument() {
    auto first = test::modelJSON("alpha", "OpenAI");
    first["aliases"] = {"beta", "Shared-Alias"};
    auto second = test::modelJSON("beta", "openai");
    auto third = test::modelJSON("trailing ", "google");
    third["apiModelId"] = "Gemini-X";
    auto fourth = test::modelJSON("", "google");
    fourth["apiModelId"] = "";
    auto fifth = test::modelJSON("ımodel", "google");  // dotless ı: not an i
    return test::documentOf(test::documentJSON(
        {test::providerJSON("ollama", "local"), test::providerJSON("OLLAMA"), test::providerJSON("openai")},
        {first, second, third, fourth, fifth}));
}

TEST(CatalogLookup, Provider) {
    const auto document = lookupDocument();
    // The expected values are addresses inside `document`, so the test checks which entry was
    // found and not merely that an equal one was. `OLLAMA` must give entry 0 although entry 1 is
    // spelled exactly that way: the first match in catalog order wins, not the closest.
    const struct {
        const char* id;
        const ZuvaAIProviderSpec* expected;
    } cases[] = {
        {"ollama", &document.providers[0]},
        {"OLLAMA", &document.providers[0]},  // the earlier of two ids that differ in case only
        {"Ollama", &document.providers[0]},
        {" ollama", nullptr},  // nothing is trimmed
        {"openai", &document.providers[2]},
        {"", nullptr},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(document.provider(id), expected) << id;
}

TEST(CatalogLookup, ModelByIdOrAlias) {
    const auto document = lookupDocument();
    // The key is trimmed and lower-cased, while the catalog's values are compared without
    // trimming. So the key "trailing " becomes "trailing", which does not equal the stored id
    // "trailing " with its space, and that model can be found only through its `apiModelId`. An
    // empty key has to be refused before the search, or it would match the model with the empty
    // id.
    const struct {
        const char* key;
        const char* expectedId;  // null: none
    } cases[] = {
        {"alpha", "alpha"},
        {"  \n SHARED-alias \t", "alpha"},  // trimmed and lower-cased
        {"beta", "alpha"},                  // an earlier model's alias wins over a later model's id
        {"gemini-x", "trailing "},          // by apiModelId
        {"trailing", nullptr},              // the catalog's values are not trimmed
        {"trailing ", nullptr},             // ... but the key is
        {"", nullptr},
        {"   ", nullptr},     // an empty key finds nothing, even a model with an empty id
        {"IMODEL", nullptr},  // root-locale lower-casing: I -> i, never the dotless ı
        {"ımodel", "ımodel"},
    };
    for (const auto& [key, expectedId] : cases) {
        const auto* found = document.model(key);
        if (!expectedId) {
            EXPECT_EQ(found, nullptr) << key;
        } else {
            // Fatal, because the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(found->id, expectedId) << key;
        }
    }
}

TEST(CatalogLookup, ModelsMatching) {
    auto tools = test::modelJSON("tools", "OpenAI");
    tools["recommendedFor"] = {"coding"};
    auto vision = test::modelJSON("vision", "google", "Local");
    // The two arguments are tool calling and vision, in that order, so this model has vision only.
    vision["capabilities"] = test::capabilitiesJSON(false, true);
    vision["recommendedFor"] = {"Coding"};
    auto both = test::modelJSON("both", "google", "cloud");
    both["capabilities"] = test::capabilitiesJSON(true, true);
    const auto document = test::documentOf(test::documentJSON({}, {tools, vision, both}));
    using Texts = std::vector<std::string>;
    using Optional = std::optional<std::string>;
    // A model must pass all the given filters, and the result keeps catalog order. A filter that
    // is absent or empty text lets everything through, and a false flag means "not asked for", not
    // "must be missing". Trace for google, cloud and vision: the provider leaves `vision` and
    // `both`, the deployment drops `vision`, which is local, and `both` has the capability, so it
    // alone remains. Provider and deployment ignore letter case, while `recommendedFor` is
    // compared exactly.
    const struct {
        Optional provider, deployment, recommendedFor;
        bool toolCalling, vision;
        Texts expected;
    } cases[] = {
        {{}, {}, {}, false, false, {"tools", "vision", "both"}},
        {"", "", "", false, false, {"tools", "vision", "both"}},
        {"openai", {}, {}, false, false, {"tools"}},
        {"GOOGLE", {}, {}, false, false, {"vision", "both"}},
        {{}, "local", {}, false, false, {"vision"}},
        {{}, {}, "coding", false, false, {"tools"}},  // exact, letter case counts
        {{}, {}, "Coding", false, false, {"vision"}},
        {{}, {}, {}, true, false, {"tools", "both"}},
        {{}, {}, {}, true, true, {"both"}},
        {"google", "cloud", {}, false, true, {"both"}},
        {"nobody", {}, {}, false, false, {}},
    };
    for (const auto& c : cases) {
        Texts ids;
        for (const auto& model :
             document.modelsMatching(c.provider, c.deployment, c.recommendedFor, c.toolCalling, c.vision))
            ids.push_back(model.id);
        EXPECT_EQ(ids, c.expected) << c.provider.value_or("-") << " " << c.deployment.value_or("-") << " "
                                   << c.recommendedFor.value_or("-") << c.toolCalling << c.vision;
    }
}

// Letter case is ignored, but the whole text must match: spaces are not trimmed, and `locally`
// rules out a comparison of the beginning only. Models and providers are held to the same table,
// so the two answers cannot drift apart.
TEST(CatalogLookup, IsLocal) {
    const std::pair<const char*, bool> cases[] = {
        {"local", true},   {"Local", true},    {"LOCAL", true},  {"lOcAl", true}, {" local", false},
        {"local ", false}, {"locally", false}, {"cloud", false}, {"", false},
    };
    for (const auto& [deployment, expected] : cases) {
        auto model = ZuvaAIModelSpec::decode(test::modelJSON("m", "p", deployment));
        auto provider = ZuvaAIProviderSpec::decode(test::providerJSON("p", deployment));
        EXPECT_EQ(model.isLocal(), expected) << deployment;
        EXPECT_EQ(provider.isLocal(), expected) << deployment;
    }
}

TEST(CatalogLocalizedText, Resolved) {
    // Turkish is chosen for `tr` and English for any other language in the table; if the chosen
    // text is empty, the other one is used. Arabic with both texts gives "English", French with
    // only the Turkish text gives "Türkçe". When both are empty the result is empty text and not
    // an error.
    const struct {
        ZuvaAILocalizedText text;
        ZuvaLanguage language;
        const char* expected;
    } cases[] = {
        {{"", "English"}, ZuvaLanguage::tr, "English"},
        {{"", "English"}, ZuvaLanguage::de, "English"},
        {{"Türkçe", ""}, ZuvaLanguage::en, "Türkçe"},
        {{"Türkçe", ""}, ZuvaLanguage::fr, "Türkçe"},
        {{"Türkçe", "English"}, ZuvaLanguage::tr, "Türkçe"},
        {{"Türkçe", "English"}, ZuvaLanguage::ar, "English"},
        {{"", ""}, ZuvaLanguage::tr, ""},
        {{"", ""}, ZuvaLanguage::ja, ""},
        {{" ", "English"}, ZuvaLanguage::tr, " "},  // a blank is text
    };
    for (const auto& [text, language, expected] : cases)
        EXPECT_EQ(text.resolved(language), expected) << rawValue(language) << " '" << text.tr << "'";

    using Texts = std::vector<std::string>;
    // Lists follow the same fallback, but emptiness is judged by the number of entries and not by
    // what they hold. Here the Turkish list has no entries, so Turkish readers get the English
    // one.
    const ZuvaAILocalizedList english{{}, {"a", "b"}};
    EXPECT_EQ(english.resolved(ZuvaLanguage::tr), (Texts{"a", "b"}));
    const ZuvaAILocalizedList emptyTurkishText{{""}, {"a"}};
    EXPECT_EQ(emptyTurkishText.resolved(ZuvaLanguage::tr), Texts{""});  // one empty text is a list
    EXPECT_EQ(emptyTurkishText.resolved(ZuvaLanguage::en), Texts{"a"});
    const ZuvaAILocalizedList turkish{{"x"}, {}};
    EXPECT_EQ(turkish.resolved(ZuvaLanguage::de), Texts{"x"});
}

TEST(CatalogPricing, IsFree) {
    using P = std::optional<double>;
    // Input and output must each be absent or equal to zero. There is no tolerance, so 0.0001 is a
    // price, and -0.0 counts as zero. NaN compares unequal to zero and so is not free, although
    // the output price beside it is 0.
    const struct {
        P input, output, cachedInput;
        bool freeTier;
        bool expected;
    } cases[] = {
        {{}, {}, {}, false, true},       {0.0, {}, {}, false, true},
        {{}, 0.5, {}, false, false},     {0.0, 0.0, 2.0, false, true},  // only input and output count
        {1.0, 2.0, {}, true, false},                                    // a free tier does not make it free
        {-0.0, 0.0, {}, false, true},    {std::nan(""), 0.0, {}, false, false},
        {0.0, 0.0001, {}, false, false},
    };
    for (const auto& c : cases) {
        const ZuvaAIModelPricing pricing{"USD", c.input, c.output, c.cachedInput, {}, {}, {}, c.freeTier};
        // In the failure message, -1 stands for an absent price.
        EXPECT_EQ(pricing.isFree(), c.expected) << c.input.value_or(-1) << " " << c.output.value_or(-1);
    }
}

TEST(CatalogRamFit, Ratings) {
    using D = std::optional<double>;
    const auto nan = std::nan("");
    // The host is compared with the recommended memory first, then with the minimum: reaching the
    // first is comfortable, reaching only the second is tight, anything less exceeds. An absent
    // minimum counts as 8, and an absent recommendation as one and a half times the minimum: 8
    // gives 12, and 10 gives 15. Because the recommendation is tested first, a minimum of 16 with
    // a recommendation of 8 rates a host of 10 as comfortable. NaN fails both comparisons and ends
    // at `exceeds`. Models that are not local, or have no specs, are rated `cloud` whatever the
    // host has.
    const struct {
        const char* deployment;
        bool hasSpecs;
        D minimum, recommended;
        double host;
        ZuvaAIRamFit expected;
    } cases[] = {
        {"cloud", true, 1.0, 2.0, 64, ZuvaAIRamFit::cloud},
        {"Local", false, {}, {}, 64, ZuvaAIRamFit::cloud},
        // Both absent: 8 and 12.
        {"local", true, {}, {}, 16, ZuvaAIRamFit::comfortable},
        {"local", true, {}, {}, 12, ZuvaAIRamFit::comfortable},
        {"local", true, {}, {}, 11.9, ZuvaAIRamFit::tight},
        {"local", true, {}, {}, 8, ZuvaAIRamFit::tight},
        {"local", true, {}, {}, 7.9, ZuvaAIRamFit::exceeds},
        // Minimum 10, so recommended 15.
        {"local", true, 10.0, {}, 15, ZuvaAIRamFit::comfortable},
        {"local", true, 10.0, {}, 14, ZuvaAIRamFit::tight},
        {"local", true, 10.0, {}, 9, ZuvaAIRamFit::exceeds},
        // Recommended below the default minimum: tight cannot occur.
        {"local", true, {}, 6.0, 7, ZuvaAIRamFit::comfortable},
        {"local", true, {}, 6.0, 5, ZuvaAIRamFit::exceeds},
        {"LOCAL", true, 16.0, 8.0, 10, ZuvaAIRamFit::comfortable},
        {"local", true, {}, {}, nan, ZuvaAIRamFit::exceeds},
        {"local", true, 1.0, 2.0, 0, ZuvaAIRamFit::exceeds},
    };
    for (const auto& c : cases) {
        auto model = ZuvaAIModelSpec::decode(test::modelJSON("m", "ollama", c.deployment));
        // Present specs with both numbers absent lead to the default limits, while missing specs
        // lead to `cloud`. The flag keeps the two cases apart.
        if (c.hasSpecs) {
            model.localSpecs = ZuvaAILocalModelSpecs{};
            model.localSpecs->minRamGb = c.minimum;
            model.localSpecs->recommendedRamGb = c.recommended;
        }
        EXPECT_EQ(model.ramFit(c.host), c.expected)
            << c.deployment << " " << c.minimum.value_or(-1) << "/" << c.recommended.value_or(-1) << " " << c.host;
    }
}

TEST(CatalogRamFit, FromText) {
    // The text must equal the raw value exactly. Other letter case, a trailing space or empty text
    // gives none and never a default rating.
    const std::pair<const char*, std::optional<ZuvaAIRamFit>> cases[] = {
        {"comfortable", ZuvaAIRamFit::comfortable},
        {"tight", ZuvaAIRamFit::tight},
        {"exceeds", ZuvaAIRamFit::exceeds},
        {"cloud", ZuvaAIRamFit::cloud},
        {"Comfortable", std::nullopt},
        {"", std::nullopt},
        {"tight ", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(enumFromRaw<ZuvaAIRamFit>(std::string_view(text)), expected) << text;
    // The hash of a value is the hash of its raw text, not of its number in the enum.
    EXPECT_EQ(std::hash<ZuvaAIRamFit>{}(ZuvaAIRamFit::tight), std::hash<std::string_view>{}("tight"));
}

TEST(CatalogSyncMeta, Decoding) {
    // `etag` is optional, so null reads as absent here. The table below shows that this leniency
    // does not extend to its type: the number 5 is still refused.
    const auto meta = ZuvaAIModelSyncMeta::decode(
        Json{{"sourceUrl", "u"}, {"origin", "localCache"}, {"etag", nullptr}, {"lastCheckedAt", "t"}});
    EXPECT_EQ(meta.origin, ZuvaAICatalogOrigin::localCache);
    EXPECT_EQ(meta.etag, std::nullopt);
    EXPECT_EQ(meta.lastCheckedAt, "t");
    // `sourceUrl` and `origin` are required. An origin that is text but not one of the known names
    // has the right type and a bad value, hence `dataCorrupted`; `Remote` fails that way too,
    // since letter case counts.
    const struct {
        Json json;
        Code code;
    } failures[] = {
        {Json{{"sourceUrl", "u"}, {"origin", "cache"}}, Code::dataCorrupted},
        {Json{{"sourceUrl", "u"}, {"origin", "Remote"}}, Code::dataCorrupted},
        {Json{{"sourceUrl", "u"}}, Code::keyNotFound},
        {Json{{"origin", "remote"}}, Code::keyNotFound},
        {Json{{"sourceUrl", "u"}, {"origin", "remote"}, {"etag", 5}}, Code::typeMismatch},
    };
    for (const auto& [json, code] : failures) {
        try {
            ZuvaAIModelSyncMeta::decode(json);
            ADD_FAILURE() << json.dump();
        } catch (const ZuvaDecodingError& error) {
            EXPECT_EQ(error.code(), code) << json.dump();
        }
    }
}

// The catalog shipped with the programs reads, and holds what the AI settings look up.
TEST(DefaultCatalog, ReadsAndListsTheModelsTheSettingsLookUp) {
    const auto resource = ZuvaBundle::main().resource("ai-models-default.json");
    const auto document = ZuvaAIModelCatalogDocument::parse(test::readFile(resource));
    // The registry's own loader must arrive at the same document as parsing the resource directly.
    EXPECT_EQ(ZuvaAIModelRegistry::loadBundledFallback(), document);
    EXPECT_NE(document.catalogVersion, "fallback");
    EXPECT_GE(document.ttlSeconds, 300);
    for (const char* id : {"velquorix-compass", "velquorix-steward-max", "velquorix-folio-lite", "openai/gpt-5-mini",
                           "openai/gpt-5", "google/gemini-2.5-flash", "google/gemini-2.5-pro",
                           "anthropic/claude-sonnet-4-5", "ollama/qwen3:8b", "ollama/llama3.2", "ollama/gemma3:12b"}) {
        const auto* model = document.model(id);
        ASSERT_NE(model, nullptr) << id;
        // `model` also finds entries by alias and lets the earlier one win, so finding something
        // is not enough: the entry must carry this very id.
        EXPECT_EQ(model->id, id);
        // Ties the two lists together: the model's `providerId` has to name a listed provider, and
        // both must agree on being local.
        const auto* provider = document.provider(model->providerId);
        ASSERT_NE(provider, nullptr) << id;
        EXPECT_EQ(model->isLocal(), provider->isLocal()) << id;
        // Specs must be present exactly for the local models. `ramFit` rates a local model without
        // them as `cloud`, so a forgotten block would show a wrong rating instead of an error.
        EXPECT_EQ(model->isLocal(), model->localSpecs.has_value()) << id;
    }
    for (const char* id : {"ollama", "lmstudio"}) {
        ASSERT_NE(document.provider(id), nullptr) << id;
        EXPECT_TRUE(document.provider(id)->isLocal()) << id;
    }
    ASSERT_NE(document.provider("velquorix"), nullptr);
    EXPECT_FALSE(document.provider("velquorix")->requiresApiKey);
    // Names a local Ollama server reports find their entries.
    EXPECT_EQ(document.model("llama3.2:latest"), document.model("ollama/llama3.2"));
}

}  // namespace
}  // namespace zuva
