/*
 * Talks JSON over HTTP to a service on this machine's loopback address. Apart from the health
 * check, requests go through one method that reads the token, builds the URL, checks who owns the
 * listening sockets and only then sends. A page lookup opens an agent, takes the page's text and
 * queues the agent's release for a worker thread. The queue and the stop flag are shared with that
 * thread under one mutex, and destruction waits until the queue is drained.
 */
#include "kit/agent/browser/ZuvaRoverScoutBridge.h"

#include <unistd.h>

#include <algorithm>

#include "kit/agent/browser/ZuvaLoopbackListeners.h"
#include "kit/agent/browser/ZuvaRoverScoutBridgeError.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr double healthTimeoutSeconds = 1.5;
constexpr double lookupTimeoutSeconds = 30;
constexpr double linkOpenTimeoutSeconds = 8;
constexpr double linkReleaseTimeoutSeconds = 4;
constexpr std::size_t minimumTokenLength = 16;

// Visible ASCII without the characters a URL may not carry raw.
bool isPlainURLPath(std::string_view path) {
    // A space, a control character or any byte outside ASCII fails, so "/a b" is refused; an empty
    // path passes.
    return std::all_of(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F && std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
    });
}

// An empty string counts as absent, which lets callers move on to their next source.
std::optional<std::string> nonEmptyString(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// The session is held by reference and also used by the release thread, so it must outlive the
// bridge.
ZuvaRoverScoutBridge::ZuvaRoverScoutBridge(int port, std::optional<std::filesystem::path> baseFolder,
                                           ZuvaHTTPClient& session, std::filesystem::path procFolder)
    : port_(port), baseFolder_(baseFolder ? std::move(*baseFolder) : ZuvaFolders::home() / defaultFolderName),
      session_(session), procFolder_(std::move(procFolder)) {}

ZuvaRoverScoutBridge::~ZuvaRoverScoutBridge() {
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(releaseMutex_);
        stopping_ = true;
    }
    releaseChanged_.notify_all();
    // The worker uses this object's members and must end before they go. It first sends the
    // releases still queued, so this can block for as long as those requests take.
    if (releaseWorker_.joinable()) releaseWorker_.join();
}

ZuvaRoverScoutBridge& ZuvaRoverScoutBridge::shared() {
    // Never deleted, so no destructor runs at program exit and queued releases are not waited for
    // there.
    static ZuvaRoverScoutBridge* const bridge = new ZuvaRoverScoutBridge();
    return *bridge;
}

