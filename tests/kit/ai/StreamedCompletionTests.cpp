/*
 * Runs streamed completions against a fake chat server and checks the deltas, errors, requests and
 * balances that come out. A test sets a reply, opens a stream through the client and pulls with
 * next() until it gives nullopt or throws. The provider decides how the reply is read: openAI and
 * velquorixCredits as an event stream, ollamaLocal as lines of bare JSON. A balance goes to the
 * billing callback or, without one, to the account store, and must be there by the time next()
 * reports the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "AITestSupport.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

using nlohmann::json;
using test::FakeChatServer;
using Provider = ZuvaAIProvider;
using Lines = std::vector<std::string>;

// Adds a time limit and a helper that drains a stream to the shared fixture, which supplies the
// client, the chat server, the account manager, the store and the recorded balances.
class StreamedCompletion : public test::AIClientTest {
protected:
    StreamedCompletion() {
        // A stream that failed to end would fail with the time-out instead of hanging the test.
        client.setTimeouts({30, 30});
    }

    // Both members can be filled at once: deltas that came before a failure are kept beside the
    // error.
    struct Outcome {
        std::vector<std::string> deltas;
        std::optional<ZuvaAIClientError> error;
    };

    // Pulls until the end or the first client error. Only ZuvaAIClientError is caught, so a
    // transport failure such as a time-out escapes and fails the test. Opening the stream stands
    // outside the try, because errors are expected from next().
    Outcome consume(Provider provider, std::optional<std::string> apiKey = "k") {
        Outcome outcome;
        auto stream = client.completeStreaming("sys", "usr", config(provider), std::move(apiKey));
        try {
            while (auto delta = stream.next()) outcome.deltas.push_back(*delta);
        } catch (const ZuvaAIClientError& error) {
            outcome.error = error;
        }
        return outcome;
    }
};

// The lines a reply sends and the deltas the stream must give for them.
struct LinesCase {
    const char* name;
    Lines lines;
    std::vector<std::string> deltas;
};

std::string chunk(const std::string& deltaJSON) {
    return "data: " + json{{"choices", json::array({{{"delta", json::parse(deltaJSON)}}})}}.dump();
}

TEST_F(StreamedCompletion, EventStreamTable) {
    // Text is looked for in the delta, then the message, then text. An array of parts ends that
    // search even if no part has text, so "t" stays unused there, while a content of 5 is passed
    // over and "t" is taken. In the framing case substr(6) cuts off "data: " so that the same
    // chunk can follow "DATA: "; field names are case-sensitive, hence no "x" among the deltas.
    const std::vector<LinesCase> cases{
        {"five lines",
         {"event: message", chunk(R"({"content":"Hel"})"), "", chunk(R"({"content":"lo"})"), "data: [DONE]"},
         {"Hel", "lo"}},
        {"[DONE] without the space ends the reply",
         {chunk(R"({"content":"a"})"), "data:[DONE]", chunk(R"({"content":"never"})")},
         {"a"}},
        {"[done] in lower case is no JSON and skipped", {"data: [done]", chunk(R"({"content":"b"})")}, {"b"}},
        {"empty deltas yield nothing, blank ones are text",
         {chunk(R"({"content":""})"), chunk(R"({"content":" "})"), chunk(R"({"content":"\n"})")},
         {" ", "\n"}},
        {"bare JSON lines", {R"({"choices":[{"delta":{"content":"bare"}}]})", "{", "{not json"}, {"bare"}},
        {"other fields and framings are skipped",
         {": comment", "id: 7", "retry: 100", "DATA: " + chunk(R"({"content":"x"})").substr(6), "[1,2]", "data: [1,2]",
          "data: \"text\"", chunk(R"({"content":"kept"})")},
         {"kept"}},
        {"parts are concatenated directly", {chunk(R"({"content":[{"text":"a"},{"type":"x"},{"text":"b"}]})")}, {"ab"}},
        {"parts without text are no delta, and nothing else is tried",
         {R"(data: {"choices":[{"delta":{"content":[{"type":"x"}]},"text":"t"}]})"},
         {}},
        {"a delta of another kind falls back to the message, then to text",
         {R"(data: {"choices":[{"delta":{"role":"assistant"},"message":{"content":"m"}}]})",
          R"(data: {"choices":[{"delta":{"content":5},"text":"t"}]})", R"(data: {"choices":[{"text":7}]})"},
         {"m", "t"}},
        {"the reply may end without [DONE]", {chunk(R"({"content":"end"})")}, {"end"}},
        {"no deltas at all is no error", {"data: [DONE]"}, {}},
    };
    for (const auto& c : cases) {
        chat.reply(FakeChatServer::eventLines(c.lines));
        const auto outcome = consume(Provider::openAI);
        EXPECT_EQ(outcome.deltas, c.deltas) << c.name;
        // Skipped lines, broken JSON included, must not turn into an error at the end of the
        // stream.
        EXPECT_EQ(outcome.error, std::nullopt) << c.name;
    }
}

TEST_F(StreamedCompletion, LinesEndAtLineFeedsCarriageReturnsOrBoth) {
    FakeChatServer::Reply reply;
    reply.contentType = "text/event-stream";
    // Breaks split across pieces; U+2028 and NEL inside a chunk are part of the text, not line breaks.
    reply.chunks = {chunk(R"({"content":"a"})") + "\r", "\n" + chunk(R"({"content":"b\u2028c"})") + "\r",
                    chunk(R"({"content":"d\u0085e"})") + "\n", "data: [DONE]\r\n"};
    // The escapes stand in raw strings, so the JSON parser resolves them and the server sends the
    // real characters. A splitter that broke at them would cut the JSON in two and lose the delta.
    chat.reply(reply);
    EXPECT_EQ(consume(Provider::openAI).deltas, (std::vector<std::string>{"a", "b\u2028c", "d\u0085e"}));
}

TEST_F(StreamedCompletion, RequestShapePerProvider) {
    // With a token saved, the "Bearer k" expected for velquorixCredits shows that a key passed by
    // the caller wins over it.
    manager.saveToken("tok");
    // Only event-stream providers ask for an event stream; otherwise the transport's own "*/*" stands.
    const std::vector<std::tuple<Provider, std::string, std::optional<std::string>>> cases{
        {Provider::ollamaLocal, "*/*", std::nullopt},
        {Provider::openAI, "text/event-stream", "Bearer k"},
        {Provider::velquorixCredits, "text/event-stream", "Bearer k"},
    };
    for (const auto& [provider, accept, authorization] : cases) {
        chat.reply(provider == Provider::ollamaLocal ? FakeChatServer::ollamaStream({"x"})
                                                     : FakeChatServer::eventStream({"x"}));
        EXPECT_EQ(consume(provider).deltas, std::vector<std::string>{"x"}) << rawValue(provider);
        const auto request = chat.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Accept"), accept);
        EXPECT_EQ(request.header("Authorization"), authorization);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        const auto body = chat.requestBodies().back();
        EXPECT_EQ(body["stream"], true);
        EXPECT_EQ(body["model"], "m1");
        // Allows just one member besides stream and model, so a field added to the body fails
        // here.
        EXPECT_EQ(body.size(), 3u);
    }
}

