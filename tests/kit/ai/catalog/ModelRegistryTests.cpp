/*
 * Checks how the registry picks, keeps and refreshes its model catalog. Loading prefers the cached
 * file, then the bundled document, then an empty fallback built in memory, and the first result
 * stays as the memory copy. A sync asks the fake server when a check is due or forced, and a
 * successful one replaces the memory copy and then the files. The tests drive this with a settable
 * clock, a temporary cache folder and prepared replies. Many build a second registry over the same
 * folder, because an existing one would answer from memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CatalogTestSupport.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using test::Json;
using Reply = FakeHTTPServer::Reply;
using namespace std::chrono_literals;

// Must stay the same instant as the text below, since tests compare times written by the registry
// with that text.
const ZuvaClock::WallTime kNow = *ZuvaClock::parseISO8601("2025-01-31T12:34:56Z");
constexpr const char* kNowText = "2025-01-31T12:34:56Z";

std::string timeText(ZuvaClock::WallTime time) {
    return ZuvaClock::iso8601Seconds(time);
}

// A catalog reply whose bytes are not what re-encoding would give: "models.json" must hold them unchanged.
std::string servedCatalog(const std::string& catalogVersion, std::int64_t ttlSeconds = 21600) {
    // It holds one model because a catalog without models is rejected, both from the cache and
    // from the server.
    auto json =
        test::documentJSON({test::providerJSON("openai")}, {test::modelJSON("served")}, catalogVersion, ttlSeconds);
    json["unknownKey"] = "kept in the file";
    // The added spaces and the newline are valid JSON whitespace: the text still decodes, but a
    // re-encoded copy would differ from it.
    return "  " + json.dump(1) + "\n";
}

class ModelRegistry : public ::testing::Test {
protected:
    ModelRegistry() {
        // The lambda reads the member at each call, so a test moves the registry's time by
        // changing "now". It captures this, which is fine as long as the registry is used within
        // the fixture's life.
        registry.setClock([this] { return now; });
        registry.setBundledCatalogPath(cache / "no-such-resource.json");
    }

    // A subfolder that the fixture does not create, so a test can tell whether the registry made
    // it.
    std::filesystem::path cacheFolder() const { return cache / "AI"; }
    void writeCache(const std::string& models, const std::optional<std::string>& meta) {
        test::writeFile(cacheFolder() / "models.json", models);
        // Without a meta the existing meta file is left as it is, not removed. Tables therefore
        // clear the folder before each row.
        if (meta) test::writeFile(cacheFolder() / "sync-meta.json", *meta);
    }
    // A cache of version "cached" checked `age` ago, with an etag.
    void writeCheckedCache(std::chrono::seconds age, std::int64_t ttlSeconds = 21600,
                           std::optional<std::string> lastCheckedAt = std::nullopt) {
        ZuvaAIModelSyncMeta meta;
        meta.etag = "\"e1\"";
        // A day back, apart from the check time, so a test can see which of the two times a sync
        // moved.
        meta.lastSyncedAt = timeText(now - 24h);
        // An explicit text replaces the computed time, which lets a row store one that does not
        // parse. A negative age puts the check in the future.
        meta.lastCheckedAt = lastCheckedAt.value_or(timeText(now - age));
        meta.sourceUrl = address;
        meta.catalogVersion = "cached";
        meta.origin = ZuvaAICatalogOrigin::remote;
        writeCache(servedCatalog("cached", ttlSeconds), meta.encoded().dump());
    }
    std::string metaFile() const { return test::readFile(cacheFolder() / "sync-meta.json"); }
    std::vector<std::string> cacheEntries() const {
        std::vector<std::string> names;
        std::error_code error;
        // With the error code a missing folder gives an empty list here instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), error))
            names.push_back(entry.path().filename().string());
        // The order of directory entries is unspecified, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: the home and the environment are replaced first, and the
    // cache folder, the server and its address must exist before the registry is built from them.
    test::ScopedHome home;
    // Unset for the length of the test, so a value in the developer's own environment cannot
    // change the result.
    test::ScopedEnvironment environment{ZuvaAIModelRegistry::catalogURLEnvironmentVariable, std::nullopt};
    test::TemporaryFolder cache;
    FakeHTTPServer server;
    std::string address = server.url("/api/v1/ai/models.json");
    ZuvaAIModelRegistry registry{cacheFolder(), address};
    ZuvaClock::WallTime now = kNow;
};

TEST_F(ModelRegistry, WithoutCacheOrResourceServesTheFallbackDocument) {
    const auto current = registry.loadCurrent();
    EXPECT_EQ(current.document.schemaVersion, 1);
    EXPECT_EQ(current.document.catalogVersion, "fallback");
    // The fallback has no stored date and takes the registry's clock, which the fixture holds at
    // this time.
    EXPECT_EQ(current.document.updatedAt, kNowText);
    EXPECT_EQ(current.document.ttlSeconds, 21600);
    // The document names the built-in address even though this registry was given another one. The
    // meta below carries the registry's own address.
    EXPECT_EQ(current.document.source, ZuvaAIModelRegistry::defaultCatalogURL);
    EXPECT_TRUE(current.document.providers.empty());
    EXPECT_TRUE(current.document.models.empty());
    // The etag and both times are left at their defaults, so the comparison also checks that
    // loading the fallback does not invent them.
    ZuvaAIModelSyncMeta expected;
    expected.sourceUrl = address;
    expected.catalogVersion = "fallback";
    expected.origin = ZuvaAICatalogOrigin::bundled;
    EXPECT_EQ(current.meta, expected);
    // Loading neither creates the cache folder nor contacts the server.
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ModelRegistry, DefaultCatalogWhenNoCache) {
    registry.setBundledCatalogPath(ZuvaBundle::main().resource("ai-models-default.json"));
    const auto current = registry.loadCurrent();
    // The static loader is given no path, so it has to find the same document by itself.
    EXPECT_EQ(current.document, ZuvaAIModelRegistry::loadBundledFallback());
    EXPECT_EQ(current.meta.origin, ZuvaAICatalogOrigin::bundled);
    EXPECT_EQ(current.meta.catalogVersion, current.document.catalogVersion);
}

TEST_F(ModelRegistry, CacheWithAndWithoutMeta) {
    // Its address and version differ from those of the registry and of the cached document. The
    // first row can thus show that a readable meta is returned as stored and not adjusted to the
    // document.
    ZuvaAIModelSyncMeta stored;
    stored.etag = "\"e\"";
    stored.lastCheckedAt = "2025-01-30T00:00:00Z";
    stored.sourceUrl = "http://elsewhere/models.json";
    stored.catalogVersion = "other";
    stored.origin = ZuvaAICatalogOrigin::remote;
    // Used when the catalog is good but its meta is absent or unreadable. The version then comes
    // from the document and the address from the registry, and there is no etag.
    ZuvaAIModelSyncMeta rebuilt;
    rebuilt.sourceUrl = address;
    rebuilt.catalogVersion = "cached";
    rebuilt.origin = ZuvaAICatalogOrigin::localCache;
    ZuvaAIModelSyncMeta bundled;
    bundled.sourceUrl = address;
    bundled.catalogVersion = "fallback";
    bundled.origin = ZuvaAICatalogOrigin::bundled;
    auto badOrigin = stored.encoded();
    // One unknown origin makes the whole meta unusable: the row expects the rebuilt one, without
    // the stored etag.
    badOrigin["origin"] = "cache";
    const std::string emptyCatalog = test::documentJSON({}, {}, "cached").dump();

    // The catalog decides first. If it is missing, damaged or has no models, a valid meta beside
    // it is ignored too, and both halves come from the fallback.
    const struct {
        const char* name;
        std::optional<std::string> models, meta;
        std::string catalogVersion;
        ZuvaAIModelSyncMeta expected;
    } cases[] = {
        {"with meta", servedCatalog("cached"), stored.encoded().dump(), "cached", stored},
        {"without meta", servedCatalog("cached"), std::nullopt, "cached", rebuilt},
        {"meta of another origin", servedCatalog("cached"), badOrigin.dump(), "cached", rebuilt},
        {"meta not JSON", servedCatalog("cached"), "{", "cached", rebuilt},
        {"no models", emptyCatalog, stored.encoded().dump(), "fallback", bundled},
        {"catalog damaged", "{\"schemaVersion\":1}", stored.encoded().dump(), "fallback", bundled},
        {"only meta", std::nullopt, stored.encoded().dump(), "fallback", bundled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cacheFolder());
        if (c.models)
            writeCache(*c.models, c.meta);
        else if (c.meta)
            test::writeFile(cacheFolder() / "sync-meta.json", *c.meta);
        const auto before = cacheEntries();
        // Each row needs a new registry, as one that has loaded already would return its memory
        // copy and not look at the files.
        ZuvaAIModelRegistry fresh(cacheFolder(), address);
        fresh.setClock([this] { return now; });
        fresh.setBundledCatalogPath(cache / "no-such-resource.json");
        const auto current = fresh.loadCurrent();
        EXPECT_EQ(current.document.catalogVersion, c.catalogVersion);
        EXPECT_EQ(current.meta, c.expected);
        EXPECT_EQ(cacheEntries(), before);  // nothing is written by loading
    }
}

TEST_F(ModelRegistry, TheMemoryCopyIsNotReplacedByLaterFiles) {
    // This first call fixes the memory copy. The file written next is valid and would have won had
    // it been there before.
    EXPECT_EQ(registry.loadCurrent().document.catalogVersion, "fallback");
    writeCache(servedCatalog("written later"), std::nullopt);
    EXPECT_EQ(registry.loadCurrent().document.catalogVersion, "fallback");
}

TEST_F(ModelRegistry, CatalogAddress) {
    const std::string builtIn(ZuvaAIModelRegistry::defaultCatalogURL);
    const struct {
        std::optional<std::string> override, environment, defaults;
        std::string expected;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, builtIn},
        {" \t", std::nullopt, "https://defaults.example/m.json", "https://defaults.example/m.json"},
        {" ", "\n", " ", builtIn},
        {"  https://override.example/models.json\n", "https://env.example/x", std::nullopt,
         "https://override.example/models.json"},
        {std::nullopt, " https://env.example/x/ ", "https://defaults.example/m.json", "https://env.example/x/"},
        {"//slashes//", std::nullopt, std::nullopt, "//slashes//"},  // slashes are kept
        {"not a url", std::nullopt, std::nullopt, "not a url"},      // no check here
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that its effect ends with the row.
        test::ScopedEnvironment variable(ZuvaAIModelRegistry::catalogURLEnvironmentVariable, c.environment);
        if (c.defaults)
            ZuvaUserDefaults::standard().setString(ZuvaAIModelRegistry::catalogURLDefaultsKey, *c.defaults);
        else
            ZuvaUserDefaults::standard().remove(ZuvaAIModelRegistry::catalogURLDefaultsKey);
        EXPECT_EQ(ZuvaAIModelRegistry::resolvedCatalogURL(c.override), c.expected)
            << c.override.value_or("-") << " " << c.environment.value_or("-") << " " << c.defaults.value_or("-");
    }
}

// The check interval is max(ttlSeconds, 300) s after the last answered check.
TEST_F(ModelRegistry, AsksOnlyWhenTheCheckIsDue) {
    // A 304 answer never counts as an update, so the rows differ only in whether a request
    // arrives.
    server.reply("GET", "/api/v1/ai/models.json", Reply::json(304, ""));
    // With ttl 0 the interval is 300 s: at 299 s nothing is sent, and at exactly 300 s the check
    // is due. A check time in the future gives a negative age and is not due. Times that are not
    // whole seconds ending in Z count as unreadable and make the check due at once, even
    // "15:34:56+03:00", which is the same instant as the test's present time.
    const struct {
        const char* name;
        std::int64_t ttlSeconds;
        std::chrono::seconds age;
        std::optional<std::string> lastCheckedAt;
        bool force;
        bool asks;
    } cases[] = {
        {"ttl 0, 299 s ago", 0, 299s, std::nullopt, false, false},
        {"ttl 0, 300 s ago", 0, 300s, std::nullopt, false, true},
        {"ttl 600, 599 s ago", 600, 599s, std::nullopt, false, false},
        {"ttl 600, 600 s ago", 600, 600s, std::nullopt, false, true},
        {"ttl 21600, 5 h ago", 21600, 5h, std::nullopt, false, false},
        {"ttl 21600, 5 h ago, forced", 21600, 5h, std::nullopt, true, true},
        {"checked in the future", 0, -1h, std::nullopt, false, false},
        {"time not ISO 8601", 21600, 0s, "yesterday", false, true},
        {"time with fractional seconds", 21600, 0s, "2025-01-31T12:34:56.000Z", false, true},
        {"time with an offset", 21600, 0s, "2025-01-31T15:34:56+03:00", false, true},
        {"no such day", 21600, 0s, "2025-02-30T12:00:00Z", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cacheFolder());
        writeCheckedCache(c.age, c.ttlSeconds, c.lastCheckedAt);
        ZuvaAIModelRegistry fresh(cacheFolder(), address);
        fresh.setClock([this] { return now; });
        // The server counts across rows, so the difference is compared and not the total.
        const auto before = server.requestCount();
        const auto result = fresh.syncIfNeeded(c.force);
        EXPECT_EQ(server.requestCount() - before, c.asks ? 1u : 0u);
        EXPECT_FALSE(result.updated);
        if (!c.asks) {
            EXPECT_EQ(result.meta, fresh.loadCurrent().meta);
        }
    }
}

TEST_F(ModelRegistry, RequestHeaders) {
    server.reply("GET", "/api/v1/ai/models.json", Reply::json(304, ""));
    // An hour is more than the 300 s minimum, so the unforced call below does ask.
    writeCheckedCache(1h, 0);
    registry.syncIfNeeded(false);
    // Must be forced: the call before has just moved the check time, so an unforced one would send
    // nothing.
    registry.syncIfNeeded(true);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/api/v1/ai/models.json");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("User-Agent"), "ZuvaKit-AICatalog/1.0");
    }
    EXPECT_EQ(requests[0].header("If-None-Match"), "\"e1\"");
    // The etag is still stored after the 304, so its absence here comes from forcing. Without the
    // header the server cannot answer "not modified" to it and sends the whole catalog.
    EXPECT_EQ(requests[1].header("If-None-Match"), std::nullopt);  // forced
}

TEST_F(ModelRegistry, NotModifiedMovesOnlyTheCheckTime) {
    server.reply("GET", "/api/v1/ai/models.json", Reply::json(304, ""));
    writeCheckedCache(1h, 0);
    const auto before = registry.loadCurrent();
    const auto modelsBefore = test::readFile(cacheFolder() / "models.json");
    // Moves the clock to 12:35:06, so the new check time differs from the fixture's starting time.
    now += 10s;
    const auto result = registry.syncIfNeeded(false);
    EXPECT_FALSE(result.updated);
    EXPECT_EQ(result.document, before.document);
    // A copy of the old meta with one field changed, so a change to the etag, the sync time, the
    // version or the origin would fail the comparison.
    auto expected = before.meta;
    expected.lastCheckedAt = timeText(now);
    EXPECT_EQ(result.meta, expected);
    // The new time has to reach both the memory copy and the file, while the catalog file keeps
    // its bytes.
    EXPECT_EQ(registry.loadCurrent().meta, expected);
    EXPECT_EQ(ZuvaAIModelSyncMeta::decode(Json::parse(metaFile())), expected);
    EXPECT_EQ(test::readFile(cacheFolder() / "models.json"), modelsBefore);
}

TEST_F(ModelRegistry, DownloadStoresTheReplyBytesAndTheMeta) {
    // Kept as a string because the file is compared with it byte for byte, odd whitespace and
    // unknown key included.
    const std::string body = servedCatalog("v2");
    Reply reply = Reply::json(200, body);
    reply.headers = {{"ETag", "\"abc/1\""}};
    server.reply("GET", "/api/v1/ai/models.json", reply);
    const auto result = registry.syncIfNeeded(false);
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(result.document.catalogVersion, "v2");
    EXPECT_EQ(test::readFile(cacheFolder() / "models.json"), body);
    // Slashes are written as \/ in the meta file, so the expected address needs the same escaping.
    const std::string escapedAddress = [&] {
        std::string text;
        for (char c : address) text += c == '/' ? std::string("\\/") : std::string(1, c);
        return text;
    }();
    // Fixes the exact layout: sorted keys, two spaces of indent, a space on both sides of the
    // colon and no newline at the end. The quotes are part of the ETag value, so "abc/1" is stored
    // with its quotes and its slash escaped.
    EXPECT_EQ(metaFile(), std::string("{\n") +
                              "  \"catalogVersion\" : \"v2\",\n"
                              "  \"etag\" : \"\\\"abc\\/1\\\"\",\n"
                              "  \"lastCheckedAt\" : \"2025-01-31T12:34:56Z\",\n"
                              "  \"lastSyncedAt\" : \"2025-01-31T12:34:56Z\",\n"
                              "  \"origin\" : \"remote\",\n"
                              "  \"sourceUrl\" : \"" +
                              escapedAddress +
                              "\"\n"
                              "}");
    // The memory copy was replaced by the sync, without another load from disk.
    EXPECT_EQ(registry.loadCurrent().document, result.document);
    EXPECT_EQ(registry.loadCurrent().meta, result.meta);
    // Only the two final names may remain, so a leftover temporary file would fail here.
    EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"models.json", "sync-meta.json"}));

    // A later registry reads the same pair back from the files.
    ZuvaAIModelRegistry later(cacheFolder(), address);
    EXPECT_EQ(later.loadCurrent().document, result.document);
    EXPECT_EQ(later.loadCurrent().meta, result.meta);
}

TEST_F(ModelRegistry, DownloadWithoutETagKeepsThePreviousOne) {
    writeCheckedCache(1h, 0);
    server.reply("GET", "/api/v1/ai/models.json", Reply::json(200, servedCatalog("v2")));
    const auto result = registry.syncIfNeeded(false);
    EXPECT_TRUE(result.updated);
    // The etag comes from the earlier meta, while the sync time and the version are those of the
    // new download.
    EXPECT_EQ(result.meta.etag, "\"e1\"");
    EXPECT_EQ(result.meta.lastSyncedAt, kNowText);
    EXPECT_EQ(result.meta.catalogVersion, "v2");
}

// Nothing changes in memory or on disk, and the next call asks again at once.
TEST_F(ModelRegistry, FailedSyncsChangeNothing) {
    // A server that is started and then stopped leaves an address where connections are refused.
    FakeHTTPServer stopped;
    const std::string refused = stopped.url("/models.json");
    stopped.stop();
    // A row has either a reply from the running server or an address of its own that never reaches
    // it. The empty catalog is well formed and still refused, so it cannot replace a cached one
    // that has models.
    const struct {
        const char* name;
        std::optional<Reply> reply;
        std::optional<std::string> address;
    } cases[] = {
        {"500", Reply::json(500, servedCatalog("v2")), std::nullopt},
        {"404", Reply::json(404, ""), std::nullopt},
        {"empty models", Reply::json(200, test::documentJSON({}, {}, "v2").dump()), std::nullopt},
        {"undecodable", Reply::json(200, "{\"models\": []"), std::nullopt},
        {"a model without aliases",
         Reply::json(200,
                     [] {
                         auto json = test::documentJSON({}, {test::modelJSON("m")}, "v2");
                         // One model without a required key makes the whole document fail; it is
                         // not just left out of the list.
                         json["models"][0].erase("aliases");
                         return json.dump();
                     }()),
         std::nullopt},
        {"refused connection", std::nullopt, refused},
        {"no URL", std::nullopt, std::string("not a url")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cacheFolder());
        writeCheckedCache(1h, 0);
        const auto modelsBefore = test::readFile(cacheFolder() / "models.json");
        const auto metaBefore = metaFile();
        if (c.reply) server.reply("GET", "/api/v1/ai/models.json", *c.reply);
        ZuvaAIModelRegistry fresh(cacheFolder(), c.address.value_or(address));
        fresh.setClock([this] { return now; });
        const auto before = fresh.loadCurrent();
        // The second attempt shows that a failure does not move the check time. If it did, the
        // next check would be due only after 300 s and no request would arrive.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto requestsBefore = server.requestCount();
            const auto result = fresh.syncIfNeeded(false);
            EXPECT_FALSE(result.updated);
            EXPECT_EQ(result.document, before.document);
            EXPECT_EQ(result.meta, before.meta);
            // Rows with another address do not contact this server, so there is nothing to count
            // for them.
            if (c.reply) {
                EXPECT_EQ(server.requestCount(), requestsBefore + 1);  // asked again, not skipped
            }
        }
        EXPECT_EQ(fresh.loadCurrent().meta, before.meta);
        EXPECT_EQ(test::readFile(cacheFolder() / "models.json"), modelsBefore);
        // The meta file is unchanged as well, so a registry built later also finds the check still
        // due.
        EXPECT_EQ(metaFile(), metaBefore);
        EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"models.json", "sync-meta.json"}));
    }
}

TEST_F(ModelRegistry, UnwritableCacheFolderStillUpdatesMemory) {
    // A regular file as the parent makes it impossible to create the cache folder, whatever rights
    // the test runs with.
    test::writeFile(cache / "blocker", "a file where a folder should be");
    ZuvaAIModelRegistry blocked(cache / "blocker" / "AI", address);
    blocked.setBundledCatalogPath(cache / "no-such-resource.json");
    Reply reply = Reply::json(200, servedCatalog("v2"));
    reply.headers = {{"ETag", "\"e2\""}};
    server.reply("GET", "/api/v1/ai/models.json", reply);
    const auto result = blocked.syncIfNeeded(false);
    // "updated" reports that a new catalog was taken into memory, not that it was saved.
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(result.meta.etag, "\"e2\"");
    EXPECT_EQ(blocked.loadCurrent().document.catalogVersion, "v2");
    EXPECT_TRUE(std::filesystem::is_regular_file(cache / "blocker"));
}

// The meta is written only beside the catalog it describes: a new ETag over an old "models.json" would earn
// 304 answers and keep the old catalog for good.
TEST_F(ModelRegistry, MetaIsNotWrittenWhenTheCatalogWriteFails) {
    // The etag differs from the one served below, so the file would visibly change if the new meta
    // were written. As no readable catalog lies beside it, the registry starts from the fallback.
    ZuvaAIModelSyncMeta old;
    old.etag = "\"old\"";
    old.lastCheckedAt = timeText(now - 24h);
    old.sourceUrl = address;
    old.catalogVersion = "old";
    old.origin = ZuvaAICatalogOrigin::remote;
    test::writeFile(cacheFolder() / "sync-meta.json", old.encoded().dump());
    // A folder in the way of "models.json": the rename onto it fails, the folder itself is writable.
    std::filesystem::create_directories(cacheFolder() / "models.json" / "inside");
    const auto metaBefore = metaFile();
    Reply reply = Reply::json(200, servedCatalog("v2"));
    reply.headers = {{"ETag", "\"new\""}};
    server.reply("GET", "/api/v1/ai/models.json", reply);

    const auto result = registry.syncIfNeeded(false);
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(registry.loadCurrent().document.catalogVersion, "v2");
    // Memory holds the new catalog together with its new etag, while the old meta stays on disk.
    EXPECT_EQ(registry.loadCurrent().meta.etag, "\"new\"");
    EXPECT_EQ(metaFile(), metaBefore);
    // The failed write left no temporary file behind.
    EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"models.json", "sync-meta.json"}));
}

// The mutex is not held while the service answers: the memory copy can be read during a slow sync.
TEST_F(ModelRegistry, LoadingDoesNotWaitForARunningSync) {
    Reply slow = Reply::json(200, servedCatalog("v2"));
    // Long enough for the main thread to read the memory copy while the answer is still pending.
    slow.delaySeconds = 2;
    server.reply("GET", "/api/v1/ai/models.json", slow);
    std::atomic<bool> finished{false};
    std::thread sync([&] {
        registry.syncIfNeeded(true);
        finished = true;
    });
    // Waits until the request has arrived, which proves that the sync is under way before the
    // memory copy is read.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    // A lock held during the request would block this call until the answer had come.
    EXPECT_EQ(registry.loadCurrent().document.catalogVersion, "fallback");
    // Still false after the read above, so the read did not wait for the sync to end.
    EXPECT_FALSE(finished);
    // Joined before the final check, so the downloaded catalog is certain to be in memory by then.
    sync.join();
    EXPECT_EQ(registry.loadCurrent().document.catalogVersion, "v2");
}

TEST_F(ModelRegistry, DefaultCacheFolder) {
    // Without arguments the registry places its cache below the data folder of the scoped home,
    // which keeps this test out of the user's real files.
    ZuvaAIModelRegistry defaults;
    EXPECT_EQ(defaults.cacheFolder(), home.path() / "data" / "Velquorix" / "AI");
    EXPECT_EQ(defaults.modelsFilePath(), defaults.cacheFolder() / "models.json");
    EXPECT_EQ(defaults.metaFilePath(), defaults.cacheFolder() / "sync-meta.json");
    // Constructing a registry and asking for its paths does not create the folder.
    EXPECT_FALSE(std::filesystem::exists(defaults.cacheFolder()));
}

}  // namespace
}  // namespace zuva
