/*
 * Drives a catalog store against fake HTTP servers and checks what it publishes, in which order,
 * and when it stays silent. A refresh reports that it is syncing at once, then publishes the
 * cached copy, the result of the download and, if asked, the local models found; these later steps
 * reach the test only while it pumps the main queue. The fixture owns the servers, the cache
 * folder, the clock value and the store, and records notifications as short strings. The last two
 * tests end a refresh in the middle of a download.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Events = std::vector<std::string>;
using Property = ZuvaAIModelCatalogStore::Property;
using namespace std::chrono_literals;

// An upper limit for waiting on servers and the worker. The waits end as soon as their condition
// holds, so a large value costs time only when a test fails.
constexpr double kPatienceSeconds = 20;

const char* nameOf(Property property) {
    switch (property) {
        case Property::document: return "document";
        case Property::meta: return "meta";
        case Property::discoveredLocalModels: return "discovered";
        case Property::isSyncing: return "isSyncing";
    }
    // Follows the switch, which has no default, so that a value outside the enumerators still
    // returns text.
    return "?";
}

// The body of a catalog with one model and no providers. The version is what the tests use to tell
// which copy was published.
std::string servedCatalog(const std::string& catalogVersion) {
    return test::documentJSON({}, {test::modelJSON("served")}, catalogVersion).dump();
}

class CatalogStore : public ::testing::Test {
protected:
    // Ollama reports one model and LM Studio answers 404, so a discovery yields exactly one model
    // unless a test changes the servers. The clock reads `now` through the fixture at each call,
    // which ties the registry's time to the value used for stamping the cache.
    CatalogStore() {
        ZuvaMainQueue::pump();  // nothing left over from another test
        registry.setClock([this] { return now; });
        registry.setBundledCatalogPath(ZuvaBundle::main().resource("ai-models-default.json"));
        ollama.reply("GET", "/api/tags", Reply::json(200, R"({"models": [{"name": "mistral:7b", "size": 5}]})"));
        lmStudio.reply("GET", "/v1/models", Reply::json(404, ""));
    }

    // Records every notification of `observed` in order, as "will:<property>" and "<property>:<value>".
    void record(ZuvaAIModelCatalogStore& observed) {
        // The general subscription supplies the "will:" entries and the four below supply the
        // values, all into the one `events` list, so their relative order can be compared as a
        // whole.
        subscriptions.push_back(
            observed.subscribe([this](Property p) { events.push_back(std::string("will:") + nameOf(p)); }));
        subscriptions.push_back(observed.subscribeDocument([this](const ZuvaAIModelCatalogDocument& document) {
            events.push_back("document:" + document.catalogVersion);
        }));
        subscriptions.push_back(observed.subscribeMeta([this](const ZuvaAIModelSyncMeta& meta) {
            events.push_back("meta:" + std::string(rawValue(meta.origin)));
        }));
        subscriptions.push_back(
            observed.subscribeDiscoveredLocalModels([this](const std::vector<ZuvaAIDiscoveredLocalModel>& models) {
                events.push_back("discovered:" + std::to_string(models.size()));
            }));
        subscriptions.push_back(observed.subscribeIsSyncing(
            [this](bool value) { events.push_back(value ? "isSyncing:true" : "isSyncing:false"); }));
    }
    // Starts a refresh and pumps the main queue until it has finished.
    void refreshAndWait(bool force, bool discoverLocal) {
        // The completion comes through the main queue, which this thread has to pump; merely
        // blocking would never see it. A timeout ends only this helper, not the calling test,
        // because a fatal assertion returns from the function it stands in.
        bool done = false;
        store.refresh(force, discoverLocal, [&] { done = true; });
        ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return done; }, kPatienceSeconds));
    }
    // Leaves a cached catalog and matching metadata on disk, as if downloaded from the fixture's
    // server. The check time is one minute before the fixture's `now`, recent enough that an
    // unforced refresh sends no request.
    void writeRecentCache() {
        ZuvaAIModelSyncMeta meta;
        meta.etag = "\"e1\"";
        meta.lastCheckedAt = ZuvaClock::iso8601Seconds(now - 1min);
        meta.sourceUrl = catalog.url("/models.json");
        meta.catalogVersion = "cached";
        meta.origin = ZuvaAICatalogOrigin::remote;
        test::writeFile(cache / "models.json", servedCatalog("cached"));
        test::writeFile(cache / "sync-meta.json", meta.encoded().dump());
    }
    std::size_t localRequests() const { return ollama.requestCount() + lmStudio.requestCount(); }

    // The order of these members matters. The registry and the store are built from the cache
    // folder and the servers above them, and destruction runs in reverse: the subscriptions go
    // first, then the event list they write to, then the store, which joins its worker while the
    // registry and the servers still exist.
    test::ScopedHome home;
    test::ScopedEnvironment environment{ZuvaAIModelRegistry::catalogURLEnvironmentVariable, std::nullopt};
    test::TemporaryFolder cache;
    FakeHTTPServer catalog, ollama, lmStudio;
    ZuvaClock::WallTime now = ZuvaClock::now();
    ZuvaAIModelRegistry registry{cache.path(), catalog.url("/models.json")};
    ZuvaAIModelCatalogStore store{registry, ollama.baseURL(), lmStudio.url("/v1")};
    Events events;
    std::vector<ZuvaSubscription> subscriptions;
};

TEST_F(CatalogStore, StartsWithTheDefaultCatalogAndAsksNobody) {
    EXPECT_EQ(store.document(), ZuvaAIModelRegistry::loadBundledFallback());
    // Before a refresh the metadata names the default address, although the registry was given the
    // fixture's server.
    ZuvaAIModelSyncMeta expected;
    expected.sourceUrl = std::string(ZuvaAIModelRegistry::defaultCatalogURL);
    expected.origin = ZuvaAICatalogOrigin::bundled;
    EXPECT_EQ(store.meta(), expected);
    EXPECT_TRUE(store.discoveredLocalModels().empty());
    EXPECT_FALSE(store.isSyncing());
    // Zero means that building the store queued no work for the main thread.
    EXPECT_EQ(ZuvaMainQueue::pump(), 0u);
    EXPECT_EQ(catalog.requestCount() + localRequests(), 0u);
    EXPECT_FALSE(std::filesystem::exists(cache / "sync-meta.json"));
}

// Every assignment notifies, changed or not: the document twice per refresh.
TEST_F(CatalogStore, RefreshPublishesEachStepInOrder) {
    Reply reply = Reply::json(200, servedCatalog("v2"));
    reply.headers = {{"ETag", "\"e2\""}};
    catalog.reply("GET", "/models.json", reply);
    record(store);
    // Taken before the refresh, which replaces the document and with it the version.
    const std::string defaultVersion = store.document().catalogVersion;

    bool done = false;
    store.refresh(false, true, [&] {
        events.push_back("done");
        done = true;
        // The flag is already down when the completion runs, so a caller may rely on the store
        // being idle there.
        EXPECT_FALSE(store.isSyncing());
    });
    // Nothing has been pumped yet: the flag and its two notifications come from inside the
    // `refresh` call itself, and the rest waits for the queue.
    EXPECT_TRUE(store.isSyncing());
    EXPECT_EQ(events, (Events{"will:isSyncing", "isSyncing:true"}));
    ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return done; }, kPatienceSeconds));
    EXPECT_EQ(events, (Events{"will:isSyncing", "isSyncing:true",             //
                              "will:document", "document:" + defaultVersion,  // cached copy: the default
                              "will:meta", "meta:bundled",                    //
                              "will:document", "document:v2",                 // sync result
                              "will:meta", "meta:remote",                     //
                              "will:discovered", "discovered:1",              //
                              "will:isSyncing", "isSyncing:false", "done"}));
    EXPECT_EQ(store.document().catalogVersion, "v2");
    EXPECT_EQ(store.meta().etag, "\"e2\"");
    ASSERT_EQ(store.discoveredLocalModels().size(), 1u);
    EXPECT_EQ(store.discoveredLocalModels()[0].id, "ollama/mistral:7b");

    // Nothing changed: still notified, document twice.
    events.clear();
    refreshAndWait(false, false);
    // Both copies now carry the same version: the cached one, stored by the first refresh, and the
    // sync result. No discovery was asked for, so the local models are not assigned and do not
    // notify.
    EXPECT_EQ(std::count(events.begin(), events.end(), "document:v2"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "meta:remote"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "discovered:1"), 0);
}

TEST_F(CatalogStore, ASecondRefreshWhileOneRunsIsDropped) {
    writeRecentCache();  // fresh: the running refresh asks the service nothing
    bool firstDone = false, secondDone = false;
    store.refresh(false, false, [&] { firstDone = true; });
    // Asks for more than the running refresh does, a forced download and a discovery. Neither is
    // queued or merged into the first one; the call only runs its completion.
    store.refresh(true, true, [&] { secondDone = true; });
    EXPECT_TRUE(secondDone);  // at once, before anything was published
    EXPECT_FALSE(firstDone);
    EXPECT_TRUE(store.isSyncing());
    ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return firstDone; }, kPatienceSeconds));
    EXPECT_EQ(catalog.requestCount(), 0u);  // the forced download never happened
    EXPECT_EQ(localRequests(), 0u);         // nor the discovery
    EXPECT_EQ(store.document().catalogVersion, "cached");
    EXPECT_EQ(store.meta().origin, ZuvaAICatalogOrigin::remote);
    EXPECT_FALSE(store.isSyncing());

    refreshAndWait(true, false);  // once idle, a forced refresh goes through
    EXPECT_EQ(catalog.requestCount(), 1u);
    // The cache held the tag "e1", yet a forced refresh sends no condition. With one, the server
    // could answer that nothing changed and send no body.
    EXPECT_EQ(catalog.requests()[0].header("If-None-Match"), std::nullopt);
}

TEST_F(CatalogStore, FirstRefreshWithoutNetworkOrCache) {
    // Read while the server is still running, since the expected metadata below needs it after the
    // stop.
    const std::string address = catalog.url("/models.json");
    catalog.stop();
    const auto defaultDocument = store.document();
    refreshAndWait(false, false);
    EXPECT_EQ(store.document(), defaultDocument);
    // After a failed download the metadata names the address that was tried, and the version and
    // origin of the default catalog in use. `etag` and `lastCheckedAt` stay absent, so the failed
    // attempt is not recorded as a check.
    ZuvaAIModelSyncMeta expected;
    expected.sourceUrl = address;
    expected.catalogVersion = defaultDocument.catalogVersion;
    expected.origin = ZuvaAICatalogOrigin::bundled;
    EXPECT_EQ(store.meta(), expected);
    EXPECT_FALSE(store.isSyncing());
}

TEST_F(CatalogStore, DiscoveredModelsStayUntilTheNextDiscovery) {
    // The catalog download fails in this test, which must not keep the discovery from running.
    catalog.reply("GET", "/models.json", Reply::json(500, ""));
    refreshAndWait(false, true);
    ASSERT_EQ(store.discoveredLocalModels().size(), 1u);
    refreshAndWait(false, false);
    EXPECT_EQ(store.discoveredLocalModels().size(), 1u);
    // LM Studio still answers 404, so now neither server supplies a model. A discovery that finds
    // nothing empties the list; only a refresh without discovery leaves it alone.
    ollama.stop();
    refreshAndWait(false, true);
    EXPECT_TRUE(store.discoveredLocalModels().empty());
}

TEST_F(CatalogStore, DestroyingTheStoreStopsItsRefresh) {
    Reply silent;
    silent.stall = true;
    catalog.reply("GET", "/models.json", silent);
    bool done = false;
    // A store of its own on the heap, so that it can be destroyed in the middle of a refresh while
    // the fixture and its servers live on.
    auto doomed = std::make_unique<ZuvaAIModelCatalogStore>(registry, ollama.baseURL(), lmStudio.url("/v1"));
    record(*doomed);
    doomed->refresh(true, true, [&] { done = true; });
    // Waits for the request to arrive, so the store is destroyed during the download and not
    // before it began.
    ASSERT_TRUE(catalog.waitForRequests(1, kPatienceSeconds));
    doomed.reset();  // cancels the waiting download and joins the worker
    // Runs whatever the refresh may have left in the queue. Without this, the checks below would
    // pass even if a late notification were still waiting.
    ZuvaMainQueue::pump();
    EXPECT_FALSE(done);
    // Discovery comes after the download, so a refresh cancelled there has not asked the local
    // servers.
    EXPECT_EQ(localRequests(), 0u);
    EXPECT_EQ(events, (Events{"will:isSyncing", "isSyncing:true"}));
}

// The shared store is never destroyed: at the program's end it is stopped instead, as the destructor would, and
// asks nothing more.
TEST_F(CatalogStore, AStoppedStoreEndsItsRefreshAndStartsNoOther) {
    Reply silent;
    silent.stall = true;
    catalog.reply("GET", "/models.json", silent);
    bool done = false;
    record(store);
    store.refresh(true, true, [&] { done = true; });
    ASSERT_TRUE(catalog.waitForRequests(1, kPatienceSeconds));
    store.stop();  // cancels the waiting download and joins the worker
    ZuvaMainQueue::pump();
    EXPECT_FALSE(done);
    // There is no "isSyncing:false" at the end: a stopped refresh publishes nothing more, not even
    // that it is over.
    EXPECT_EQ(events, (Events{"will:isSyncing", "isSyncing:true"}));

    bool later = false;
    // A stopped store still runs the completion, directly inside the call, so a caller waiting for
    // it does not hang. The request count stays at the one from before the stop.
    store.refresh(true, true, [&] { later = true; });
    EXPECT_TRUE(later);
    ZuvaMainQueue::pump();
    EXPECT_EQ(catalog.requestCount(), 1u);
    EXPECT_EQ(localRequests(), 0u);
}

}  // namespace
}  // namespace zuva
