/*
 * Receives the browser's sign-in callback on a local port. bindEphemeralLoopback opens a listener,
 * and awaitCallback then waits on it together with a cancel signal, handling one connection at a
 * time until a good callback, a failure, a cancellation or the deadline. Stray requests are
 * answered or dropped and the wait goes on. A good callback is returned with its connection still
 * open and unanswered, so the holder can send the page that fits the outcome. CancelSignal guards
 * its flag and pipe with one lock, so another thread can cancel the wait.
 */
#include "kit/account/ZuvaLoopbackHTTP.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "kit/account/ZuvaCreditsError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

// Bounds both the stack buffer and the total text collected from one request.
constexpr std::size_t kRequestLimit = 8192;
constexpr std::string_view kRed = "#ff647c";
constexpr std::string_view kAmber = "#ffb84d";
constexpr std::string_view kGreen = "#3ee6a8";

// Any status other than 200 and 204 reads "Bad Request", so a page with a new status needs its own
// case here.
std::string_view reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        default: return "Bad Request";
    }
}

// Takes the language explicitly so that the pages of one wait keep the language awaitCallback read
// at its start.
std::string text(std::string_view en, std::string_view tr, ZuvaLanguage language) {
    return zuvaText(en, tr, {}, language);
}

}  // namespace

// Cancel signal

ZuvaLoopbackHTTP::CancelSignal::CancelSignal() {
    int ends[2];
    // If the pipe can't be made, both ends stay empty and cancelling works through the flag alone.
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        read_.reset(ends[0]);
        write_.reset(ends[1]);
    }
}

void ZuvaLoopbackHTTP::CancelSignal::cancel() {
    std::lock_guard guard(lock_);
    // The flag is set before the byte is written, so a waiter woken by the pipe finds it already
    // set. After close there is no write end, and the flag is all that changes.
    cancelled_ = true;
    if (write_) {
        const char byte = 1;
        // The result is ignored because the flag already records the cancellation; the byte only
        // wakes a poll early.
        [[maybe_unused]] const auto written = ::write(write_.get(), &byte, 1);
    }
}

bool ZuvaLoopbackHTTP::CancelSignal::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

int ZuvaLoopbackHTTP::CancelSignal::pollDescriptor() const {
    std::lock_guard guard(lock_);
    return read_.get();
}

// Shares the lock with cancel, so the write end can't be closed in the middle of a write. The
// cancelled flag keeps its value.
void ZuvaLoopbackHTTP::CancelSignal::close() {
    std::lock_guard guard(lock_);
    read_.reset();
    write_.reset();
}

// Listener and connections

ZuvaLoopbackHTTP::Listener ZuvaLoopbackHTTP::bindEphemeralLoopback() {
    ZuvaFileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        throw ZuvaCreditsError::signInFailed(
            zuvaText("Could not open local loopback socket.", "Yerel bağlantı soketi açılamadı."));
    const int one = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it chose.
    address.sin_port = 0;
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw ZuvaCreditsError::signInFailed(
            zuvaText("Could not bind loopback callback port.", "Yerel geri çağrı portu bağlanamadı."));
    if (::listen(socket.get(), 8) != 0)
        throw ZuvaCreditsError::signInFailed(
            zuvaText("Could not listen on loopback callback port.", "Yerel geri çağrı portu dinlenemedi."));
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ntohs(address.sin_port) == 0)
        throw ZuvaCreditsError::signInFailed(
            zuvaText("Could not determine assigned loopback port.", "Atanan yerel port okunamadı."));
    // The port is kept in network byte order inside the address, so it is converted before the
    // caller gets it.
    return Listener(std::move(socket), ntohs(address.sin_port));
}

std::optional<std::string> ZuvaLoopbackHTTP::Connection::readRequestTarget() {
    std::string collected;
    char buffer[kRequestLimit];
    while (collected.size() < kRequestLimit) {
        // Asks only for the room left under the limit: after 3000 bytes, at most 5192 more.
        const ssize_t count = ::recv(socket_.get(), buffer, kRequestLimit - collected.size(), 0);
        // A closed connection, an error or the receive timeout ends reading, and whatever has
        // arrived is still examined.
        if (count <= 0) break;
        collected.append(buffer, static_cast<std::size_t>(count));
        // A chunk may end inside a multi-byte character, so a complete first line isn't enough:
        // reading goes on until the text is valid UTF-8 as well.
        if (collected.find("\r\n") != std::string::npos && ZuvaUnicode::isValidUTF8(collected)) break;
    }
    if (!ZuvaUnicode::isValidUTF8(collected)) return std::nullopt;
    // Without a line break find returns npos, and the whole text is taken as the request line.
    const std::string_view line = std::string_view(collected).substr(0, collected.find("\r\n"));
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = std::min(line.find(' ', start), line.size());
        // Empty pieces are skipped, so repeated spaces don't shift the target. "GET /cb?code=a
        // HTTP/1.1" gives three pieces, and the second, "/cb?code=a", is returned.
        if (space > start) pieces.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    return std::string(pieces[1]);
}

