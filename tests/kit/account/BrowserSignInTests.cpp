/*
 * Plays both partners of the browser sign-in: a raw socket client acts as the browser on the
 * loopback port, and a fake gateway answers the exchange of the code for a token. `begin` runs the
 * manager's flow on a thread, waits for the portal address and takes the port and state from it. A
 * test then sends its callback with `browse` and reads the outcome from the future. The last tests
 * drive the same flow through the store, where the address arrives through the opener's handler. A
 * started flow has to be answered, cancelled or timed out, because its future waits for it when
 * destroyed.
 */
#include <future>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/account/ZuvaCreditsError.h"
#include "kit/account/ZuvaLoopbackHTTP.h"
#include "kit/account/ZuvaPKCECrypto.h"
#include "kit/process/ZuvaOpener.h"
#include "support/FakeHTTPServer.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Json = nlohmann::json;

// Padding with "=" is refused as well. An empty text passes, which is why the callers also check
// the length.
bool isBase64URL(const std::string& text) {
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
           std::string::npos;
}

// Plays the browser: one raw request to the loopback port, the whole reply back.
std::string browse(std::uint16_t port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // An empty reply means that nobody listens on the port; tests use it to see that the flow
        // has closed it.
        return "";
    }
    // The target goes out exactly as given, without any encoding, so tests can send malformed
    // ones.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    // Reads until the server closes the connection, which recv reports as 0; an error ends the
    // loop too and leaves what has arrived so far.
    for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, count);
    ::close(fd);
    return reply;
}

std::string statusLine(const std::string& reply) {
    // Without a line end `find` gives npos and the whole reply is returned, so an empty reply
    // gives an empty line.
    return reply.substr(0, reply.find("\r\n"));
}

class BrowserSignIn : public test::AccountTest {
protected:
    FakeHTTPServer gateway;
    ZuvaCreditsAccountManager manager{home.path() / "acct", std::nullopt, gateway.baseURL()};

    // Runs the manager's flow on a thread; the portal address arrives through the promise.
    struct Attempt {
        std::promise<ZuvaURL> portal;
        // Declared after the promise and so destroyed before it. The destructor of a future from
        // std::async waits for the thread, which may still want to set that promise.
        std::future<std::string> result;
        std::shared_ptr<ZuvaCancellationToken> cancellation = ZuvaCancellationToken::make();
        std::uint16_t port = 0;
        std::string state;
    };
    std::unique_ptr<Attempt> begin(double timeout = 20, std::string portalBase = "https://portal.example//") {
        auto attempt = std::make_unique<Attempt>();
        // The object stays where it is when the unique_ptr is returned to the test, so the thread
        // can keep using this pointer.
        auto* raw = attempt.get();
        // Timeout and portal base are captured by value, because `begin` returns while the flow is
        // still running.
        attempt->result = std::async(std::launch::async, [this, raw, timeout, portalBase] {
            return manager.startOneClickSignIn(
                portalBase, timeout, false, false, [raw](const ZuvaURL& url) { raw->portal.set_value(url); },
                raw->cancellation);
        });
        auto portal = attempt->portal.get_future();
        // If no address arrives within 10 seconds, the port stays 0 and the state empty for the
        // test to notice.
        if (portal.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
            const auto url = portal.get();
            const auto redirect = url.queryValue("redirect_uri").value_or("");
            attempt->port = static_cast<std::uint16_t>(std::stoi(redirect.substr(redirect.rfind(':') + 1)));
            attempt->state = url.queryValue("state").value_or("");
        }
        return attempt;
    }
    // `get` waits for the flow and throws its exception again on this thread. It can be called
    // once per future, so a test takes the error from here and keeps it. The value after
    // ADD_FAILURE is there because the function has to return something.
    static ZuvaCreditsError failure(std::future<std::string>& result) {
        try {
            result.get();
        } catch (const ZuvaCreditsError& error) {
            return error;
        }
        ADD_FAILURE() << "the sign-in did not fail";
        return ZuvaCreditsError::invalidGatewayURL();
    }
};

