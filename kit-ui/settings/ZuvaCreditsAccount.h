#pragma once
// What the credits views read of the shared credits account and what they ask of it. The studio uses
// ZuvaCreditsAccountStoreAdapter over ZuvaCreditsAccountStore::shared(); the gallery and the view tests script
// an account with ZuvaScriptedCreditsAccount. GUI thread: state() and every call; `changed()` and the results
// arrive on it too. No call waits for the network.
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/account/ZuvaAppBudgetStatus.h"
#include "kit/account/ZuvaBudgetWarning.h"
#include "kit/account/ZuvaCreditAccountProfile.h"
#include "kit/account/ZuvaCreditsHealthStatus.h"
#include "kit/account/ZuvaDeviceSignInStart.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// The account's published state at one moment, with the values derived from it.
struct ZuvaCreditsAccountState {
    bool isSignedIn = false;
    std::optional<ZuvaCreditAccountProfile> profile;
    bool isRefreshing = false;
    bool isSigningIn = false;
    bool isSavingBudget = false;
    std::optional<ZuvaURL> pendingConnectURL;
    std::optional<ZuvaDeviceSignInStart> pendingDeviceSignIn;
    std::optional<std::string> lastError;
    std::string currentAppName;
    std::optional<ZuvaAppBudgetStatus> currentAppBudget;
    std::vector<ZuvaBudgetWarning> budgetWarnings;
    ZuvaCreditsHealthStatus healthStatus = ZuvaCreditsHealthStatus::disconnected;
};

class ZuvaCreditsAccount : public QObject {
    Q_OBJECT

public:
    // Receives whether the account took the change; runs on the GUI thread, and only while the context object
    // given with it still exists.
    using Done = std::function<void(bool accepted)>;
    // Runs on the GUI thread once the call is over, only while the context object given with it still exists.
    using Finished = std::function<void()>;

    using QObject::QObject;

    virtual ZuvaCreditsAccountState state() const = 0;

    virtual void refresh() = 0;
    // `finished` tells when the account has checked (and refreshed when its data was older than the age).
    virtual void refreshIfStale(double maxAgeSeconds, QObject* context = nullptr, Finished finished = {}) = 0;
    // For the current app; none means no cap. Refused (false) while another budget change runs.
    virtual void saveAppBudget(std::optional<double> dailyLimitCredits, std::optional<double> monthlyLimitCredits,
                               QObject* context, Done done) = 0;
    virtual void deleteAppBudget(QObject* context, Done done) = 0;
    // The text exactly as typed (the account trims it); true when signed in afterwards.
    virtual void saveManualToken(std::string text, QObject* context, Done done) = 0;
    virtual void signOut() = 0;
    virtual void startOneClickSignIn() = 0;
    virtual void startDeviceSignIn() = 0;
    virtual void cancelPendingSignIn() = 0;
    virtual void openTopUpPage(ZuvaLanguage language) = 0;
    virtual void openBudgetsPage(ZuvaLanguage language) = 0;

signals:
    // The state changed; read it anew. A burst of changes may come as one signal.
    void changed();
};

}  // namespace zuva
