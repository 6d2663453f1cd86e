#include "support/FakeHTTPServer.h"

#include <chrono>
#include <stdexcept>

#include "kit/net/ZuvaHTTPResponse.h"

#ifdef ZUVA_HAVE_HTTPLIB
#include <httplib.h>
#endif

namespace zuva::test {

std::optional<std::string> FakeHTTPServer::Request::header(std::string_view name) const {
    // Gives the first header that matches, even if the name was sent more than once.
    for (const auto& [key, value] : headers)
        if (zuvaHTTPHeaderNameEquals(key, name)) return value;
    return std::nullopt;
}

std::string FakeHTTPServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakeHTTPServer::reply(const std::string& method, const std::string& path, Reply reply) {
    replies(method, path, {std::move(reply)});
}

void FakeHTTPServer::replies(const std::string& method, const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    scripted_[{method, path}] = std::move(replies);
    // A path has either a script or a handler, and the last one set wins. answer looks at handlers
    // first, so an old handler left here would hide the new script.
    handlers_.erase({method, path});
}

void FakeHTTPServer::handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
    scripted_.erase({method, path});
}

std::vector<FakeHTTPServer::Request> FakeHTTPServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeHTTPServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FakeHTTPServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    // The count covers all requests since the start, and it is checked before waiting, so a
    // request that came earlier is not missed. False means the time ran out.
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return requests_.size() >= count; });
}

FakeHTTPServer::Reply FakeHTTPServer::answer(const Request& request) {
    // The handler is copied under the lock but called after it is released, so it may itself call
    // requests() or reply(), which take the same mutex.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Logged before an answer is chosen, so requests that get a 404, a delay or a stall are
        // counted too and waitForRequests returns while they hang.
        requests_.push_back(request);
        changed_.notify_all();
        const auto key = std::pair{request.method, request.path};
        if (auto found = handlers_.find(key); found != handlers_.end()) {
            handler = found->second;
        } else if (auto queued = scripted_.find(key); queued != scripted_.end() && !queued->second.empty()) {
            Reply next = queued->second.front();
            // The last reply stays in the queue. With A and B scripted, the first request gets A
            // and every later one gets B.
            if (queued->second.size() > 1) queued->second.erase(queued->second.begin());
            return next;
        } else {
            return Reply::text(404, "not scripted");
        }
    }
    return handler(request);
}

std::size_t FakeHTTPServer::clientHangUps() const {
    std::lock_guard lock(mutex_);
    return hangUps_;
}

bool FakeHTTPServer::waitForClientHangUps(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return hangUps_ >= count; });
}

void FakeHTTPServer::noteHangUp() {
    std::lock_guard lock(mutex_);
    ++hangUps_;
    changed_.notify_all();
}

// Sleeps, but wakes at once when the server stops. True means the full time passed and the reply
// may go on; false means it must be given up. Other notifications on the same condition variable
// don't end the sleep.
bool FakeHTTPServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    if (seconds <= 0) return !stopping_;
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
    return !stopping_;
}

#ifdef ZUVA_HAVE_HTTPLIB

struct FakeHTTPServer::Implementation {
    httplib::Server server;
};

