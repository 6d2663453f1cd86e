#pragma once
// Client of the maker's pay-per-use credits gateway: the shared account token file, the gateway address, and
// the account calls. Thread-safe: token-file operations run one at a time; network calls run unlocked, each
// with the token it read at its start.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/account/ZuvaAppBudgetStatus.h"
#include "kit/account/ZuvaCreditAccountProfile.h"
#include "kit/account/ZuvaDevicePollResult.h"
#include "kit/account/ZuvaDeviceSignInStart.h"
#include "kit/account/ZuvaGatewayAIModelsResponse.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

class ZuvaCreditsAccountManager {
public:
    static constexpr std::string_view defaultGatewayURL = "https://api.velquorix.com";
    static constexpr std::string_view defaultPortalURL = "https://account.velquorix.com";
    static constexpr std::string_view portalHostName = "account.velquorix.com";
    // How the gateway tokens that the account site hands out as connection codes begin.
    static constexpr std::string_view connectionCodePrefix = "vqx_";
    static constexpr std::string_view gatewayURLDefaultsKey = "com.velquorix.creditsGatewayURL";

    // Without an account directory the environment decides ("VELQUORIX_ACCOUNT_DIR", else
    // "VELQUORBEACON_ACCOUNT_DIR"), else the default locations under the XDG data folder. Touches no file.
    explicit ZuvaCreditsAccountManager(std::optional<std::filesystem::path> accountDirectory = std::nullopt,
                                       std::optional<std::filesystem::path> legacyBeaconDirectory = std::nullopt,
                                       std::optional<std::string> gatewayURLOverride = std::nullopt,
                                       ZuvaHTTPClient& session = ZuvaHTTPClient::shared());
    static ZuvaCreditsAccountManager& shared();

    const std::filesystem::path& primaryAccountFile() const { return primaryAccountFile_; }
    const std::optional<std::filesystem::path>& legacyBeaconAccountFile() const { return legacyBeaconAccountFile_; }
    const std::optional<std::string>& gatewayURLOverride() const { return gatewayURLOverride_; }
    ZuvaHTTPClient& session() const { return session_; }

    // Token file; none of these throws. A token that could not be written to the account file returns the
    // reason, ready to show (a blank token is no failure: it changes nothing).
    std::optional<std::string> savedToken() const;
    std::optional<std::string> saveToken(std::string_view token);
    void clearLocalToken();

    // Settings and addresses.
    static std::string resolvedGatewayURL(const std::optional<std::string>& override = std::nullopt);
    static std::string currentAppHeader();
    static std::optional<ZuvaURL> topUpURL(std::string_view portalBase, ZuvaLanguage language);
    static std::optional<ZuvaURL> budgetsURL(std::string_view portalBase, ZuvaLanguage language);

    // Account calls. Throw ZuvaCreditsError, ZuvaHTTPError (transport) and ZuvaDecodingError.
    ZuvaCreditAccountProfile fetchProfile(const std::optional<std::string>& tokenOverride = std::nullopt);
    ZuvaGatewayAIModelsResponse
    fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride = std::nullopt);
    std::optional<ZuvaAppBudgetStatus> saveAppBudget(std::string_view app, std::optional<double> dailyLimitCredits,
                                                     std::optional<double> monthlyLimitCredits,
                                                     std::optional<double> lowBalanceThresholdCredits,
                                                     const std::optional<std::string>& tokenOverride = std::nullopt);
    void deleteAppBudget(std::string_view app, const std::optional<std::string>& tokenOverride = std::nullopt);
    // Tells the gateway (failures ignored), then always removes the local token. Never throws.
    void signOut();

    // Browser sign-in: opens the portal's connect page with a loopback callback address and a PKCE challenge,
    // waits for the callback, redeems the code and stores the token, which it returns. `onConnectURLReady`
    // sees the portal address before the browser is opened. Blocks; `cancellation` ends the wait.
    std::string startOneClickSignIn(std::string_view portalBase, double timeoutSeconds, bool openBrowser,
                                    bool syncSharedStore,
                                    const std::function<void(const ZuvaURL&)>& onConnectURLReady = {},
                                    std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr);
    std::string redeemConnectCode(const std::string& code, const std::string& codeVerifier,
                                  std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr);

    // Device-code sign-in.
    ZuvaDeviceSignInStart startDeviceSignIn(std::string_view clientName,
                                            std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr);
    ZuvaDevicePollResult pollDeviceSignIn(const std::string& deviceCode,
                                          std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr);

private:
    using TokenMap = std::map<std::string, std::string>;

    std::string tokenKey() const;
    std::string gatewayAddress(std::string_view path) const;                          // throws invalidGatewayURL
    std::string accountToken(const std::optional<std::string>& tokenOverride) const;  // throws notSignedIn
    ZuvaHTTPRequest accountRequest(std::string method, std::string_view path, double timeout,
                                   const std::string& token) const;
    ZuvaHTTPResponse sendAccountCall(const ZuvaHTTPRequest& request) const;
    // The sign-in calls: JSON body, no account headers; a missing reply is serverError 0.
    ZuvaHTTPResponse sendSignInCall(std::string_view path, const nlohmann::json& body,
                                    std::shared_ptr<ZuvaCancellationToken> cancellation) const;

    static std::optional<TokenMap> loadMap(const std::filesystem::path& file);
    // The reason, when the file could not be written.
    static std::optional<std::string> persistPrivateMap(const TokenMap& map, const std::filesystem::path& file);

    std::filesystem::path primaryAccountFile_;
    std::optional<std::filesystem::path> legacyBeaconAccountFile_;
    std::optional<std::string> gatewayURLOverride_;
    ZuvaHTTPClient& session_;
    mutable std::mutex fileMutex_;
};

}  // namespace zuva