TEST(PKCE, ValuesAndChallenge) {
    // This verifier and challenge are the worked example of the PKCE standard, RFC 7636.
    EXPECT_EQ(ZuvaPKCECrypto::sha256Base64URL("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const auto verifier = ZuvaPKCECrypto::randomBase64URL(32);
    const auto state = ZuvaPKCECrypto::randomBase64URL(16);
    // Base64 without padding holds 6 bits per character: 32 bytes are 256 bits and need 43
    // characters, 16 bytes are 128 bits and need 22.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_EQ(state.size(), 22u);
    EXPECT_TRUE(isBase64URL(verifier) && isBase64URL(state));
    EXPECT_NE(verifier, ZuvaPKCECrypto::randomBase64URL(32));
}

TEST(LoopbackPages, ExactBytesAndEscaping) {
    // The title holds the characters that need escaping and appears twice on the page, in the head
    // and in the heading. The apostrophe in the text is left as it is.
    const std::string reply = ZuvaLoopbackHTTP::pageResponse(400, "A <b> & \"c\"", "it's > 1", "#ff647c");
    const std::string page =
        "<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>A &lt;b&gt; &amp; &quot;c&quot;"
        "</title></head>\n<body style=\"font-family:-apple-system,BlinkMacSystemFont,system-ui,sans-serif;"
        "background:#0d0e1a;color:#f8fafc;padding:48px;text-align:center;line-height:1.5\">\n<div style=\""
        "max-width:460px;margin:0 auto;padding:28px;border-radius:16px;background:rgba(255,255,255,0.06);"
        "border:1px solid rgba(255,255,255,0.14)\">\n<h2 style=\"color:#ff647c;margin:0 0 12px 0\">A &lt;b&gt; "
        "&amp; &quot;c&quot;</h2>\n<p style=\"color:rgba(255,255,255,0.78);margin:0\">it's &gt; 1</p>\n</div>\n"
        "</body>\n</html>";
    EXPECT_EQ(reply, "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    // Content-Length counts bytes.
    const std::string turkish = ZuvaLoopbackHTTP::successPage(ZuvaLanguage::tr);
    // Skips the four bytes of the empty line that ends the headers. The check mark and the Turkish
    // letters take more than one byte in UTF-8, so a count of characters would come out smaller
    // than this size.
    const auto body = turkish.substr(turkish.find("\r\n\r\n") + 4);
    EXPECT_NE(turkish.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(body.find("✓ Velquorix Hesabı Bağlandı"), std::string::npos);
    EXPECT_TRUE(turkish.starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(BrowserSignIn, PortalAddressCarriesTheChallenge) {
    gateway.reply("POST", "/v1/connect/token", Reply::json(200, R"({"access_token":"tok-1","other":1})"));
    auto attempt = begin();
    ASSERT_NE(attempt->port, 0);
    // The ignored requests first: a favicon, then a page without a code.
    EXPECT_EQ(browse(attempt->port, "/favicon.ico"), "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    // The two encoded spaces decode and trim to nothing, which counts as a missing code. The state
    // is right, and the flow goes on waiting.
    const auto amber = browse(attempt->port, "/?code=%20%20&state=" + attempt->state);
    EXPECT_EQ(statusLine(amber), "HTTP/1.1 400 Bad Request");
    EXPECT_NE(amber.find("Missing authorization code"), std::string::npos);
    EXPECT_NE(amber.find("#ffb84d"), std::string::npos);
    // The code is decoded and trimmed before it is used: the gateway receives "abc". The path
    // plays no part, since "/callback" works here and "/" in other tests.
    const auto success = browse(attempt->port, "/callback?code=%20abc%20&state=" + attempt->state);
    EXPECT_EQ(statusLine(success), "HTTP/1.1 200 OK");
    EXPECT_NE(success.find("✓ Velquorix Account Connected"), std::string::npos);
    // Waits for the flow to end, so the token and the recorded request below are complete when
    // they are read.
    EXPECT_EQ(attempt->result.get(), "tok-1");
    EXPECT_EQ(manager.savedToken(), "tok-1");

    const auto exchange = gateway.requests().at(0);
    EXPECT_EQ(exchange.header("Content-Type"), "application/json");
    EXPECT_FALSE(exchange.header("Authorization"));
    EXPECT_FALSE(exchange.header("X-Velquor-App"));
    const auto body = Json::parse(exchange.body);
    // Exactly the code and the verifier are sent. The state has done its work on the loopback side
    // and is not passed on.
    EXPECT_EQ(body.size(), 2u);
    EXPECT_EQ(body["code"], "abc");
    const std::string verifier = body["code_verifier"];
    EXPECT_EQ(verifier.size(), 43u);
    // The port is closed after the flow.
    EXPECT_EQ(browse(attempt->port, "/"), "");
}

TEST_F(BrowserSignIn, PortalAddressShape) {
    gateway.reply("POST", "/v1/connect/token", Reply::json(200, R"({"access_token":"t"})"));
    std::promise<std::string> address;
    auto result = std::async(std::launch::async, [&] {
        // The three slashes at the end of the base must not show up in front of "/baglan".
        return manager.startOneClickSignIn("https://portal.example///", 20, false, false,
                                           [&](const ZuvaURL& url) { address.set_value(url.string()); });
    });
    const std::string url = address.get_future().get();
    const auto parsed = *ZuvaURL::parse(url);
    // The redirect address keeps its colons and slashes unencoded inside the query.
    const std::string prefix = "https://portal.example/baglan?redirect_uri=http://127.0.0.1:";
    EXPECT_TRUE(url.starts_with(prefix)) << url;
    const auto items = parsed.queryItems();
    ASSERT_EQ(items.size(), 5u);
    const std::vector<std::string> names{"redirect_uri", "code_challenge", "code_challenge_method", "state", "client"};
    // Compares by index, so the order of the parameters is checked along with their names.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(items[i].name, names[i]);
    EXPECT_EQ(items[2].value, "S256");
    EXPECT_EQ(items[4].value, ZuvaCreditsAccountManager::currentAppHeader());
    // What follows the prefix begins with the port, and stoi stops at the "&" after it.
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(prefix.size())));
    browse(port, "/?code=c&state=" + *items[3].value);
    result.get();
    const std::string verifier = Json::parse(gateway.requests().at(0).body)["code_verifier"];
    // Ties both ends together: the verifier sent to the gateway has to hash to the challenge that
    // the portal was given.
    EXPECT_EQ(ZuvaPKCECrypto::sha256Base64URL(verifier), items[1].value);
}

TEST_F(BrowserSignIn, StateMustMatchExactly) {
    // A wrong, a missing and an empty state are treated alike. Unlike a malformed request, such a
    // callback ends the flow, so a new attempt is started for each.
    for (const std::string query : {"code=c&state=wrong", "code=c", "code=c&state="}) {
        SCOPED_TRACE(query);
        auto attempt = begin();
        const auto reply = browse(attempt->port, "/?" + query);
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request");
        EXPECT_NE(reply.find("Connection verification failed"), std::string::npos);
        const auto error = failure(attempt->result);
        EXPECT_EQ(error.code(), ZuvaCreditsErrorCode::signInFailed);
        EXPECT_EQ(error.payload(), "OAuth state mismatch during loopback sign-in.");
    }
    // The state is checked before the exchange, so no code has reached the gateway.
    EXPECT_EQ(gateway.requestCount(), 0u);
    EXPECT_EQ(manager.savedToken(), std::nullopt);
}

// A target that is no valid URL is answered like any other bad request, and the sign-in keeps waiting for the
// real callback.
TEST_F(BrowserSignIn, MalformedTargetsGetTheInvalidRequestPage) {
    gateway.reply("POST", "/v1/connect/token", Reply::json(200, R"({"access_token":"t"})"));
    auto attempt = begin();
    // In turn: an escape that is not hexadecimal, an escape cut short, bare angle brackets, raw
    // bytes outside ASCII, a bare quote, and a target that is not a path. The first four carry the
    // right state, so it is their form that gets them refused.
    for (const std::string& target : {"/?code=%zz&state=" + attempt->state, "/?code=c%4&state=" + attempt->state,
                                      "/?code=a<b>&state=" + attempt->state, "/?code=\xC3\xA7&state=" + attempt->state,
                                      std::string("/?code=c&state=s\"x"), std::string("*")}) {
        const auto reply = browse(attempt->port, target);
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request") << target;
        EXPECT_NE(reply.find("Invalid request"), std::string::npos) << target;
    }
    EXPECT_EQ(gateway.requestCount(), 0u);
    // A complete escape such as %2F is accepted, and the same attempt that refused the requests
    // above now succeeds.
    browse(attempt->port, "/?code=c%2Fd&state=" + attempt->state);
    EXPECT_EQ(attempt->result.get(), "t");
}

TEST_F(BrowserSignIn, PortalErrorsEndTheFlow) {
    struct Case {
        std::string query, message;
    };
    // The description is preferred and decoded, and the error code stands in when there is none. A
    // description that is present but empty is taken as it is. These queries have no state, so the
    // error is looked at before the state is checked.
    const Case cases[] = {
        {"error=access_denied&error_description=You%20said%20%3Cno%3E", "You said <no>"},
        {"error=access_denied", "access_denied"},
        {"error=x&error_description=", ""},
    };
    for (const auto& item : cases) {
        auto attempt = begin();
        const auto reply = browse(attempt->port, "/?" + item.query);
        EXPECT_NE(reply.find("Connection declined"), std::string::npos);
        // The page shows the message escaped, "&lt;no&gt;" for "<no>", while the error further
        // down carries the plain text.
        EXPECT_NE(reply.find("<p style=\"color:rgba(255,255,255,0.78);margin:0\">" +
                             ZuvaLoopbackHTTP::escapeHTML(item.message) + "</p>"),
                  std::string::npos);
        const auto error = failure(attempt->result);
        EXPECT_EQ(error.code(), ZuvaCreditsErrorCode::signInFailed);
        EXPECT_EQ(error.payload(), item.message);
    }
    // An empty error with a code is an ordinary callback.
    gateway.reply("POST", "/v1/connect/token", Reply::json(200, R"({"access_token":"t"})"));
    auto attempt = begin();
    browse(attempt->port, "/?error=&code=c&state=" + attempt->state);
    EXPECT_EQ(attempt->result.get(), "t");
}

TEST_F(BrowserSignIn, RedeemFailuresShowTheExpiredPage) {
    struct Case {
        Reply reply;
        int status;
        std::string message;
    };
    // A 200 reply with an empty token is a failure too; it is reported with status 200 and the
    // whole body as its message.
    const Case cases[] = {
        {Reply::text(401, "bad code"), 401, "bad code"},
        {Reply::json(200, R"({"access_token":""})"), 200, R"({"access_token":""})"},
    };
    for (const auto& item : cases) {
        gateway.reply("POST", "/v1/connect/token", item.reply);
        auto attempt = begin();
        // The browser gets its answer after the exchange, which is how the page can tell that the
        // code was refused.
        const auto reply = browse(attempt->port, "/?code=c&state=" + attempt->state);
        EXPECT_NE(reply.find("Connection code expired or invalid"), std::string::npos);
        const auto error = failure(attempt->result);
        EXPECT_EQ(error.code(), ZuvaCreditsErrorCode::serverError);
        EXPECT_EQ(error.status(), item.status);
        EXPECT_EQ(error.payload(), item.message);
    }
    EXPECT_EQ(manager.savedToken(), std::nullopt);
}

TEST_F(BrowserSignIn, CancelAndTimeout) {
    auto attempt = begin();
    attempt->cancellation->cancel();
    // Waits for the flow to end, so the port is already closed when the next line tries it.
    EXPECT_EQ(failure(attempt->result).code(), ZuvaCreditsErrorCode::signInCancelled);
    EXPECT_EQ(browse(attempt->port, "/"), "");  // closed

    // With a timeout of 0 seconds the wait ends without a callback from the browser.
    auto quick = begin(0);
    EXPECT_EQ(failure(quick->result).code(), ZuvaCreditsErrorCode::signInTimedOut);

    // Called on this thread and not through `begin`, so the refusal of a base that is no web
    // address can be caught directly.
    EXPECT_THROW(manager.startOneClickSignIn("javascript:alert(1)", 5, false, false), ZuvaCreditsError);
}

TEST_F(BrowserSignIn, StoreRunsTheFlowAndRefreshes) {
    gateway.reply("POST", "/v1/connect/token", Reply::json(200, R"({"access_token":"tok-9"})"));
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":9000000})"));
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, R"({"credit_unit_micros":1,"providers":[],"aliases":[]})"));
    // A promise takes one value, so a second opened page would raise an error in the handler.
    std::promise<std::string> opened;
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.set_value(url);
        return true;
    });
    ZuvaCreditsAccountStore store(manager);
    store.startOneClickSignIn();
    EXPECT_TRUE(store.isSigningIn());
    // Waits until the store has opened the page; after that the flow is ready for the callback.
    const auto url = *ZuvaURL::parse(opened.get_future().get());
    // The handler refers to the local promise and is removed as soon as the address has arrived.
    ZuvaOpener::setHandler({});
    // Read right after the opener was called, so the store has to record the address before it
    // opens the page.
    ASSERT_TRUE(store.pendingConnectURL());
    EXPECT_EQ(store.pendingConnectURL()->string(), url.string());
    EXPECT_TRUE(url.string().starts_with(std::string(ZuvaCreditsAccountManager::defaultPortalURL) + "/baglan?"));
    const auto redirect = *url.queryValue("redirect_uri");
    const auto port = static_cast<std::uint16_t>(std::stoi(redirect.substr(redirect.rfind(':') + 1)));
    EXPECT_EQ(statusLine(browse(port, "/?code=c&state=" + *url.queryValue("state"))), "HTTP/1.1 200 OK");
    // The wait covers the refresh after the sign-in as well: the profile is checked straight
    // afterwards, with no refresh called here.
    ASSERT_TRUE(store.waitForSignIn(10));
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_FALSE(store.isSigningIn());
    EXPECT_FALSE(store.pendingConnectURL());
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_EQ(store.profile()->availableMicros, 9000000);
    EXPECT_EQ(manager.savedToken(), "tok-9");
}