std::optional<std::string> ZuvaRoverScoutBridge::readToken() const {
    const auto contents = ZuvaFileContents::read(tokenFilePath());
    if (!contents || !ZuvaUnicode::isValidUTF8(*contents)) return std::nullopt;
    std::string token = ZuvaUnicode::trimmed(*contents);
    // Measured after trimming, so the file's final line break does not count: 15 graphemes are
    // refused, 16 accepted.
    if (ZuvaUnicode::graphemeCount(token) < minimumTokenLength) return std::nullopt;
    // A line break or other control character inside would end the Authorization header early.
    if (std::any_of(token.begin(), token.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return std::nullopt;
    return token;
}

std::optional<std::string> ZuvaRoverScoutBridge::endpoint(std::string_view path) const {
    if (port_ < 1 || port_ > 65535 || !isPlainURLPath(path)) return std::nullopt;
    std::string url = "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    const auto parsed = ZuvaURL::parse(url);
    // Parsing the finished URL shows where it really leads: a path of "@other/x" would turn the
    // address and port into user information and make "other" the host.
    if (!parsed || parsed->host != "127.0.0.1" || parsed->port != port_) return std::nullopt;
    return url;
}

// Throws when no listener is found, which includes unreadable socket lists, and also when just one
// of several belongs to another user, because the connection could reach that one.
void ZuvaRoverScoutBridge::requireListenerOfThisUser() const {
    const std::vector<uid_t> owners = loopbackListenerOwners(procFolder_, port_);
    const uid_t self = ::geteuid();
    if (owners.empty() || std::any_of(owners.begin(), owners.end(), [self](uid_t owner) { return owner != self; }))
        throw ZuvaRoverScoutBridgeError::notRunByThisUser(port_);
}

// Reports running only for status 200 with a JSON object whose "ok" is the boolean true; every
// other outcome, exceptions included, gives the default value. It sends no token and does not
// check the listener's owner.
ZuvaRoverScoutBridge::Health ZuvaRoverScoutBridge::checkHealth() const {
    const auto url = endpoint("/api/health");
    if (!url) return {};
    try {
        const ZuvaHTTPResponse response = session_.send(ZuvaHTTPRequest("GET", *url, healthTimeoutSeconds));
        if (response.status != 200) return {};
        // With exceptions turned off, bad JSON gives a discarded value, which the object test then
        // turns away.
        const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
        if (!reply.is_object()) return {};
        const auto ok = reply.find("ok");
        if (ok == reply.end() || !ok->is_boolean() || !ok->get<bool>()) return {};
        Health health{true, std::nullopt};
        if (const auto version = reply.find("version"); version != reply.end() && version->is_string())
            health.version = version->get<std::string>();
        return health;
    } catch (...) {
        return {};
    }
}

nlohmann::json ZuvaRoverScoutBridge::call(std::string_view path, std::string_view method,
                                          const std::optional<nlohmann::json>& body, double timeoutSeconds) const {
    // Read anew for each call, so a changed token file takes effect without a restart.
    const auto token = readToken();
    if (!token) throw ZuvaRoverScoutBridgeError::tokenNotFound();
    std::string fullPath(path);
    if (!fullPath.starts_with('/')) fullPath.insert(0, "/");
    const auto url = endpoint(fullPath);
    if (!url) throw ZuvaRoverScoutBridgeError::invalidEndpointPath();

    ZuvaHTTPRequest request(std::string(method), *url, timeoutSeconds);
    request.setHeader("Authorization", "Bearer " + *token);
    request.setHeader("Content-Type", "application/json");
    // A body passed along with GET is dropped.
    if (body && method != "GET") request.body = body->dump();
    // Must come before the send, since the request carries the token. Placed last, it leaves
    // little time for the listener to change in between.
    requireListenerOfThisUser();

    const ZuvaHTTPResponse response = session_.send(request);
    if (response.status < 100) throw ZuvaRoverScoutBridgeError::noHTTPResponse();
    nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
    // An empty or non-object body becomes an empty object, so a success still returns an object
    // and the search for "error" below works.
    if (!reply.is_object()) reply = nlohmann::json::object();
    if (response.isSuccess()) return reply;
    const auto error = reply.find("error");
    if (error != reply.end() && error->is_string())
        throw ZuvaRoverScoutBridgeError(response.status, error->get<std::string>());
    throw ZuvaRoverScoutBridgeError(response.status, "HTTP " + std::to_string(response.status));
}

// Opens an ephemeral agent for the page and returns the first text found: the snapshot sent with
// the open reply, then a snapshot asked for separately, then a fixed sentence. A failed request
// throws.
std::string ZuvaRoverScoutBridge::ephemeralWebLookup(const std::string& url, const std::string& agentId) {
    // If this throws, the guard below does not exist yet and no release is queued.
    const nlohmann::json opened = call("/api/agent/open", "POST",
                                       nlohmann::json{{"agentId", agentId},
                                                      {"url", url},
                                                      {"ephemeral", true},
                                                      {"snapshot", true},
                                                      {"tokenMode", "max"},
                                                      {"focus", false},
                                                      {"aiClient", aiClientIdentifier}},
                                       lookupTimeoutSeconds);
    // The agent now lives in the service: release it however the lookup ends, without waiting for that.
    struct ReleaseOnExit {
        ZuvaRoverScoutBridge& bridge;
        // A reference is enough: the caller's string outlives this guard, and the queue stores its
        // own copy.
        const std::string& agentId;
        ~ReleaseOnExit() { bridge.scheduleRelease(agentId); }
    } release{*this, agentId};

    if (const auto snapshot = opened.find("snapshot"); snapshot != opened.end() && snapshot->is_object())
        if (auto text = nonEmptyString(*snapshot, "compactText")) return *text;
    const nlohmann::json snapshot =
        call("/api/agent/snapshot", "POST", nlohmann::json{{"agentId", agentId}, {"format", "compact"}},
             lookupTimeoutSeconds);
    if (auto text = nonEmptyString(snapshot, "compactText")) return *text;
    if (auto text = nonEmptyString(snapshot, "text")) return *text;
    return "Loaded " + url + " via ZuvaRoverScout.";
}

// Only the opening decides the result: false when the service is not running or the open request
// fails, true once it succeeded.
bool ZuvaRoverScoutBridge::openExternalLink(const std::string& url, const std::string& agentId,
                                            bool bringToFront) const {
    // The short health timeout gives a quick answer when the service hangs, before the longer one
    // for opening is spent.
    if (!checkHealth().running) return false;
    try {
        call("/api/agent/open", "POST",
             nlohmann::json{
                 {"agentId", agentId}, {"url", url}, {"focus", bringToFront}, {"aiClient", aiClientIdentifier}},
             linkOpenTimeoutSeconds);
    } catch (...) {
        return false;
    }
    try {
        call("/api/agent/release", "POST", nlohmann::json{{"agentId", agentId}}, linkReleaseTimeoutSeconds);
    } catch (...) {
        // The link is open; a release that fails changes nothing for the caller.
    }
    return true;
}

// Called from a destructor, possibly while another exception is unwinding, so nothing may escape.
void ZuvaRoverScoutBridge::scheduleRelease(const std::string& agentId) noexcept {
    try {
        std::lock_guard lock(releaseMutex_);
        pendingReleases_.push_back(agentId);
        // Started on the first release only, and under the mutex, so two callers cannot both start
        // a thread.
        if (!releaseWorker_.joinable()) releaseWorker_ = std::thread([this] { runReleases(); });
        releaseChanged_.notify_one();
    } catch (...) {
        // Without memory or a thread the release is dropped; the service keeps the agent until it ends.
    }
}

void ZuvaRoverScoutBridge::runReleases() {
    for (;;) {
        std::string agentId;
        {
            std::unique_lock lock(releaseMutex_);
            releaseChanged_.wait(lock, [this] { return stopping_ || !pendingReleases_.empty(); });
            // Tests the queue, not the stop flag: with two releases left at shutdown, both are
            // sent before the thread returns.
            if (pendingReleases_.empty()) return;
            agentId = std::move(pendingReleases_.front());
            pendingReleases_.pop_front();
        }
        // The mutex is free again here, so queueing never waits for a request. An exception
        // leaving the thread would end the program.
        try {
            call("/api/agent/release", "POST", nlohmann::json{{"agentId", agentId}, {"deleteProfile", true}},
                 lookupTimeoutSeconds);
        } catch (...) {
            // A release's outcome is never reported.
        }
    }
}

}  // namespace zuva
