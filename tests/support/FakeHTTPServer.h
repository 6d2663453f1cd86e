#pragma once
// A real HTTP server on 127.0.0.1 (a free port), scripted per test: each route answers with a queue of
// replies (the last one repeats), and every request is recorded. Replies can wait before answering, stream
// their body in slow pieces, or stall until the server stops; a streamed reply notices when the client hangs up.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zuva::test {

class FakeHTTPServer {
public:
    struct Part {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };

    struct Request {
        std::string method;
        std::string path;    // decoded, without the query
        std::string target;  // as sent: path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;         // raw bytes (empty for multipart form data, see parts)
        std::vector<Part> parts;  // multipart form data, in order

        std::optional<std::string> header(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string contentType = "application/json";
        double delaySeconds = 0;  // wait before answering
        bool stall = false;       // never answer (until the server stops)
        // When not empty, the body is sent chunked, piece by piece, with `chunkDelaySeconds` between pieces.
        std::vector<std::string> chunks;
        double chunkDelaySeconds = 0;
        // After sending this many chunks, keep the connection open without ending the body, until the client
        // hangs up or the server stops.
        std::optional<std::size_t> stallAfterChunks;
        // Answer with this redirect instead (status 302 unless another 3xx is set).
        std::optional<std::string> redirectTo;

        static Reply json(int status, std::string body) {
            Reply reply;
            reply.status = status;
            reply.body = std::move(body);
            return reply;
        }
        static Reply text(int status, std::string body) {
            Reply reply = json(status, std::move(body));
            reply.contentType = "text/plain";
            return reply;
        }
    };

    using Handler = std::function<Reply(const Request&)>;

    FakeHTTPServer();
    ~FakeHTTPServer();
    FakeHTTPServer(const FakeHTTPServer&) = delete;
    FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

    int port() const { return port_; }
    std::string baseURL() const;  // "http://127.0.0.1:<port>"
    std::string url(std::string_view target) const { return baseURL() + std::string(target); }

    // Replies in order for a method and path; the last one repeats. Unscripted routes answer 404.
    void reply(const std::string& method, const std::string& path, Reply reply);
    void replies(const std::string& method, const std::string& path, std::vector<Reply> replies);
    void handle(const std::string& method, const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Waits until at least `count` requests have arrived; returns whether they did within the timeout.
    bool waitForRequests(std::size_t count, double timeoutSeconds) const;
    // Streamed replies whose client closed the connection before the body ended.
    std::size_t clientHangUps() const;
    bool waitForClientHangUps(std::size_t count, double timeoutSeconds) const;

    void stop();

private:
    struct Implementation;
    Reply answer(const Request& request);
    bool pause(double seconds);  // false when the server is stopping
    void noteHangUp();

    std::unique_ptr<Implementation> implementation_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, std::vector<Reply>> scripted_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<Request> requests_;
    std::size_t hangUps_ = 0;
    std::thread thread_;
};

}  // namespace zuva::test
