/*
 * Builds account values with fixed figures and reads widgets back as plain strings and colors that
 * a test can compare. The signed-in state starts from the signed-out one and adds the default
 * profile, so both carry the same app name. Widget lookups go through one helper that returns null
 * when nothing matches, and the readers turn that null into a marker text, an invalid color or
 * false. A missing widget therefore fails a comparison and names itself, where a bare pointer
 * would crash the test.
 */
#pragma once
// Pieces of the credits view tests: budgets, profiles and account states to script, and reading widgets by name.
#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <optional>
#include <string>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsAccount.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"

namespace zuva::test {

// An empty cap means unlimited. The two spent figures are both plain doubles side by side, today's
// before the month's, so swapping them by mistake would still compile.
inline ZuvaAppBudgetStatus budget(std::string app, std::optional<double> daily, std::optional<double> monthly,
                                  double spentToday, double spentMonth) {
    ZuvaAppBudgetStatus status;
    status.app = std::move(app);
    status.dailyLimitCredits = daily;
    status.monthlyLimitCredits = monthly;
    status.spentTodayCredits = spentToday;
    status.spentMonthCredits = spentMonth;
    return status;
}

// 1,250 credits of a thousand micros each: $1.25.
inline ZuvaCreditAccountProfile profile(std::optional<std::string> email = std::string("ada@example.com")) {
    ZuvaCreditAccountProfile value;
    value.email = std::move(email);
    value.balanceMicros = 1'250'000;
    value.availableMicros = 1'250'000;
    value.creditUnitMicros = 1000;
    value.portalUrl = "https://account.velquorix.com";
    return value;
}

inline ZuvaCreditsAccountState signedOut() {
    ZuvaCreditsAccountState state;
    state.currentAppName = "ZuvaTable";
    return state;
}

// The profile added here sets no budget for the current app; a test that needs one assigns
// currentAppBudget itself.
inline ZuvaCreditsAccountState signedIn(ZuvaCreditsHealthStatus health = ZuvaCreditsHealthStatus::healthy) {
    ZuvaCreditsAccountState state = signedOut();
    state.isSignedIn = true;
    state.profile = profile();
    state.healthStatus = health;
    return state;
}

// Searches all descendants by object name and type. A name that belongs to another type, such as a
// button looked up as a QLabel, gives null just like an unknown name.
template <typename Widget = QWidget>
Widget* child(const QWidget& parent, const char* name) {
    return parent.findChild<Widget*>(QString::fromLatin1(name));
}

inline std::string labelText(const QWidget& parent, const char* name) {
    const QLabel* label = child<QLabel>(parent, name);
    return label ? toUTF8(label->text()) : std::string("<no ") + name + ">";
}

inline QColor labelColor(const QWidget& parent, const char* name) {
    const QLabel* label = child<QLabel>(parent, name);
    return label ? zuvaLabelColor(*label) : QColor();
}

inline std::string buttonText(const QWidget& parent, const char* name) {
    const auto* button = child<QAbstractButton>(parent, name);
    return button ? toUTF8(button->text()) : std::string("<no ") + name + ">";
}

// Whether the named child would show with its parent shown (isVisibleTo works before the parent is shown).
inline bool shows(const QWidget& parent, const char* name) {
    const QWidget* widget = child(parent, name);
    return widget && widget->isVisibleTo(&parent);
}

}  // namespace zuva::test