TEST_F(StreamedCompletion, OllamaJSONLines) {
    // The reply ends only at a boolean true: the string "true" and the number 1 are ignored, so
    // "a" and "b" both arrive. Text may come from message.content or from response, and a line
    // starting with "data: " is not JSON here and is skipped.
    const std::vector<LinesCase> cases{
        {"done ends the reply",
         {R"({"message":{"content":"Hel"},"done":false})", R"({"message":{"content":"lo"}})",
          R"({"message":{"content":""},"done":true})", R"({"message":{"content":"never"}})"},
         {"Hel", "lo"}},
        {"only a JSON true is done",
         {R"({"message":{"content":"a"},"done":"true"})", R"({"response":"b","done":1})", R"({"done":true})"},
         {"a", "b"}},
        {"event-stream framing is not Ollama's",
         {R"(data: {"message":{"content":"no"}})", R"({"response":"yes"})"},
         {"yes"}},
        {"the last line may lack its break", {R"({"response":"tail"})"}, {"tail"}},
    };
    for (const auto& c : cases) {
        FakeChatServer::Reply reply;
        reply.contentType = "application/x-ndjson";
        // Breaks go between the lines and not after the last one, so that line is complete only
        // when the body ends.
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            reply.chunks.push_back(c.lines[i] + (i + 1 < c.lines.size() ? "\n" : ""));
        chat.reply(reply);
        const auto outcome = consume(Provider::ollamaLocal);
        EXPECT_EQ(outcome.deltas, c.deltas) << c.name;
        EXPECT_EQ(outcome.error, std::nullopt) << c.name;
    }
}