FakeHTTPServer::FakeHTTPServer() : implementation_(std::make_unique<Implementation>()) {
    auto& server = implementation_->server;
    // One request per connection, so a client can't keep a server thread busy with an idle one.
    server.set_keep_alive_max_count(1);
    server.set_payload_max_length(64 * 1024 * 1024);

    // Shared by both kinds of handler, which differ only in how they fill the body. It is captured
    // by value below, as the routes outlive this constructor.
    auto respond = [this](const httplib::Request& raw, httplib::Response& response, Request request) {
        request.method = raw.method;
        request.path = raw.path;
        request.target = raw.target;
        for (const auto& [name, value] : raw.headers) request.headers.emplace_back(name, value);
        Reply reply = answer(request);
        if (reply.stall) {
            // Nothing is sent, not even a status line, until stop() ends the pause; the 503 is
            // what remains to be sent then.
            pause(24 * 3600);
            response.status = 503;
            return;
        }
        if (!pause(reply.delaySeconds)) {
            response.status = 503;
            return;
        }
        if (reply.redirectTo) {
            // Keeps a status from 300 to 399 and turns any other into 302: 307 stays 307, while a
            // 200 becomes 302.
            response.set_redirect(*reply.redirectTo, reply.status >= 300 && reply.status < 400 ? reply.status : 302);
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        if (reply.chunks.empty()) {
            response.set_content(reply.body, reply.contentType);
            return;
        }
        // The provider runs after this function has returned, so the chunks and timings are copied
        // into it rather than referred to.
        response.set_chunked_content_provider(
            reply.contentType, [this, chunks = reply.chunks, delay = reply.chunkDelaySeconds,
                                stallAfter = reply.stallAfterChunks](std::size_t, httplib::DataSink& sink) {
                // Polling for a closed connection while stalled, so a test learns of the hang-up promptly.
                constexpr double kHangUpPollSeconds = 0.01;
                for (std::size_t i = 0; i < chunks.size(); ++i) {
                    // Counts whole pieces: 0 stalls before the first one, and a value equal to or
                    // above the number of pieces stalls after all are sent.
                    if (stallAfter && i == *stallAfter) break;
                    // The delay lies between pieces, so the first goes out at once. A false here
                    // means the server is stopping.
                    if (i > 0 && !pause(delay)) return false;
                    if (!sink.write(chunks[i].data(), chunks[i].size())) {
                        noteHangUp();
                        return false;
                    }
                }
                // Holds the connection open until the client leaves, which is counted as a
                // hang-up, or the server stops, which is not. Either way false breaks the reply
                // off without its closing chunk.
                if (stallAfter) {
                    while (pause(kHangUpPollSeconds)) {
                        if (!sink.is_writable()) {
                            noteHangUp();
                            return false;
                        }
                    }
                    return false;
                }
                // Sends the closing chunk, by which the client knows the reply is complete.
                sink.done();
                return true;
            });
    };

    auto withoutBody = [respond](const httplib::Request& raw, httplib::Response& response) {
        Request request;
        request.body = raw.body;
        respond(raw, response, std::move(request));
    };
    // With a content reader the library leaves the body to the handler, so it is collected here
    // before respond logs the request.
    auto withBody = [respond](const httplib::Request& raw, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        Request request;
        if (raw.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // The first callback opens a part and the second adds to the part opened last.
                    // Content may come in several pieces, hence append.
                    request.parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    if (!request.parts.empty()) request.parts.back().content.append(data, size);
                    return true;
                });
        } else {
            reader([&](const char* data, std::size_t size) {
                request.body.append(data, size);
                return true;
            });
        }
        respond(raw, response, std::move(request));
    };
    server.Get(".*", withoutBody);
    server.Options(".*", withoutBody);
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);

    // The system picks a free port, so servers can run side by side. Binding before the thread
    // starts means the port is known once the constructor returns.
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake HTTP server could not bind to 127.0.0.1");
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeHTTPServer::stop() {
    {
        std::lock_guard lock(mutex_);
        // Makes a second call harmless, as when a test stops the server and the destructor calls
        // stop again.
        if (stopping_) return;
        stopping_ = true;
        // Must come before the server is stopped: the join below waits for replies in progress,
        // and one stalled for 24 hours would otherwise hold it up.
        changed_.notify_all();
    }
    implementation_->server.stop();
    if (thread_.joinable()) thread_.join();
}

#else

// An empty definition, so that the class is complete in this build too; the constructor below
// throws before one is made.
struct FakeHTTPServer::Implementation {};

FakeHTTPServer::FakeHTTPServer() {
    throw std::runtime_error("the fake HTTP server needs cpp-httplib");
}

void FakeHTTPServer::stop() {}

#endif

FakeHTTPServer::~FakeHTTPServer() {
    // The thread has to be joined before the members go, since destroying a joinable std::thread
    // ends the program.
    stop();
}

}  // namespace zuva::test
