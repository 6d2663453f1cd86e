/*
 * Answers account operations by logging them: each appends its name to one shared list, some also
 * keep their arguments, and none touches the state, which changes through setState(). Operations
 * that take a callback hand it to answer(), which posts it to this object's event loop, so the
 * result never arrives before the call returns.
 */
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"

#include <QPointer>

namespace zuva {

ZuvaScriptedCreditsAccount::ZuvaScriptedCreditsAccount(ZuvaCreditsAccountState state, QObject* parent)
    : ZuvaCreditsAccount(parent), state_(std::move(state)) {}

void ZuvaScriptedCreditsAccount::setState(ZuvaCreditsAccountState state) {
    state_ = std::move(state);
    emit changed();
}

// acceptsChanges is copied when the operation is called, so flipping it later leaves queued
// answers as they were. The callback is dropped if it is empty, or if context is null or gone when
// its turn comes.
void ZuvaScriptedCreditsAccount::answer(QObject* context, Done done) {
    QMetaObject::invokeMethod(
        this,
        [context = QPointer<QObject>(context), done = std::move(done), accepted = acceptsChanges] {
            if (context && done) done(accepted);
        },
        Qt::QueuedConnection);
}

void ZuvaScriptedCreditsAccount::refresh() {
    calls_.push_back("refresh");
}

void ZuvaScriptedCreditsAccount::refreshIfStale(double, QObject* context, Finished finished) {
    calls_.push_back("refreshIfStale");
    // The wrapper discards the accepted flag, so finished runs even while acceptsChanges is false.
    if (finished) answer(context, [finished = std::move(finished)](bool) { finished(); });
}

void ZuvaScriptedCreditsAccount::saveAppBudget(std::optional<double> dailyLimitCredits,
                                               std::optional<double> monthlyLimitCredits, QObject* context, Done done) {
    calls_.push_back("saveAppBudget");
    budgetChanges_.push_back({dailyLimitCredits, monthlyLimitCredits});
    answer(context, std::move(done));
}

void ZuvaScriptedCreditsAccount::deleteAppBudget(QObject* context, Done done) {
    calls_.push_back("deleteAppBudget");
    answer(context, std::move(done));
}

void ZuvaScriptedCreditsAccount::saveManualToken(std::string text, QObject* context, Done done) {
    calls_.push_back("saveManualToken");
    savedTokens_.push_back(std::move(text));
    answer(context, std::move(done));
}

void ZuvaScriptedCreditsAccount::signOut() {
    calls_.push_back("signOut");
}

void ZuvaScriptedCreditsAccount::startOneClickSignIn() {
    calls_.push_back("startOneClickSignIn");
}

void ZuvaScriptedCreditsAccount::startDeviceSignIn() {
    calls_.push_back("startDeviceSignIn");
}

void ZuvaScriptedCreditsAccount::cancelPendingSignIn() {
    calls_.push_back("cancelPendingSignIn");
}

void ZuvaScriptedCreditsAccount::openTopUpPage(ZuvaLanguage language) {
    calls_.push_back("openTopUpPage");
    // Shared with openBudgetsPage() in call order; calls() tells which page an entry belongs to.
    openedPages.push_back(language);
}

void ZuvaScriptedCreditsAccount::openBudgetsPage(ZuvaLanguage language) {
    calls_.push_back("openBudgetsPage");
    openedPages.push_back(language);
}

}  // namespace zuva
