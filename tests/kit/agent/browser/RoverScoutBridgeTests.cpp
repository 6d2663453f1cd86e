// The agent-browser bridge against a real HTTP server on 127.0.0.1 standing in for the service.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "kit/agent/browser/ZuvaRoverScoutBridge.h"
#include "kit/agent/browser/ZuvaRoverScoutBridgeError.h"
#include "kit/net/ZuvaHTTPError.h"
#include "support/FakeHTTPServer.h"
#include "support/RecordingHTTPClient.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Json = nlohmann::json;

constexpr const char* token = "tok-0123456789abcdef";

class RoverScoutBridge : public ::testing::Test {
protected:
    RoverScoutBridge() { test::writeFile(folder / "token", std::string(token) + "\n"); }

    std::unique_ptr<ZuvaRoverScoutBridge> makeBridge(std::filesystem::path procFolder = "/proc") {
        return std::make_unique<ZuvaRoverScoutBridge>(server.port(), folder.path(), client, std::move(procFolder));
    }

    static ZuvaRoverScoutBridgeError bridgeError(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZuvaRoverScoutBridgeError& error) {
            return error;
        }
        ADD_FAILURE() << "no ZuvaRoverScoutBridgeError";
        return {0, ""};
    }

    // The requests to one path, in order.
    std::vector<FakeHTTPServer::Request> requestsTo(const std::string& path) const {
        std::vector<FakeHTTPServer::Request> found;
        for (const auto& request : server.requests())
            if (request.path == path) found.push_back(request);
        return found;
    }

    test::TemporaryFolder folder;
    FakeHTTPServer server;
    test::RecordingHTTPClient client;
    std::unique_ptr<ZuvaRoverScoutBridge> bridge = makeBridge();
};

TEST_F(RoverScoutBridge, Defaults) {
    test::ScopedHome home;
    ZuvaRoverScoutBridge defaults;
    EXPECT_EQ(defaults.port(), 47891);
    EXPECT_EQ(defaults.tokenFilePath(), home.path() / ".zuvaroverscout" / "token");
    EXPECT_EQ(bridge->tokenFilePath(), folder / "token");
    EXPECT_EQ(&ZuvaRoverScoutBridge::shared(), &ZuvaRoverScoutBridge::shared());
}

TEST_F(RoverScoutBridge, TokenRules) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"abcdefghijklmnopqrst\n", "abcdefghijklmnopqrst"},
        {" \t abcdefghijklmnop \r\n", "abcdefghijklmnop"},  // 16 characters after trimming
        {"abcdefghijklmno\n", std::nullopt},                // 15
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9"},  // characters,
                     // not
                     // bytes
        {"", std::nullopt},
        {"   \n\n", std::nullopt},
        {"abcdefghijklmnopqrst\xff", std::nullopt},     // not UTF-8
        {"abcdefghij\r\nX-Injected: 1", std::nullopt},  // would split the header
    };
    for (const auto& [contents, expected] : cases) {
        test::writeFile(folder / "token", contents);
        EXPECT_EQ(bridge->readToken(), expected) << contents;
    }
    std::filesystem::remove(folder / "token");
    EXPECT_EQ(bridge->readToken(), std::nullopt);
}

TEST_F(RoverScoutBridge, NoUsableTokenIs401AndSendsNothing) {
    for (const std::string contents : {"", "short-token\n"}) {
        test::writeFile(folder / "token", contents);
        const auto error = bridgeError([&] { bridge->call("/api/agent/open", "POST", Json::object(), 30); });
        EXPECT_EQ(error.code(), 401);
        // The default location, though this bridge reads another folder.
        EXPECT_STREQ(error.what(), "ZuvaRoverScout API token not found (~/.zuvaroverscout/token).");
        EXPECT_EQ(ZuvaRoverScoutBridgeError::domain, "ZuvaRoverScoutBridge");
    }
    EXPECT_EQ(server.requestCount(), 0u);

    // The token is read for every call: a new file takes effect at once.
    server.reply("POST", "/api/x", Reply::json(200, "{}"));
    test::writeFile(folder / "token", "a-newer-token-0123456789");
    bridge->call("/api/x", "POST", std::nullopt, 5);
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer a-newer-token-0123456789");
}