TEST_F(BrowserSignIn, StoreCancelAndSignOutEndTheWaitQuietly) {
    std::vector<std::string> opened;
    // Attempts overlap in this test, so the handler may be called from more than one thread.
    std::mutex openedMutex;
    ZuvaOpener::setHandler([&](const std::string& url) {
        std::lock_guard lock(openedMutex);
        opened.push_back(url);
        return true;
    });
    ZuvaCreditsAccountStore store(manager);
    store.startOneClickSignIn();
    store.startOneClickSignIn();  // the first attempt is cancelled
    store.cancelPendingSignIn();
    // The flag falls as soon as the attempt is cancelled; the wait on the next line is for the
    // thread behind it.
    EXPECT_FALSE(store.isSigningIn());
    ASSERT_TRUE(store.waitForSignIn(10));
    // A cancelled attempt ends with an exception in the manager, but the store does not present it
    // as an error.
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_FALSE(store.pendingConnectURL());

    store.startOneClickSignIn();
    // Signing out during the wait also ends the attempt, and it must not sign the account in
    // afterwards.
    store.signOut();
    ASSERT_TRUE(store.waitForSignIn(10));
    // Removed after the wait, when no attempt is left that could still call it, and before the
    // locals it refers to are destroyed.
    ZuvaOpener::setHandler({});
    EXPECT_FALSE(store.isSigningIn());
    EXPECT_FALSE(store.isSignedIn());
    EXPECT_EQ(store.lastError(), std::nullopt);
}

}  // namespace
}  // namespace zuva
