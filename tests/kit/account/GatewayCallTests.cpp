/*
 * Checks the account manager's HTTP calls against a fake gateway in both directions: the method,
 * path, headers, body and timeout that go out, and the record, empty optional or typed exception
 * that comes back. A test usually saves a token, sets the reply for a route, makes the call and
 * then reads the last recorded request. Failures fall into three exception types: credits errors
 * for account state and HTTP statuses, decoding errors for bodies that don't fit, and HTTP errors
 * for transport. Token and name checks come before sending, so several tests compare request
 * counts to show that nothing left the manager.
 */
#include <nlohmann/json.hpp>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsError.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/net/ZuvaHTTPError.h"
#include "support/FakeHTTPServer.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Json = nlohmann::json;

class GatewayCalls : public test::AccountTest {
protected:
    FakeHTTPServer server;
    // Keeps the requests as the manager hands them over, including timeouts, which the server
    // can't see.
    test::RecordingHTTPClient client;
    // The address is given a trailing slash on purpose. The tests expect targets such as /v1/me,
    // so joining must not produce a double slash. Server and client are declared first because the
    // manager is built from them.
    ZuvaCreditsAccountManager manager{home.path() / "acct", std::nullopt, server.baseURL() + "/", client};

    // Runs the call and hands back its credits error for inspection. An exception of another type
    // is not caught here and fails the test by itself.
    static ZuvaCreditsError creditsError(const std::function<void()>& call) {
        try {
            call();
        } catch (const ZuvaCreditsError& error) {
            return error;
        }
        ADD_FAILURE() << "no ZuvaCreditsError";
        // Only gives the function something to return. The failure is already recorded, so the
        // test fails even if a caller expected this very code.
        return ZuvaCreditsError::signInCancelled();
    }
    // The same pattern for decoding errors. The value returned when nothing was thrown is also a
    // code some cases expect, so the recorded failure is what tells the two apart.
    static ZuvaDecodingErrorCode decodingError(const std::function<void()>& call) {
        try {
            call();
        } catch (const ZuvaDecodingError& error) {
            return error.code();
        }
        ADD_FAILURE() << "no ZuvaDecodingError";
        return ZuvaDecodingErrorCode::dataCorrupted;
    }
    void expectAccountHeaders(const FakeHTTPServer::Request& request, const std::string& token) {
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
        EXPECT_EQ(request.header("X-Velquor-App"), ZuvaCreditsAccountManager::currentAppHeader());
    }
};

TEST_F(GatewayCalls, ProfileNeedsATokenAndSendsIt) {
    // With neither a saved token nor an override, the call fails before anything is sent.
    EXPECT_EQ(creditsError([&] { manager.fetchProfile(); }).code(), ZuvaCreditsErrorCode::notSignedIn);
    EXPECT_EQ(server.requestCount(), 0u);

    server.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros": 5000000})"));
    // A token passed in is enough by itself, as nothing has been saved at this point.
    const auto viaOverride = manager.fetchProfile("override-token");
    EXPECT_EQ(viaOverride.availableMicros, 5000000);
    expectAccountHeaders(server.requests().at(0), "override-token");

    manager.saveToken("saved-token");
    manager.fetchProfile();
    const auto request = server.requests().at(1);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/me");
    EXPECT_TRUE(request.body.empty());
    // A GET has no body, so it must not announce a content type either.
    EXPECT_FALSE(request.header("Content-Type"));
    expectAccountHeaders(request, "saved-token");
}

