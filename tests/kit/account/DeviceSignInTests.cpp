/*
 * Runs the device sign-in flow end to end against a fake gateway: ask for a code, open the
 * approval page, then sleep and poll until a token, a refusal or the deadline ends it. The store
 * runs the flow in the background, so a test scripts the replies, calls startDeviceSignIn, waits
 * with waitForSignIn and then looks at the store, the saved token and the recorded requests. The
 * fixture replaces the browser opener and the clocks, so minutes of polling pass without real
 * waiting. What those callbacks record is shared with the flow and guarded by one mutex. One test
 * calls the manager's poll directly, to check how a single reply is classified.
 */
#include <nlohmann/json.hpp>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/account/ZuvaCreditsError.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/process/ZuvaOpener.h"
#include "support/FakeHTTPServer.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Json = nlohmann::json;
using Kind = ZuvaDevicePollResult::Kind;

// Both times are in seconds. The plain and the complete address differ, so a test can tell from
// the opened URL which of them the flow chose.
Json startReply(int expiresIn, int interval) {
    return {{"device_code", "dev-1"},
            {"user_code", "ABCD-EFGH"},
            {"verification_uri", "https://portal.example/device"},
            {"verification_uri_complete", "https://portal.example/device?code=ABCD-EFGH"},
            {"expires_in", expiresIn},
            {"interval", interval}};
}

// The status is a parameter because the error word decides the outcome even when it arrives with a
// 200.
Reply pollReply(int status, const std::string& error) {
    return Reply::json(status, Json({{"error", error}}).dump());
}

class DeviceSignIn : public test::AccountTest {
protected:
    DeviceSignIn() {
        // These two account routes get their answers before any test body runs, so a test that
        // ends with a token needs no further setup for them.
        gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":4000000})"));
        gateway.reply("GET", "/v1/ai/models",
                      Reply::json(200, R"({"credit_unit_micros":1,"providers":[],"aliases":[]})"));
        // The opener handler is static state, not part of this object. It records the URL in place
        // of starting a browser, and returning true reports the page as opened.
        ZuvaOpener::setHandler([this](const std::string& url) {
            std::lock_guard lock(mutex);
            opened.push_back(url);
            return true;
        });
        // A clock that moves only when the flow sleeps.
        store.setClocks([] { return ZuvaClock::now(); },
                        [this] {
                            std::lock_guard lock(mutex);
                            return fakeNow;
                        },
                        [this](double seconds, ZuvaCancellationToken& cancellation) {
                            std::lock_guard lock(mutex);
                            sleeps.push_back(seconds);
                            // Moving the clock by the length of the sleep is what brings the
                            // deadline closer. Without it, a gateway that stays pending would be
                            // polled without end.
                            fakeNow += seconds;
                            return !cancellation.isCancelled();
                        });
    }
    // The handler captured this, so it has to be removed before the fixture goes away.
    ~DeviceSignIn() override { ZuvaOpener::setHandler({}); }

    std::vector<double> recordedSleeps() {
        std::lock_guard lock(mutex);
        return sleeps;
    }
    // Counts over the whole life of the gateway, so a test that runs several flows must subtract
    // the count it had before.
    std::size_t polls() {
        std::size_t count = 0;
        for (const auto& request : gateway.requests()) count += request.target == "/v1/device/token";
        return count;
    }

    FakeHTTPServer gateway;
    // The gateway is declared above the manager because its address is needed here, and the store
    // below takes the finished manager.
    ZuvaCreditsAccountManager manager{home.path() / "acct", std::nullopt, gateway.baseURL()};
    ZuvaCreditsAccountStore store{manager};
    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<double> sleeps;
    double fakeNow = 1000;
};

// Walks through every non-final answer before the token arrives. The third reply is pending with
// status 200 and must keep the flow going just as the 400 does.
TEST_F(DeviceSignIn, PendingSlowDownThenApproved) {
    gateway.reply("POST", "/v1/device/code", Reply::json(200, startReply(600, 5).dump()));
    gateway.replies("POST", "/v1/device/token",
                    {pollReply(400, "authorization_pending"), pollReply(400, "slow_down"),
                     pollReply(200, "authorization_pending"), Reply::json(200, R"({"access_token":" dev-token "})")});
    store.startDeviceSignIn();
    ASSERT_TRUE(store.waitForSignIn(10));
    // A sleep comes before each poll, the first included: four sleeps for four polls. The
    // slow_down answer to the second poll adds 3 to the interval, 5 + 3 = 8, and the longer
    // interval stays for the rest of the flow.
    EXPECT_EQ(recordedSleeps(), (std::vector<double>{5, 5, 8, 8}));
    // The gateway sent the token with a space on both sides; it is trimmed before it is saved.
    EXPECT_EQ(manager.savedToken(), "dev-token");
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_FALSE(store.isSigningIn());
    EXPECT_FALSE(store.pendingDeviceSignIn());
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://portal.example/device?code=ABCD-EFGH"}));

    const auto requests = gateway.requests();
    const auto& start = requests.at(0);
    EXPECT_EQ(start.target, "/v1/device/code");
    EXPECT_EQ(start.header("Content-Type"), "application/json");
    // No account is connected yet, so the request for a code goes out without a token.
    EXPECT_FALSE(start.header("Authorization"));
    EXPECT_EQ(Json::parse(start.body), Json({{"client", ZuvaBundle::main().resolvedName("Velquorix") + " Linux"}}));
    EXPECT_EQ(Json::parse(requests.at(1).body), Json({{"device_code", "dev-1"}}));
}

