/*
 * Checks the discovery of models on local Ollama and LM Studio servers, with a fake HTTP server in
 * the place of each. The fixture writes a small catalog to the cache folder, and a test then sets
 * the replies and asks the registry for the local models. The resulting records are flattened into
 * a comparable form, so that ids, display names, sizes, catalog matches and order are checked
 * together. A server that fails or sends an unusable reply adds no records, and the other server's
 * records are kept.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "CatalogTestSupport.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/platform/ZuvaBundle.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using test::Json;
using Reply = FakeHTTPServer::Reply;

// A flat copy of a discovered record. The matched catalog model is reduced to its id, so the
// defaulted comparison covers the match without comparing whole models.
struct Found {
    std::string id, providerId, apiModelId, displayName;
    std::optional<std::int64_t> sizeBytes;
    std::optional<std::string> matchId;
    bool operator==(const Found&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails. Absent optional values
// show as "-".
std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.id << " | " << found.providerId << " | " << found.apiModelId << " | " << found.displayName
               << " | " << (found.sizeBytes ? std::to_string(*found.sizeBytes) : "-") << " | "
               << found.matchId.value_or("-");
}

// Order and duplicates are kept, so comparing the result with an expected list also checks both.
std::vector<Found> summarized(const std::vector<ZuvaAIDiscoveredLocalModel>& records) {
    std::vector<Found> result;
    for (const auto& record : records)
        result.push_back({record.id, record.providerId, record.apiModelId, record.displayName, record.sizeBytes,
                          record.catalogMatch ? std::optional(record.catalogMatch->id) : std::nullopt});
    return result;
}

// The cached catalog the records are matched against.
std::string catalogJSON() {
    // Three ways to match. This model's own id resembles no server name, so only its alias can
    // match, and only when case is ignored. The second has the bare name as its id, and the third
    // has the id with the provider prefix.
    auto aliased = test::modelJSON("catalog-qwen", "ollama", "local");
    aliased["displayName"] = "Qwen From Catalog";
    aliased["aliases"] = {"OLLAMA/Qwen3:8B"};
    auto bare = test::modelJSON("gemma3:12b", "ollama", "local");
    bare["displayName"] = "Gemma From Catalog";
    auto studio = test::modelJSON("lmstudio/phi-4", "lmstudio", "local");
    studio["displayName"] = "Phi From Catalog";
    return test::documentJSON({}, {aliased, bare, studio}).dump();
}

class LocalDiscovery : public ::testing::Test {
protected:
    LocalDiscovery() {
        // The registry member is already constructed when this file is written. That works because
        // the catalog is read on a later call, not in the constructor.
        test::writeFile(cache / "models.json", catalogJSON());
        // With no bundled document at this path, a match in these tests can only come from the
        // cached catalog.
        registry.setBundledCatalogPath(cache / "no-such-resource.json");
    }
    std::vector<Found> discover() {
        return summarized(registry.discoverLocalModels(ollama.baseURL(), lmStudio.url("/v1")));
    }
    // The tables set a new reply for the same path in each row, so a later reply has to replace
    // the earlier one.
    void ollamaReplies(Reply reply) { ollama.reply("GET", "/api/tags", std::move(reply)); }
    void lmStudioReplies(Reply reply) { lmStudio.reply("GET", "/v1/models", std::move(reply)); }

    // Declared before the registry, whose initializer reads this path. Members are initialized in
    // the order of their declaration.
    test::TemporaryFolder cache;
    FakeHTTPServer ollama, lmStudio;
    ZuvaAIModelRegistry registry{cache.path(), std::string("http://127.0.0.1:1/models.json")};
};

TEST_F(LocalDiscovery, OllamaReplies) {
    // An empty LM Studio list, so the records expected below come from Ollama alone.
    lmStudioReplies(Reply::json(200, R"({"data": []})"));
    // Fractions in a size are cut off, so 1.9 becomes 1, while 1e30 is beyond the 64-bit range and
    // leaves the size absent. Names are taken as they are: " x " keeps its spaces and a repeated
    // name gives two records. An object with an unusable name is skipped alone, but an element
    // that is no object discards the whole reply, even the good "x" before it. A 500 status
    // discards a body that would otherwise decode.
    const struct {
        const char* name;
        Reply reply;
        std::vector<Found> expected;
    } cases[] = {
        {"unknown name with its size",
         Reply::json(200, R"({"models": [{"name": "mistral:7b", "size": 4109865159, "digest": "x"}]})"),
         {{"ollama/mistral:7b", "ollama", "mistral:7b", "mistral:7b (Ollama)", 4109865159, std::nullopt}}},
        {"alias of the prefixed name, in another case",
         Reply::json(200, R"({"models": [{"name": "qwen3:8b"}]})"),
         {{"ollama/qwen3:8b", "ollama", "qwen3:8b", "Qwen From Catalog", std::nullopt, "catalog-qwen"}}},
        {"bare name only",
         Reply::json(200, R"({"models": [{"name": "gemma3:12b", "size": 1.9}]})"),
         {{"ollama/gemma3:12b", "ollama", "gemma3:12b", "Gemma From Catalog", 1, "gemma3:12b"}}},
        {"size not a number, or too large",
         Reply::json(200, R"({"models": [{"name": "a", "size": "12"}, {"name": "b", "size": 1e30}]})"),
         {{"ollama/a", "ollama", "a", "a (Ollama)", std::nullopt, std::nullopt},
          {"ollama/b", "ollama", "b", "b (Ollama)", std::nullopt, std::nullopt}}},
        {"unusable names skipped one by one",
         Reply::json(200, R"({"models": [{"name": ""}, {"name": 7}, {"size": 1}, {"name": " x "}, {"name": "x"}]})"),
         {{"ollama/ x ", "ollama", " x ", " x  (Ollama)", std::nullopt, std::nullopt},
          {"ollama/x", "ollama", "x", "x (Ollama)", std::nullopt, std::nullopt}}},
        {"one name twice",
         Reply::json(200, R"({"models": [{"name": "x"}, {"name": "x"}]})"),
         {{"ollama/x", "ollama", "x", "x (Ollama)", std::nullopt, std::nullopt},
          {"ollama/x", "ollama", "x", "x (Ollama)", std::nullopt, std::nullopt}}},
        {"an element that is not an object", Reply::json(200, R"({"models": [{"name": "x"}, "y"]})"), {}},
        {"models not an array", Reply::json(200, R"({"models": {"name": "x"}})"), {}},
        {"not JSON", Reply::json(200, "<html>"), {}},
        {"status 500", Reply::json(500, R"({"models": [{"name": "x"}]})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ollamaReplies(c.reply);
        EXPECT_EQ(discover(), c.expected);
    }
}

TEST_F(LocalDiscovery, LMStudioReplies) {
    ollamaReplies(Reply::json(200, R"({"models": [{"name": "phi-4", "size": 10}]})"));
    // Expected first in each row, whatever LM Studio answers. It has no match although the catalog
    // holds "lmstudio/phi-4": neither "phi-4" nor "ollama/phi-4" equals that id.
    const Found fromOllama{"ollama/phi-4", "ollama", "phi-4", "phi-4 (Ollama)", 10, std::nullopt};
    // The same name from LM Studio does match, as its record id is "lmstudio/phi-4". The size of 5
    // on "other" is not taken over, so these records have no size.
    const struct {
        const char* name;
        Reply reply;
        std::vector<Found> expected;
    } cases[] = {
        {"matched and unknown ids after the Ollama records",
         Reply::json(200, R"({"object": "list", "data": [{"id": "phi-4"}, {"id": "other", "size": 5}]})"),
         {fromOllama,
          {"lmstudio/phi-4", "lmstudio", "phi-4", "Phi From Catalog", std::nullopt, "lmstudio/phi-4"},
          {"lmstudio/other", "lmstudio", "other", "other (LM Studio)", std::nullopt, std::nullopt}}},
        {"unusable ids skipped",
         Reply::json(200, R"({"data": [{"id": ""}, {"id": null}, {"id": "z"}]})"),
         {fromOllama, {"lmstudio/z", "lmstudio", "z", "z (LM Studio)", std::nullopt, std::nullopt}}},
        {"status 404", Reply::json(404, R"({"data": [{"id": "z"}]})"), {fromOllama}},
        {"data holding a string", Reply::json(200, R"({"data": ["z"]})"), {fromOllama}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lmStudioReplies(c.reply);
        EXPECT_EQ(discover(), c.expected);
    }
}

TEST_F(LocalDiscovery, BaseAddressesWithSlashesAskTheSamePaths) {
    ollamaReplies(Reply::json(200, R"({"models": [{"name": "x"}]})"));
    lmStudioReplies(Reply::json(200, R"({"data": [{"id": "x"}]})"));
    // Trailing slashes are dropped before the path is added: "/v1//" leads to "/v1/models", not to
    // "/v1///models".
    const auto records = registry.discoverLocalModels(ollama.baseURL() + "/", lmStudio.url("/v1//"));
    EXPECT_EQ(records.size(), 2u);
    // Asserted, not just expected, because the lines below index the first request.
    ASSERT_EQ(ollama.requestCount(), 1u);
    ASSERT_EQ(lmStudio.requestCount(), 1u);
    EXPECT_EQ(ollama.requests()[0].target, "/api/tags");
    EXPECT_EQ(lmStudio.requests()[0].target, "/v1/models");
    EXPECT_EQ(ollama.requests()[0].method, "GET");
}

TEST_F(LocalDiscovery, NeitherServerRunning) {
    // The addresses are taken while the servers still run, then the servers are stopped so that
    // connecting to them fails.
    const std::string ollamaURL = ollama.baseURL(), lmStudioURL = lmStudio.url("/v1");
    ollama.stop();
    lmStudio.stop();
    EXPECT_TRUE(registry.discoverLocalModels(ollamaURL, lmStudioURL).empty());
    // Text that is no address gives the same empty result as a refused connection, without an
    // exception.
    EXPECT_TRUE(registry.discoverLocalModels("not a url", "").empty());
}

// Each server gets 1.4 s, one after the other: two silent servers cost about 2.8 s, and no more.
TEST_F(LocalDiscovery, SilentServersAreAskedInTurnWithinTheirTimeLimits) {
    Reply silent;
    silent.stall = true;
    ollamaReplies(silent);
    lmStudioReplies(silent);
    // A steady clock, so a change of the system time during the test cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(discover().empty());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Just under 2 * 1.4 s. Asking both servers at once would take about 1.4 s and fail here. The
    // upper bound is loose to leave room for a slow machine.
    EXPECT_GE(seconds, 2.7);
    EXPECT_LT(seconds, 8.0);
    // One request each: a timeout is not followed by another try.
    EXPECT_EQ(ollama.requestCount(), 1u);
    EXPECT_EQ(lmStudio.requestCount(), 1u);
}

TEST_F(LocalDiscovery, MatchesAgainstTheDefaultCatalog) {
    // The cached catalog goes first, otherwise it would be used in place of the bundled one. Both
    // changes come before the first call that loads a catalog, because the loaded copy stays in
    // memory.
    std::filesystem::remove(cache / "models.json");
    registry.setBundledCatalogPath(ZuvaBundle::main().resource("ai-models-default.json"));
    ollamaReplies(Reply::json(200, R"({"models": [{"name": "llama3.2:latest", "size": 2019393189}]})"));
    lmStudioReplies(Reply::json(404, ""));
    const auto records = registry.discoverLocalModels(ollama.baseURL(), lmStudio.url("/v1"));
    // These two assertions guard the index and the dereference that follow.
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].catalogMatch);
    // The server's name has the tag ":latest" and the catalog id has none, so the tag must not
    // prevent the match. The test depends on this entry being in the bundled catalog.
    EXPECT_EQ(records[0].catalogMatch->id, "ollama/llama3.2");
    EXPECT_EQ(records[0].displayName, records[0].catalogMatch->displayName);
    EXPECT_EQ(records[0].sizeBytes, 2019393189);
}

}  // namespace
}  // namespace zuva