// Missing keys are filled in or left empty, and out-of-range values are corrected rather than
// refused. Values of the wrong type are another matter, covered by the malformed replies below.
TEST_F(GatewayCalls, ProfileDecodingIsLenient) {
    manager.saveToken("t");
    server.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros": 5000000})"));
    const auto minimal = manager.fetchProfile();
    // The balance is derived as available plus held. With held missing and taken as 0 it equals
    // the available amount.
    EXPECT_EQ(minimal.balanceMicros, 5000000);
    EXPECT_EQ(minimal.heldMicros, 0);
    EXPECT_EQ(minimal.creditUnitMicros, 1000);
    EXPECT_FALSE(minimal.lowBalance);
    EXPECT_EQ(minimal.portalUrl, ZuvaCreditsAccountManager::defaultPortalURL);
    EXPECT_FALSE(minimal.appBudgets || minimal.currentAppBudget || minimal.budgetWarnings || minimal.email);

    // The nested braces build JSON arrays holding one object each. The last key is unknown to the
    // profile and must be ignored, and the null name must read as absent.
    const Json full = {{"user_id", "u1"},
                       {"email", "a@b.c"},
                       {"name", nullptr},
                       {"available_micros", 700},
                       {"held_micros", 300},
                       {"credit_unit_micros", -5},
                       {"low_balance", true},
                       {"portal_url", "https://portal.example"},
                       {"low_balance_threshold_credits", 50.5},
                       {"app_budgets", {{{"app", "ZuvaTable"}, {"daily_limit_credits", 10}}}},
                       {"current_app_budget", {{"app", "ZuvaTable"}, {"exceeded", true}}},
                       {"budget_warnings", {{{"kind", "k"}, {"severity", "CRITICAL"}, {"message", "m"}}}},
                       {"unlisted", [] { return Json::array(); }()}};
    server.reply("GET", "/v1/me", Reply::json(200, full.dump()));
    const auto profile = manager.fetchProfile();
    EXPECT_EQ(profile.userId, "u1");
    EXPECT_EQ(profile.name, std::nullopt);
    // 700 available + 300 held = 1000.
    EXPECT_EQ(profile.balanceMicros, 1000);
    // The reply said -5. A unit below 1 is raised to 1, while a missing unit becomes 1000 as
    // above.
    EXPECT_EQ(profile.creditUnitMicros, 1);
    EXPECT_TRUE(profile.lowBalance);
    EXPECT_EQ(profile.lowBalanceThresholdCredits, 50.5);
    ASSERT_TRUE(profile.appBudgets);
    EXPECT_EQ(profile.appBudgets->at(0).dailyLimitCredits, 10);
    EXPECT_TRUE(profile.currentAppBudget->exceeded);
    // The reply spells the severity in capitals, and it must still count as critical.
    EXPECT_TRUE(profile.budgetWarnings->at(0).isCritical());
    // Encoding and decoding again gives the same record.
    EXPECT_EQ(ZuvaCreditAccountProfile::decode(profile.encoded()), profile);
}

// The code tells what kind of mismatch it was: a string for a number is a type mismatch, 1.5 for a
// whole number is corrupted data, a budget without its app lacks a key, and a null severity lacks
// a value. Text that isn't JSON, the empty body included, is corrupted data.
TEST_F(GatewayCalls, MalformedRepliesFailToDecode) {
    manager.saveToken("t");
    struct Case {
        const char* body;
        ZuvaDecodingErrorCode code;
    };
    const Case cases[] = {
        {R"({"available_micros": "5"})", ZuvaDecodingErrorCode::typeMismatch},
        {R"({"available_micros": 1.5})", ZuvaDecodingErrorCode::dataCorrupted},
        {R"({"current_app_budget": {"daily_limit_credits": 1}})", ZuvaDecodingErrorCode::keyNotFound},
        {R"({"budget_warnings": [{"kind": "k", "severity": null, "message": "m"}]})",
         ZuvaDecodingErrorCode::valueNotFound},
        {R"([1, 2])", ZuvaDecodingErrorCode::typeMismatch},
        {"<html>", ZuvaDecodingErrorCode::dataCorrupted},
        {"", ZuvaDecodingErrorCode::dataCorrupted},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.body);
        server.reply("GET", "/v1/me", Reply::json(200, item.body));
        EXPECT_EQ(decodingError([&] { manager.fetchProfile(); }), item.code);
    }
    // The two texts readers see.
    EXPECT_STREQ(ZuvaDecodingError(ZuvaDecodingErrorCode::keyNotFound).what(),
                 "The data couldn’t be read because it is missing.");
    EXPECT_STREQ(ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch).what(),
                 "The data couldn’t be read because it isn’t in the correct format.");
}

