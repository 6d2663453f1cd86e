#include "kit/account/ZuvaCreditsAccountStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "kit/account/ZuvaCreditsError.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

constexpr double kBrowserSignInSeconds = 180;
// A gateway that announces a longer interval must not stall the flow past its deadline.
constexpr double kLongestPollInterval = 60;

std::string appNameFallback() {
    return ZuvaBundle::main().resolvedName("Velquorix");
}

bool isSignInCancellation(const std::exception& error) {
    const auto* credits = dynamic_cast<const ZuvaCreditsError*>(&error);
    return credits && credits->code() == ZuvaCreditsErrorCode::signInCancelled;
}

std::string expiredText() {
    return zuvaText("Device approval code expired.", "Onay kodunun süresi doldu.");
}

}  // namespace

ZuvaCreditsAccountStore::ZuvaCreditsAccountStore(ZuvaCreditsAccountManager& manager)
    : manager_(manager), wallClock_([] { return ZuvaClock::now(); }),
      monotonicClock_([] { return ZuvaClock::monotonicSeconds(); }),
      sleeper_([](double seconds, ZuvaCancellationToken& cancellation) {
          return !cancellation.waitFor(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
      }) {}

ZuvaCreditsAccountStore::~ZuvaCreditsAccountStore() {
    std::vector<std::unique_ptr<Flow>> flows;
    {
        std::lock_guard lock(mutex_);
        activeFlow_.reset();
        flows.swap(flows_);
    }
    for (auto& flow : flows) flow->cancellation->cancel();
    for (auto& flow : flows)
        if (flow->thread.joinable()) flow->thread.join();
}

ZuvaCreditsAccountStore& ZuvaCreditsAccountStore::shared() {
    static ZuvaCreditsAccountStore store(ZuvaCreditsAccountManager::shared());
    return store;
}

ZuvaSubscription ZuvaCreditsAccountStore::subscribe(Observer observer) {
    return observers_.subscribe(std::move(observer));
}

void ZuvaCreditsAccountStore::setClocks(WallClock wallClock, MonotonicClock monotonicClock, Sleeper sleeper) {
    std::lock_guard lock(mutex_);
    wallClock_ = std::move(wallClock);
    monotonicClock_ = std::move(monotonicClock);
    sleeper_ = std::move(sleeper);
}

void ZuvaCreditsAccountStore::notify() {
    observers_.notify();
}

template <typename Change>
void ZuvaCreditsAccountStore::update(Change&& change) {
    {
        std::lock_guard lock(mutex_);
        change(state_);
    }
    notify();
}

template <typename Change>
bool ZuvaCreditsAccountStore::updateIfCurrent(std::uint64_t flowID, Change&& change) {
    {
        std::lock_guard lock(mutex_);
        if (activeFlow_ != flowID) return false;
        change(state_);
    }
    notify();
    return true;
}

// Published state

#define ZUVA_STORE_GETTER(type, name)                                                                                  \
    type ZuvaCreditsAccountStore::name() const {                                                                       \
        std::lock_guard lock(mutex_);                                                                                  \
        return state_.name;                                                                                            \
    }
ZUVA_STORE_GETTER(bool, isSignedIn)
ZUVA_STORE_GETTER(std::optional<ZuvaCreditAccountProfile>, profile)
ZUVA_STORE_GETTER(std::vector<ZuvaGatewayAIProvider>, activeAIProviders)
ZUVA_STORE_GETTER(bool, isRefreshing)
ZUVA_STORE_GETTER(bool, isSigningIn)
ZUVA_STORE_GETTER(bool, isSavingBudget)
ZUVA_STORE_GETTER(std::optional<ZuvaURL>, pendingConnectURL)
ZUVA_STORE_GETTER(std::optional<ZuvaDeviceSignInStart>, pendingDeviceSignIn)
ZUVA_STORE_GETTER(std::optional<ZuvaClock::WallTime>, lastSyncedAt)
ZUVA_STORE_GETTER(std::optional<std::string>, lastError)
#undef ZUVA_STORE_GETTER

// Derived values

std::string ZuvaCreditsAccountStore::currentAppName(const State& state) const {
    if (state.profile && state.profile->currentAppBudget && !state.profile->currentAppBudget->app.empty())
        return state.profile->currentAppBudget->app;
    return appNameFallback();
}

std::optional<ZuvaAppBudgetStatus> ZuvaCreditsAccountStore::currentAppBudget(const State& state) const {
    if (!state.profile) return std::nullopt;
    if (state.profile->currentAppBudget) return state.profile->currentAppBudget;
    if (!state.profile->appBudgets) return std::nullopt;
    const std::string wanted = ZuvaUnicode::caseFolded(currentAppName(state));
    for (const auto& budget : *state.profile->appBudgets)
        if (ZuvaUnicode::caseFolded(budget.app) == wanted) return budget;
    return std::nullopt;
}

std::string ZuvaCreditsAccountStore::currentAppName() const {
    std::lock_guard lock(mutex_);
    return currentAppName(state_);
}

std::optional<ZuvaAppBudgetStatus> ZuvaCreditsAccountStore::currentAppBudget() const {
    std::lock_guard lock(mutex_);
    return currentAppBudget(state_);
}

std::vector<ZuvaBudgetWarning> ZuvaCreditsAccountStore::budgetWarnings() const {
    std::lock_guard lock(mutex_);
    if (!state_.profile || !state_.profile->budgetWarnings) return {};
    return *state_.profile->budgetWarnings;
}

ZuvaCreditsHealthStatus ZuvaCreditsAccountStore::healthStatus() const {
    State state;
    {
        std::lock_guard lock(mutex_);
        state = state_;
    }
    if (!state.isSignedIn || !state.profile) return ZuvaCreditsHealthStatus::disconnected;
    const auto& profile = *state.profile;
    if (profile.availableMicros <= 0) return ZuvaCreditsHealthStatus::critical;
    const auto budget = currentAppBudget(state);
    if (budget && budget->exceeded) return ZuvaCreditsHealthStatus::critical;
    const auto warnings = profile.budgetWarnings.value_or(std::vector<ZuvaBudgetWarning>{});
    if (std::any_of(warnings.begin(), warnings.end(), [](const auto& warning) { return warning.isCritical(); }))
        return ZuvaCreditsHealthStatus::critical;
    if (budget) {
        const auto daily = budget->effectiveDailyRatio();
        const auto monthly = budget->effectiveMonthlyRatio();
        const bool nearLimit = budget->nearLimit || (daily && *daily >= 0.8) || (monthly && *monthly >= 0.8);
        if (nearLimit || profile.lowBalance) return ZuvaCreditsHealthStatus::warning;
    } else if (profile.lowBalance) {
        return ZuvaCreditsHealthStatus::warning;
    }
    if (!warnings.empty()) return ZuvaCreditsHealthStatus::warning;
    return ZuvaCreditsHealthStatus::healthy;
}

bool ZuvaCreditsAccountStore::hasWarningOrAlert() const {
    const auto status = healthStatus();
    return status == ZuvaCreditsHealthStatus::warning || status == ZuvaCreditsHealthStatus::critical;
}

// Refresh

void ZuvaCreditsAccountStore::settleSignedOut(State& state, ZuvaClock::WallTime now) {
    state.isSignedIn = false;
    state.profile.reset();
    state.activeAIProviders.clear();
    state.lastSyncedAt = now;
    state.lastError.reset();
}

void ZuvaCreditsAccountStore::refresh() {
    {
        std::lock_guard lock(mutex_);
        if (state_.isRefreshing) return;
        state_.isRefreshing = true;
    }
    notify();
    if (!manager_.savedToken()) {
        const auto now = wallClock_();
        update([&](State& state) {
            settleSignedOut(state, now);
            state.isRefreshing = false;
        });
        return;
    }
    ZuvaCreditAccountProfile profile;
    try {
        profile = manager_.fetchProfile();
    } catch (const std::exception& error) {
        const auto* credits = dynamic_cast<const ZuvaCreditsError*>(&error);
        const bool unauthorized = credits && credits->code() == ZuvaCreditsErrorCode::unauthorized;
        update([&](State& state) {
            if (unauthorized) {
                state.isSignedIn = false;
                state.profile.reset();
            }
            state.lastError = error.what();
            state.isRefreshing = false;
        });
        return;
    }
    const auto now = wallClock_();
    update([&](State& state) {
        state.profile = profile;
        state.isSignedIn = true;
        state.lastSyncedAt = now;
        state.lastError.reset();
    });
    std::optional<std::vector<ZuvaGatewayAIProvider>> providers;
    try {
        providers = manager_.fetchAvailableAIProviders().providers;
    } catch (const std::exception&) {
        // The previous list stays; nothing is reported.
    }
    update([&](State& state) {
        if (providers) state.activeAIProviders = std::move(*providers);
        state.isRefreshing = false;
    });
}

void ZuvaCreditsAccountStore::refreshIfStale(double maxAgeSeconds) {
    std::optional<ZuvaClock::WallTime> last;
    bool signedIn = false;
    {
        std::lock_guard lock(mutex_);
        if (state_.isRefreshing) return;
        last = state_.lastSyncedAt;
        signedIn = state_.isSignedIn;
    }
    if (!last || std::chrono::duration<double>(wallClock_() - *last).count() >= maxAgeSeconds) {
        refresh();
        return;
    }
    if (manager_.savedToken().has_value() != signedIn) refresh();
}

// Budgets and pages

bool ZuvaCreditsAccountStore::changeBudget(const std::optional<std::string>& app,
                                           const std::function<void(const std::string&)>& call) {
    {
        std::lock_guard lock(mutex_);
        if (state_.isSavingBudget) return false;
        state_.isSavingBudget = true;
    }
    notify();
    std::string name = app ? ZuvaUnicode::trimmed(*app) : std::string();
    if (name.empty()) name = currentAppName();
    try {
        call(name);
    } catch (const std::exception& error) {
        update([&](State& state) {
            state.lastError = error.what();
            state.isSavingBudget = false;
        });
        return false;
    }
    update([](State& state) { state.lastError.reset(); });
    refresh();
    update([](State& state) { state.isSavingBudget = false; });
    return true;
}

bool ZuvaCreditsAccountStore::saveAppBudget(const std::optional<std::string>& app,
                                            std::optional<double> dailyLimitCredits,
                                            std::optional<double> monthlyLimitCredits,
                                            std::optional<double> lowBalanceThresholdCredits) {
    return changeBudget(app, [&](const std::string& name) {
        manager_.saveAppBudget(name, dailyLimitCredits, monthlyLimitCredits, lowBalanceThresholdCredits);
    });
}

bool ZuvaCreditsAccountStore::deleteAppBudget(const std::optional<std::string>& app) {
    return changeBudget(app, [&](const std::string& name) { manager_.deleteAppBudget(name); });
}

std::string ZuvaCreditsAccountStore::portalBase() const {
    const auto current = profile();
    return current ? current->portalUrl : std::string(ZuvaCreditsAccountManager::defaultPortalURL);
}

void ZuvaCreditsAccountStore::openTopUpPage(ZuvaLanguage language) const {
    if (auto url = ZuvaCreditsAccountManager::topUpURL(portalBase(), language)) ZuvaOpener::open(url->string());
}

void ZuvaCreditsAccountStore::openBudgetsPage(ZuvaLanguage language) const {
    if (auto url = ZuvaCreditsAccountManager::budgetsURL(portalBase(), language)) ZuvaOpener::open(url->string());
}

// Sign-out and live balance

void ZuvaCreditsAccountStore::signOut() {
    cancelPendingSignIn();
    manager_.signOut();
    const auto now = wallClock_();
    update([&](State& state) { settleSignedOut(state, now); });
}

void ZuvaCreditsAccountStore::applyLiveBillingBalance(std::optional<double> availableUSD,
                                                      std::optional<double> creditsAvailable) {
    if (availableUSD && !std::isfinite(*availableUSD)) availableUSD.reset();
    if (creditsAvailable && !std::isfinite(*creditsAvailable)) creditsAvailable.reset();
    if (!availableUSD && !creditsAvailable) return;
    const auto now = wallClock_();
    update([&](State& state) {
        ZuvaCreditAccountProfile base;
        if (state.profile) {
            base = *state.profile;
        } else {
            base.creditUnitMicros = 1000;
            base.portalUrl = std::string(ZuvaCreditsAccountManager::defaultPortalURL);
        }
        state.profile = base.updatingBalance(availableUSD, creditsAvailable);
        state.isSignedIn = true;
        state.lastSyncedAt = now;
    });
}

// Sign-in

void ZuvaCreditsAccountStore::cancelPendingSignIn() {
    {
        std::lock_guard lock(mutex_);
        if (activeFlow_) {
            for (auto& flow : flows_)
                if (flow->id == *activeFlow_) flow->cancellation->cancel();
            activeFlow_.reset();
        }
        state_.isSigningIn = false;
        state_.pendingConnectURL.reset();
        state_.pendingDeviceSignIn.reset();
    }
    notify();
}

void ZuvaCreditsAccountStore::launchFlow(std::function<void(Flow&)> body) {
    std::lock_guard lock(mutex_);
    std::erase_if(flows_, [](std::unique_ptr<Flow>& flow) {
        if (!flow->finished) return false;
        flow->thread.join();
        return true;
    });
    auto flow = std::make_unique<Flow>();
    flow->id = nextFlowID_++;
    activeFlow_ = flow->id;
    Flow& running = *flow;
    flows_.push_back(std::move(flow));
    running.thread = std::thread([this, &running, body = std::move(body)] {
        try {
            body(running);
        } catch (const std::exception& error) {
            // A cancelled flow ends silently; any other failure is the flow's error text.
            if (!running.cancellation->isCancelled() && !isSignInCancellation(error))
                updateIfCurrent(running.id, [&](State& state) { state.lastError = error.what(); });
        }
        finishFlow(running);
    });
}

void ZuvaCreditsAccountStore::finishFlow(Flow& flow) {
    {
        std::lock_guard lock(mutex_);
        if (activeFlow_ == flow.id) {
            activeFlow_.reset();
            state_.isSigningIn = false;
            state_.pendingConnectURL.reset();
            state_.pendingDeviceSignIn.reset();
        }
    }
    notify();
    std::lock_guard lock(mutex_);
    flow.finished = true;
    flowsChanged_.notify_all();
}

bool ZuvaCreditsAccountStore::waitForSignIn(double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return flowsChanged_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return std::all_of(flows_.begin(), flows_.end(), [](const auto& flow) { return flow->finished.load(); });
    });
}