TEST_F(StreamedCompletion, OllamaDoneEndsTheStreamWhileTheServerKeepsTheConnectionOpen) {
    FakeChatServer::StreamOptions options;
    options.stallAfter = 3;  // both deltas and the done line, then nothing, never the end of the body
    chat.reply(FakeChatServer::ollamaStream({"Hel", "lo"}, options));
    const auto outcome = consume(Provider::ollamaLocal);
    EXPECT_EQ(outcome.deltas, (std::vector<std::string>{"Hel", "lo"}));
    EXPECT_EQ(outcome.error, std::nullopt);
    // The server never ends this body, so the connection can only be closed from the client's
    // side, prompted by the done line.
    EXPECT_TRUE(chat.waitForClientHangUp(10));
}

TEST_F(StreamedCompletion, FailedRepliesEndTheStreamWithTheirError) {
    // Only the first 8192 bytes are read: spaces there, letters after them, so the message is empty.
    std::string letters;
    // A running alphabet instead of one repeated letter, so that a message cut from the wrong
    // offset would not compare equal.
    for (int i = 0; i < 20000; ++i) letters.push_back(static_cast<char>('a' + i % 26));
    struct Case {
        const char* name;
        FakeChatServer::Reply reply;
        ZuvaAIClientError expected;
    };
    // Two limits apply to a failed reply: 8192 bytes are read, and the message keeps 300
    // characters of them. The second body is also 20000 bytes long (8192 + 11808), but the part
    // that is read is all spaces and trims to nothing.
    const std::vector<Case> cases{
        {"20000 bytes of text", FakeChatServer::error(401, letters, "text/plain"),
         ZuvaAIClientError::httpError(401, letters.substr(0, 300))},
        {"text past 8192 bytes is not read",
         FakeChatServer::error(401, std::string(8192, ' ') + std::string(11808, 'x'), "text/plain"),
         ZuvaAIClientError::httpError(401, "")},
        {"gateway refusal", FakeChatServer::error(402, R"({"error":"insufficient_credits","message":"m"})"),
         ZuvaAIClientError::insufficientCredits("m")},
        {"empty body", FakeChatServer::error(500, ""), ZuvaAIClientError::httpError(500, "")},
    };
    for (const auto& c : cases) {
        chat.reply(c.reply);
        const auto outcome = consume(Provider::openAI);
        EXPECT_EQ(outcome.error, c.expected) << c.name;
        EXPECT_TRUE(outcome.deltas.empty()) << c.name;
    }
}

TEST_F(StreamedCompletion, GatewayBalanceIsReportedOnceAtTheEnd) {
    FakeChatServer::StreamOptions options;
    options.headers = {{"X-Velquor-Credits-Available", "10"}, {"X-Velquor-Available-Usd", "3.5"}};
    // The balance is merged value by value. The headers give 10 credits and 3.5 dollars; the last
    // chunk's 9 replaces the 10, and the dollars stay, which makes {3.5, 9.0}.
    options.lastChunkBilling = json::parse(R"({"credits_available":9})");
    for (const bool done : {true, false}) {
        // Emptied for each round, so that the comparison below also proves that there was exactly
        // one report.
        billedBalances.clear();
        options.done = done;
        chat.reply(FakeChatServer::eventStream({"a", "b"}, options));
        auto stream = client.completeStreaming("s", "u", config(Provider::velquorixCredits), "k");
        EXPECT_EQ(stream.next(), "a");
        EXPECT_EQ(stream.next(), "b");
        EXPECT_EQ(stream.next(), std::nullopt);
        // Reported before the stream finished: visible as soon as the end is.
        EXPECT_EQ(billed(), (std::vector<ZuvaBillingBalance>{{3.5, 9.0}})) << "done " << done;
    }

    // Another provider's stream reports nothing, whatever it carries.
    billedBalances.clear();
    chat.reply(FakeChatServer::eventStream({"a"}, options));
    EXPECT_EQ(consume(Provider::openAI).deltas, std::vector<std::string>{"a"});
    EXPECT_TRUE(billed().empty());
}

