#pragma once
// The one-shot HTTP listener of the browser sign-in, on 127.0.0.1 with a port the system picks. It waits in
// poll() for the browser's callback and wakes at once when the sign-in is cancelled (a self-pipe).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaLoopbackHTTP {
    // Lets a cancellation from any thread wake the accept loop.
    class CancelSignal {
    public:
        CancelSignal();  // without a pipe, cancellation still works through the flag, within one poll slice
        CancelSignal(const CancelSignal&) = delete;
        CancelSignal& operator=(const CancelSignal&) = delete;

        void cancel();
        bool isCancelled() const;
        // Gives the pipe back early; the flag keeps working.
        void close();

    private:
        friend struct ZuvaLoopbackHTTP;
        int pollDescriptor() const;

        mutable std::mutex lock_;
        ZuvaFileDescriptor read_;
        ZuvaFileDescriptor write_;
        bool cancelled_ = false;
    };

    // One browser connection, closed when it goes.
    class Connection {
    public:
        explicit Connection(ZuvaFileDescriptor socket) : socket_(std::move(socket)) {}
        // The request target of the first request line ("/callback?code=…"), or none for a bad request.
        std::optional<std::string> readRequestTarget();
        // Sends the whole text; a browser that went away is ignored.
        void respond(std::string_view text);

    private:
        ZuvaFileDescriptor socket_;
    };

    // The accepted callback: the authorization code and the browser connection, still open for the result page.
    struct CallbackHit {
        std::string code;
        Connection client;
    };

    class Listener {
    public:
        std::uint16_t port() const { return port_; }

    private:
        friend struct ZuvaLoopbackHTTP;
        Listener(ZuvaFileDescriptor socket, std::uint16_t port) : socket_(std::move(socket)), port_(port) {}
        ZuvaFileDescriptor socket_;
        std::uint16_t port_ = 0;
    };

    // Throws ZuvaCreditsError::signInFailed.
    static Listener bindEphemeralLoopback();
    // Blocks until a callback carrying a code and exactly `expectedState` arrives. Throws ZuvaCreditsError:
    // signInTimedOut, signInCancelled, or signInFailed (portal error, state mismatch, poll or accept failure).
    static CallbackHit awaitCallback(const Listener& listener, const std::string& expectedState, double timeoutSeconds,
                                     CancelSignal& cancelSignal);

    // "HTTP/1.1 <status> <reason>" with an HTML page of the given title, message and colour, both escaped.
    static std::string pageResponse(int status, std::string_view title, std::string_view message,
                                    std::string_view colour);
    static std::string escapeHTML(std::string_view text);
    static std::string successPage(ZuvaLanguage language);
    static std::string redeemFailedPage(ZuvaLanguage language);
};

}  // namespace zuva