void ZuvaCreditsAccountStore::startOneClickSignIn() {
    cancelPendingSignIn();
    update([](State& state) {
        state.isSigningIn = true;
        state.lastError.reset();
    });
    const std::string portal = portalBase();
    launchFlow([this, portal](Flow& flow) {
        manager_.startOneClickSignIn(
            portal, kBrowserSignInSeconds, true, false,
            [this, id = flow.id](const ZuvaURL& url) {
                updateIfCurrent(id, [&](State& state) { state.pendingConnectURL = url; });
            },
            flow.cancellation);
        refresh();
    });
}

void ZuvaCreditsAccountStore::startDeviceSignIn() {
    cancelPendingSignIn();
    update([](State& state) {
        state.isSigningIn = true;
        state.lastError.reset();
    });
    launchFlow([this](Flow& flow) { runDeviceSignIn(flow); });
}

void ZuvaCreditsAccountStore::runDeviceSignIn(Flow& flow) {
    MonotonicClock now;
    Sleeper sleep;
    {
        std::lock_guard lock(mutex_);
        now = monotonicClock_;
        sleep = sleeper_;
    }
    auto& cancellation = *flow.cancellation;
    const auto start = manager_.startDeviceSignIn(appNameFallback(), flow.cancellation);
    if (!updateIfCurrent(flow.id, [&](State& state) { state.pendingDeviceSignIn = start; })) return;

    // Verification addresses come from the gateway: only web addresses are opened, as the very text checked.
    for (const auto& candidate : {start.verificationURIComplete, start.verificationURI}) {
        if (auto url = ZuvaURL::parse(candidate); url && url->isHTTP() && !url->host.empty()) {
            ZuvaOpener::open(candidate);
            break;
        }
    }

    const double deadline = now() + std::max(static_cast<double>(start.expiresIn), 60.0);
    double interval = std::clamp(static_cast<double>(start.interval), 3.0, kLongestPollInterval);
    while (now() < deadline) {
        if (cancellation.isCancelled() || !sleep(interval, cancellation) || cancellation.isCancelled()) return;
        const auto result = manager_.pollDeviceSignIn(start.deviceCode, flow.cancellation);
        switch (result.kind) {
            case ZuvaDevicePollResult::Kind::pending: continue;
            case ZuvaDevicePollResult::Kind::slowDown: interval = std::min(interval + 3, 20.0); continue;
            case ZuvaDevicePollResult::Kind::denied:
                updateIfCurrent(flow.id, [](State& state) {
                    state.lastError = zuvaText("Device connection was denied.", "Cihaz bağlantısı reddedildi.");
                });
                return;
            case ZuvaDevicePollResult::Kind::expired:
                updateIfCurrent(flow.id, [](State& state) { state.lastError = expiredText(); });
                return;
            case ZuvaDevicePollResult::Kind::approved:
                updateIfCurrent(flow.id, [](State& state) { state.pendingDeviceSignIn.reset(); });
                refresh();
                return;
        }
    }
    updateIfCurrent(flow.id, [](State& state) { state.lastError = expiredText(); });
}

bool ZuvaCreditsAccountStore::saveManualToken(std::string_view text) {
    const std::string token = ZuvaUnicode::trimmed(text);
    if (token.empty()) {
        update([](State& state) {
            state.lastError =
                zuvaText("Please paste a valid Velquorix token.", "Lütfen geçerli bir Velquorix jetonu yapıştırın.");
        });
        return false;
    }
    cancelPendingSignIn();
    if (auto failure = manager_.saveToken(token)) {
        update([&failure](State& state) { state.lastError = std::move(*failure); });
        return false;
    }
    refresh();
    return isSignedIn();
}

}  // namespace zuva