TEST_F(RoverScoutBridge, RequestForm) {
    server.reply("GET", "/api/state", Reply::json(200, R"({"state":"idle"})"));
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"opened":true})"));
    server.reply("DELETE", "/api/agent", Reply::json(204, ""));
    const Json body{{"agentId", "a/1"}, {"url", "https://example.test/?q=\"x\""}, {"n", 3}};

    EXPECT_EQ(bridge->call("api/state", "GET", body, 12.5), Json::parse(R"({"state":"idle"})"));
    EXPECT_EQ(bridge->call("/api/agent/open", "POST", body, 30), Json::parse(R"({"opened":true})"));
    EXPECT_EQ(bridge->call("/api/agent", "DELETE", std::nullopt, 4), Json::object());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/state");  // the missing "/" added
    EXPECT_EQ(requests[0].body, "");              // a GET sends no body
    EXPECT_EQ(Json::parse(requests[1].body), body);
    EXPECT_EQ(requests[2].body, "");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + token) << request.method;
        EXPECT_EQ(request.header("Content-Type"), "application/json") << request.method;
    }
    const auto sent = client.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].url, server.url("/api/state"));
    EXPECT_EQ(sent[0].timeoutSeconds, 12.5);
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].timeoutSeconds, 30);
    EXPECT_EQ(sent[2].method, "DELETE");
}

TEST_F(RoverScoutBridge, SuccessfulRepliesThatAreNotObjectsAreEmpty) {
    const std::pair<Reply, Json> cases[] = {
        {Reply::json(200, ""), Json::object()},
        {Reply::text(200, "plain words"), Json::object()},
        {Reply::json(201, "[1,2]"), Json::object()},
        {Reply::json(299, R"({"a":[1,{"b":null}]})"), Json::parse(R"({"a":[1,{"b":null}]})")},
    };
    for (const auto& [reply, expected] : cases) {
        server.reply("POST", "/api/reply", reply);
        EXPECT_EQ(bridge->call("/api/reply", "POST", Json::object(), 5), expected) << reply.body;
    }
}

TEST_F(RoverScoutBridge, ErrorTable) {
    const std::tuple<Reply, int, std::string> cases[] = {
        {Reply::json(500, R"({"error":"Agent crashed"})"), 500, "Agent crashed"},
        {Reply::text(404, "no such route"), 404, "HTTP 404"},
        {Reply::json(400, R"({"error":""})"), 400, ""},  // an empty text is still the text
        {Reply::json(418, R"({"error":5})"), 418, "HTTP 418"},
        {Reply::json(503, R"(["error"])"), 503, "HTTP 503"},
        {Reply::json(304, ""), 304, "HTTP 304"},
    };
    for (const auto& [reply, code, description] : cases) {
        server.reply("POST", "/api/fail", reply);
        const auto error = bridgeError([&] { bridge->call("/api/fail", "POST", Json::object(), 5); });
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.what(), description);
    }
}

