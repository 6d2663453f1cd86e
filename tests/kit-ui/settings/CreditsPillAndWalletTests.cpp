/*
 * Checks the header pill and the wallet popover it opens, both fed by a
 * ZuvaScriptedCreditsAccount. A test prepares an account state, builds the widget on it and reads
 * labels, colours and positions by object name; setState then shows that an open widget follows
 * the account without being rebuilt by the test. In the other direction, clicks are checked
 * through the account's list of recorded calls. The pill owns the path to the wallet: it opens and
 * closes it and passes on its language. Tests that check window placement or shape wait until the
 * window is exposed.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaCreditsHeaderPill.h"
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using Health = ZuvaCreditsHealthStatus;
using L = ZuvaLanguage;
using test::child;
using test::labelText;
using test::shows;

// The balance shows only if the account is signed in and has a profile; with either missing, the
// pill falls back to its prompt. Triangle, border and dot take one colour from the health status,
// with the border at 0.55 opacity for a warning and 0.65 for critical.
TEST(CreditsHeaderPill, LabelTooltipTriangleAndBorderPerState) {
    struct Case {
        const char* name;
        ZuvaCreditsAccountState state;
        L language;
        const char* label;
        const char* tooltip;
        std::optional<QColor> triangle;  // none: not shown
        QColor border;
        QColor dot;
    };
    // The signed-in flag is set but no profile has arrived, so there is no balance to show.
    auto missingProfile = test::signedOut();
    missingProfile.isSignedIn = true;
    // The reverse: the profile is still there, but its balance must not show once the flag is off.
    auto notSignedIn = test::signedIn();
    notSignedIn.isSignedIn = false;
    notSignedIn.healthStatus = Health::disconnected;
    auto lowBalance = test::signedIn(Health::warning);
    lowBalance.profile->lowBalance = true;
    auto critical = test::signedIn(Health::critical);
    // Of the two warnings the tooltip quotes the first one alone, after the dash.
    auto warnings = test::signedIn(Health::warning);
    warnings.budgetWarnings = {{"cap", "warning", std::nullopt, "Daily cap almost reached"},
                               {"low", "warning", std::nullopt, "Balance is low"}};
    // A missing address and an empty one differ: without one the tooltip names the account site
    // instead, while an empty string is used as it is and leaves nothing after the dot.
    auto noEmail = test::signedIn();
    noEmail.profile->email.reset();
    auto emptyEmail = test::signedIn();
    emptyEmail.profile->email = "";
    // The unit is a divisor, so 0 needs a rule of its own. Counted as 1, the 7 micros read as 7
    // credits.
    auto zeroUnit = test::signedIn();
    zeroUnit.profile->creditUnitMicros = 0;
    zeroUnit.profile->availableMicros = 7;
    // The cases keep bare pointers into this string, so it has to stay alive and unchanged until
    // the loop below is done.
    const std::string prompt = "Connect your account.velquorix.com shared credits wallet";
    const Case cases[] = {
        {"signed out", test::signedOut(), L::en, "Credits", prompt.c_str(), std::nullopt, T::borderSubtle,
         T::textMuted},
        {"signed in, profile missing", missingProfile, L::en, "Credits", prompt.c_str(), std::nullopt, T::borderSubtle,
         T::textMuted},
        {"profile kept, signed out", notSignedIn, L::en, "Credits", prompt.c_str(), std::nullopt, T::borderSubtle,
         T::textMuted},
        {"healthy", test::signedIn(), L::en, "1,250 cr", "1,250 cr · ada@example.com", std::nullopt, T::borderSubtle,
         T::success},
        {"warning by the balance", lowBalance, L::en, "1,250 cr", "1,250 cr · ada@example.com", T::warning,
         zuvaWithOpacity(T::warning, 0.55), T::warning},
        {"critical", critical, L::en, "1,250 cr", "1,250 cr · ada@example.com", T::danger,
         zuvaWithOpacity(T::danger, 0.65), T::danger},
        {"two warnings", warnings, L::en, "1,250 cr", "1,250 cr · ada@example.com — Daily cap almost reached",
         T::warning, zuvaWithOpacity(T::warning, 0.55), T::warning},
        {"no e-mail", noEmail, L::en, "1,250 cr", "1,250 cr · account.velquorix.com", std::nullopt, T::borderSubtle,
         T::success},
        {"an empty e-mail", emptyEmail, L::en, "1,250 cr", "1,250 cr · ", std::nullopt, T::borderSubtle, T::success},
        {"a unit of 0 counts as 1", zeroUnit, L::en, "7 cr", "7 cr · ada@example.com", std::nullopt, T::borderSubtle,
         T::success},
        {"Turkish, signed out", test::signedOut(), L::tr, "Kredi",
         "account.velquorix.com ortak kredi cüzdanınızı bağlayın", std::nullopt, T::borderSubtle, T::textMuted},
        {"Turkish, signed in", test::signedIn(), L::tr, "1.250 kr", "1.250 kr · ada@example.com", std::nullopt,
         T::borderSubtle, T::success},
    };
    for (const Case& c : cases) {
        ZuvaScriptedCreditsAccount account(c.state);
        ZuvaCreditsHeaderPill pill(account, T::accentCyan, c.language);
        EXPECT_EQ(pill.objectName(), QStringLiteral("creditsPill"));
        EXPECT_EQ(labelText(pill, "creditsPillLabel"), c.label) << c.name;
        EXPECT_EQ(toUTF8(pill.toolTip()), c.tooltip) << c.name;
        auto* triangle = child<ZuvaSymbolView>(pill, "creditsPillWarning");
        // The pill is never shown in this test, so isVisible() would be false throughout.
        // isVisibleTo tells whether the triangle would show if the pill did.
        EXPECT_EQ(triangle->isVisibleTo(&pill), c.triangle.has_value()) << c.name;
        if (c.triangle) {
            EXPECT_EQ(triangle->color(), *c.triangle) << c.name;
        }
        EXPECT_EQ(pill.borderColor(), c.border) << c.name;
        EXPECT_EQ(child<ZuvaDot>(pill, "creditsPillDot")->color(), c.dot) << c.name;
    }
}

// The fixed horizontal policy keeps the pill at its size hint, so the hint itself has to grow with
// the text; otherwise a long balance would be cut off.
TEST(CreditsHeaderPill, FollowsTheAccountAndKeepsItsIdealWidth) {
    ZuvaScriptedCreditsAccount account(test::signedOut());
    ZuvaCreditsHeaderPill pill(account, T::accentCyan, L::en);
    EXPECT_EQ(pill.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const int signedOutWidth = pill.sizeHint().width();
    auto rich = test::signedIn();
    // At 1,000 micros to a credit this is 123,456,789 credits, clearly wider than the signed-out
    // label.
    rich.profile->availableMicros = 123'456'789'000;
    account.setState(rich);
    EXPECT_EQ(labelText(pill, "creditsPillLabel"), "123,456,789 cr");
    EXPECT_GT(pill.sizeHint().width(), signedOutWidth);
}

TEST(CreditsHeaderPill, AClickTogglesTheWalletUnderThePillInItsLanguage) {
    ZuvaScriptedCreditsAccount account(test::signedIn());
    QWidget window;
    // The window is the parent and deletes the pill, which is why it is created with new and never
    // deleted here. The account is declared before the window and so outlives both.
    auto* pill = new ZuvaCreditsHeaderPill(account, T::accentCyan, L::tr, &window);
    window.resize(400, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The account's list may hold other calls as well, so the request is searched for and not
    // compared with the whole list.
    EXPECT_NE(std::find(account.calls().begin(), account.calls().end(), "refreshIfStale"), account.calls().end())
        << "shown, the pill asks for fresh data";

    EXPECT_FALSE(pill->isPopoverPresented());
    pill->click();
    ASSERT_TRUE(pill->isPopoverPresented());
    ZuvaCreditsWalletPopover* wallet = pill->popover();
    ASSERT_NE(wallet, nullptr);
    EXPECT_TRUE(wallet->isVisible());
    EXPECT_EQ(wallet->language(), L::tr);
    EXPECT_EQ(test::buttonText(*wallet, "walletSignOut"), "Çıkış");
    // Both points are mapped to the screen because the wallet opens in a window of its own. The
    // pill's lower edge is the limit.
    EXPECT_GE(wallet->mapToGlobal(QPoint(0, 0)).y(), pill->mapToGlobal(QPoint(0, pill->height())).y()) << "below";
    pill->click();
    EXPECT_FALSE(pill->isPopoverPresented());
    // The pointer is used after closing: a second click hides the wallet but does not delete it at
    // once.
    EXPECT_FALSE(wallet->isVisible());
}

// The wallet is a rounded panel with a hairline border, like the kit's menus: nothing drawn at its corners, and its
// popup cut to that shape, also after the wallet changes its height.
TEST(CreditsHeaderPill, TheWalletOpensAsARoundedBorderedPanel) {
    ZuvaScriptedCreditsAccount account(test::signedIn());
    QWidget window;
    auto* pill = new ZuvaCreditsHeaderPill(account, T::accentCyan, L::en, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pill->click();
    ZuvaCreditsWalletPopover* wallet = pill->popover();
    ASSERT_NE(wallet, nullptr);
    QWidget* popup = wallet->window();
    // The transparency and the mask belong to the popup around the wallet. If that were the pill's
    // own window, the checks below would examine the wrong widget.
    ASSERT_NE(popup, pill->window());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));

    // Rendering onto a transparent background lets the corners be told by their alpha: whatever
    // the wallet leaves unpainted stays at 0.
    const QImage image = test::renderWidget(*wallet, Qt::transparent);
    const int w = image.width(), h = image.height();
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    // The border is lighter than the panel inside it.
    const QColor border = image.pixelColor(w / 2, 0), inside = image.pixelColor(w / 2, 3);
    EXPECT_GT(border.alpha(), 200);
    EXPECT_GT(border.lightness(), inside.lightness() + 20);

    // True if the mask leaves out two opposite corners but keeps the middle of the top, bottom and
    // left edges. It reads the popup's current size, so it can be called again after a change of
    // height.
    const auto shapeFits = [&] {
        const QRegion mask = popup->mask();
        return !mask.contains(QPoint(0, 0)) && !mask.contains(QPoint(popup->width() - 1, popup->height() - 1)) &&
               mask.contains(QPoint(popup->width() / 2, 0)) &&
               mask.contains(QPoint(popup->width() / 2, popup->height() - 1)) &&
               mask.contains(QPoint(0, popup->height() / 2));
    };
    EXPECT_TRUE(shapeFits());
    const int signedInHeight = popup->height();
    // Signing out swaps the wallet's content and with it the height. A mask left over from the old
    // size would miss the new lower edge.
    account.setState(test::signedOut());
    // The popup may take its new size only after events have run, hence the wait before the shape
    // is checked again.
    ASSERT_TRUE(test::processEventsUntil([&] { return popup->height() != signedInHeight; }));
    EXPECT_TRUE(shapeFits());
    // Closes the wallet before the window and the account are destroyed.
    pill->click();
}

// The app language is shared by the whole process, so the test sets it before building anything
// and puts English back at the end. Otherwise later tests could start in Turkish.
TEST(CreditsHeaderPill, AnAppLanguageChangeRedrawsThePillAndItsOpenWallet) {
    test::ScopedHome home;
    ZuvaLanguages::setCurrent(L::en);
    ZuvaScriptedCreditsAccount account(test::signedIn());
    // No language is passed, unlike in the other tests here, so the pill takes the app's language
    // and follows its changes.
    ZuvaCreditsHeaderPill pill(account, T::accentCyan);
    pill.click();
    ASSERT_NE(pill.popover(), nullptr);
    EXPECT_EQ(labelText(pill, "creditsPillLabel"), "1,250 cr");
    ZuvaLanguages::setCurrent(L::tr);
    // The change may reach the pill only through the event loop. Once it has, the open wallet must
    // already have followed, since it is checked without another wait.
    EXPECT_TRUE(test::processEventsUntil([&] { return labelText(pill, "creditsPillLabel") == "1.250 kr"; }));
    EXPECT_EQ(pill.popover()->language(), L::tr);
    EXPECT_EQ(labelText(*pill.popover(), "walletBalance"), "1.250 kr");
    pill.togglePopover();
    ZuvaLanguages::setCurrent(L::en);
}

// A signed-in account with a budget brings out the balance, the budget summary and the page
// buttons, while the sign-in block stays folded. The explanation and the error row belong to other
// states and must not show.
TEST(CreditsWalletPopover, TheSignedInBranch) {
    auto state = test::signedIn();
    state.currentAppBudget = test::budget("ZuvaTable", 50, std::nullopt, 40, 40);
    ZuvaScriptedCreditsAccount account(state);
    ZuvaCreditsWalletPopover wallet(account, T::accentCyan, L::en);
    EXPECT_EQ(wallet.width(), ZuvaCreditsWalletPopover::walletWidth);
    EXPECT_EQ(labelText(wallet, "walletBalance"), "1,250 cr");
    // 1,250 credits of 1,000 micros are 1,250,000 micros, shown as $1.25: a dollar is a million
    // micros.
    EXPECT_EQ(labelText(wallet, "walletDollars"), "≈ $1.25");
    EXPECT_EQ(labelText(wallet, "walletEmail"), "ada@example.com");
    EXPECT_FALSE(shows(wallet, "walletHeld")) << "nothing held";
    EXPECT_EQ(labelText(wallet, "budgetTitle"), "ZuvaTable Spending");
    EXPECT_EQ(labelText(wallet, "budgetTodayValue"), "40 / 50 cr (80%)");
    for (const char* name :
         {"walletTopUp", "walletPortal", "walletRefresh", "walletSignOut", "budgetEditorToggle", "authSwitchAccount"})
        EXPECT_TRUE(shows(wallet, name)) << name;
    // child looks for the given type as well as the name, so this fails if Top Up is some other
    // kind of button.
    EXPECT_NE(child<ZuvaPrimaryButton>(wallet, "walletTopUp"), nullptr) << "Top Up is the primary button";
    EXPECT_FALSE(shows(wallet, "walletExplanation"));
    EXPECT_FALSE(shows(wallet, "authBrowserButton")) << "folded under Switch Account";
    EXPECT_FALSE(shows(wallet, "walletErrorRow"));

    child<QAbstractButton>(wallet, "walletTopUp")->click();
    child<QAbstractButton>(wallet, "walletPortal")->click();
    child<QAbstractButton>(wallet, "walletRefresh")->click();
    child<QAbstractButton>(wallet, "walletHeaderRefresh")->click();
    child<QAbstractButton>(wallet, "walletSignOut")->click();
    // The two refresh buttons, in the header and in the row below, lead to the same call, which
    // therefore stands twice. The portal button opens the budgets page.
    EXPECT_EQ(account.calls(),
              (std::vector<std::string>{"openTopUpPage", "openBudgetsPage", "refresh", "refresh", "signOut"}));
}

// Small amounts meet a large unit: 5 micros below zero at 1,000,000 micros to a credit must read
// as 0 credits and $0.00, without a minus sign.
TEST(CreditsWalletPopover, HeldAmountsNegativeBalancesAndRefreshing) {
    auto state = test::signedIn();
    state.profile->email = "";
    state.profile->creditUnitMicros = 1'000'000;
    // One held micro is a millionth of a credit and reads as 0, but the row still shows: the raw
    // amount decides, not the rounded text.
    state.profile->heldMicros = 1;
    state.profile->availableMicros = -5;
    state.isRefreshing = true;
    ZuvaScriptedCreditsAccount account(state);
    ZuvaCreditsWalletPopover wallet(account, T::accentCyan, L::en);
    EXPECT_EQ(labelText(wallet, "walletBalance"), "0 cr");
    EXPECT_EQ(labelText(wallet, "walletDollars"), "≈ $0.00");
    EXPECT_FALSE(shows(wallet, "walletEmail"));
    EXPECT_TRUE(shows(wallet, "walletHeld"));
    EXPECT_EQ(labelText(wallet, "walletHeld"), "Held: 0");
    EXPECT_FALSE(shows(wallet, "walletHeldDot")) << "no e-mail to part it from";
    // While a refresh runs, both refresh buttons are disabled so that a second one cannot be
    // started from here.
    EXPECT_FALSE(child<QAbstractButton>(wallet, "walletHeaderRefresh")->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(wallet, "walletRefresh")->isEnabled());
    state.isRefreshing = false;
    account.setState(state);
    EXPECT_TRUE(child<QAbstractButton>(wallet, "walletHeaderRefresh")->isEnabled());
    EXPECT_TRUE(child<QAbstractButton>(wallet, "walletRefresh")->isEnabled());
}

// The dot parting the e-mail from the held amount stands between them in either reading order.
TEST(CreditsWalletPopover, TheHeldDotStandsBetweenTheEmailAndTheHeldAmount) {
    // The signed-in profile brings the e-mail; 1,500,000 micros at 1,000,000 to a credit are 1.5
    // credits held. Both are needed for the dot to show.
    auto state = test::signedIn();
    state.profile->creditUnitMicros = 1'000'000;
    state.profile->heldMicros = 1'500'000;
    ZuvaScriptedCreditsAccount account(state);
    for (const L language : {L::en, L::ar}) {
        ZuvaCreditsWalletPopover wallet(account, T::accentCyan, language);
        applyZuvaLanguage(wallet, language);  // as the window it opens from
        wallet.show();
        // Delivers just the pending layout requests, so that the positions are final before they
        // are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(shows(wallet, "walletHeldDot"));
        // Centres are compared in the wallet's coordinates, which makes the result independent of
        // how the parts are nested.
        const auto x = [&](const char* name) {
            const QWidget* part = child<QWidget>(wallet, name);
            return part->mapTo(&wallet, part->rect().center()).x();
        };
        // In Arabic the whole row is mirrored, so both comparisons must flip together; if one
        // alone flipped, the dot would have left its place in the middle.
        const bool rightToLeft = language == L::ar;
        EXPECT_EQ(x("walletEmail") < x("walletHeldDot"), !rightToLeft) << static_cast<int>(language);
        EXPECT_EQ(x("walletHeldDot") < x("walletHeld"), !rightToLeft) << static_cast<int>(language);
        // The dot is a widget of its own. A second one inside the held text would show twice.
        EXPECT_EQ(labelText(wallet, "walletHeld").find("\u00B7"), std::string::npos);
    }
}

// One wallet goes from an account without a profile to signed in and then to signed out. The
// profile decides the branch and the sign-in flag decides what the block inside it offers, so in
// the first state the explanation stands next to Switch Account.
TEST(CreditsWalletPopover, TheSignedOutBranchAndTheSwitchBetween) {
    auto missingProfile = test::signedOut();
    missingProfile.isSignedIn = true;  // signed in, the first refresh still running
    ZuvaScriptedCreditsAccount account(missingProfile);
    ZuvaCreditsWalletPopover wallet(account, T::accentCyan, L::tr);
    EXPECT_EQ(labelText(wallet, "walletExplanation"),
              "Tek seferde account.velquorix.com hesabınızı bağlayarak tüm Velquorix uygulamalarında ortak AI kredisi "
              "ve uygulama bazlı harcama limiti kullanın.");
    // The sign-in block follows the account's own flag: signed in, it offers to switch accounts.
    for (const char* name : {"authSwitchAccount", "walletTopUp", "walletPortal"})
        EXPECT_TRUE(shows(wallet, name)) << name;
    EXPECT_EQ(child<ZuvaPrimaryButton>(wallet, "walletTopUp"), nullptr) << "both page buttons are glass buttons";
    // Parts of the other branch must not exist, which is stricter than being hidden, since child
    // finds hidden widgets too.
    EXPECT_EQ(child<QWidget>(wallet, "walletSignOut"), nullptr);
    EXPECT_EQ(child<QWidget>(wallet, "walletBalance"), nullptr);
    child<QAbstractButton>(wallet, "walletTopUp")->click();
    // The page is opened in the wallet's language, not in the app's.
    EXPECT_EQ(account.openedPages, std::vector<L>{L::tr});

    account.setState(test::signedIn());  // a sign-in completed: the wallet switches without reopening
    // No events are processed after setState, so the wallet has to swap its branches within that
    // call. The null check below also requires the old branch to be out of the tree by then.
    EXPECT_EQ(labelText(wallet, "walletBalance"), "1.250 kr");
    EXPECT_EQ(child<QWidget>(wallet, "walletExplanation"), nullptr);
    account.setState(test::signedOut());
    EXPECT_NE(child<QWidget>(wallet, "walletExplanation"), nullptr);
    EXPECT_TRUE(shows(wallet, "authBrowserButton"));
    // A second wallet on the same signed-out account gives the English text. It is a temporary
    // that lives to the end of this expression, long enough for its label to be read.
    EXPECT_EQ(toUTF8(QString::fromUtf8("Connect your account.velquorix.com account once to share Velquorix AI credits "
                                       "and per-app spending limits across all Velquorix apps.")),
              toUTF8(ZuvaCreditsWalletPopover(account, T::accentCyan, L::en)
                         .findChild<QLabel*>(QStringLiteral("walletExplanation"))
                         ->text()));
}

// An empty error counts as none. Both branches are tried, since the row has to work whether or not
// anyone is signed in. Text from a server may contain markup, so it must appear letter for letter
// and open no links.
TEST(CreditsWalletPopover, TheErrorRowShowsTheAccountsTextAsPlainText) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},
        {std::string(), false},
        {std::string("HTTP 500: <b>boom</b> <a href='https://evil.example'>fix</a>"), true},
    };
    for (const auto& [error, shown] : cases) {
        for (auto state : {test::signedIn(), test::signedOut()}) {
            state.lastError = error;
            ZuvaScriptedCreditsAccount account(state);
            ZuvaCreditsWalletPopover wallet(account, T::accentCyan, L::en);
            EXPECT_EQ(shows(wallet, "walletErrorRow"), shown);
            // Without an error there is no text to look at, so the checks that use the label are
            // skipped.
            if (!shown) continue;
            auto* text = child<QLabel>(wallet, "walletErrorText");
            EXPECT_EQ(toUTF8(text->text()), *error);
            EXPECT_EQ(text->textFormat(), Qt::PlainText);
            EXPECT_FALSE(text->openExternalLinks());
        }
    }
}

// Showing the wallet asks for data exactly once. The list is compared as a whole, so a second
// request from one of its parts would fail the test.
TEST(CreditsWalletPopover, AsksForFreshDataWhenShownAndFollowsALanguageChange) {
    ZuvaScriptedCreditsAccount account(test::signedIn());
    ZuvaCreditsWalletPopover wallet(account, T::accentCyan, L::en);
    wallet.show();
    EXPECT_EQ(account.calls(), std::vector<std::string>{"refreshIfStale"});
    // An override set directly takes effect within the call: the texts are read at once, without
    // waiting for events.
    wallet.setLanguageOverride(L::tr);
    EXPECT_EQ(test::buttonText(wallet, "walletRefresh"), "Yenile");
    EXPECT_EQ(labelText(wallet, "walletBalance"), "1.250 kr");
}

}  // namespace
}  // namespace zuva
