/*
 * Presents the credits store as a ZuvaCreditsAccount for the views. Refreshes, budget changes,
 * token saves and sign-out go to workers_, so the GUI thread does not wait for them, while
 * sign-in, cancel and page opening call the store directly. Results return through the adapter's
 * event queue, and store notifications are passed on as changed. The store is held by reference
 * and must outlive the adapter.
 */
#include "kit-ui/settings/ZuvaCreditsAccountStoreAdapter.h"

#include <QPointer>

namespace zuva {

// Chains signal to signal, so a store notification reaches the views as changed without a slot in
// between.
ZuvaCreditsAccountStoreAdapter::ZuvaCreditsAccountStoreAdapter(ZuvaCreditsAccountStore& store, QObject* parent)
    : ZuvaCreditsAccount(parent), store_(store),
      storeChanged_([&store](std::function<void()> observer) { return store.subscribe(std::move(observer)); }) {
    connect(&storeChanged_, &ZuvaObserverSignal::notified, this, &ZuvaCreditsAccount::changed);
}

// Background work captures this and uses store_, so destruction has to block until the last of it
// has finished.
ZuvaCreditsAccountStoreAdapter::~ZuvaCreditsAccountStoreAdapter() {
    waitForWork();
}

void ZuvaCreditsAccountStoreAdapter::waitForWork() {
    workers_.waitForDone();
}

// Reads the store anew on each call and caches nothing; a caller's copy does not follow later
// changes.
ZuvaCreditsAccountState ZuvaCreditsAccountStoreAdapter::state() const {
    ZuvaCreditsAccountState state;
    state.isSignedIn = store_.isSignedIn();
    state.profile = store_.profile();
    state.isRefreshing = store_.isRefreshing();
    state.isSigningIn = store_.isSigningIn();
    state.isSavingBudget = store_.isSavingBudget();
    state.pendingConnectURL = store_.pendingConnectURL();
    state.pendingDeviceSignIn = store_.pendingDeviceSignIn();
    state.lastError = store_.lastError();
    state.currentAppName = store_.currentAppName();
    state.currentAppBudget = store_.currentAppBudget();
    state.budgetWarnings = store_.budgetWarnings();
    state.healthStatus = store_.healthStatus();
    return state;
}

void ZuvaCreditsAccountStoreAdapter::runInBackground(std::function<void()> work) {
    workers_.start(std::move(work));
}

// Runs the work on a pool thread, then posts its result back to the adapter's own thread, where
// done is called. A null context means done is never called, though the work still runs.
void ZuvaCreditsAccountStoreAdapter::runInBackground(std::function<bool()> work, QObject* context, Done done) {
    // QPointer turns null when the context object is destroyed, so a view that goes away during
    // the work is noticed when the result lands.
    workers_.start([this, work = std::move(work), context = QPointer<QObject>(context), done = std::move(done)] {
        const bool accepted = work();
        // Queued on the adapter, which outlives its workers; the context is checked when the result lands.
        QMetaObject::invokeMethod(
            this,
            [context, done, accepted] {
                if (context && done) done(accepted);
            },
            Qt::QueuedConnection);
    });
}

void ZuvaCreditsAccountStoreAdapter::refresh() {
    runInBackground([this] { store_.refresh(); });
}

void ZuvaCreditsAccountStoreAdapter::refreshIfStale(double maxAgeSeconds, QObject* context, Finished finished) {
    // An empty callback needs its own path: the wrapper lambda below would itself count as
    // non-empty, and calling an empty std::function inside it would throw.
    if (!finished) {
        runInBackground([this, maxAgeSeconds] { store_.refreshIfStale(maxAgeSeconds); });
        return;
    }
    runInBackground(
        [this, maxAgeSeconds] {
            store_.refreshIfStale(maxAgeSeconds);
            // Only fills the bool that the shared helper expects; the wrapper below ignores it.
            return true;
        },
        context, [finished = std::move(finished)](bool) { finished(); });
}

void ZuvaCreditsAccountStoreAdapter::saveAppBudget(std::optional<double> dailyLimitCredits,
                                                   std::optional<double> monthlyLimitCredits, QObject* context,
                                                   Done done) {
    // The caps are captured by value because the work runs after this call has returned. The
    // store's return value becomes the accepted flag.
    runInBackground(
        [this, dailyLimitCredits, monthlyLimitCredits] {
            return store_.saveAppBudget(std::nullopt, dailyLimitCredits, monthlyLimitCredits, std::nullopt);
        },
        context, std::move(done));
}

void ZuvaCreditsAccountStoreAdapter::deleteAppBudget(QObject* context, Done done) {
    runInBackground([this] { return store_.deleteAppBudget(std::nullopt); }, context, std::move(done));
}

// The text is moved into the task, which then owns it until the store call is over.
void ZuvaCreditsAccountStoreAdapter::saveManualToken(std::string text, QObject* context, Done done) {
    runInBackground([this, text = std::move(text)] { return store_.saveManualToken(text); }, context, std::move(done));
}

void ZuvaCreditsAccountStoreAdapter::signOut() {
    runInBackground([this] { store_.signOut(); });
}

// The sign-in starters and the cancel return at once: the flows run on threads of the store's own.
void ZuvaCreditsAccountStoreAdapter::startOneClickSignIn() {
    store_.startOneClickSignIn();
}

void ZuvaCreditsAccountStoreAdapter::startDeviceSignIn() {
    store_.startDeviceSignIn();
}

void ZuvaCreditsAccountStoreAdapter::cancelPendingSignIn() {
    store_.cancelPendingSignIn();
}

// Runs on the caller's thread, not on workers_, and reports no result.
void ZuvaCreditsAccountStoreAdapter::openTopUpPage(ZuvaLanguage language) {
    store_.openTopUpPage(language);
}

void ZuvaCreditsAccountStoreAdapter::openBudgetsPage(ZuvaLanguage language) {
    store_.openBudgetsPage(language);
}

}  // namespace zuva
