/*
 * Stores sign-in tokens in JSON account files and makes the account, budget and sign-in calls to
 * the gateway. A token is filed under its gateway's address; the file methods take fileMutex_ and
 * go through a primary file and, where one is set, a legacy file. Account calls find a token,
 * build the request with accountRequest and pass it to sendAccountCall, which turns failures into
 * exceptions. The browser and device sign-ins use sendSignInCall, which needs no token, and save
 * what they receive with saveToken before reporting success.
 */
#include "kit/account/ZuvaCreditsAccountManager.h"

#include "kit/platform/ZuvaFileContents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/account/ZuvaCreditsError.h"
#include "kit/account/ZuvaLoopbackHTTP.h"
#include "kit/account/ZuvaPKCECrypto.h"
#include "kit/account/ZuvaServiceAddress.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAccountFileName = "account.json";

// Creates the missing folders of `folder`, each owner-only; folders that already exist keep their mode.
bool ensurePrivateFolder(const fs::path& folder) {
    std::error_code error;
    // An empty path is the parent of a bare file name, so there is nothing to create.
    if (folder.empty() || fs::is_directory(folder, error)) return true;
    std::vector<fs::path> missing;
    // Collects the missing folders from the innermost outwards. The root is its own parent, so
    // without the break a missing root would loop forever.
    for (fs::path current = folder; !current.empty() && !fs::exists(current, error); current = current.parent_path()) {
        missing.push_back(current);
        if (current == current.parent_path()) break;
    }
    // Goes backwards because a parent must exist before its child: for a/b/c with only a present,
    // the list is c, b and the folders are made as b, then c.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // The umask can take bits away from the mkdir mode, so chmod sets it exactly. EEXIST means
        // something else made the folder in the meantime; the last line then checks that it really
        // is a folder.
        if (::mkdir(it->c_str(), 0700) == 0) {
            ::chmod(it->c_str(), 0700);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return fs::is_directory(folder, error);
}

// Error texts built from a response must be valid UTF-8, so any other body is replaced by an empty
// text.
std::string bodyText(const std::string& body) {
    return ZuvaUnicode::isValidUTF8(body) ? body : std::string();
}

}  // namespace

ZuvaCreditsAccountManager::ZuvaCreditsAccountManager(std::optional<fs::path> accountDirectory,
                                                     std::optional<fs::path> legacyBeaconDirectory,
                                                     std::optional<std::string> gatewayURLOverride,
                                                     ZuvaHTTPClient& session)
    : gatewayURLOverride_(std::move(gatewayURLOverride)), session_(session) {
    // A directory given by the caller wins over the environment, and a legacy file is used only if
    // its directory was given too.
    if (accountDirectory) {
        primaryAccountFile_ = *accountDirectory / kAccountFileName;
        if (legacyBeaconDirectory) legacyBeaconAccountFile_ = *legacyBeaconDirectory / kAccountFileName;
        return;
    }
    // A set VELQUORIX_ACCOUNT_DIR decides even when blank; only its absence lets the older variable speak.
    const char* candidate = std::getenv("VELQUORIX_ACCOUNT_DIR");
    if (!candidate) candidate = std::getenv("VELQUORBEACON_ACCOUNT_DIR");
    // A blank value names no folder and leads to the default folders below. A directory taken from
    // the environment has no legacy file beside it.
    if (candidate && !ZuvaUnicode::isBlank(candidate)) {
        primaryAccountFile_ = fs::path(candidate) / kAccountFileName;
        return;
    }
    const fs::path applicationSupport = ZuvaFolders::dataHome();
    primaryAccountFile_ = applicationSupport / "Velquorix" / kAccountFileName;
    legacyBeaconAccountFile_ = applicationSupport / "com.velquorBeacon.velquorBeacon" / kAccountFileName;
}

ZuvaCreditsAccountManager& ZuvaCreditsAccountManager::shared() {
    // Built on first use, and only once even with several threads, so the environment is read at
    // that moment.
    static ZuvaCreditsAccountManager manager;
    return manager;
}

// Token file