TEST_F(DeviceSignIn, DenialExpiryAndDeadline) {
    struct Case {
        Json start;
        Reply poll;
        std::string error;
        std::size_t polls;
    };
    const Case cases[] = {
        {startReply(600, 5), pollReply(400, "access_denied"), "Device connection was denied.", 1},
        {startReply(600, 5), pollReply(400, "expired_token"), "Device approval code expired.", 1},
        {startReply(600, 5), pollReply(400, "invalid_grant"), "Device approval code expired.", 1},
        // 30 s of codes polled every second: at least 60 s, never faster than every 3 s.
        {startReply(30, 1), pollReply(400, "authorization_pending"), "Device approval code expired.", 20},
        // An announced interval beyond reason is capped.
        {startReply(600, 100000), pollReply(400, "authorization_pending"), "Device approval code expired.", 10},
    };
    // The fake clock runs on from case to case, so each deadline counts from the start of its own
    // flow. The pending cases end by time alone: 60 s / 3 s gives 20 polls, and 600 s with the
    // interval capped at 60 s gives 10.
    for (const auto& item : cases) {
        gateway.reply("POST", "/v1/device/code", Reply::json(200, item.start.dump()));
        gateway.reply("POST", "/v1/device/token", item.poll);
        const auto before = polls();
        store.startDeviceSignIn();
        ASSERT_TRUE(store.waitForSignIn(10));
        EXPECT_EQ(store.lastError(), item.error);
        EXPECT_EQ(polls() - before, item.polls);
        EXPECT_FALSE(store.isSigningIn());
    }
    // The last sleep belongs to the last case, where the announced 100000 s became 60 s.
    EXPECT_EQ(recordedSleeps().back(), 60);
    EXPECT_EQ(manager.savedToken(), std::nullopt);
}

TEST_F(DeviceSignIn, StartFailuresAndPageChoice) {
    gateway.reply("POST", "/v1/device/code", Reply::text(503, "busy"));
    store.startDeviceSignIn();
    ASSERT_TRUE(store.waitForSignIn(10));
    EXPECT_EQ(store.lastError(), "HTTP 503: busy");

    auto withoutComplete = startReply(600, 5);
    // The complete address is a required key. Leaving it out fails the start with the missing-data
    // text, although the plain address is there, and no page is opened.
    withoutComplete.erase("verification_uri_complete");
    gateway.reply("POST", "/v1/device/code", Reply::json(200, withoutComplete.dump()));
    store.startDeviceSignIn();
    ASSERT_TRUE(store.waitForSignIn(10));
    EXPECT_EQ(store.lastError(), "The data couldn’t be read because it is missing.");
    EXPECT_TRUE(opened.empty());

    // An empty or non-web complete address falls back to the plain one.
    auto fallback = startReply(600, 5);
    fallback["verification_uri_complete"] = "javascript:alert(1)";
    gateway.reply("POST", "/v1/device/code", Reply::json(200, fallback.dump()));
    // A denial on the first poll ends the flow quickly. The page has been opened by then, which is
    // all this part looks at.
    gateway.reply("POST", "/v1/device/token", pollReply(400, "access_denied"));
    store.startDeviceSignIn();
    ASSERT_TRUE(store.waitForSignIn(10));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://portal.example/device"}));

    // A host that is no host is refused; an accepted address is opened as the gateway wrote it.
    const std::pair<const char*, const char*> pages[] = {
        {"https://user:p%40ple.com:8443/a", "https://portal.example/device"},
        {"https://portal.example/a%2Fb?code=X%20Y", "https://portal.example/a%2Fb?code=X%20Y"},
    };
    // The first address has no real @, only the escaped %40, so what follows "user:" would have to
    // be a port and the plain page is used. The second must keep %2F and %20 undecoded. The denial
    // set above still answers the polls.
    for (const auto& [complete, expected] : pages) {
        opened.clear();
        auto reply = startReply(600, 5);
        reply["verification_uri_complete"] = complete;
        gateway.reply("POST", "/v1/device/code", Reply::json(200, reply.dump()));
        store.startDeviceSignIn();
        ASSERT_TRUE(store.waitForSignIn(10));
        EXPECT_EQ(opened, (std::vector<std::string>{expected})) << complete;
    }
}