// Unlike the profile, a provider gets no defaults: one without its hold amount fails the whole
// reply.
TEST_F(GatewayCalls, ProvidersAreDecodedStrictly) {
    manager.saveToken("t");
    Json provider = {
        {"id", "p1"},       {"name", "One"},         {"description", "d"}, {"status", "up"}, {"price_multiplier", 1.5},
        {"hold_usd", 0.25}, {"models", {"m1", "m2"}}};
    Json reply = {{"credit_unit_micros", 1000}, {"providers", {provider}}, {"aliases", {"fast"}}};
    server.reply("GET", "/v1/ai/models", Reply::json(200, reply.dump()));
    const auto models = manager.fetchAvailableAIProviders();
    EXPECT_EQ(models.creditUnitMicros, 1000);
    ASSERT_EQ(models.providers.size(), 1u);
    EXPECT_EQ(models.providers[0].holdUSD, 0.25);
    EXPECT_EQ(models.providers[0].models, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(ZuvaGatewayAIModelsResponse::decode(models.encoded()), models);
    EXPECT_EQ(server.requests().back().target, "/v1/ai/models");
    expectAccountHeaders(server.requests().back(), "t");

    // First the key is absent, then it is present but null. The two give different codes, so both
    // forms are tried. The provider has to be put into the reply again each time because the JSON
    // value was copied.
    provider.erase("hold_usd");
    reply["providers"] = {provider};
    server.reply("GET", "/v1/ai/models", Reply::json(200, reply.dump()));
    EXPECT_EQ(decodingError([&] { manager.fetchAvailableAIProviders(); }), ZuvaDecodingErrorCode::keyNotFound);
    provider["hold_usd"] = nullptr;
    reply["providers"] = {provider};
    server.reply("GET", "/v1/ai/models", Reply::json(200, reply.dump()));
    EXPECT_EQ(decodingError([&] { manager.fetchAvailableAIProviders(); }), ZuvaDecodingErrorCode::valueNotFound);
}

// The client records calls in order, so the calls below and the expected list must stay in step.
// Sign-out comes last because it clears the token the other calls need.
TEST_F(GatewayCalls, EachCallHasItsTimeout) {
    manager.saveToken("t");
    // An empty object is a valid profile, as no key is required.
    server.reply("GET", "/v1/me", Reply::json(200, "{}"));
    server.reply("GET", "/v1/ai/models", Reply::json(200, R"({"credit_unit_micros":1,"providers":[],"aliases":[]})"));
    server.reply("PUT", "/v1/app-budgets", Reply::json(200, R"({"app":"A"})"));
    server.reply("DELETE", "/v1/app-budgets/A", Reply::json(200, ""));
    server.reply("POST", "/v1/logout", Reply::json(200, ""));
    manager.fetchProfile();
    manager.fetchAvailableAIProviders();
    manager.saveAppBudget("A", std::nullopt, std::nullopt, std::nullopt);
    manager.deleteAppBudget("A");
    manager.signOut();
    const std::vector<std::pair<std::string, double>> expected{
        {"GET", 12}, {"GET", 12}, {"PUT", 15}, {"DELETE", 15}, {"POST", 8}};
    const auto sent = client.sent();
    // Stops here on a different count, which keeps the indexing below in range and shows that each
    // call sent one request.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].method, expected[i].first);
        EXPECT_EQ(sent[i].timeoutSeconds, expected[i].second);
        // No separate limit on the total time is set for these calls.
        EXPECT_FALSE(sent[i].totalTimeoutSeconds);
    }
}

// A 401 gets its own code and drops both status and body. The other statuses here keep the number
// and the body text. Bytes that aren't valid UTF-8 give an empty message rather than broken text;
// the length of 6 counts the two raw bytes, the space and "bad".
TEST_F(GatewayCalls, StatusesMapToErrors) {
    manager.saveToken("t");
    struct Case {
        Reply reply;
        ZuvaCreditsErrorCode code;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {Reply::text(401, "nope"), ZuvaCreditsErrorCode::unauthorized, 0, ""},
        {Reply::text(402, "pay"), ZuvaCreditsErrorCode::serverError, 402, "pay"},
        {Reply::text(404, "missing"), ZuvaCreditsErrorCode::serverError, 404, "missing"},
        {Reply::text(500, "boom"), ZuvaCreditsErrorCode::serverError, 500, "boom"},
        {Reply::text(502, std::string("\xff\xfe bad", 6)), ZuvaCreditsErrorCode::serverError, 502, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.reply.status);
        server.reply("GET", "/v1/me", item.reply);
        server.reply("DELETE", "/v1/app-budgets/x", item.reply);
        // One call that decodes its reply and one that doesn't, to show that both treat statuses
        // alike.
        for (const auto& call : std::vector<std::function<void()>>{[&] { manager.fetchProfile(); },
                                                                   [&] { manager.deleteAppBudget("x"); }}) {
            const auto error = creditsError(call);
            EXPECT_EQ(error.code(), item.code);
            EXPECT_EQ(error.status(), item.status);
            EXPECT_EQ(error.payload(), item.message);
        }
    }
    // A server error reads the same in Turkish as in English, and an empty body still leaves the
    // colon and space in place.
    EXPECT_EQ(ZuvaCreditsError::serverError(500, "boom").errorDescription(ZuvaLanguage::tr), "HTTP 500: boom");
    EXPECT_EQ(ZuvaCreditsError::serverError(502, "").errorDescription(), "HTTP 502: ");
}

