/*
 * Runs one HTTP request per send() call: it refuses unusable URLs and early cancellations, sets up
 * a libcurl easy handle from the request, then drives it through a multi handle until it ends. The
 * libcurl callbacks write into one Transfer on the caller's stack, which gathers the reply, the
 * time of the last activity and whatever a body handler threw. The handles, the header list and
 * the Transfer belong to the call; the Wakeup is shared with the cancellation token and may
 * outlive it. Afterwards send() turns the ending into a response or an exception, in a fixed order
 * of precedence.
 */
#include "kit/net/ZuvaHTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaOpenSSL.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// How often the transfer loop looks at the clock and the cancellation flag while nothing happens.
constexpr int kPollSliceMilliseconds = 50;

// Concurrent first calls wait here until the setup is finished, so none goes on to create an easy
// handle too early.
void initializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        ZuvaOpenSSL::initialize();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// Loopback never goes through a proxy; the user's own exceptions still apply.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"NO_PROXY", "no_proxy"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ",";
            list += value;
        }
    }
    return list;
}

ZuvaHTTPErrorCode errorCode(CURLcode code) {
    switch (code) {
        // Comes from libcurl's own limits, such as CURLOPT_TIMEOUT_MS; the idle limit is kept by
        // MultiTransfer::run and does not pass through here.
        case CURLE_OPERATION_TIMEDOUT: return ZuvaHTTPErrorCode::timedOut;
        case CURLE_ABORTED_BY_CALLBACK: return ZuvaHTTPErrorCode::cancelled;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return ZuvaHTTPErrorCode::unsupportedURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return ZuvaHTTPErrorCode::cannotFindHost;
        case CURLE_COULDNT_CONNECT: return ZuvaHTTPErrorCode::cannotConnectToHost;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return ZuvaHTTPErrorCode::networkConnectionLost;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED: return ZuvaHTTPErrorCode::secureConnectionFailed;
        case CURLE_TOO_MANY_REDIRECTS: return ZuvaHTTPErrorCode::tooManyRedirects;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return ZuvaHTTPErrorCode::badServerResponse;
        default: return ZuvaHTTPErrorCode::failed;
    }
}

// Lets a cancellation from another thread wake the transfer loop at once. The cancellation token keeps the
// callback after the transfer ends, so the multi handle is detached under the lock first.
struct Wakeup {
    // Held across curl_multi_wakeup as well as the detaching, so the multi handle cannot be
    // destroyed in the middle of a wakeup.
    std::mutex mutex;
    // Null before the transfer is set up and again once it is torn down; a cancellation then finds
    // nothing to wake.
    CURLM* multi = nullptr;
};

// The state shared by the callbacks. libcurl runs them inside curl_multi_perform, on the thread
// that called send(), so no lock is needed. The request and the easy handle are borrowed.
struct Transfer {
    const ZuvaHTTPRequest* request = nullptr;
    CURL* easy = nullptr;
    ZuvaHTTPResponse response;
    double lastActivity = 0;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    bool stoppedByHandler = false;
    // An exception must not unwind through libcurl's C code, so onBody parks it here and send()
    // rethrows it.
    std::exception_ptr handlerError;

    void touch() { lastActivity = ZuvaClock::monotonicSeconds(); }

    // Reads status and URL from the easy handle: before each streamed chunk, so the handler sees
    // them, and once more when the transfer has succeeded.
    void fillHead() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            response.url = effective;
    }
};

// Called by libcurl with one complete header line at a time, not null-terminated.
size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    transfer->touch();
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim reply): only the last one's headers count.
        transfer->response.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so a value may hold colons itself. "Content-Type: text/plain"
        // with its line ending becomes "Content-Type" and "text/plain"; the blank line that ends
        // the headers has no colon and is skipped.
        auto name = ZuvaUnicode::trimmedView(line.substr(0, colon), ZuvaTrimSet::spacesAndTabs);
        auto value = ZuvaUnicode::trimmedView(line.substr(colon + 1), ZuvaTrimSet::whitespaceAndNewlines);
        if (!name.empty()) transfer->response.headers.emplace_back(std::string(name), std::string(value));
    }
    // Any other count would make libcurl abort the transfer.
    return size * count;
}