std::string ZuvaCreditsAccountManager::tokenKey() const {
    // The address is part of the key, so tokens for several gateways can share one file. It is
    // resolved at each call, so a changed gateway setting selects another entry.
    return "account-token " + resolvedGatewayURL(gatewayURLOverride_);
}

std::optional<ZuvaCreditsAccountManager::TokenMap> ZuvaCreditsAccountManager::loadMap(const fs::path& file) {
    const auto contents = ZuvaFileContents::read(file);
    if (!contents) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below.
    const auto json = nlohmann::json::parse(*contents, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    TokenMap map;
    for (const auto& [key, value] : json.items()) {
        // One value that isn't a string rejects the whole file, not just its entry.
        if (!value.is_string()) return std::nullopt;
        map.emplace(key, value.get<std::string>());
    }
    return map;
}

// Returns nothing on success and a message on failure. It takes no lock itself: saveToken and
// clearLocalToken hold fileMutex_ across the load and this write, so that no change made between
// the two is lost.
std::optional<std::string> ZuvaCreditsAccountManager::persistPrivateMap(const TokenMap& map, const fs::path& file) {
    if (!ensurePrivateFolder(file.parent_path()))
        return zuvaText("The folder of the account file could not be made: " + file.parent_path().string(),
                        "Hesap dosyasının klasörü oluşturulamadı: " + file.parent_path().string());
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : map) object[key] = value;
    try {
        // Written owner-only from the first byte, then renamed over the target.
        ZuvaAtomicFile::write(file, ZuvaJSONWriter::pretty(object), 0600, false);
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

std::optional<std::string> ZuvaCreditsAccountManager::savedToken() const {
    std::lock_guard lock(fileMutex_);
    const std::string key = tokenKey();
    // The primary file is asked first; the legacy file answers when the primary has no map, no
    // entry for this gateway or a blank one.
    std::vector<fs::path> files{primaryAccountFile_};
    if (legacyBeaconAccountFile_) files.push_back(*legacyBeaconAccountFile_);
    for (const auto& file : files) {
        const auto map = loadMap(file);
        if (!map) continue;
        if (auto found = map->find(key); found != map->end()) {
            if (auto token = ZuvaUnicode::trimmed(found->second); !token.empty()) return token;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ZuvaCreditsAccountManager::saveToken(std::string_view token) {
    const std::string trimmed = ZuvaUnicode::trimmed(token);
    if (trimmed.empty()) return std::nullopt;
    std::lock_guard lock(fileMutex_);
    const std::string key = tokenKey();
    std::vector<fs::path> files{primaryAccountFile_};
    if (legacyBeaconAccountFile_) files.push_back(*legacyBeaconAccountFile_);
    std::optional<std::string> failure;
    for (const auto& file : files) {
        // Starts from the stored map so that entries for other gateways are carried over into the
        // rewritten file.
        TokenMap map = loadMap(file).value_or(TokenMap{});
        map[key] = trimmed;
        // The account file is the one read back; the older app's copy is a courtesy.
        auto written = persistPrivateMap(map, file);
        if (file == primaryAccountFile_) failure = std::move(written);
    }
    if (!failure) return std::nullopt;
    return zuvaText("The sign-in could not be saved: " + *failure, "Oturum kaydedilemedi: " + *failure);
}

void ZuvaCreditsAccountManager::clearLocalToken() {
    std::lock_guard lock(fileMutex_);
    const std::string key = tokenKey();
    std::vector<fs::path> files{primaryAccountFile_};
    if (legacyBeaconAccountFile_) files.push_back(*legacyBeaconAccountFile_);
    // Both files must lose the entry, or savedToken would find the legacy copy and the user would
    // still be signed in.
    for (const auto& file : files) {
        auto map = loadMap(file);
        // A file without the entry is not rewritten.
        if (!map || map->erase(key) == 0) continue;
        persistPrivateMap(*map, file);
    }
}

// Settings and addresses

std::string ZuvaCreditsAccountManager::resolvedGatewayURL(const std::optional<std::string>& override) {
    return ZuvaServiceAddress::resolve(override, "VELQUORIX_API_URL", gatewayURLDefaultsKey, defaultGatewayURL);
}

std::string ZuvaCreditsAccountManager::currentAppHeader() {
    // Sent as the app header of account calls and as the client value of the browser sign-in.
    return ZuvaBundle::main().resolvedName("Velquorix") + "/" + ZuvaAppVersion::current().shortVersion + " Linux";
}

namespace {
// Portal addresses can come from the gateway; only web addresses are handed on.
std::optional<ZuvaURL> portalPage(std::string_view portalBase, std::string_view path) {
    // The path brings its own leading slash, so slashes are trimmed from the base before the two
    // are joined.
    auto url = ZuvaURL::parse(std::string(ZuvaServiceAddress::trimmingSlashes(portalBase)) + std::string(path));
    if (!url || !url->isHTTP() || url->host.empty()) return std::nullopt;
    return url;
}
}  // namespace

std::optional<ZuvaURL> ZuvaCreditsAccountManager::topUpURL(std::string_view portalBase, ZuvaLanguage language) {
    // Turkish pages sit at the top level of the portal; any other language gets the page under
    // /en.
    return portalPage(portalBase, language == ZuvaLanguage::tr ? "/kredi" : "/en/credits");
}

std::optional<ZuvaURL> ZuvaCreditsAccountManager::budgetsURL(std::string_view portalBase, ZuvaLanguage language) {
    return portalPage(portalBase, language == ZuvaLanguage::tr ? "/kullanim" : "/en/usage");
}

// Account calls

std::string ZuvaCreditsAccountManager::gatewayAddress(std::string_view path) const {
    std::string address = resolvedGatewayURL(gatewayURLOverride_) + std::string(path);
    const auto url = ZuvaURL::parse(address);
    // Checked when the request is built, so a bad gateway setting fails before anything is sent,
    // the token included.
    if (!url || !url->isHTTP() || url->host.empty()) throw ZuvaCreditsError::invalidGatewayURL();
    return address;
}

// An override is used as it stands, without reading the files; with neither an override nor a
// saved token the call ends as not signed in.
std::string ZuvaCreditsAccountManager::accountToken(const std::optional<std::string>& tokenOverride) const {
    if (tokenOverride) return *tokenOverride;
    if (auto token = savedToken()) return *token;
    throw ZuvaCreditsError::notSignedIn();
}

ZuvaHTTPRequest ZuvaCreditsAccountManager::accountRequest(std::string method, std::string_view path, double timeout,
                                                          const std::string& token) const {
    ZuvaHTTPRequest request(std::move(method), gatewayAddress(path), timeout);
    request.setHeader("Authorization", "Bearer " + token);
    request.setHeader("X-Velquor-App", currentAppHeader());
    return request;
}

ZuvaHTTPResponse ZuvaCreditsAccountManager::sendAccountCall(const ZuvaHTTPRequest& request) const {
    ZuvaHTTPResponse response = session_.send(request);
    // Status 0 means no HTTP answer came, so it is told apart first. A 401 has its own error, so
    // callers can tell a refused token from other failures such as a 503, which carries its status
    // and body.
    if (response.status == 0) throw ZuvaCreditsError::serverError(0, "No HTTP response");
    if (response.status == 401) throw ZuvaCreditsError::unauthorized();
    if (!response.isSuccess()) throw ZuvaCreditsError::serverError(response.status, bodyText(response.body));
    return response;
}

ZuvaCreditAccountProfile ZuvaCreditsAccountManager::fetchProfile(const std::optional<std::string>& tokenOverride) {
    // The token is looked up before the address is checked, so a signed-out user gets the sign-in
    // error even if the gateway address is bad too.
    const std::string token = accountToken(tokenOverride);
    const auto response = sendAccountCall(accountRequest("GET", "/v1/me", 12, token));
    return ZuvaCreditAccountProfile::decode(ZuvaJSONDecoding::parse(response.body));
}

ZuvaGatewayAIModelsResponse
ZuvaCreditsAccountManager::fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride) {
    const std::string token = accountToken(tokenOverride);
    const auto response = sendAccountCall(accountRequest("GET", "/v1/ai/models", 12, token));
    return ZuvaGatewayAIModelsResponse::decode(ZuvaJSONDecoding::parse(response.body));
}

namespace {
std::string trimmedAppName(std::string_view app) {
    std::string trimmed = ZuvaUnicode::trimmed(app);
    if (trimmed.empty()) throw ZuvaCreditsError::serverError(400, "Missing app identifier.");
    return trimmed;
}

nlohmann::json positiveOrNull(std::optional<double> value) {
    // Zero, negative and NaN limits all become null. Infinity is refused here because the JSON
    // library would write it as null too, turning a huge limit into none without notice.
    if (value && *value > 0) {
        if (!std::isfinite(*value)) throw std::invalid_argument("Invalid number value (infinite) in JSON write");
        return *value;
    }
    return nullptr;
}
}  // namespace

std::optional<ZuvaAppBudgetStatus> ZuvaCreditsAccountManager::saveAppBudget(
    std::string_view app, std::optional<double> dailyLimitCredits, std::optional<double> monthlyLimitCredits,
    std::optional<double> lowBalanceThresholdCredits, const std::optional<std::string>& tokenOverride) {
    const std::string token = accountToken(tokenOverride);
    const std::string name = trimmedAppName(app);
    ZuvaHTTPRequest request = accountRequest("PUT", "/v1/app-budgets", 15, token);
    nlohmann::json body = {{"app", name},
                           {"daily_limit_credits", positiveOrNull(dailyLimitCredits)},
                           {"monthly_limit_credits", positiveOrNull(monthlyLimitCredits)}};
    // The two limits are in the body even when null, but the threshold is sent only when the
    // caller passed one; passing 0 sends null.
    if (lowBalanceThresholdCredits) body["low_balance_threshold_credits"] = positiveOrNull(lowBalanceThresholdCredits);
    request.setHeader("Content-Type", "application/json");
    request.body = body.dump();
    const auto response = sendAccountCall(request);

    const auto json = ZuvaJSONDecoding::parse(response.body);
    // The answer may be the budget itself or an object around it. With {"budget": {"app": "x"}}
    // the first attempt fails for lack of "app" and the lookup below finds the inner one.
    try {
        return ZuvaAppBudgetStatus::decode(json);
    } catch (const ZuvaDecodingError&) {}
    // A bare text, number, true, false or null is an error, while an array or an object without a
    // readable budget means the save succeeded but returned none.
    if (!json.is_object() && !json.is_array()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    if (!json.is_object()) return std::nullopt;
    auto wrapped = json.find("budget");
    // The second name is tried only when the first is absent, not when its value fails to decode.
    if (wrapped == json.end()) wrapped = json.find("app_budget");
    if (wrapped == json.end()) return std::nullopt;
    try {
        return ZuvaAppBudgetStatus::decode(*wrapped);
    } catch (const ZuvaDecodingError&) {
        return std::nullopt;
    }
}

void ZuvaCreditsAccountManager::deleteAppBudget(std::string_view app, const std::optional<std::string>& tokenOverride) {
    const std::string token = accountToken(tokenOverride);
    const std::string name = trimmedAppName(app);
    // One path segment: "/" is escaped as well ("?" and "#" already are).
    std::string segment;
    // A name such as "a/b" becomes "a%2Fb"; a plain slash would split it into two path segments
    // and address another resource.
    for (char c : ZuvaURL::percentEncodePath(name)) {
        if (c == '/')
            segment += "%2F";
        else
            segment += c;
    }
    // The body of the answer is ignored; a failed status throws in sendAccountCall.
    sendAccountCall(accountRequest("DELETE", "/v1/app-budgets/" + segment, 15, token));
}

void ZuvaCreditsAccountManager::signOut() {
    // The token must be read before it is cleared, since the logout request carries it.
    if (auto token = savedToken()) {
        try {
            // Goes directly to the session because the status of the answer makes no difference
            // here.
            session_.send(accountRequest("POST", "/v1/logout", 8, *token));
        } catch (const std::exception&) {
            // The local token goes whatever the gateway says.
        }
    }
    clearLocalToken();
}

// Sign-in

ZuvaHTTPResponse ZuvaCreditsAccountManager::sendSignInCall(std::string_view path, const nlohmann::json& body,
                                                           std::shared_ptr<ZuvaCancellationToken> cancellation) const {
    ZuvaHTTPRequest request("POST", gatewayAddress(path), 15);
    request.setHeader("Content-Type", "application/json");
    request.body = body.dump();
    request.cancellation = std::move(cancellation);
    ZuvaHTTPResponse response = session_.send(request);
    // Error statuses are returned rather than thrown, since pollDeviceSignIn reads its progress
    // from the bodies of such answers.
    if (response.status == 0) throw ZuvaCreditsError::serverError(0, "No HTTP response");
    return response;
}

std::string ZuvaCreditsAccountManager::redeemConnectCode(const std::string& code, const std::string& codeVerifier,
                                                         std::shared_ptr<ZuvaCancellationToken> cancellation) {
    const auto response =
        sendSignInCall("/v1/connect/token", {{"code", code}, {"code_verifier", codeVerifier}}, std::move(cancellation));
    if (response.isSuccess()) {
        const auto json = nlohmann::json::parse(response.body, nullptr, false);
        if (json.is_object())
            if (auto token = json.find("access_token");
                token != json.end() && token->is_string() && !token->get_ref<const std::string&>().empty()) {
                // The token counts as redeemed only once it is stored; if that fails, the sign-in
                // fails with the reason given by saveToken.
                if (auto failure = saveToken(token->get<std::string>()))
                    throw ZuvaCreditsError::signInFailed(std::move(*failure));
                return token->get<std::string>();
            }
    }
    // A successful status without a usable token ends here too, so the reported status can be a
    // 2xx.
    throw ZuvaCreditsError::serverError(response.status, bodyText(response.body));
}

std::string ZuvaCreditsAccountManager::startOneClickSignIn(std::string_view portalBase, double timeoutSeconds,
                                                           bool openBrowser, bool syncSharedStore,
                                                           const std::function<void(const ZuvaURL&)>& onConnectURLReady,
                                                           std::shared_ptr<ZuvaCancellationToken> cancellation) {
    // The verifier stays in this process until the code is redeemed, and the browser sees only its
    // hash. A code caught on the way back is therefore useless without it.
    const std::string verifier = ZuvaPKCECrypto::randomBase64URL(32);
    const std::string challenge = ZuvaPKCECrypto::sha256Base64URL(verifier);
    // The callback is awaited with this value, which ties it to this sign-in attempt.
    const std::string state = ZuvaPKCECrypto::randomBase64URL(16);

    // Bound before the address is built, because the port the system picks goes into redirect_uri.
    const auto listener = ZuvaLoopbackHTTP::bindEphemeralLoopback();
    // The cancellation may outlive this call: it keeps the signal, whose pipe is given back on every way out.
    const auto signal = std::make_shared<ZuvaLoopbackHTTP::CancelSignal>();
    struct ClosePipe {
        ZuvaLoopbackHTTP::CancelSignal& signal;
        // Runs on a normal return and on any exception thrown from here on.
        ~ClosePipe() { signal.close(); }
    } closePipe{*signal};

    // The portal address may come from the gateway: only a web address is opened.
    auto portal = ZuvaURL::parse(std::string(ZuvaServiceAddress::trimmingSlashes(portalBase)) + "/baglan");
    if (!portal || !portal->isHTTP() || portal->host.empty()) throw ZuvaCreditsError::invalidGatewayURL();
    // Query values keep ":" and "/" readable, as the portal expects of the callback address.
    const std::pair<const char*, std::string> items[] = {
        {"redirect_uri", "http://127.0.0.1:" + std::to_string(listener.port())},
        {"code_challenge", challenge},
        {"code_challenge_method", "S256"},
        {"state", state},
        {"client", currentAppHeader()}};
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty()) query += '&';
        query += name;
        query += '=';
        const std::string encoded = ZuvaURL::percentEncodeQueryComponent(value);
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            // Both escapes are three characters long and differ in the last one, which picks ":"
            // or "/". Skipping two more besides the loop's own step passes the escape, so "a%3Ab"
            // becomes "a:b".
            if (encoded.compare(i, 3, "%3A") == 0 || encoded.compare(i, 3, "%2F") == 0) {
                query += encoded[i + 2] == 'A' ? ':' : '/';
                i += 2;
            } else {
                query += encoded[i];
            }
        }
    }
    portal->query = query;

    // Called before the wait begins, so the caller can show the address even when no browser is
    // opened.
    if (onConnectURLReady) onConnectURLReady(*portal);
    if (openBrowser) ZuvaOpener::open(portal->string());

    // Registered before the wait, which would otherwise have no way to hear of a cancellation.
    if (cancellation) cancellation->onCancel([signal] { signal->cancel(); });
    auto hit = ZuvaLoopbackHTTP::awaitCallback(listener, state, timeoutSeconds, *signal);

    const ZuvaLanguage language = ZuvaLanguages::current();
    std::string token;
    // The browser is still waiting for its answer while the code is redeemed, so the page it gets
    // shows the real outcome. A failure is answered first and then passed on to the caller.
    try {
        token = redeemConnectCode(hit.code, verifier, cancellation);
    } catch (...) {
        hit.client.respond(ZuvaLoopbackHTTP::redeemFailedPage(language));
        throw;
    }
    hit.client.respond(ZuvaLoopbackHTTP::successPage(language));
    // Comes after redeemConnectCode has stored the token, so the refresh can find it.
    if (syncSharedStore) ZuvaCreditsAccountStore::shared().refresh();
    return token;
}

ZuvaDeviceSignInStart
ZuvaCreditsAccountManager::startDeviceSignIn(std::string_view clientName,
                                             std::shared_ptr<ZuvaCancellationToken> cancellation) {
    const auto response =
        sendSignInCall("/v1/device/code", {{"client", std::string(clientName) + " Linux"}}, std::move(cancellation));
    // Nothing is stored at this stage; the token comes later, through pollDeviceSignIn.
    if (!response.isSuccess()) throw ZuvaCreditsError::serverError(response.status, bodyText(response.body));
    return ZuvaDeviceSignInStart::decode(ZuvaJSONDecoding::parse(response.body));
}

// Asks once and returns; repeating the call, and waiting in between, is up to the caller.
ZuvaDevicePollResult ZuvaCreditsAccountManager::pollDeviceSignIn(const std::string& deviceCode,
                                                                 std::shared_ptr<ZuvaCancellationToken> cancellation) {
    const auto response = sendSignInCall("/v1/device/token", {{"device_code", deviceCode}}, std::move(cancellation));
    auto json = nlohmann::json::parse(response.body, nullptr, false);
    // Anything but an object is replaced by an empty one, so the lookups below find nothing and
    // the call ends in the server error.
    if (!json.is_object()) json = nlohmann::json::object();
    if (response.isSuccess())
        if (auto token = json.find("access_token");
            token != json.end() && token->is_string() && !token->get_ref<const std::string&>().empty()) {
            // Approval is reported only after the token is stored, as in redeemConnectCode.
            if (auto failure = saveToken(token->get<std::string>()))
                throw ZuvaCreditsError::signInFailed(std::move(*failure));
            return ZuvaDevicePollResult::approved(token->get<std::string>());
        }
    if (auto error = json.find("error"); error != json.end() && error->is_string()) {
        const auto& text = error->get_ref<const std::string&>();
        // Pending and slow_down leave the sign-in open, while denied and expired end it. An
        // unknown error text falls out of the block and throws with the status and body.
        if (text == "authorization_pending") return ZuvaDevicePollResult::pending();
        if (text == "slow_down") return ZuvaDevicePollResult::slowDown();
        if (text == "access_denied") return ZuvaDevicePollResult::denied();
        if (text == "expired_token" || text == "invalid_grant") return ZuvaDevicePollResult::expired();
    }
    throw ZuvaCreditsError::serverError(response.status, bodyText(response.body));
}

}  // namespace zuva