TEST_F(RoverScoutBridge, PathsThatMakeNoURLAre400) {
    for (const std::string path : {"/api/a b", "/api/\n", "/api/\"quoted\"", "/caf\u00e9"}) {
        const auto error = bridgeError([&] { bridge->call(path, "GET", std::nullopt, 5); });
        EXPECT_EQ(error.code(), 400) << path;
        EXPECT_STREQ(error.what(), "Invalid ZuvaRoverScout endpoint path.");
    }
    for (const int port : {0, -1, 70000}) {
        ZuvaRoverScoutBridge outOfRange(port, folder.path(), client);
        EXPECT_EQ(bridgeError([&] { outOfRange.call("/api/health", "GET", std::nullopt, 5); }).code(), 400);
        EXPECT_FALSE(outOfRange.checkHealth().running);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RoverScoutBridge, TransportFailuresPassThrough) {
    Reply stalled;
    stalled.stall = true;
    server.reply("POST", "/api/slow", stalled);
    try {
        bridge->call("/api/slow", "POST", Json::object(), 0.3);
        ADD_FAILURE() << "no error";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::timedOut);
    }
    // A body that cannot be written as JSON fails before anything is sent.
    const auto before = server.requestCount();
    EXPECT_THROW(bridge->call("/api/x", "POST", Json{{"text", "bad \xff"}}, 5), nlohmann::json::exception);
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(RoverScoutBridge, Health) {
    struct Case {
        Reply reply;
        bool running;
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {Reply::json(200, R"({"ok":true})"), true, std::nullopt},
        {Reply::json(200, R"({"ok":true,"version":"2.4.1"})"), true, "2.4.1"},
        {Reply::json(200, R"({"ok":true,"version":241})"), true, std::nullopt},
        {Reply::json(200, R"({"ok":false,"version":"2.4.1"})"), false, std::nullopt},
        {Reply::json(200, R"({"ok":"true"})"), false, std::nullopt},
        {Reply::json(200, R"({"version":"2.4.1"})"), false, std::nullopt},
        {Reply::json(204, ""), false, std::nullopt},
        {Reply::json(201, R"({"ok":true})"), false, std::nullopt},
        {Reply::json(500, R"({"ok":true})"), false, std::nullopt},
        {Reply::text(200, "ok"), false, std::nullopt},
    };
    for (const auto& [reply, running, version] : cases) {
        server.reply("GET", "/api/health", reply);
        const auto health = bridge->checkHealth();
        EXPECT_EQ(health.running, running) << reply.body;
        EXPECT_EQ(health.version, version) << reply.body;
    }
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/api/health");
        EXPECT_EQ(request.header("Authorization"), std::nullopt);  // never the token
    }
    for (const auto& sent : client.sent()) {
        EXPECT_EQ(sent.timeoutSeconds, 1.5);
        EXPECT_TRUE(sent.headers.empty());
    }

    Reply stalled;
    stalled.stall = true;
    server.reply("GET", "/api/health", stalled);
    EXPECT_FALSE(bridge->checkHealth().running);  // timed out after 1.5 seconds
    server.stop();
    EXPECT_FALSE(bridge->checkHealth().running);  // nothing listens
}

TEST_F(RoverScoutBridge, LookupWithTheSnapshotInTheOpenReply) {
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"snapshot":{"compactText":"PAGE: Docs | u"}})"));
    server.reply("POST", "/api/agent/release", Reply::json(200, "{}"));
    EXPECT_EQ(bridge->ephemeralWebLookup("https://docs.test/a?b=1", "lookup-1"), "PAGE: Docs | u");
    bridge.reset();  // lets the scheduled release finish

    const auto opens = requestsTo("/api/agent/open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(Json::parse(opens[0].body), (Json{{"agentId", "lookup-1"},
                                                {"url", "https://docs.test/a?b=1"},
                                                {"ephemeral", true},
                                                {"snapshot", true},
                                                {"tokenMode", "max"},
                                                {"focus", false},
                                                {"aiClient", "zuvaplenum"}}));
    EXPECT_TRUE(requestsTo("/api/agent/snapshot").empty());
    const auto releases = requestsTo("/api/agent/release");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(Json::parse(releases[0].body), (Json{{"agentId", "lookup-1"}, {"deleteProfile", true}}));
    EXPECT_EQ(releases[0].header("Authorization"), std::string("Bearer ") + token);
    for (const auto& sent : client.sent()) EXPECT_EQ(sent.timeoutSeconds, 30) << sent.url;
}