void ZuvaLoopbackHTTP::Connection::respond(std::string_view text) {
    while (!text.empty()) {
        // send may take only part of the text, so the loop continues with the rest. MSG_NOSIGNAL
        // keeps a browser that has already hung up from raising SIGPIPE, which by default ends the
        // process.
        const ssize_t written = ::send(socket_.get(), text.data(), text.size(), MSG_NOSIGNAL);
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Pages

std::string ZuvaLoopbackHTTP::escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Works in one pass over the input, so the ampersands it writes are not escaped again: "<b>"
    // becomes "&lt;b&gt;". Bytes of multi-byte characters pass through unchanged.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ZuvaLoopbackHTTP::pageResponse(int status, std::string_view title, std::string_view message,
                                           std::string_view colour) {
    // Title and message are escaped because a message can come straight from the callback's query.
    // The colour is inserted as it is, so pass only constants for it.
    const std::string t = escapeHTML(title);
    const std::string m = escapeHTML(message);
    const std::string page =
        "<!doctype html>\n"
        "<html lang=\"en\">\n"
        "<head><meta charset=\"utf-8\"><title>" +
        t +
        "</title></head>\n"
        "<body style=\"font-family:-apple-system,BlinkMacSystemFont,system-ui,sans-serif;background:#0d0e1a;"
        "color:#f8fafc;padding:48px;text-align:center;line-height:1.5\">\n"
        "<div style=\"max-width:460px;margin:0 auto;padding:28px;border-radius:16px;"
        "background:rgba(255,255,255,0.06);border:1px solid rgba(255,255,255,0.14)\">\n"
        "<h2 style=\"color:" +
        std::string(colour) + ";margin:0 0 12px 0\">" + t +
        "</h2>\n"
        "<p style=\"color:rgba(255,255,255,0.78);margin:0\">" +
        m +
        "</p>\n"
        "</div>\n"
        "</body>\n"
        "</html>";
    // Content-Length counts bytes, which is what page.size() gives; the "✓" of the success title
    // counts as three.
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nConnection: close\r\n\r\n" + page;
}

std::string ZuvaLoopbackHTTP::successPage(ZuvaLanguage language) {
    return pageResponse(200, text("✓ Velquorix Account Connected", "✓ Velquorix Hesabı Bağlandı", language),
                        text("Your shared credits are ready across all Velquorix apps. You can close this browser "
                             "tab.",
                             "Ortak kredileriniz tüm Velquorix uygulamalarında kullanıma hazır. Bu tarayıcı "
                             "sekmesini kapatabilirsiniz.",
                             language),
                        kGreen);
}

std::string ZuvaLoopbackHTTP::redeemFailedPage(ZuvaLanguage language) {
    return pageResponse(
        400, text("Connection code expired or invalid", "Bağlantı kodu geçersiz veya süresi doldu", language),
        text("Please return to your Velquorix app and click Connect again.",
             "Lütfen Velquorix uygulamanıza dönüp yeniden Bağlan düğmesine tıklayın.", language),
        kRed);
}

// Accept loop

namespace {

enum class Handling { keepWaiting, hit };

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An origin-form request target as RFC 3986 writes one: a path from "/" and an optional query, of the
// characters a URL may hold, every "%" starting an escape of two hex digits. Anything else is no callback
// of the portal's, and its values must not be read with their bad escapes kept.
bool isWellFormedTarget(std::string_view target) {
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
    if (target.empty() || target.front() != '/') return false;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        if (c == '%') {
            // Both digits must lie inside the target: "/a%2F" passes, while "/a%2" fails because
            // index 4 is past its end.
            if (i + 2 >= target.size() || !isHexDigit(target[i + 1]) || !isHexDigit(target[i + 2])) return false;
            // Skips the two digits; the loop's own step then moves past the escape.
            i += 2;
        } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     allowed.find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

// Reads one request and answers everything but a good callback. Throws for the callbacks that end the flow.
Handling handle(ZuvaLoopbackHTTP::Connection& client, const std::string& expectedState, ZuvaLanguage language,
                std::string& code) {
    using L = ZuvaLoopbackHTTP;
    const auto target = client.readRequestTarget();
    // An unreadable request gets no answer, and the wait continues.
    if (!target) return Handling::keepWaiting;
    // The target holds only a path and query, so a fixed origin is put in front to make a full URL
    // for the parser.
    const auto url = isWellFormedTarget(*target) ? ZuvaURL::parse("http://127.0.0.1" + *target) : std::nullopt;
    if (!url) {
        client.respond(L::pageResponse(
            400, text("Invalid request", "Geçersiz istek", language),
            text("You can close this tab and try again.", "Bu sekmeyi kapatıp yeniden deneyebilirsiniz.", language),
            kRed));
        return Handling::keepWaiting;
    }
    // Browsers may ask for these on their own, so they get an empty reply instead of the page
    // about a missing code.
    if (url->path == "/favicon.ico" || url->path == "/robots.txt") {
        client.respond("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        return Handling::keepWaiting;
    }
    // Names without a value count as absent, and for a repeated name the last value wins:
    // "code=a&code=b" yields "b".
    std::map<std::string, std::string> items;
    for (const auto& item : url->queryItems())
        if (item.value) items.insert_or_assign(item.name, *item.value);
    auto value = [&](const char* name) -> std::optional<std::string> {
        if (auto found = items.find(name); found != items.end()) return found->second;
        return std::nullopt;
    };
    if (auto error = value("error"); error && !error->empty()) {
        const std::string message = value("error_description").value_or(*error);
        // The page goes out before the throw, because the exception destroys the connection held
        // by awaitCallback.
        client.respond(
            L::pageResponse(400, text("Connection declined", "Bağlantı reddedildi", language), message, kRed));
        throw ZuvaCreditsError::signInFailed(message);
    }
    // Written before the state is checked, so the caller may use the code only when the result is
    // hit.
    code = ZuvaUnicode::trimmed(value("code").value_or(""));
    const std::string state = ZuvaUnicode::trimmed(value("state").value_or(""));
    // A request without a code doesn't end the sign-in; a later callback can still complete it.
    if (code.empty()) {
        client.respond(L::pageResponse(400, text("Missing authorization code", "Yetkilendirme kodu eksik", language),
                                       text("You can close this tab and try connecting again.",
                                            "Bu sekmeyi kapatıp yeniden bağlanmayı deneyebilirsiniz.", language),
                                       kAmber));
        return Handling::keepWaiting;
    }
    // Any local process or web page can reach the port: only the state this flow sent proves the callback.
    if (state.empty() || state != expectedState) {
        client.respond(
            L::pageResponse(400, text("Connection verification failed", "Bağlantı doğrulanamadı", language),
                            text("Security state mismatch. Please close this tab and try again.",
                                 "Güvenlik durumu uyuşmadı. Bu sekmeyi kapatıp yeniden deneyebilirsiniz.", language),
                            kRed));
        throw ZuvaCreditsError::signInFailed(text("OAuth state mismatch during loopback sign-in.",
                                                  "Geri çağrı güvenlik doğrulaması başarısız oldu.", language));
    }
    return Handling::hit;
}

}  // namespace

ZuvaLoopbackHTTP::CallbackHit ZuvaLoopbackHTTP::awaitCallback(const Listener& listener,
                                                              const std::string& expectedState, double timeoutSeconds,
                                                              CancelSignal& cancelSignal) {
    // The wait lasts at least one second, even for a zero or negative timeout.
    const double deadline = ZuvaClock::monotonicSeconds() + std::max(timeoutSeconds, 1.0);
    const ZuvaLanguage language = ZuvaLanguages::current();
    if (cancelSignal.isCancelled()) throw ZuvaCreditsError::signInCancelled();
    while (true) {
        const double remaining = deadline - ZuvaClock::monotonicSeconds();
        if (remaining <= 0) throw ZuvaCreditsError::signInTimedOut();
        pollfd entries[2] = {{listener.socket_.get(), POLLIN, 0}, {cancelSignal.pollDescriptor(), POLLIN, 0}};
        // A negative descriptor means there is no pipe to watch, so only the listener is polled. A
        // cancellation is then noticed through the flag once the current poll returns.
        const nfds_t count = entries[1].fd >= 0 ? 2 : 1;
        // Milliseconds, kept between 100 and 60000: 0.02 seconds left still waits 100, and 90
        // seconds left waits 60000 before the loop computes the rest.
        const int timeout = static_cast<int>(std::clamp(remaining * 1000, 100.0, 60000.0));
        const int ready = ::poll(entries, count, timeout);
        if (ready < 0 && errno != EINTR)
            throw ZuvaCreditsError::signInFailed("Loopback poll error (" + std::to_string(errno) + ").");
        if (ready >= 0) {
            // Checked before accepting, so a cancellation wins over a connection that is ready at
            // the same moment. Any event on the pipe counts, including a hang-up.
            if (cancelSignal.isCancelled() || (count == 2 && entries[1].revents != 0))
                throw ZuvaCreditsError::signInCancelled();
            if (ready > 0 && (entries[0].revents & POLLIN)) {
                ZuvaFileDescriptor socket(::accept4(listener.socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (!socket) {
                    // These errors are passing ones, such as a client that left between poll and
                    // accept, so the loop simply waits again.
                    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED)
                        throw ZuvaCreditsError::signInFailed("Loopback accept error (" + std::to_string(errno) + ").");
                } else {
                    // Limits each receive and send to five seconds, so a client that connects and
                    // stays silent can't hold up the loop for good.
                    const timeval fiveSeconds{5, 0};
                    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &fiveSeconds, sizeof fiveSeconds);
                    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &fiveSeconds, sizeof fiveSeconds);
                    Connection client(std::move(socket));
                    std::string code;
                    if (handle(client, expectedState, language, code) == Handling::hit)
                        return {std::move(code), std::move(client)};
                }
            }
        }
        // Reached after a timeout, an interrupted poll or a request that didn't finish the flow,
        // so a cancellation made meanwhile is seen before the next wait.
        if (cancelSignal.isCancelled()) throw ZuvaCreditsError::signInCancelled();
    }
}

}  // namespace zuva