// Without a handler the chunk is added to response.body; with one, the body stays empty and the
// handler decides whether to go on.
size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    transfer->touch();
    const std::string_view chunk(data, size * count);
    if (!transfer->request->onBodyChunk) {
        transfer->response.body.append(chunk);
        return chunk.size();
    }
    try {
        transfer->fillHead();
        if (transfer->request->onBodyChunk(transfer->response, chunk)) return chunk.size();
        transfer->stoppedByHandler = true;
    } catch (...) {
        transfer->handlerError = std::current_exception();
    }
    // Makes libcurl end with a write error. send() checks handlerError and stoppedByHandler before
    // libcurl's result, so the caller sees the real cause instead.
    return CURL_WRITEFUNC_ERROR;
}

// libcurl also calls this while nothing moves, so only a changed counter counts as activity. It is
// what notices upload progress, which the header and body callbacks cannot see.
int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(context);
    if (downloaded != transfer->lastDown || uploaded != transfer->lastUp) {
        transfer->lastDown = downloaded;
        transfer->lastUp = uploaded;
        transfer->touch();
    }
    return 0;
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const std::string& line) {
        // On failure the append returns null and leaves the old list intact, so the list is
        // replaced only on success and stays owned.
        if (auto* next = curl_slist_append(list, line.c_str())) list = next;
    }
};

bool hasHeader(const ZuvaHTTPRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& header) { return zuvaHTTPHeaderNameEquals(header.first, name); });
}

// Where the request goes and how: the protocols, redirects, proxies and total time allowed.
void setConnectionOptions(CURL* h, const ZuvaHTTPRequest& request) {
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps a redirect from leading to another scheme that libcurl supports, such as file.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxyList().c_str());  // libcurl keeps its own copy
    if (request.totalTimeoutSeconds) {
        // At least 1, because libcurl takes 0 as no limit: 2.5 seconds give 2500, while 0.0004
        // would be cut to 0 and becomes 1.
        const long milliseconds = std::max(1L, static_cast<long>(*request.totalTimeoutSeconds * 1000));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds);
    }
}

// A body set on a GET or HEAD request is not sent.
void setMethodAndBody(CURL* h, const ZuvaHTTPRequest& request) {
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST") {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // Methods that carry a body always say how long it is, even when it is empty.
        if (request.method != "DELETE" || !request.body.empty()) {
            // The explicit size lets the body contain null bytes. libcurl does not copy
            // POSTFIELDS, so request.body must stay unchanged until the transfer ends.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        }
    }
}

