/*
 * Runs chat turns of the agent engine against a fake HTTP server and checks the requests that go
 * out and what becomes of each reply or failure. A test queues a reply on chat, calls run() for
 * the answer or clientError() for the error it ends in, then reads back what the server recorded.
 * The reply has to be queued before the run, and the request lists grow across runs, so tests look
 * at the last entry or compare counts. The server, token manager, tool list, session and credit
 * store come from the fixture. Tool call parsing is also tested directly on JSON, without a
 * server.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AgentTestSupport.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

using nlohmann::json;
using test::FakeChatServer;
using Provider = ZuvaAIProvider;

class ChatTurn : public test::AgentEngineTest {};

// The one tool RequestPerProvider expects in the body, so the fixture's tool list has to encode to
// exactly this object.
const json kClockTool = json::parse(
    R"({"type":"function","function":{"name":"clock","description":"Tells the time.","parameters":{"type":"object"}}})");

// The body is compared as a whole, so an extra or renamed member fails the test just as a missing
// one does.
TEST_F(ChatTurn, RequestPerProvider) {
    // Saved before the loop so that the gateway case with a blank key has a token to fall back on.
    // The "own" case then shows that a key from the caller wins over it.
    manager.saveToken("saved-token");
    const std::string appHeader = ZuvaCreditsAccountManager::currentAppHeader();
    struct Case {
        Provider provider;
        std::optional<std::string> apiKey;
        std::optional<std::string> authorization;
        bool toolChoice;
    };
    // Keys are trimmed before use: "  sk-1 " is sent as "Bearer sk-1", while "   " trims to
    // nothing and counts as no key, which brings in the saved token.
    const std::vector<Case> cases{
        // A local server gets no credentials and no tool choice, even with a key.
        {Provider::ollamaLocal, "sk-ignored", std::nullopt, false},
        {Provider::openAI, "  sk-1 ", "Bearer sk-1", true},
        {Provider::velquorixCredits, "   ", "Bearer saved-token", true},
        {Provider::velquorixCredits, "own", "Bearer own", true},
    };
    // Queued once for four runs: a single reply() keeps answering until another replaces it.
    chat.reply(FakeChatServer::openAIReply("hi"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.provider)));
        EXPECT_EQ(run({}, 5, config(c.provider), c.apiKey), "hi");
        const auto request = chat.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        // A header that was not sent reads as nullopt, so this also proves that the app header
        // stays away from the other providers.
        EXPECT_EQ(request.header("X-Velquor-App"),
                  c.provider == Provider::velquorixCredits ? std::optional(appHeader) : std::nullopt);
        json expected = {{"model", "m1"},
                         {"stream", false},
                         {"messages", json::array({{{"role", "system"}, {"content", "sys"}},
                                                   {{"role", "user"}, {"content", "question"}}})},
                         {"tools", json::array({kClockTool})}};
        if (c.toolChoice) expected["tool_choice"] = "auto";
        EXPECT_EQ(chat.requestBodies().back(), expected);
        // The timeout does not travel in the HTTP request, so it is read from the session's record
        // and not from the server's.
        EXPECT_EQ(session.sent().back().timeoutSeconds, 90);
    }
}

TEST_F(ChatTurn, WithoutToolsNeitherToolsNorChoiceAreSent) {
    tools.clear();
    chat.reply(FakeChatServer::openAIReply("hi"));
    run();
    const auto body = chat.requestBodies().back();
    // contains() is also true for a member holding null or an empty array, so the members must
    // really be absent.
    EXPECT_FALSE(body.contains("tools"));
    EXPECT_FALSE(body.contains("tool_choice"));
}

TEST_F(ChatTurn, NothingIsSentWithoutEndpointOrCredential) {
    // The cases pair a configuration and key that cannot make a request with the error that must
    // come back. No reply is queued, because the failure has to happen before anything is sent.
    for (const auto& c : unbuildableRequests())
        EXPECT_EQ(clientError([&] { run({}, 5, c.config, c.apiKey); }), c.expected) << c.name;
    // One check after the loop is enough, since the count adds up over the cases.
    EXPECT_EQ(chat.requestCount(), 0u);
}

TEST_F(ChatTurn, SavedTokenGoesOnlyToTheGatewayOrigin) {
    manager.saveToken("saved-token");
    FakeChatServer elsewhere;
    elsewhere.reply(FakeChatServer::openAIReply("elsewhere"));
    // The provider is still the gateway's and a token is saved; what differs is the endpoint's
    // origin. That alone must turn the run without a key into missingAPIKey.
    const auto other = ZuvaAIConfig::make(Provider::velquorixCredits, elsewhere.endpoint(), "m");
    EXPECT_EQ(clientError([&] { run({}, 5, other, std::nullopt); }), ZuvaAIClientError::missingAPIKey());
    // The other server had a reply ready, so a leaked token would have produced an answer and a
    // count of 1 here.
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    // A key the caller passes goes to the configured endpoint.
    EXPECT_EQ(run({}, 5, other, "typed"), "elsewhere");
    EXPECT_EQ(elsewhere.requests().back().header("Authorization"), "Bearer typed");
}

TEST_F(ChatTurn, OllamaRejectingToolsIsAskedOnceMoreWithoutThem) {
    // Replies are used up in order, one for each request: first the refusal, then the answer. The
    // refusal says "TOOLS" in capitals, so the check for the word must ignore case.
    chat.replies({FakeChatServer::error(400, R"({"error":"registry.ollama.ai/x does not support TOOLS"})"),
                  FakeChatServer::ollamaChatReply("plain answer")});
    EXPECT_EQ(run({}, 5, config(Provider::ollamaLocal)), "plain answer");
    const auto bodies = chat.requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(bodies[0].contains("tools"));
    EXPECT_FALSE(bodies[1].contains("tools"));
    EXPECT_FALSE(bodies[1].contains("tool_choice"));
    // The second request repeats the same conversation. The failed attempt must leave no trace in
    // it.
    EXPECT_EQ(bodies[1]["messages"], bodies[0]["messages"]);

    // When the second request fails too, its error is the turn's.
    chat.replies({FakeChatServer::error(400, "no tool support"), FakeChatServer::error(500, "boom")});
    // Getting the 500 and not the 400 proves that a second request was made. It also shows that
    // plain text with the singular "tool" is enough to cause one.
    EXPECT_EQ(clientError([&] { run({}, 5, config(Provider::ollamaLocal)); }),
              ZuvaAIClientError::httpError(500, "boom"));
}

// A second request needs three things together: the local Ollama provider, status 400 and a
// mention of tools. The first three cases each lack one of them, and the rest are ordinary
// refusals that must go straight to the caller.
TEST_F(ChatTurn, NoRetryOtherwise) {
    struct Case {
        const char* name;
        Provider provider;
        FakeChatServer::Reply reply;
        ZuvaAIClientError expected;
    };
    // The expected errors also show how a body is read: plain text is kept as it is, a JSON error
    // gives its message, and a 402 is split by its code into a spent app budget or missing
    // credits.
    const std::vector<Case> cases{
        {"the same 400 from openAI", Provider::openAI, FakeChatServer::error(400, "tools are not supported"),
         ZuvaAIClientError::httpError(400, "tools are not supported")},
        {"an Ollama 400 about something else", Provider::ollamaLocal, FakeChatServer::error(400, "bad model"),
         ZuvaAIClientError::httpError(400, "bad model")},
        {"an Ollama 500 about tools", Provider::ollamaLocal, FakeChatServer::error(500, "tool crashed"),
         ZuvaAIClientError::httpError(500, "tool crashed")},
        {"401", Provider::openAI, FakeChatServer::error(401, R"({"error":{"message":"Incorrect API key"}})"),
         ZuvaAIClientError::httpError(401, "Incorrect API key")},
        {"402 budget", Provider::velquorixCredits,
         FakeChatServer::error(402, R"({"error":{"code":"app_budget_exceeded","app":"Sheets","message":"cap"}})"),
         ZuvaAIClientError::appBudgetExceeded("Sheets", "cap")},
        {"402 credits", Provider::velquorixCredits, FakeChatServer::error(402, R"({"error":"insufficient_credits"})"),
         ZuvaAIClientError::insufficientCredits(std::nullopt)},
    };
    for (const auto& c : cases) {
        chat.reply(c.reply);
        // The server counts over the whole loop, so the number is taken afresh for each case. A
        // hidden second request would make it before + 2.
        const auto before = chat.requestCount();
        EXPECT_EQ(clientError([&] { run({}, 5, config(c.provider)); }), c.expected) << c.name;
        EXPECT_EQ(chat.requestCount(), before + 1) << c.name;
    }
}

TEST_F(ChatTurn, ReplyShapes) {
    struct Case {
        const char* name;
        FakeChatServer::Reply reply;
        std::optional<std::string> answer;  // none: emptyResponse
    };
    // "Done." and emptyResponse mark different situations. A recognised message whose content
    // gives no text ends in "Done.", while a body with no recognised shape is an error. Parts are
    // joined by a line break, and a part without text is skipped, so "a", {"x":1}, "b" gives
    // "a\nb". The last two cases use error() with status 200 just to send a raw body.
    const std::vector<Case> cases{
        {"choices", FakeChatServer::openAIReply(" text \n"), "text"},
        {"choices with parts",
         FakeChatServer::json(
             json::parse(R"({"choices":[{"message":{"content":[{"text":"a"},{"x":1},{"text":"b"}]}}]})")),
         "a\nb"},
        {"choices with content of another kind",
         FakeChatServer::json(json::parse(R"({"choices":[{"message":{"content":1}}]})")), "Done."},
        {"empty choices fall through to response",
         FakeChatServer::json(json::parse(R"({"choices":[],"response":"generated"})")), "generated"},
        {"a choice without message falls through",
         FakeChatServer::json(json::parse(R"({"choices":[{"text":"t"}],"message":{"content":"m"}})")), "m"},
        {"message", FakeChatServer::ollamaChatReply("ollama"), "ollama"},
        {"message with parts is not read as parts",
         FakeChatServer::json(json::parse(R"({"message":{"content":[{"text":"a"}]}})")), "Done."},
        {"no known shape", FakeChatServer::json(json::parse(R"({"result":"x"})")), std::nullopt},
        {"not JSON", FakeChatServer::error(200, "hello", "text/plain"), std::nullopt},
        {"a JSON array", FakeChatServer::error(200, R"(["x"])"), std::nullopt},
    };
    for (const auto& c : cases) {
        chat.reply(c.reply);
        if (c.answer) {
            EXPECT_EQ(run(), *c.answer) << c.name;
        } else {
            EXPECT_EQ(clientError([&] { run(); }), ZuvaAIClientError::emptyResponse()) << c.name;
        }
    }
}

TEST_F(ChatTurn, NativeToolCallsTable) {
    // Seven entries give five calls: call_6 has no function name and call_7 has no function at
    // all. A missing id or missing arguments does not cost an entry its place.
    const auto message = json::parse(R"({"tool_calls":[
        {"id":"call_1","function":{"name":"open","arguments":"{\"url\":\"https://x.test\",\"tab\":2}"}},
        {"id":"call_2","function":{"name":"type","arguments":{"text":"hi","submit":true}}},
        {"id":"call_3","function":{"name":"broken","arguments":"{not json"}},
        {"id":"call_4","function":{"name":"listed","arguments":"[1,2]"}},
        {"function":{"name":"anonymous"}},
        {"id":"call_6","function":{"arguments":"{}"}},
        {"id":"call_7","type":"function"}
    ]})");
    const auto parsed = ZuvaAgentChatEngine::parseNativeToolCalls(message);
    // The raw list keeps all seven entries, including the two that gave no call, so an index into
    // raw need not fit calls.
    EXPECT_EQ(parsed.raw, message["tool_calls"].get<std::vector<json>>());
    ASSERT_EQ(parsed.calls.size(), 5u);
    using V = AnySendableValue;
    // Arguments may come as JSON text or as an object, as the next case shows; both end up as the
    // same kind of typed map.
    EXPECT_EQ(parsed.calls[0],
              (ZuvaAgentToolCall{"call_1", "open", {{"url", V::string("https://x.test")}, {"tab", V::number(2)}}}));
    EXPECT_EQ(parsed.calls[1],
              (ZuvaAgentToolCall{"call_2", "type", {{"text", V::string("hi")}, {"submit", V::boolean(true)}}}));
    // Text that does not parse, and JSON that is not an object, leave the arguments empty but keep
    // the call, so its id can still be answered.
    EXPECT_EQ(parsed.calls[2], (ZuvaAgentToolCall{"call_3", "broken", {}}));
    EXPECT_EQ(parsed.calls[3], (ZuvaAgentToolCall{"call_4", "listed", {}}));
    EXPECT_EQ(parsed.calls[4].name, "anonymous");
    // The entry had no id, so one is generated. It differs from run to run, and just its form can
    // be checked: a UUID in upper case.
    EXPECT_TRUE(ZuvaIdentifiers::isUUID(parsed.calls[4].id));
    EXPECT_EQ(parsed.calls[4].id, ZuvaUnicode::uppercased(parsed.calls[4].id));

    // The array holding 1 leaves raw empty as well: an entry that is not an object is dropped from
    // both lists, unlike the nameless objects above.
    for (const auto* text : {R"({})", R"({"tool_calls":"x"})", R"({"tool_calls":[1]})", R"({"tool_calls":[]})"}) {
        const auto none = ZuvaAgentChatEngine::parseNativeToolCalls(json::parse(text));
        EXPECT_TRUE(none.calls.empty() && none.raw.empty()) << text;
    }
}

// A tool call nested 50,000 levels deep (a 100 KB reply) is refused, in the arguments' text, in the reply's own
// JSON, and in a value parsed elsewhere without the bound; the calls around it stay.
TEST_F(ChatTurn, ToolCallsNestedTooDeeplyAreRefused) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    const json message = {
        {"tool_calls", json::array({
                           {{"id", "text"}, {"function", {{"name", "a"}, {"arguments", "{\"x\":" + deep + "}"}}}},
                           {{"id", "object"}, {"function", {{"name", "b"}, {"arguments", {{"x", json::parse(deep)}}}}}},
                           {{"id", "fine"}, {"function", {{"name", "c"}, {"arguments", {{"x", 1}}}}}},
                       })}};
    const auto parsed = ZuvaAgentChatEngine::parseNativeToolCalls(message);
    // The first call survives because its nesting sits inside a string, so the entry itself is
    // shallow and merely loses its arguments. The second entry is itself the deep value and is
    // dropped.
    ASSERT_EQ(parsed.calls.size(), 2u);
    EXPECT_EQ(parsed.calls[0], (ZuvaAgentToolCall{"text", "a", {}}));
    EXPECT_EQ(parsed.calls[1], (ZuvaAgentToolCall{"fine", "c", {{"x", AnySendableValue::number(1)}}}));
    ASSERT_EQ(parsed.raw.size(), 2u);
    // The last entry has moved from index 2 to 1, which shows that the refused one is gone from
    // raw too and cannot be sent back later.
    EXPECT_EQ(parsed.raw[1], message["tool_calls"][2]);

    // The same nesting in the reply's JSON itself: the reply does not read.
    chat.reply(FakeChatServer::error(200, R"({"choices":[{"message":{"content":"x","tool_calls":[{"id":"deep",)"
                                          R"("function":{"name":"b","arguments":{"x":)" +
                                              deep + "}}}]}}]}"));
    // The content "x" would have been a valid answer, but one entry that is too deep makes the
    // whole body unreadable.
    EXPECT_EQ(clientError([&] { run(); }), ZuvaAIClientError::emptyResponse());
}

TEST_F(ChatTurn, GatewayBalanceReachesTheStoreBeforeTheReplyIsRead) {
    // The balance is text here and a bare number in the second reply; both forms must be read.
    auto reply = FakeChatServer::openAIReply("ok", json::parse(R"({"available_usd":"7.25"})"));
    chat.reply(reply);
    EXPECT_EQ(run({}, 5, config(Provider::velquorixCredits)), "ok");
    // An ASSERT, because the next line dereferences the profile.
    ASSERT_TRUE(store.profile());
    EXPECT_EQ(store.profile()->availableUSD(), 7.25);

    // Also when the reply then has no usable shape.
    auto shapeless = FakeChatServer::json(json::parse(R"({"velquorix_billing":{"available_usd":3}})"));
    chat.reply(shapeless);
    EXPECT_EQ(clientError([&] { run({}, 5, config(Provider::velquorixCredits)); }), ZuvaAIClientError::emptyResponse());
    // The value differs from the earlier 7.25, so finding 3 proves that the failed turn stored its
    // own balance.
    EXPECT_EQ(store.profile()->availableUSD(), 3);
}

TEST_F(ChatTurn, NoBalanceFromAReplyThatIsNoJSONOrNotFromTheGateway) {
    auto text = FakeChatServer::error(200, "not json", "text/plain");
    // The header offers a balance of 9, yet it must not be used when the body is not JSON.
    text.headers = {{"X-Velquor-Available-Usd", "9"}};
    chat.reply(text);
    EXPECT_EQ(clientError([&] { run({}, 5, config(Provider::velquorixCredits)); }), ZuvaAIClientError::emptyResponse());
    chat.reply(FakeChatServer::openAIReply("ok", json::parse(R"({"available_usd":5})")));
    run({}, 5, config(Provider::openAI));
    // Checked once after both runs: a balance taken from either reply would have created a
    // profile.
    EXPECT_EQ(store.profile(), std::nullopt);
}

}  // namespace
}  // namespace zuva