TEST_F(RoverScoutBridge, LookupThroughTheSnapshotRequest) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"compactText":"PAGE: A | u","text":"plain"})", "PAGE: A | u"},
        {R"({"compactText":"","text":"Only the text"})", "Only the text"},
        {R"({"text":"  spaced  "})", "  spaced  "},  // used as it comes
        {R"({"compactText":"","text":""})", "Loaded https://b.test/ via ZuvaRoverScout."},
        {R"({"compactText":7})", "Loaded https://b.test/ via ZuvaRoverScout."},
        {"not json", "Loaded https://b.test/ via ZuvaRoverScout."},
    };
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"snapshot":{"compactText":""}})"));
    server.reply("POST", "/api/agent/release", Reply::json(200, "{}"));
    for (const auto& [reply, expected] : cases) {
        server.reply("POST", "/api/agent/snapshot", Reply::json(200, reply));
        EXPECT_EQ(bridge->ephemeralWebLookup("https://b.test/", "lookup-2"), expected) << reply;
    }
    bridge.reset();
    const auto snapshots = requestsTo("/api/agent/snapshot");
    ASSERT_EQ(snapshots.size(), std::size(cases));
    EXPECT_EQ(Json::parse(snapshots[0].body), (Json{{"agentId", "lookup-2"}, {"format", "compact"}}));
    EXPECT_EQ(requestsTo("/api/agent/release").size(), std::size(cases));
}

TEST_F(RoverScoutBridge, LookupFailures) {
    // A failed open leaves no agent behind: nothing to release.
    server.reply("POST", "/api/agent/open", Reply::json(500, R"({"error":"Browser unavailable"})"));
    const auto openError = bridgeError([&] { bridge->ephemeralWebLookup("https://c.test/", "lookup-3"); });
    EXPECT_EQ(openError.code(), 500);
    EXPECT_STREQ(openError.what(), "Browser unavailable");

    // A failed snapshot still releases the agent.
    server.reply("POST", "/api/agent/open", Reply::json(200, "{}"));
    server.reply("POST", "/api/agent/snapshot", Reply::json(504, ""));
    server.reply("POST", "/api/agent/release", Reply::json(500, "{}"));  // its failure is never reported
    const auto snapshotError = bridgeError([&] { bridge->ephemeralWebLookup("https://c.test/", "lookup-4"); });
    EXPECT_EQ(snapshotError.code(), 504);
    EXPECT_STREQ(snapshotError.what(), "HTTP 504");
    bridge.reset();

    const auto releases = requestsTo("/api/agent/release");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(Json::parse(releases[0].body)["agentId"], "lookup-4");
}

TEST_F(RoverScoutBridge, LookupDoesNotWaitForItsRelease) {
    std::mutex mutex;
    std::condition_variable changed;
    bool lookupReturned = false, releaseAnswered = false;
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"snapshot":{"compactText":"text"}})"));
    server.handle("POST", "/api/agent/release", [&](const FakeHTTPServer::Request&) {
        std::unique_lock lock(mutex);
        // Held until the lookup has returned; a lookup that waited would let this time out first.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return lookupReturned; });
        releaseAnswered = true;
        return Reply::json(200, "{}");
    });

    EXPECT_EQ(bridge->ephemeralWebLookup("https://d.test/", "lookup-5"), "text");
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(releaseAnswered);
        lookupReturned = true;
    }
    changed.notify_all();
    bridge.reset();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(releaseAnswered);
}

TEST_F(RoverScoutBridge, LookupsFromManyThreads) {
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"snapshot":{"compactText":"text"}})"));
    server.reply("POST", "/api/agent/release", Reply::json(200, "{}"));
    std::atomic<int> answered = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i)
                if (bridge->ephemeralWebLookup("https://e.test/", "agent-" + std::to_string(t * 3 + i)) == "text")
                    ++answered;
        });
    }
    for (auto& thread : threads) thread.join();
    bridge.reset();
    EXPECT_EQ(answered, 12);
    std::set<std::string> released;
    for (const auto& request : requestsTo("/api/agent/release")) released.insert(Json::parse(request.body)["agentId"]);
    EXPECT_EQ(released.size(), 12u);
}

