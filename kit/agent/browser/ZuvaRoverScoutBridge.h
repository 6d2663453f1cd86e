#pragma once
// Client of ZuvaRoverScout, the local agent-browser service (a sibling app that opens web pages for agents
// in a browser of its own and listens on 127.0.0.1). A host app asks whether it runs, sends it authorised
// JSON requests, looks a page up through a throwaway agent, or opens a link in its browser.
//
// The bearer token is read afresh from `<baseFolder>/token` for every authorised call, so a new token
// takes effect at once. Because another user could take the port while the service is down and collect
// the token, an authorised call first checks that every socket listening there belongs to this user.
//
// Thread-safe: every call runs on the calling thread; the release scheduled after a lookup runs on the
// bridge's own worker, which the destructor lets finish.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "kit/net/ZuvaHTTPClient.h"

namespace zuva {

class ZuvaRoverScoutBridge {
public:
    static constexpr int defaultPort = 47891;
    static constexpr std::string_view defaultFolderName = ".zuvaroverscout";  // in the home folder
    // Who the service is told the agents work for, whichever app hosts the bridge.
    static constexpr std::string_view aiClientIdentifier = "zuvaplenum";

    struct Health {
        bool running = false;
        std::optional<std::string> version;
    };

    // Without a folder, the default one in the home folder. `procFolder` is where the kernel's socket
    // lists are read (tests point it at a fixture tree).
    explicit ZuvaRoverScoutBridge(int port = defaultPort,
                                  std::optional<std::filesystem::path> baseFolder = std::nullopt,
                                  ZuvaHTTPClient& session = ZuvaHTTPClient::shared(),
                                  std::filesystem::path procFolder = "/proc");
    ~ZuvaRoverScoutBridge();
    ZuvaRoverScoutBridge(const ZuvaRoverScoutBridge&) = delete;
    ZuvaRoverScoutBridge& operator=(const ZuvaRoverScoutBridge&) = delete;

    // Created on first use with the defaults; never torn down.
    static ZuvaRoverScoutBridge& shared();

    int port() const { return port_; }
    const std::filesystem::path& baseFolder() const { return baseFolder_; }
    std::filesystem::path tokenFilePath() const { return baseFolder_ / "token"; }

    // The trimmed contents of the token file when they make a usable token (at least 16 characters).
    std::optional<std::string> readToken() const;

    // GET /api/health without a token; running only on status 200 with "ok": true. Never throws.
    Health checkHealth() const;

    // An authorised JSON request; `path` gets a leading "/" when it has none, a body is not sent with GET.
    // Returns the reply's JSON object ({} for a 2xx reply that is not one). Throws ZuvaRoverScoutBridgeError
    // (no token 401, bad path 400, port not held by this user 403, status outside 2xx with the reply's
    // "error" or "HTTP <status>"), ZuvaHTTPError for transport failures, and nlohmann's error for a body that
    // cannot be written as JSON.
    nlohmann::json call(std::string_view path, std::string_view method, const std::optional<nlohmann::json>& body,
                        double timeoutSeconds) const;

    // Opens `url` in a throwaway agent and returns the page's compact text. After a successful open the
    // agent is released (its profile deleted) in the background, however the lookup ends. Throws what
    // `call` throws for the open and snapshot requests.
    std::string ephemeralWebLookup(const std::string& url, const std::string& agentId);

    // Opens `url` in the service's browser, then releases the agent. False when the service is not running
    // or the open request fails. Never throws.
    bool openExternalLink(const std::string& url, const std::string& agentId, bool bringToFront) const;

private:
    std::optional<std::string> endpoint(std::string_view path) const;
    void requireListenerOfThisUser() const;
    void scheduleRelease(const std::string& agentId) noexcept;
    void runReleases();

    int port_;
    std::filesystem::path baseFolder_;
    ZuvaHTTPClient& session_;
    std::filesystem::path procFolder_;

    std::mutex releaseMutex_;
    std::condition_variable releaseChanged_;
    std::deque<std::string> pendingReleases_;
    bool stopping_ = false;
    std::thread releaseWorker_;
};

}  // namespace zuva