TEST_F(GatewayCalls, TransportFailuresAndBadAddressesReachTheCaller) {
    std::string closedURL;
    {
        // The server lives only inside this block. Once it is destroyed its address is well formed
        // but has no listener.
        FakeHTTPServer gone;
        closedURL = gone.baseURL();
    }
    ZuvaCreditsAccountManager unreachable(home.path() / "acct", std::nullopt, closedURL);
    try {
        // The token is passed in so that the call gets as far as connecting. The transport error
        // reaches the caller with its own type, not wrapped in a credits error.
        unreachable.fetchProfile("t");
        ADD_FAILURE() << "no failure";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::cannotConnectToHost);
    }
    for (const char* address : {"not a url", "///", "ftp://host.example"}) {
        // Building a manager with a bad address succeeds; the address is refused when a call is
        // made. An ftp address parses but is not accepted as a gateway.
        ZuvaCreditsAccountManager bad(home.path() / "acct", std::nullopt, address);
        EXPECT_EQ(creditsError([&] { bad.fetchProfile("t"); }).code(), ZuvaCreditsErrorCode::invalidGatewayURL)
            << address;
    }
}

// For the daily and monthly limits, absent, zero and negative all go out as an explicit null. The
// threshold keeps absent and zero apart: absent leaves the key out, 0 sends null, and 25 sends 25.
TEST_F(GatewayCalls, SaveBudgetBody) {
    manager.saveToken("t");
    server.reply("PUT", "/v1/app-budgets", Reply::json(200, R"({"app":"ZuvaTable"})"));
    struct Case {
        std::optional<double> daily, monthly, threshold;
        Json expected;
    };
    const Case cases[] = {
        {0.0,
         std::nullopt,
         std::nullopt,
         {{"app", "ZuvaTable"}, {"daily_limit_credits", nullptr}, {"monthly_limit_credits", nullptr}}},
        {5.5,
         100.0,
         0.0,
         {{"app", "ZuvaTable"},
          {"daily_limit_credits", 5.5},
          {"monthly_limit_credits", 100.0},
          {"low_balance_threshold_credits", nullptr}}},
        {-1.0,
         std::nullopt,
         25.0,
         {{"app", "ZuvaTable"},
          {"daily_limit_credits", nullptr},
          {"monthly_limit_credits", nullptr},
          {"low_balance_threshold_credits", 25.0}}},
    };
    for (const auto& item : cases) {
        // The spaces and the newline around the name must be gone from the body.
        manager.saveAppBudget("  ZuvaTable \n", item.daily, item.monthly, item.threshold);
        const auto request = server.requests().back();
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        expectAccountHeaders(request, "t");
        EXPECT_EQ(Json::parse(request.body), item.expected);
    }
}

// The saved budget may stand at the top level or under budget or app_budget, and the top level
// wins when both are present: D, not E. An object or array without a usable budget gives an empty
// result, not an error.
TEST_F(GatewayCalls, SaveBudgetReplies) {
    manager.saveToken("t");
    struct Case {
        const char* body;
        std::optional<std::string> app;
    };
    const Case cases[] = {
        {R"({"app":"A","daily_limit_credits":3})", "A"},
        {R"({"budget":{"app":"B"}})", "B"},
        {R"({"app_budget":{"app":"C"}})", "C"},
        {R"({"app":"D","budget":{"app":"E"}})", "D"},
        {R"({"ok":true})", std::nullopt},
        {R"({"budget":"text"})", std::nullopt},
        {R"([{"app":"F"}])", std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.body);
        server.reply("PUT", "/v1/app-budgets", Reply::json(200, item.body));
        const auto budget = manager.saveAppBudget("A", 1.0, std::nullopt, std::nullopt);
        EXPECT_EQ(budget ? std::optional(budget->app) : std::nullopt, item.app);
    }
    // An empty body and a bare number are neither object nor array, so these do fail.
    for (const char* body : {"", "42"}) {
        server.reply("PUT", "/v1/app-budgets", Reply::json(200, body));
        EXPECT_EQ(decodingError([&] { manager.saveAppBudget("A", 1.0, std::nullopt, std::nullopt); }),
                  ZuvaDecodingErrorCode::dataCorrupted);
    }
}

TEST_F(GatewayCalls, BlankAppNameIsRefusedBeforeSending) {
    const auto before = server.requestCount();
    // The missing token is reported first.
    EXPECT_EQ(creditsError([&] { manager.saveAppBudget("  ", 1.0, std::nullopt, std::nullopt); }).code(),
              ZuvaCreditsErrorCode::notSignedIn);
    manager.saveToken("t");
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { manager.saveAppBudget("  ", 1.0, std::nullopt, std::nullopt); },
                                            [&] { manager.deleteAppBudget(" \n"); }}) {
        const auto error = creditsError(call);
        EXPECT_EQ(error.code(), ZuvaCreditsErrorCode::serverError);
        // The 400 is made by the manager itself, as the unchanged request count at the end shows.
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.payload(), "Missing app identifier.");
    }
    EXPECT_EQ(server.requestCount(), before);
}