TEST_F(StreamedCompletion, WithoutCallbackTheBalanceReachesTheStoreBeforeTheEnd) {
    // The empty third argument is the billing callback. Without it the balance is written to the
    // store given last.
    ZuvaAIClient storeClient(ZuvaHTTPClient::shared(), manager, {}, &store);
    FakeChatServer::StreamOptions options;
    // The amount is sent as a string on purpose; it must arrive in the store as the number 6.5.
    options.lastChunkBilling = json::parse(R"({"available_usd":"6.5"})");
    chat.reply(FakeChatServer::eventStream({"a"}, options));
    std::atomic<bool> finished = false;
    // Needs no lock: the consumer writes it, and the main thread reads it only after the join.
    std::optional<double> seenAtEnd;
    std::thread consumer([&] {
        auto stream = storeClient.completeStreaming("s", "u", config(Provider::velquorixCredits), "k");
        while (stream.next()) {}
        if (auto profile = store.profile()) seenAtEnd = profile->availableUSD();
        finished = true;
    });
    // The balance reaches the store through the main queue, so this thread has to pump while the
    // consumer drains the stream. Merely joining would leave the update unapplied.
    EXPECT_TRUE(ZuvaMainQueue::pumpUntil([&] { return finished.load(); }, 30));
    consumer.join();
    EXPECT_EQ(seenAtEnd, 6.5);
}

// Cancelling the stream or dropping it after the first delta: the server sees the connection closed at once,
// the stream ends without an error, and no balance is reported.
TEST_F(StreamedCompletion, CancellingOrDestroyingClosesTheConnectionWithoutErrorOrBilling) {
    FakeChatServer::StreamOptions options;
    options.headers = {{"X-Velquor-Credits-Available", "10"}};
    // The reply stalls before the second delta, so the connection is still open when the stream is
    // cancelled or dropped.
    options.stallAfter = 1;
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        chat.reply(FakeChatServer::eventStream({"first", "second"}, options));
        // The count carries over from one round to the next, so the wait below is for one more
        // than the number read here.
        const auto hangUps = chat.http().clientHangUps();
        {
            // The inner block runs the stream's destructor before the hang-up check. In the round
            // without cancel() that destructor is all that closes the connection.
            auto stream = client.completeStreaming("s", "u", config(Provider::velquorixCredits), "k");
            EXPECT_EQ(stream.next(), "first");
            if (!destroy) {
                stream.cancel();
                EXPECT_EQ(stream.next(), std::nullopt);
            }
        }
        EXPECT_TRUE(chat.http().waitForClientHangUps(hangUps + 1, 1.0));
        // The headers had already brought a balance of 10 credits, but it is held back until a
        // stream ends by itself.
        EXPECT_TRUE(billed().empty());
    }
}

TEST_F(StreamedCompletion, DeltasArriveWhileTheReplyIsStillComing) {
    FakeChatServer::StreamOptions options;
    options.stallAfter = 2;  // the first chunk and its blank line, then the reply stalls
    chat.reply(FakeChatServer::eventStream({"early", "late"}, options));
    auto stream = client.completeStreaming("s", "u", config(Provider::openAI), "k");
    // A client that collected the whole body first could not return this, as the server never gets
    // to "late". The test then drops the stream with the reply unfinished.
    EXPECT_EQ(stream.next(), "early");
}

}  // namespace
}  // namespace zuva