// The request's headers, in `headers`, which must live until the transfer ends.
void setHeaders(CURL* h, const ZuvaHTTPRequest& request, HeaderList& headers) {
    for (const auto& [name, value] : request.headers) headers.add(name + ": " + value);
    // A name with a colon and no value tells libcurl to leave out the header it would add by
    // itself.
    headers.add("Expect:");
    // libcurl would otherwise announce a form body on its own.
    if (!hasHeader(request, "Content-Type")) headers.add("Content-Type:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
}

// libcurl keeps the address of `transfer`, which must therefore not move or go away while the
// transfer runs.
void setCallbacks(CURL* h, Transfer& transfer) {
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // The progress callback is called only when this is 0; without it a long upload would look
    // idle.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

// How a transfer ended: stopped by this side (cancelled, idle too long, the multi interface failing), or
// libcurl's own result.
struct TransferEnd {
    // When set, it outranks `result`, which then keeps its initial CURLE_OK.
    std::optional<ZuvaHTTPErrorCode> stopped;
    CURLcode result = CURLE_OK;
};

// One easy handle driven through a multi handle of its own, so that the loop can look at the clock and the
// cancellation between slices; a cancellation from another thread wakes the loop at once.
class MultiTransfer {
public:
    MultiTransfer(CURL* easy, const ZuvaHTTPRequest& request)
        : easy_(easy), multi_(curl_multi_init()), wakeup_(std::make_shared<Wakeup>()) {
        // The destructor does not run after this throw, and with no multi handle there is nothing
        // to free.
        if (!multi_) throw ZuvaHTTPError(ZuvaHTTPErrorCode::failed);
        wakeup_->multi = multi_;
        if (request.cancellation) {
            // The callback holds its own reference to the Wakeup, so it remains valid even when
            // the token fires after this object is gone.
            request.cancellation->onCancel([wakeup = wakeup_] {
                std::lock_guard lock(wakeup->mutex);
                if (wakeup->multi) curl_multi_wakeup(wakeup->multi);
            });
        }
        curl_multi_add_handle(multi_, easy_);
    }
    MultiTransfer(const MultiTransfer&) = delete;
    MultiTransfer& operator=(const MultiTransfer&) = delete;
    ~MultiTransfer() {
        {
            std::lock_guard lock(wakeup_->mutex);
            // Detached before the cleanup below: a later cancellation sees null, and one already
            // in its wakeup finishes first, as it holds the lock.
            wakeup_->multi = nullptr;
        }
        // The easy handle must leave the multi handle before either is cleaned up; its owner in
        // send() frees it later.
        curl_multi_remove_handle(multi_, easy_);
        curl_multi_cleanup(multi_);
    }

    TransferEnd run(const ZuvaHTTPRequest& request, Transfer& transfer) {
        TransferEnd end;
        transfer.touch();
        const double idleLimit = std::max(0.0, request.timeoutSeconds);
        int running = 1;
        while (running) {
            // Does what can be done without waiting and runs the callbacks, which renew
            // lastActivity.
            if (curl_multi_perform(multi_, &running) != CURLM_OK) {
                end.stopped = ZuvaHTTPErrorCode::failed;
                break;
            }
            // Checked before cancellation and idleness, so a transfer that has just finished is
            // not thrown away.
            if (!running) break;
            if (request.cancellation && request.cancellation->isCancelled()) {
                end.stopped = ZuvaHTTPErrorCode::cancelled;
                break;
            }
            // With a limit of 60 and the last bytes at second 100, the first look after second 160
            // stops the transfer.
            if (ZuvaClock::monotonicSeconds() - transfer.lastActivity > idleLimit) {
                end.stopped = ZuvaHTTPErrorCode::timedOut;
                break;
            }
            // Returns early on socket activity or a wakeup, otherwise after one slice, so the
            // checks above are never put off for long.
            curl_multi_poll(multi_, nullptr, 0, kPollSliceMilliseconds, nullptr);
        }
        int pending = 0;
        // Only a finished transfer leaves this message; one stopped for cancellation or idleness
        // is told by `stopped` alone.
        while (CURLMsg* message = curl_multi_info_read(multi_, &pending))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) end.result = message->data.result;
        return end;
    }

private:
    CURL* easy_;
    CURLM* multi_;
    std::shared_ptr<Wakeup> wakeup_;
};

}  // namespace

ZuvaHTTPClient& ZuvaHTTPClient::shared() {
    // Built on first use; the language guarantees that concurrent first calls create just one.
    static ZuvaHTTPClient client;
    return client;
}

ZuvaHTTPResponse ZuvaHTTPClient::send(const ZuvaHTTPRequest& request) const {
    const auto url = ZuvaURL::parse(request.url);
    if (!url || !url->isHTTP() || url->host.empty()) throw ZuvaHTTPError(ZuvaHTTPErrorCode::unsupportedURL);
    // Looked at before any libcurl work, so a request cancelled beforehand never reaches the
    // network.
    if (request.cancellation && request.cancellation->isCancelled()) throw ZuvaHTTPError(ZuvaHTTPErrorCode::cancelled);
    initializeCurlOnce();

    EasyHandle easy;
    if (!easy.handle) throw ZuvaHTTPError(ZuvaHTTPErrorCode::failed);
    Transfer transfer;
    transfer.request = &request;
    transfer.easy = easy.handle;
    HeaderList headers;
    setConnectionOptions(easy.handle, request);
    setMethodAndBody(easy.handle, request);
    setHeaders(easy.handle, request, headers);
    setCallbacks(easy.handle, transfer);

    // The MultiTransfer is a temporary that is destroyed at the end of this statement, which
    // detaches the easy handle before the objects above go out of scope.
    const TransferEnd end = MultiTransfer(easy.handle, request).run(request, transfer);
    // The order matters: a handler that threw or returned false also leaves a libcurl write error,
    // which would otherwise be reported as a plain failure.
    if (transfer.handlerError) std::rethrow_exception(transfer.handlerError);
    if (end.stopped) throw ZuvaHTTPError(*end.stopped);
    if (transfer.stoppedByHandler) throw ZuvaHTTPError(ZuvaHTTPErrorCode::cancelled);
    if (end.result != CURLE_OK) throw ZuvaHTTPError(errorCode(end.result));
    // A reply that was not streamed, or had no body, has no status or URL filled in until here.
    transfer.fillHead();
    return std::move(transfer.response);
}

}  // namespace zuva
