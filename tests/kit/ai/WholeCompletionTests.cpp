/*
 * Checks complete(), which sends one request and returns the reply's text as a whole, against a
 * fake chat server. A test sets the reply, calls the client, and then looks at the requests the
 * server recorded and the balances reported. ZuvaAIClientError stands for requests that cannot be
 * built, failed statuses and replies without text, while ZuvaHTTPError stands for transport
 * failures such as a time-out or a cancellation. A balance in the headers or the body is delivered
 * before complete() returns or throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "AITestSupport.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

using nlohmann::json;
using test::FakeChatServer;
using Provider = ZuvaAIProvider;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class WholeCompletion : public test::AIClientTest {};

TEST_F(WholeCompletion, RequestShapePerProvider) {
    manager.saveToken("saved-token");
    const std::string appHeader = ZuvaCreditsAccountManager::currentAppHeader();
    struct Case {
        Provider provider;
        std::optional<std::string> apiKey;
        // nullopt means that the header must be missing, not that it is empty.
        std::optional<std::string> authorization;
        // nullopt means that the body must have no stream member at all, which is not the same as
        // false.
        std::optional<json> stream;
    };
    // The key " \tsk-1\n" is trimmed to "sk-1". For velquorixCredits an empty or blank key counts
    // as none, so the saved token is used, while a real key wins over the token.
    const std::vector<Case> cases{
        // A local server never gets credentials, whatever the key; it is told not to stream.
        {Provider::ollamaLocal, "sk-ignored", std::nullopt, json(false)},
        {Provider::openAI, " \tsk-1\n", "Bearer sk-1", std::nullopt},
        {Provider::velquorixCredits, "", "Bearer saved-token", std::nullopt},
        {Provider::velquorixCredits, "  ", "Bearer saved-token", std::nullopt},
        {Provider::velquorixCredits, "own-key", "Bearer own-key", std::nullopt},
    };
    // One reply in OpenAI's form serves all five requests, ollamaLocal's too: a whole reply is
    // read by its shape, not by the provider that was asked.
    chat.reply(FakeChatServer::openAIReply("ok"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(rawValue(c.provider)) + " #" + std::to_string(i));
        EXPECT_EQ(client.complete("be brief", "hi", config(c.provider), c.apiKey), "ok");
        const auto request = chat.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        EXPECT_EQ(request.header("Accept"), "*/*");  // the transport's own; no event stream asked for
        EXPECT_EQ(request.header("X-Velquor-App"),
                  c.provider == Provider::velquorixCredits ? std::optional(appHeader) : std::nullopt);
        json expected = {{"model", "m1"},
                         {"messages", json::array({{{"role", "system"}, {"content", "be brief"}},
                                                   {{"role", "user"}, {"content", "hi"}}})}};
        if (c.stream) expected["stream"] = *c.stream;
        // Compares the entire body, so a member too many fails as well as one too few.
        EXPECT_EQ(chat.requestBodies().back(), expected);
    }
}

TEST_F(WholeCompletion, EmptyPromptsAndModelAreSentAsTheyAre) {
    chat.reply(FakeChatServer::openAIReply("ok"));
    client.complete("", "", ZuvaAIConfig::make(Provider::ollamaLocal, chat.endpoint(), ""));
    EXPECT_EQ(chat.requestBodies().back(),
              json::parse(R"({"model":"","messages":[{"role":"system","content":""},{"role":"user","content":""}],)"
                          R"("stream":false})"));
}

TEST_F(WholeCompletion, InvalidUTF8InAPromptIsReplacedNotFatal) {
    chat.reply(FakeChatServer::openAIReply("ok"));
    // The literal is broken after \xff because b is a hex digit and would otherwise become part of
    // the escape.
    EXPECT_EQ(client.complete("sys",
                              "a\xff"
                              "b",
                              config(Provider::ollamaLocal)),
              "ok");
    // The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8, and the text on both sides of
    // it is kept.
    EXPECT_EQ(chat.requestBodies().back()["messages"][1]["content"], "a\xEF\xBF\xBD"
                                                                     "b");
}

TEST_F(WholeCompletion, NothingIsSentWhenTheRequestCannotBeBuilt) {
    for (const auto& c : unbuildableRequests()) {
        EXPECT_EQ(clientError([&] { client.complete("s", "u", c.config, c.apiKey); }), c.expected) << c.name;
        // Opening the stream must not throw even for a request that cannot be built; the same
        // error comes from the first next().
        auto stream = client.completeStreaming("s", "u", c.config, c.apiKey);
        EXPECT_EQ(clientError([&] { stream.next(); }), c.expected) << c.name << " (streamed)";
    }
    // Checked after the whole loop, so it covers both the whole and the streamed call of each
    // case.
    EXPECT_EQ(chat.requestCount(), 0u);
}

