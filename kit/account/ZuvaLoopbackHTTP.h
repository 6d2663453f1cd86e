#pragma once
// The one-shot HTTP listener of the browser sign-in, on 127.0.0.1 with a port the system picks. It waits in
// poll() for the browser's callback and wakes at once when the sign-in is cancelled (a self-pipe).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaLoopbackHTTP {
    // Lets a cancellation from any thread wake the accept loop. Descriptors are -1 when absent or closed.
    class CancelSignal {
    public:
        CancelSignal();  // without a pipe, cancellation still works through the flag, within one poll slice
        ~CancelSignal();
        CancelSignal(const CancelSignal&) = delete;
        CancelSignal& operator=(const CancelSignal&) = delete;

        void cancel();
        bool isCancelled() const;
        int readFD() const;
        void close();

    private:
        mutable std::mutex lock_;
        int readFD_ = -1;
        int writeFD_ = -1;
        bool cancelled_ = false;
    };

    // The accepted callback: the authorization code and the browser connection, still open for the result page.
    struct CallbackHit {
        std::string code;
        int clientFD = -1;
    };

    struct Listener {
        int fd = -1;
        std::uint16_t port = 0;
    };

    // Throws ZuvaCreditsError::signInFailed.
    static Listener bindEphemeralLoopback();
    static std::optional<std::string> readRequestTarget(int fd);
    static void writeRawResponse(int fd, std::string_view text);
    // Blocks until a callback carrying a code and exactly `expectedState` arrives. Throws ZuvaCreditsError:
    // signInTimedOut, signInCancelled, or signInFailed (portal error, state mismatch, poll or accept failure).
    static CallbackHit awaitCallback(int listenFD, const std::string& expectedState, double timeoutSeconds,
                                     CancelSignal& cancelSignal);

    // "HTTP/1.1 <status> <reason>" with an HTML page of the given title, message and colour, both escaped.
    static std::string pageResponse(int status, std::string_view title, std::string_view message,
                                    std::string_view colour);
    static std::string escapeHTML(std::string_view text);
    static std::string successPage(ZuvaLanguage language);
    static std::string redeemFailedPage(ZuvaLanguage language);
};

}  // namespace zuva