TEST_F(RoverScoutBridge, ExternalLinks) {
    // Not running: nothing else is sent.
    server.reply("GET", "/api/health", Reply::json(503, R"({"ok":false})"));
    EXPECT_FALSE(bridge->openExternalLink("https://f.test/", "link-1", true));
    EXPECT_TRUE(requestsTo("/api/agent/open").empty());

    // The open fails: no release.
    server.reply("GET", "/api/health", Reply::json(200, R"({"ok":true})"));
    server.reply("POST", "/api/agent/open", Reply::json(500, "{}"));
    EXPECT_FALSE(bridge->openExternalLink("https://f.test/", "link-2", false));
    EXPECT_TRUE(requestsTo("/api/agent/release").empty());

    // Opened; the release is waited for and its failure ignored.
    server.reply("POST", "/api/agent/open", Reply::json(200, "{}"));
    server.reply("POST", "/api/agent/release", Reply::json(500, R"({"error":"gone"})"));
    EXPECT_TRUE(bridge->openExternalLink("https://f.test/page", "link-3", true));
    const auto opens = requestsTo("/api/agent/open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(
        Json::parse(opens[1].body),
        (Json{{"agentId", "link-3"}, {"url", "https://f.test/page"}, {"focus", true}, {"aiClient", "zuvaplenum"}}));
    EXPECT_EQ(Json::parse(opens[0].body)["focus"], false);
    const auto releases = requestsTo("/api/agent/release");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(Json::parse(releases[0].body), (Json{{"agentId", "link-3"}}));

    std::vector<double> timeouts;
    for (const auto& sent : client.sent()) timeouts.push_back(sent.timeoutSeconds);
    EXPECT_EQ(timeouts, (std::vector<double>{1.5, 1.5, 8, 1.5, 8, 4}));
}

// Another user listening on the port could collect the token: nothing authorised goes there.
TEST_F(RoverScoutBridge, RefusesAPortThisUserDoesNotHold) {
    const auto procWith = [&](uid_t owner) {
        auto proc = std::make_unique<test::TemporaryFolder>();
        char address[9];
        std::snprintf(address, sizeof address, "%08X", htonl(0x7F000001));
        char port[5];
        std::snprintf(port, sizeof port, "%04X", server.port());
        test::writeFile(
            *proc / "net/tcp",
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
            "   0: " +
                std::string(address) + ":" + port + " 00000000:0000 0A 00000000:00000000 00:00000000 00000000  " +
                std::to_string(owner) + "        0 4242 1 0000000000000000 100 0 0 10 0\n");
        return proc;
    };
    server.reply("GET", "/api/health", Reply::json(200, R"({"ok":true})"));
    server.reply("POST", "/api/agent/open", Reply::json(200, R"({"snapshot":{"compactText":"text"}})"));
    server.reply("POST", "/api/agent/release", Reply::json(200, "{}"));

    const auto foreign = procWith(::geteuid() + 1);
    auto guarded = makeBridge(foreign->path());
    const auto error = bridgeError([&] { guarded->call("/api/agent/open", "POST", Json::object(), 30); });
    EXPECT_EQ(error.code(), 403);
    EXPECT_EQ(error.what(),
              "ZuvaRoverScout on 127.0.0.1:" + std::to_string(server.port()) + " is not run by this user.");
    EXPECT_EQ(bridgeError([&] { guarded->ephemeralWebLookup("https://g.test/", "lookup-6"); }).code(), 403);
    EXPECT_TRUE(guarded->checkHealth().running);  // the health check carries no token
    EXPECT_FALSE(guarded->openExternalLink("https://g.test/", "link-4", false));
    test::TemporaryFolder empty;
    EXPECT_EQ(bridgeError([&] { makeBridge(empty.path())->call("/api/x", "GET", std::nullopt, 5); }).code(), 403);
    guarded.reset();
    for (const auto& request : server.requests()) EXPECT_EQ(request.path, "/api/health");

    const auto own = procWith(::geteuid());
    auto trusted = makeBridge(own->path());
    EXPECT_EQ(trusted->ephemeralWebLookup("https://g.test/", "lookup-7"), "text");
}

}  // namespace
}  // namespace zuva