TEST_F(WholeCompletion, AnotherSchemeFormsAURLButFailsInTransport) {
    // The address is well formed, so the client accepts it and the transport turns the scheme
    // down. That is why a ZuvaHTTPError is expected here and not a ZuvaAIClientError.
    const auto config = ZuvaAIConfig::make(Provider::openAI, "ftp://127.0.0.1/chat", "m");
    try {
        client.complete("s", "u", config, "k");
        // Reached only if complete() returns normally. FAIL leaves the test by returning, so the
        // handler below does not see it.
        FAIL() << "sent";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::unsupportedURL);
    }
}

TEST_F(WholeCompletion, SavedTokenGoesOnlyToTheGatewayOrigin) {
    manager.saveToken("saved-token");
    FakeChatServer elsewhere;
    elsewhere.reply(FakeChatServer::openAIReply("ok"));
    chat.reply(FakeChatServer::openAIReply("ok"));
    const auto port = std::to_string(chat.http().port());

    // The fixture's own endpoint counts as the gateway, so the saved token is enough without a
    // key. This is the single request that chat is expected to have received further down.
    EXPECT_EQ(client.complete("s", "u", config(Provider::velquorixCredits)), "ok");
    EXPECT_EQ(chat.requests().back().header("Authorization"), "Bearer saved-token");

    // Another port, another host name for the same machine, another scheme: not the gateway.
    for (const std::string& endpoint : {elsewhere.endpoint(), "http://localhost:" + port + "/v1/chat/completions",
                                        "https://127.0.0.1:" + port + "/v1/chat/completions"}) {
        const auto other = ZuvaAIConfig::make(Provider::velquorixCredits, endpoint, "m");
        // The token is withheld from these endpoints and no key was passed, so the call ends with
        // missingAPIKey before a request goes out, as the two counts below confirm.
        EXPECT_EQ(clientError([&] { client.complete("s", "u", other); }), ZuvaAIClientError::missingAPIKey())
            << endpoint;
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    EXPECT_EQ(chat.requestCount(), 1u);

    // A key the user typed goes where they pointed it.
    const auto other = ZuvaAIConfig::make(Provider::velquorixCredits, elsewhere.endpoint(), "m");
    EXPECT_EQ(client.complete("s", "u", other, "typed-key"), "ok");
    EXPECT_EQ(elsewhere.requests().back().header("Authorization"), "Bearer typed-key");
}

TEST_F(WholeCompletion, ReplyTextTable) {
    struct Case {
        const char* name;
        FakeChatServer::Reply reply;
        std::optional<std::string> text;  // none: emptyResponse
    };
    // Text is looked for in the first choice's message, then in message.content, then in response,
    // and is trimmed once found. The parts " a" and "b " are joined to " a\nb " and trimmed to
    // "a\nb". Unlike in a stream, parts are joined with line feeds, and parts without text let the
    // search go on. An empty string counts as found, so it is returned and is no error.
    const std::vector<Case> cases{
        {"content trimmed", FakeChatServer::openAIReply("  SELECT 1;\n"), "SELECT 1;"},
        {"an empty answer is an answer", FakeChatServer::openAIReply(""), ""},
        {"parts joined with line feeds",
         FakeChatServer::json(
             json::parse(R"({"choices":[{"message":{"content":[{"text":" a"},{"type":"image"},{"text":"b "}]}}]})")),
         "a\nb"},
        {"parts without text fall through to the Ollama message",
         FakeChatServer::json(
             json::parse(R"({"choices":[{"message":{"content":[{"type":"x"}]}}],"message":{"content":" m "}})")),
         "m"},
        {"content of another type falls through",
         FakeChatServer::json(json::parse(R"({"choices":[{"message":{"content":7}}],"response":"r"})")), "r"},
        {"Ollama chat", FakeChatServer::ollamaChatReply("\thello \n"), "hello"},
        {"Ollama generate", FakeChatServer::ollamaGenerateReply(" gen "), "gen"},
        {"empty choices", FakeChatServer::json(json::parse(R"({"choices":[]})")), std::nullopt},
        {"choices that are not objects", FakeChatServer::json(json::parse(R"({"choices":["x"],"response":"r"})")), "r"},
        {"plain text", FakeChatServer::error(200, "hello", "text/plain"), std::nullopt},
        {"a JSON array", FakeChatServer::error(200, "[1]"), std::nullopt},
    };
    for (const auto& c : cases) {
        chat.reply(c.reply);
        if (c.text) {
            EXPECT_EQ(client.complete("s", "u", config(Provider::openAI), "k"), *c.text) << c.name;
        } else {
            // All of these replies have a success status. error(200, ...) merely serves to send a
            // raw body that is not a JSON object.
            EXPECT_EQ(clientError([&] { client.complete("s", "u", config(Provider::openAI), "k"); }),
                      ZuvaAIClientError::emptyResponse())
                << c.name;
        }
    }
}

TEST_F(WholeCompletion, FailedStatusesBecomeClientErrors) {
    // The refusal's code picks the kind of error and its app gives the name. The reply holds
    // nothing for the second argument, so that stays nullopt.
    chat.reply(FakeChatServer::error(402, R"({"error":{"code":"app_budget_exceeded","app":"Sheets"}})"));
    EXPECT_EQ(clientError([&] { client.complete("s", "u", config(Provider::velquorixCredits), "k"); }),
              ZuvaAIClientError::appBudgetExceeded("Sheets", std::nullopt));
    chat.reply(FakeChatServer::error(401, R"({"error":{"message":"bad key","type":"auth"}})"));
    EXPECT_EQ(clientError([&] { client.complete("s", "u", config(Provider::openAI), "k"); }),
              ZuvaAIClientError::httpError(401, "bad key"));
}

TEST_F(WholeCompletion, GatewayBalanceIsReportedBeforeTheText) {
    // 2500000 micros are 2.5 dollars. The body has no credits, so the 12 from the header completes
    // the balance to {2.5, 12.0}.
    const auto billing = json::parse(R"({"available_micros":2500000})");
    auto reply = FakeChatServer::openAIReply("ok", billing);
    reply.headers = {{"X-Velquor-Credits-Available", "12"}};
    chat.reply(reply);
    EXPECT_EQ(client.complete("s", "u", config(Provider::velquorixCredits), "k"), "ok");
    EXPECT_EQ(billed(), (std::vector<ZuvaBillingBalance>{{2.5, 12.0}}));

    // Other providers carry no billing, whatever the reply holds.
    EXPECT_EQ(client.complete("s", "u", config(Provider::openAI), "k"), "ok");
    // The same reply, billing included, was just read for openAI, so the count has to stay at the
    // one report from before.
    EXPECT_EQ(billed().size(), 1u);

    // A reply without text still reports the headers' balance first.
    auto empty = FakeChatServer::json(json::object());
    empty.headers = {{"X-Velquor-Available-Usd", "0.5"}};
    chat.reply(empty);
    EXPECT_EQ(clientError([&] { client.complete("s", "u", config(Provider::velquorixCredits), "k"); }),
              ZuvaAIClientError::emptyResponse());
    // The reply gave no credits, and they must stay absent instead of turning into zero.
    EXPECT_EQ(billed().back(), (ZuvaBillingBalance{0.5, std::nullopt}));

    // No balance, no report.
    chat.reply(FakeChatServer::openAIReply("ok"));
    client.complete("s", "u", config(Provider::velquorixCredits), "k");
    // Still the two reports from above; a reply without billing must not add an empty one.
    EXPECT_EQ(billed().size(), 2u);
}

TEST_F(WholeCompletion, WithoutCallbackTheBalanceReachesTheStoreOnTheMainThread) {
    // Built without a billing callback, so balances go to the store in the last argument.
    ZuvaAIClient storeClient(ZuvaHTTPClient::shared(), manager, {}, &store);
    chat.reply(FakeChatServer::openAIReply("ok", json::parse(R"({"available_usd":4.25})")));

    // From a worker: posted to the main queue and waited for.
    std::atomic<bool> finished = false;
    std::optional<double> seenOnReturn;
    // complete() returns on this thread only after the main thread has applied the balance, so the
    // store can be read straight after it. The main thread must pump meanwhile, or the worker
    // would go on waiting.
    std::thread worker([&] {
        storeClient.complete("s", "u", config(Provider::velquorixCredits), "k");
        if (auto profile = store.profile()) seenOnReturn = profile->availableUSD();
        finished = true;
    });
    EXPECT_TRUE(ZuvaMainQueue::pumpUntil([&] { return finished.load(); }, 30));
    worker.join();
    EXPECT_EQ(seenOnReturn, 4.25);
    EXPECT_TRUE(store.isSignedIn());

    // On the main thread itself: applied inline, nothing left in the queue.
    chat.reply(FakeChatServer::openAIReply("ok", json::parse(R"({"available_usd":1.5})")));
    storeClient.complete("s", "u", config(Provider::velquorixCredits), "k");
    EXPECT_EQ(store.profile()->availableUSD(), 1.5);
    // Posting and then waiting on the main thread would block the very thread that has to run the
    // queue. A pump that finds nothing to run shows that the balance did not take that way.
    EXPECT_EQ(ZuvaMainQueue::pump(), 0u);
}

TEST_F(WholeCompletion, AStalledServerTimesOut) {
    auto stalled = FakeChatServer::Reply::json(200, "{}");
    stalled.stall = true;
    chat.reply(stalled);
    // Short limits keep the test quick. The stalled reply carries status 200, so the error
    // expected below can only come from the time limit.
    client.setTimeouts({0.3, 0.3});
    try {
        client.complete("s", "u", config(Provider::ollamaLocal));
        FAIL() << "answered";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::timedOut);
    }
}

TEST_F(WholeCompletion, CancellationAbortsTheRequest) {
    // The helper passes its cancellation to the lambda, cancels while the request is under way and
    // returns the resulting error code. The key is given as nullopt only because the cancellation
    // is the argument after it.
    EXPECT_EQ(cancelledInFlight([&](auto cancellation) {
                  client.complete("s", "u", config(Provider::ollamaLocal), std::nullopt, cancellation);
              }),
              ZuvaHTTPErrorCode::cancelled);
}

}  // namespace
}  // namespace zuva
