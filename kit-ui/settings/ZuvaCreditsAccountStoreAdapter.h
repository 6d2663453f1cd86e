#pragma once
// ZuvaCreditsAccountStore seen from Qt. The store's observers run on whatever thread changed it; here they become
// one queued changed() on the GUI thread. The calls that block on the gateway (refresh, refresh if stale, saving
// and deleting the budget, signing out, a pasted code) run on a worker of this adapter, with their results back
// on the GUI thread, so the GUI thread never waits for the network. Destroying the adapter waits for its workers.
#include <QThreadPool>
#include <functional>

#include "kit-ui/qt/ZuvaObserverSignal.h"
#include "kit-ui/settings/ZuvaCreditsAccount.h"
#include "kit/account/ZuvaCreditsAccountStore.h"

namespace zuva {

class ZuvaCreditsAccountStoreAdapter : public ZuvaCreditsAccount {
    Q_OBJECT

public:
    explicit ZuvaCreditsAccountStoreAdapter(ZuvaCreditsAccountStore& store = ZuvaCreditsAccountStore::shared(),
                                            QObject* parent = nullptr);
    ~ZuvaCreditsAccountStoreAdapter() override;

    ZuvaCreditsAccountState state() const override;

    void refresh() override;
    void refreshIfStale(double maxAgeSeconds, QObject* context = nullptr, Finished finished = {}) override;
    void saveAppBudget(std::optional<double> dailyLimitCredits, std::optional<double> monthlyLimitCredits,
                       QObject* context, Done done) override;
    void deleteAppBudget(QObject* context, Done done) override;
    void saveManualToken(std::string text, QObject* context, Done done) override;
    void signOut() override;
    void startOneClickSignIn() override;
    void startDeviceSignIn() override;
    void cancelPendingSignIn() override;
    void openTopUpPage(ZuvaLanguage language) override;
    void openBudgetsPage(ZuvaLanguage language) override;

    // Blocks until every worker started so far has finished (tests, and the destructor).
    void waitForWork();

private:
    void runInBackground(std::function<void()> work);
    void runInBackground(std::function<bool()> work, QObject* context, Done done);

    ZuvaCreditsAccountStore& store_;
    QThreadPool workers_;
    ZuvaObserverSignal storeChanged_;
};

}  // namespace zuva
