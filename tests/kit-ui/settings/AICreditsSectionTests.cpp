// The credits section of the AI settings card over a scripted account, offscreen, by object name.
#include <gtest/gtest.h>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaAICreditsSection.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {
namespace {

using test::child;
using test::labelText;
using test::shows;
namespace T = ZuvaGlassTokens;

// Holds the section widget together with the scripted account and the editor flag it works on.
// Members are initialized in declaration order whatever the initializer list says, so the account
// and the flag must stay above the widget: it is constructed from them, and they must outlive it.
struct Section {
    explicit Section(ZuvaCreditsAccountState state, ZuvaLanguage language = ZuvaLanguage::en)
        : account(std::move(state)), widget(account, T::accentViolet, language, showBudgetEditor) {}
    QColor dot() const { return child<ZuvaDot>(widget, "aiCreditsDot")->color(); }

    ZuvaScriptedCreditsAccount account;
    // The widget writes to this flag when the spending limit row is clicked, so tests can read the
    // editor's state from outside.
    bool showBudgetEditor = false;
    ZuvaAICreditsSection widget;
};

TEST(AICreditsSection, SignedOutOffersTheSignInOnly) {
    Section section(test::signedOut());
    EXPECT_EQ(section.dot(), T::textMuted);
    EXPECT_TRUE(shows(section.widget, "aiCreditsNotConnected"));
    EXPECT_FALSE(shows(section.widget, "aiCreditsRefresh"));
    EXPECT_TRUE(shows(section.widget, "aiCreditsIntro"));
    EXPECT_TRUE(shows(section.widget, "authBrowserButton"));
    // These controls belong to an account that is signed in, so showing one of them here would
    // offer an action without an account behind it.
    for (const char* name : {"aiCreditsBalance", "aiCreditsTopUp", "aiCreditsSignOut", "aiBudgetToggle"})
        EXPECT_FALSE(shows(section.widget, name)) << name;
}

TEST(AICreditsSection, SignedInWithoutProfileShowsRefreshAndStillTheSignIn) {
    auto state = test::signedIn();
    // Being signed in and having a profile are separate conditions: this state has the first
    // without the second, so refresh is offered while the balance stays hidden.
    state.profile.reset();
    Section section(state);
    EXPECT_TRUE(shows(section.widget, "aiCreditsRefresh"));
    EXPECT_FALSE(shows(section.widget, "aiCreditsNotConnected"));
    EXPECT_TRUE(shows(section.widget, "aiCreditsIntro"));
    EXPECT_FALSE(shows(section.widget, "aiCreditsBalance"));
}

TEST(AICreditsSection, BalanceAndDollarsFollowTheProfile) {
    struct Case {
        std::int64_t available;
        std::int64_t unit;
        ZuvaLanguage language;
        const char* balance;
        const char* dollars;
    };
    // Credits are the available micros divided by the unit: 2,500,000 / 10,000 = 250. Dollars are
    // micros divided by 1,000,000, so they read 2.50 whatever the unit is. A negative balance is
    // shown as zero in both figures, and the language changes the credit suffix but not the dollar
    // text here.
    const Case cases[]{
        {2'500'000, 0, ZuvaLanguage::en, "2,500,000 cr", "≈ $2.50"},  // a unit below 1 counts as 1
        {2'500'000, 10'000, ZuvaLanguage::en, "250 cr", "≈ $2.50"},
        {-5'000'000, 10'000, ZuvaLanguage::en, "0 cr", "≈ $0.00"},
        {2'500'000, 10'000, ZuvaLanguage::tr, "250 kr", "≈ $2.50"},
    };
    for (const Case& c : cases) {
        auto state = test::signedIn();
        state.profile->availableMicros = c.available;
        state.profile->creditUnitMicros = c.unit;
        Section section(state, c.language);
        EXPECT_EQ(labelText(section.widget, "aiCreditsBalance"), c.balance);
        EXPECT_EQ(labelText(section.widget, "aiCreditsDollars"), c.dollars);
        EXPECT_EQ(labelText(section.widget, "aiCreditsEmail"), "ada@example.com");
    }
}

TEST(AICreditsSection, SummaryShowsForWarningsOrABudget) {
    struct Case {
        bool warning;
        bool budget;
    };
    // Either condition alone must bring the summary up, and with neither it stays hidden.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        auto state = test::signedIn(ZuvaCreditsHealthStatus::warning);
        if (c.warning) state.budgetWarnings = {{"balance_low", "warning", std::nullopt, "Balance is low."}};
        if (c.budget) state.currentAppBudget = test::budget("ZuvaTable", 10, 100, 1, 5);
        Section section(state);
        // The dot follows the health status, which is the same in the three cases, so it keeps the
        // warning colour even where no warning text or budget is set.
        EXPECT_EQ(section.dot(), T::warning);
        EXPECT_EQ(shows(section.widget, "budgetTitle"), c.warning || c.budget) << c.warning << c.budget;
    }
}

TEST(AICreditsSection, FollowsTheAccountAtOnce) {
    Section section(test::signedIn());
    EXPECT_FALSE(shows(section.widget, "aiCreditsError"));
    auto state = test::signedOut();
    state.lastError = "<b>Gateway</b> said no";
    // No events are processed between this call and the checks, so the widget has to update within
    // setState itself.
    section.account.setState(state);
    EXPECT_TRUE(shows(section.widget, "aiCreditsNotConnected"));
    EXPECT_TRUE(shows(section.widget, "aiCreditsIntro"));
    EXPECT_TRUE(shows(section.widget, "aiCreditsError"));  // also while signed out
    EXPECT_EQ(labelText(section.widget, "aiCreditsErrorText"), "<b>Gateway</b> said no");
    // QLabel detects rich text by default and would render the tags as bold; plain text keeps a
    // gateway's message literal.
    EXPECT_EQ(child<QLabel>(section.widget, "aiCreditsErrorText")->textFormat(), Qt::PlainText);
    state.lastError = "";
    section.account.setState(state);
    EXPECT_FALSE(shows(section.widget, "aiCreditsError"));
}

TEST(AICreditsSection, RefreshIsDisabledWhileRefreshing) {
    auto state = test::signedIn();
    state.isRefreshing = true;
    Section section(state);
    // The same pointer is used after setState below, so the section must update this button in
    // place and not build a new one.
    auto* refresh = child<QAbstractButton>(section.widget, "aiCreditsRefresh");
    EXPECT_FALSE(refresh->isEnabled());
    state.isRefreshing = false;
    section.account.setState(state);
    EXPECT_TRUE(refresh->isEnabled());
    refresh->click();
    // The list holds the click's call alone, which also shows that building the section and
    // changing its state request no refresh.
    EXPECT_EQ(section.account.calls(), std::vector<std::string>{"refresh"});
}

TEST(AICreditsSection, ActionsCallTheAccountInTheCardsLanguage) {
    Section section(test::signedIn(), ZuvaLanguage::tr);
    EXPECT_EQ(test::buttonText(section.widget, "aiCreditsTopUp"), "Kredi Yükle ↗");
    for (const char* name : {"aiCreditsTopUp", "aiCreditsSpending", "aiCreditsSignOut"})
        child<QAbstractButton>(section.widget, name)->click();
    // The calls come in the order of the clicks, and the spending button is the one that leads to
    // openBudgetsPage.
    EXPECT_EQ(section.account.calls(), (std::vector<std::string>{"openTopUpPage", "openBudgetsPage", "signOut"}));
    // Two languages for three clicks: the pages opened carry the card's language, while signing
    // out opens none.
    EXPECT_EQ(section.account.openedPages, (std::vector<ZuvaLanguage>{ZuvaLanguage::tr, ZuvaLanguage::tr}));
}

TEST(AICreditsSection, SpendingLimitRowOpensAndClosesTheEditor) {
    Section section(test::signedIn());
    auto* toggle = child<ZuvaDisclosureButton>(section.widget, "aiBudgetToggle");
    EXPECT_FALSE(shows(section.widget, "budgetEditor"));
    toggle->click();
    // The click handler runs synchronously, so the caller's flag, the button's fold state and the
    // editor can be checked straight away.
    EXPECT_TRUE(section.showBudgetEditor);
    EXPECT_TRUE(toggle->isUnfolded());
    EXPECT_TRUE(shows(section.widget, "budgetEditor"));
    toggle->click();
    // The second click has to bring back all three together; a flag left true would disagree with
    // the hidden editor.
    EXPECT_FALSE(section.showBudgetEditor);
    EXPECT_FALSE(toggle->isUnfolded());
    EXPECT_FALSE(shows(section.widget, "budgetEditor"));
}

}  // namespace
}  // namespace zuva