// The name is trimmed and then escaped as one path segment. Left as they are, the slash would add
// a segment, the question mark would start a query and the hash would cut off the rest.
TEST_F(GatewayCalls, DeleteBudgetKeepsTheNameOneSegment) {
    manager.saveToken("t");
    // The route is registered under the decoded path, while the recorded target below keeps the
    // escapes as sent.
    server.handle("DELETE", "/v1/app-budgets/My Tool/x?y#z",
                  [](const FakeHTTPServer::Request&) { return Reply::json(204, ""); });
    manager.deleteAppBudget(" My Tool/x?y#z ");
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, "/v1/app-budgets/My%20Tool%2Fx%3Fy%23z");
    expectAccountHeaders(request, "t");
}

// The local token is cleared whatever the gateway answers, and a failed logout call throws nothing
// to the caller.
TEST_F(GatewayCalls, SignOutTellsTheGatewayAndAlwaysClears) {
    manager.saveToken("t");
    server.reply("POST", "/v1/logout", Reply::text(500, "down"));
    manager.signOut();
    EXPECT_EQ(manager.savedToken(), std::nullopt);
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/logout");
    EXPECT_TRUE(request.body.empty());
    expectAccountHeaders(request, "t");

    // Nothing saved: nothing sent.
    const auto before = server.requestCount();
    manager.signOut();
    EXPECT_EQ(server.requestCount(), before);

    // Unreachable gateway: the token still goes.
    std::string closedURL;
    {
        FakeHTTPServer gone;
        closedURL = gone.baseURL();
    }
    // A directory of its own keeps this manager's token apart from the fixture's.
    ZuvaCreditsAccountManager unreachable(home.path() / "acct2", std::nullopt, closedURL);
    unreachable.saveToken("t2");
    unreachable.signOut();
    EXPECT_EQ(unreachable.savedToken(), std::nullopt);
}

TEST_F(GatewayCalls, ErrorTextsInBothLanguages) {
    // The host name comes from the manager's constant, so the expected texts follow it if it
    // changes.
    const std::string site(ZuvaCreditsAccountManager::portalHostName);
    struct Case {
        ZuvaCreditsError error;
        std::string en, tr;
    };
    // A sign-in failure carries its text through unchanged in both languages. The others pick a
    // fixed text by language.
    const Case cases[] = {
        {ZuvaCreditsError::insufficientCredits(5),
         "Insufficient Velquorix Credits. Top up at " + site + " or switch to your own API key / local Ollama.",
         "Velquorix Krediniz yetersiz. " + site +
             " üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel Ollama'ya geçebilirsiniz."},
        {ZuvaCreditsError::signInFailed("portal said no"), "portal said no", "portal said no"},
        {ZuvaCreditsError::invalidGatewayURL(), "Invalid Velquorix API gateway URL.",
         "Geçersiz Velquorix API geçit adresi."},
        {ZuvaCreditsError::notSignedIn(), "Connect your " + site + " account first to use Velquorix Credits.",
         "Velquorix Kredisi kullanmak için önce " + site + " hesabınızı bağlayın."},
        {ZuvaCreditsError::unauthorized(),
         "Your Velquorix session expired. Please reconnect your " + site + " account.",
         "Velquorix oturumunuzun süresi doldu. Lütfen " + site + " hesabınızı yeniden bağlayın."},
        {ZuvaCreditsError::signInTimedOut(), "Browser sign-in timed out. Please try connecting again.",
         "Tarayıcı bağlantısı zaman aşımına uğradı. Lütfen yeniden bağlanmayı deneyin."},
        {ZuvaCreditsError::signInCancelled(), "Sign-in was cancelled.", "Hesap bağlantısı iptal edildi."},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.error.errorDescription(ZuvaLanguage::en), item.en);
        EXPECT_EQ(item.error.errorDescription(ZuvaLanguage::tr), item.tr);
        EXPECT_EQ(item.error.what(), item.en);  // made in the current language
    }
    // The amount doesn't appear in the message; callers read it from the error.
    EXPECT_EQ(ZuvaCreditsError::insufficientCredits(5).availableMicros(), 5);
}

}  // namespace
}  // namespace zuva
