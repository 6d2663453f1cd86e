/*
 * Drives the shared ZuvaHTTPClient against a small in-process server that returns prepared replies
 * and records what it received. Most tests register a reply, send a request and compare both ends:
 * the response the caller gets and the request the server saw. Failures arrive as ZuvaHTTPError,
 * and failureOf reduces them to a code. The tests cover plain exchanges, redirects, proxy
 * settings, timeouts, streamed bodies, cancellation and use from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "kit/net/ZuvaHTTPClient.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;

// Sends the request, expecting it to fail, and checks on the way that the error's text is the one
// registered for its code. Exceptions of other types are not caught and fail the calling test; a
// request that succeeds is recorded as a failure.
ZuvaHTTPErrorCode failureOf(const ZuvaHTTPRequest& request) {
    try {
        ZuvaHTTPClient::shared().send(request);
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.localizedDescription(), ZuvaHTTPError::description(error.code()));
        EXPECT_FALSE(error.localizedDescription().empty());
        return error.code();
    }
    ADD_FAILURE() << "the request did not fail";
    return ZuvaHTTPErrorCode::failed;
}

TEST(HTTPClient, SendsMethodHeadersAndBodyAndReadsTheReply) {
    FakeHTTPServer server;
    Reply reply = Reply::json(201, R"({"ok":true})");
    reply.headers = {{"X-Reply", "yes"}};
    // Replies are registered by method and path without the query, while the recorded target keeps
    // it, as the "?x=1" checks show.
    server.reply("PUT", "/v1/thing", reply);

    ZuvaHTTPRequest request("PUT", server.url("/v1/thing?x=1"), 5);
    request.setHeader("Authorization", "Bearer abc");
    request.setHeader("Content-Type", "application/json");
    request.body = R"({"a":1})";
    const auto response = ZuvaHTTPClient::shared().send(request);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // Registered as "X-Reply" and looked up in lower case: header names are matched without regard
    // to case.
    EXPECT_EQ(response.header("x-reply"), "yes");
    EXPECT_TRUE(response.isSuccess());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].target, "/v1/thing?x=1");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer abc");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"a":1})");
}

TEST(HTTPClient, EachMethodArrivesAsItself) {
    FakeHTTPServer server;
    for (const std::string method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        // The reply body is the method's own name, so an answer registered for a different method
        // would show up as the wrong text.
        server.reply(method, "/m", Reply::text(200, method));
        const auto response = ZuvaHTTPClient::shared().send(ZuvaHTTPRequest(method, server.url("/m"), 5));
        EXPECT_EQ(response.body, method);
        EXPECT_EQ(server.requests().back().method, method);
    }
}

TEST(HTTPClient, LargeBodyGoesWithoutExpectAndWithoutInventedContentType) {
    FakeHTTPServer server;
    server.reply("POST", "/upload", Reply::text(200, "fine"));
    ZuvaHTTPRequest request("POST", server.url("/upload"), 5);
    // Three MiB is large enough for an HTTP library to consider asking permission first with an
    // Expect header, which would make the upload wait for an interim reply.
    request.body.assign(3 * 1024 * 1024, 'x');
    const auto response = ZuvaHTTPClient::shared().send(request);
    EXPECT_EQ(response.status, 200);
    const auto recorded = server.requests().at(0);
    EXPECT_EQ(recorded.body.size(), request.body.size());
    EXPECT_FALSE(recorded.header("Expect"));
    EXPECT_FALSE(recorded.header("Content-Type"));

    // An empty POST announces no form body either.
    ZuvaHTTPClient::shared().send(ZuvaHTTPRequest("POST", server.url("/upload"), 5));
    EXPECT_FALSE(server.requests().back().header("Content-Type"));
    // The zero length must still be announced, so the server knows that no body follows.
    EXPECT_EQ(server.requests().back().header("Content-Length"), "0");
}

// A status such as 503 is a completed exchange. Callers must check isSuccess() or the status
// themselves, as send does not throw for it.
TEST(HTTPClient, ErrorStatusesAreRepliesNotFailures) {
    FakeHTTPServer server;
    server.reply("GET", "/down", Reply::text(503, "busy"));
    const auto response = ZuvaHTTPClient::shared().send(ZuvaHTTPRequest("GET", server.url("/down"), 5));
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.body, "busy");
    EXPECT_FALSE(response.isSuccess());
}

// Text that is no URL and an http URL without a host give the same code as a foreign scheme, so
// callers have one case to handle.
TEST(HTTPClient, OnlyWebSchemesAreFetched) {
    for (const std::string url :
         {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", "http:///nohost"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(failureOf(ZuvaHTTPRequest("GET", url, 5)), ZuvaHTTPErrorCode::unsupportedURL);
    }
}

TEST(HTTPClient, RedirectsAreFollowedButAuthorizationStaysWithItsHost) {
    FakeHTTPServer first;
    FakeHTTPServer second;
    Reply toOther;
    // An absolute redirect leads to the second server; the relative one further down must be
    // resolved against the URL it came from.
    toOther.redirectTo = second.url("/landing");
    first.reply("GET", "/away", toOther);
    Reply toSame;
    toSame.redirectTo = "/landing";
    first.reply("GET", "/here", toSame);
    first.reply("GET", "/landing", Reply::text(200, "first"));
    second.reply("GET", "/landing", Reply::text(200, "second"));

    ZuvaHTTPRequest away("GET", first.url("/away"), 5);
    away.setHeader("Authorization", "Bearer secret");
    const auto response = ZuvaHTTPClient::shared().send(away);
    EXPECT_EQ(response.body, "second");
    // The response reports the address finally reached, not the one requested.
    EXPECT_EQ(response.url, second.url("/landing"));
    ASSERT_EQ(second.requestCount(), 1u);
    // The token was meant for the first server, and passing it on would hand it to whoever the
    // redirect names.
    EXPECT_FALSE(second.requests()[0].header("Authorization"));

    ZuvaHTTPRequest here("GET", first.url("/here"), 5);
    here.setHeader("Authorization", "Bearer secret");
    EXPECT_EQ(ZuvaHTTPClient::shared().send(here).body, "first");
    // The last request the first server saw is the redirected one to /landing, so this checks the
    // second hop and not the original request.
    EXPECT_EQ(first.requests().back().header("Authorization"), "Bearer secret");
}

// The scheme rule has to hold for each hop. Checking just the first URL would let a server steer
// the client to a local file.
TEST(HTTPClient, RedirectToAnotherSchemeIsRefused) {
    FakeHTTPServer server;
    Reply toFile;
    toFile.redirectTo = "file:///etc/hostname";
    server.reply("GET", "/", toFile);
    EXPECT_EQ(failureOf(ZuvaHTTPRequest("GET", server.url("/"), 5)), ZuvaHTTPErrorCode::unsupportedURL);
}

TEST(HTTPClient, LoopbackIgnoresTheProxySettings) {
    FakeHTTPServer server;
    server.reply("GET", "/", Reply::text(200, "direct"));
    // Both variables name a port other than the test server's, so a request sent through the proxy
    // could not come back with "direct".
    test::ScopedEnvironment httpProxy("http_proxy", "http://127.0.0.1:9");
    test::ScopedEnvironment allProxy("ALL_PROXY", "http://127.0.0.1:9");
    EXPECT_EQ(ZuvaHTTPClient::shared().send(ZuvaHTTPRequest("GET", server.url("/"), 5)).body, "direct");
}

TEST(HTTPClient, StalledReplyTimesOutAfterTheIdleTime) {
    FakeHTTPServer server;
    Reply stall;
    stall.stall = true;
    server.reply("GET", "/stall", stall);
    // The server takes the request and then sends nothing, so the 0.3 s without data is what ends
    // it.
    EXPECT_EQ(failureOf(ZuvaHTTPRequest("GET", server.url("/stall"), 0.3)), ZuvaHTTPErrorCode::timedOut);
}

TEST(HTTPClient, TimeoutCountsIdleTimeNotTheWholeTransfer) {
    FakeHTTPServer server;
    Reply slow;
    slow.chunks = {"a", "b", "c", "d", "e", "f"};
    slow.chunkDelaySeconds = 0.2;
    server.reply("GET", "/slow", slow);
    // Six pieces 0.2 s apart take longer than the 0.7 s idle limit, but no gap is that long.
    const auto response = ZuvaHTTPClient::shared().send(ZuvaHTTPRequest("GET", server.url("/slow"), 0.7));
    EXPECT_EQ(response.body, "abcdef");

    ZuvaHTTPRequest bounded("GET", server.url("/slow"), 5);
    // The idle limit of 5 s cannot trigger here, since pieces arrive 0.2 s apart. The total limit
    // of 0.3 s ends the transfer after the first pieces, well before all six have come.
    bounded.totalTimeoutSeconds = 0.3;
    EXPECT_EQ(failureOf(bounded), ZuvaHTTPErrorCode::timedOut);
}

TEST(HTTPClient, StreamsTheBodyPieceByPieceWithTheHead) {
    FakeHTTPServer server;
    Reply stream;
    stream.status = 202;
    stream.contentType = "text/event-stream";
    stream.chunks = {"data: one\n\n", "data: two\n\n", "data: three\n\n"};
    stream.chunkDelaySeconds = 0.1;
    server.reply("POST", "/stream", stream);

    std::vector<std::string> pieces;
    int status = 0;
    std::optional<std::string> contentType;
    ZuvaHTTPRequest request("POST", server.url("/stream"), 5);
    // The head is complete before the first piece, so a handler can look at status and content
    // type before it interprets any data. The chunk is copied into a string because the test needs
    // it after the handler has returned.
    request.onBodyChunk = [&](const ZuvaHTTPResponse& head, std::string_view chunk) {
        status = head.status;
        contentType = head.header("Content-Type");
        pieces.emplace_back(chunk);
        return true;
    };
    const auto response = ZuvaHTTPClient::shared().send(request);
    EXPECT_EQ(response.status, 202);
    // With a handler set, the bytes go to it alone and are not collected in the response as well.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(status, 202);
    EXPECT_EQ(contentType, "text/event-stream");
    // The network may join neighbouring pieces, so the number is only bounded from below and the
    // joined text is compared instead.
    EXPECT_GE(pieces.size(), 2u);
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    EXPECT_EQ(joined, "data: one\n\ndata: two\n\ndata: three\n\n");
}

TEST(HTTPClient, BodyHandlerCanStopOrFailTheTransfer) {
    FakeHTTPServer server;
    Reply stream;
    stream.chunks = {"one", "two", "three"};
    stream.chunkDelaySeconds = 0.05;
    server.reply("GET", "/stream", stream);

    ZuvaHTTPRequest stop("GET", server.url("/stream"), 5);
    // Returning false ends the transfer and is reported as cancelled, the same code a cancellation
    // token gives.
    stop.onBodyChunk = [](const ZuvaHTTPResponse&, std::string_view) { return false; };
    EXPECT_EQ(failureOf(stop), ZuvaHTTPErrorCode::cancelled);

    ZuvaHTTPRequest fail("GET", server.url("/stream"), 5);
    fail.onBodyChunk = [](const ZuvaHTTPResponse&, std::string_view) -> bool { throw std::runtime_error("parse"); };
    // An exception thrown in the handler ends the transfer and reaches the caller of send, so a
    // parser can report its own error.
    EXPECT_THROW(ZuvaHTTPClient::shared().send(fail), std::runtime_error);
}

TEST(HTTPClient, CancellationFromAnotherThreadEndsAWaitingRequest) {
    FakeHTTPServer server;
    Reply stall;
    stall.stall = true;
    server.reply("GET", "/stall", stall);
    // The idle limit of 60 s is far longer than the test should take, so the cancellation is what
    // ends the request.
    ZuvaHTTPRequest request("GET", server.url("/stall"), 60);
    request.cancellation = ZuvaCancellationToken::make();
    std::thread canceller([&] {
        // Waiting until the server has seen the request makes sure it is cancelled in flight;
        // cancelling earlier would test the case below instead.
        server.waitForRequests(1, 10);
        request.cancellation->cancel();
    });
    EXPECT_EQ(failureOf(request), ZuvaHTTPErrorCode::cancelled);
    // The thread uses request and server by reference, so it must be finished before either goes
    // out of scope.
    canceller.join();

    // Already cancelled: nothing is sent.
    const auto before = server.requestCount();
    // The token stays cancelled, so reusing the request fails before it reaches the server and the
    // count does not move.
    EXPECT_EQ(failureOf(request), ZuvaHTTPErrorCode::cancelled);
    EXPECT_EQ(server.requestCount(), before);
}

TEST(HTTPClient, ClosedPortIsAConnectionFailure) {
    std::string url;
    {
        // The server lives only in this inner block. Its URL outlives it and then points to a port
        // where nothing listens.
        FakeHTTPServer server;
        url = server.url("/");
    }
    EXPECT_EQ(failureOf(ZuvaHTTPRequest("GET", url, 5)), ZuvaHTTPErrorCode::cannotConnectToHost);
}

TEST(HTTPClient, ManyThreadsShareTheClient) {
    FakeHTTPServer server;
    // Echoing the target ties each reply to its request, so replies swapped between threads would
    // be noticed.
    server.handle("GET", "/echo",
                  [](const FakeHTTPServer::Request& request) { return Reply::text(200, request.target); });
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while threads start; the rest
        // is shared by reference and outlives the joins. The counter is atomic as several threads
        // may raise it at once.
        threads.emplace_back([&, i] {
            const std::string target = "/echo?n=" + std::to_string(i);
            if (ZuvaHTTPClient::shared().send(ZuvaHTTPRequest("GET", server.url(target), 5)).body == target) ++good;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 8);
}

}  // namespace
}  // namespace zuva
