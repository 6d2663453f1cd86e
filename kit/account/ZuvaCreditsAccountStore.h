#pragma once
// The observable state of the credits account for the interface: sign-in state, profile, providers, busy
// flags, the pending sign-in and the last error, with the account actions. Thread-safe; every operation is
// synchronous except the two sign-in starters, which run their flow on a thread of their own. Observers run
// on the thread that made the change, after it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/account/ZuvaCreditAccountProfile.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsHealthStatus.h"
#include "kit/account/ZuvaDeviceSignInStart.h"
#include "kit/account/ZuvaGatewayAIProvider.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaObserverList.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {

class ZuvaCreditsAccountStore {
public:
    using Observer = std::function<void()>;
    using WallClock = std::function<ZuvaClock::WallTime()>;
    // Seconds on a clock that never goes back, for the device-code deadline.
    using MonotonicClock = std::function<double()>;
    // Waits the given seconds; returns false when the cancellation came first.
    using Sleeper = std::function<bool(double seconds, ZuvaCancellationToken& cancellation)>;

    explicit ZuvaCreditsAccountStore(ZuvaCreditsAccountManager& manager);
    ~ZuvaCreditsAccountStore();
    ZuvaCreditsAccountStore(const ZuvaCreditsAccountStore&) = delete;
    ZuvaCreditsAccountStore& operator=(const ZuvaCreditsAccountStore&) = delete;
    static ZuvaCreditsAccountStore& shared();

    // Observers run after every published change, on the thread that made it.
    [[nodiscard]] ZuvaSubscription subscribe(Observer observer);
    void setClocks(WallClock wallClock, MonotonicClock monotonicClock, Sleeper sleeper);

    // Published state.
    bool isSignedIn() const;
    std::optional<ZuvaCreditAccountProfile> profile() const;
    std::vector<ZuvaGatewayAIProvider> activeAIProviders() const;
    bool isRefreshing() const;
    bool isSigningIn() const;
    bool isSavingBudget() const;
    std::optional<ZuvaURL> pendingConnectURL() const;
    std::optional<ZuvaDeviceSignInStart> pendingDeviceSignIn() const;
    std::optional<ZuvaClock::WallTime> lastSyncedAt() const;
    std::optional<std::string> lastError() const;

    // Derived on every read.
    std::string currentAppName() const;
    std::optional<ZuvaAppBudgetStatus> currentAppBudget() const;
    std::vector<ZuvaBudgetWarning> budgetWarnings() const;
    ZuvaCreditsHealthStatus healthStatus() const;
    bool hasWarningOrAlert() const;

    // Returns at once, changing nothing, while another refresh runs.
    void refresh();
    void refreshIfStale(double maxAgeSeconds);
    // False at once while another budget change runs; false when the gateway refused.
    bool saveAppBudget(const std::optional<std::string>& app, std::optional<double> dailyLimitCredits,
                       std::optional<double> monthlyLimitCredits, std::optional<double> lowBalanceThresholdCredits);
    bool deleteAppBudget(const std::optional<std::string>& app);
    void openTopUpPage(ZuvaLanguage language) const;
    void openBudgetsPage(ZuvaLanguage language) const;
    void signOut();
    void applyLiveBillingBalance(std::optional<double> availableUSD, std::optional<double> creditsAvailable);

    // Sign-in: one at a time, of either kind; starting one cancels the one before.
    void cancelPendingSignIn();
    void startOneClickSignIn();
    void startDeviceSignIn();
    // False (with an error text) for blank text; otherwise stores it and tells whether the account now works.
    bool saveManualToken(std::string_view text);
    // Waits until no sign-in flow is running; returns whether that happened within the timeout.
    bool waitForSignIn(double timeoutSeconds) const;

private:
    struct State {
        bool isSignedIn = false;
        std::optional<ZuvaCreditAccountProfile> profile;
        std::vector<ZuvaGatewayAIProvider> activeAIProviders;
        bool isRefreshing = false;
        bool isSigningIn = false;
        bool isSavingBudget = false;
        std::optional<ZuvaURL> pendingConnectURL;
        std::optional<ZuvaDeviceSignInStart> pendingDeviceSignIn;
        std::optional<ZuvaClock::WallTime> lastSyncedAt;
        std::optional<std::string> lastError;
    };
    struct Flow {
        std::uint64_t id = 0;
        std::shared_ptr<ZuvaCancellationToken> cancellation = ZuvaCancellationToken::make();
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    template <typename Change>
    void update(Change&& change);
    // Changes the state only while `flowID` is still the running sign-in, so a cancelled flow winding down
    // never touches a newer one.
    template <typename Change>
    bool updateIfCurrent(std::uint64_t flowID, Change&& change);
    void notify();
    static void settleSignedOut(State& state, ZuvaClock::WallTime now);
    std::string portalBase() const;  // the profile's portal, else the built-in one
    std::string currentAppName(const State& state) const;
    std::optional<ZuvaAppBudgetStatus> currentAppBudget(const State& state) const;
    bool changeBudget(const std::optional<std::string>& app, const std::function<void(const std::string&)>& call);
    void launchFlow(std::function<void(Flow&)> body);
    void finishFlow(Flow& flow);
    void runDeviceSignIn(Flow& flow);

    ZuvaCreditsAccountManager& manager_;
    mutable std::mutex mutex_;
    mutable std::condition_variable flowsChanged_;
    State state_;
    std::optional<std::uint64_t> activeFlow_;
    std::uint64_t nextFlowID_ = 1;
    std::vector<std::unique_ptr<Flow>> flows_;
    ZuvaObserverList<> observers_;
    WallClock wallClock_;
    MonotonicClock monotonicClock_;
    Sleeper sleeper_;
};

}  // namespace zuva