// Checks how one reply is classified, without the store or its clocks. A case with no kind expects
// an exception, and only then do its status and message count. Error words are case-sensitive, so
// Expired_Token is a server error, and so is an empty access token despite its 200.
TEST_F(DeviceSignIn, PollReplies) {
    struct Case {
        Reply reply;
        std::optional<Kind> kind;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {pollReply(400, "authorization_pending"), Kind::pending, 0, ""},
        {pollReply(200, "authorization_pending"), Kind::pending, 0, ""},
        {pollReply(429, "slow_down"), Kind::slowDown, 0, ""},
        {pollReply(400, "invalid_grant"), Kind::expired, 0, ""},
        {pollReply(400, "Expired_Token"), std::nullopt, 400, R"({"error":"Expired_Token"})"},
        {Reply::json(200, R"({"access_token":""})"), std::nullopt, 200, R"({"access_token":""})"},
        {Reply::text(502, "gateway down"), std::nullopt, 502, "gateway down"},
    };
    for (const auto& item : cases) {
        gateway.reply("POST", "/v1/device/token", item.reply);
        if (item.kind) {
            EXPECT_EQ(manager.pollDeviceSignIn("d").kind, *item.kind);
            continue;
        }
        try {
            manager.pollDeviceSignIn("d");
            ADD_FAILURE() << "no error";
        } catch (const ZuvaCreditsError& error) {
            EXPECT_EQ(error.code(), ZuvaCreditsErrorCode::serverError);
            EXPECT_EQ(error.status(), item.status);
            EXPECT_EQ(error.payload(), item.message);
        }
    }
    EXPECT_EQ(manager.savedToken(), std::nullopt);
}

// A flow that has been replaced must not clear the newer flow's state or leave its own
// cancellation behind as an error.
TEST_F(DeviceSignIn, CancelledFlowLeavesTheNewerOneAlone) {
    // The first start call is slow, so the first flow is still winding down when the second begins.
    Reply slowStart = Reply::json(200, startReply(600, 5).dump());
    slowStart.delaySeconds = 0.3;
    gateway.replies("POST", "/v1/device/code", {slowStart, Reply::json(200, startReply(600, 5).dump())});
    gateway.reply("POST", "/v1/device/token", pollReply(400, "authorization_pending"));
    // This flow waits for real, until it is cancelled.
    store.setClocks(
        [] { return ZuvaClock::now(); }, [] { return ZuvaClock::monotonicSeconds(); },
        [](double, ZuvaCancellationToken& cancellation) { return !cancellation.waitFor(std::chrono::seconds(30)); });
    store.startDeviceSignIn();
    // The second start must wait until the first request has arrived. Otherwise the slow reply,
    // which is handed out first, could go to the wrong flow.
    ASSERT_TRUE(gateway.waitForRequests(1, 10));
    store.startDeviceSignIn();
    ASSERT_TRUE(gateway.waitForRequests(2, 10));
    // Give the first flow time to end (its reply is cancelled).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(store.isSigningIn());
    EXPECT_TRUE(store.pendingDeviceSignIn());
    EXPECT_EQ(store.lastError(), std::nullopt);

    // Cancelling wakes the 30 s wait at once, and a cancellation asked for by the user leaves no
    // error text.
    store.cancelPendingSignIn();
    ASSERT_TRUE(store.waitForSignIn(10));
    EXPECT_FALSE(store.isSigningIn());
    EXPECT_FALSE(store.pendingDeviceSignIn());
    EXPECT_EQ(store.lastError(), std::nullopt);
}

TEST_F(DeviceSignIn, PastedToken) {
    // A token of nothing but whitespace is refused with an error and nothing is saved. The next
    // successful paste clears that error.
    EXPECT_FALSE(store.saveManualToken(" \n "));
    EXPECT_EQ(store.lastError(), "Please paste a valid Velquorix token.");
    EXPECT_EQ(manager.savedToken(), std::nullopt);
    EXPECT_TRUE(store.saveManualToken("  pasted-token  "));
    EXPECT_EQ(manager.savedToken(), "pasted-token");
    EXPECT_EQ(store.lastError(), std::nullopt);
    // The first recorded request already carries the good token, so the refused paste sent
    // nothing.
    EXPECT_EQ(gateway.requests().at(0).header("Authorization"), "Bearer pasted-token");
}

}  // namespace
}  // namespace zuva
