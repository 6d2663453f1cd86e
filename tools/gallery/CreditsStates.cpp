// Gallery states of the credits views: the header pill per health, the wallet signed in and out, refreshing and
// with an error, the sign-in block's waiting and option forms, and the cap editor open with its validation message.
// Every account is scripted; nothing reaches the network.
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "GalleryState.h"
#include "kit-ui/settings/ZuvaAppBudgetEditorBlock.h"
#include "kit-ui/settings/ZuvaCreditsAuthBlock.h"
#include "kit-ui/settings/ZuvaCreditsHeaderPill.h"
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva::gallery {
namespace {

using Health = ZuvaCreditsHealthStatus;

// Builds one app's budget from plain credits, not micros. Either cap may be std::nullopt, though
// the callers here pass both. The app name must stay equal to currentAppName in signedOut(), so
// that the budget and the account state speak of the same app.
ZuvaAppBudgetStatus budget(std::optional<double> daily, std::optional<double> monthly, double today, double month) {
    ZuvaAppBudgetStatus status;
    status.app = "ZuvaTable";
    status.dailyLimitCredits = daily;
    status.monthlyLimitCredits = monthly;
    status.spentTodayCredits = today;
    status.spentMonthCredits = month;
    return status;
}

// The base of the other account states: signedIn() adds a profile to it, and some gallery entries
// set a flag or an error on it. Whatever is not set here keeps its default, so no profile, budget
// or warning is filled in.
ZuvaCreditsAccountState signedOut() {
    ZuvaCreditsAccountState state;
    state.currentAppName = "ZuvaTable";
    return state;
}

ZuvaCreditsAccountState signedIn(Health health) {
    ZuvaCreditsAccountState state = signedOut();
    state.isSignedIn = true;
    ZuvaCreditAccountProfile profile;
    profile.email = "ada.lovelace@example.com";
    // The three amounts must agree: 42,500,000 available plus 1,500,000 held makes the balance of
    // 44,000,000. At a unit of 1,000,000 micros that is 42.5, 1.5 and 44.
    profile.availableMicros = 42'500'000;
    profile.balanceMicros = 44'000'000;
    profile.heldMicros = 1'500'000;
    profile.creditUnitMicros = 1'000'000;
    profile.portalUrl = "https://account.velquorix.com";
    state.profile = profile;
    state.healthStatus = health;
    // In credits, unlike the profile's micros: 2.5 of the daily 10 is 25% and 61.75 of the monthly
    // 250 is 24.7%, so neither cap is near.
    state.currentAppBudget = budget(10, 250, 2.5, 61.75);
    return state;
}

// The account lives as long as the picture: it is a child of the content.
template <typename Make>
GalleryScene scene(ZuvaCreditsAccountState state, Make make, bool centeredContent = true) {
    // The holder has no parent of its own and leaves in the returned scene; the account, the
    // layout and the content all hang below it.
    auto* holder = new QWidget;
    auto* account = new ZuvaScriptedCreditsAccount(std::move(state), holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    // The account exists before the content, which is built on a reference to it. `make` may
    // return a widget without a parent, since adding it to the layout makes it a child of the
    // holder.
    QWidget* content = make(*account);
    if (centeredContent)
        layout->addWidget(content, 0, Qt::AlignCenter);
    else
        layout->addWidget(content, 0, Qt::AlignTop | Qt::AlignHCenter);
    // Takes the height left over below, so that content aligned to the top stays there.
    if (!centeredContent) layout->addStretch();
    return {holder};
}

GalleryScene pill(const GalleryContext& context, ZuvaCreditsAccountState state) {
    // Capturing the context by reference is sound because scene() calls the lambda before it
    // returns and keeps no copy of it.
    return scene(std::move(state), [&context](ZuvaCreditsAccount& account) {
        return new ZuvaCreditsHeaderPill(account, ZuvaGlassTokens::accentCyan, context.language);
    });
}

GalleryScene wallet(const GalleryContext& context, ZuvaCreditsAccountState state) {
    return scene(
        std::move(state),
        [&context](ZuvaCreditsAccount& account) {
            // Held as the pill's popup holds it: at its size hint, which is the height for its fixed width.
            auto* popup = new QWidget;
            auto* layout = new QVBoxLayout(popup);
            layout->setContentsMargins(0, 0, 0, 0);
            // Ties the popup to its layout's size hint, so the 400x640 picture can neither stretch
            // nor squeeze it. With no margins, that hint is the popover's own.
            layout->setSizeConstraint(QLayout::SetFixedSize);
            layout->addWidget(new ZuvaCreditsWalletPopover(account, ZuvaGlassTokens::accentCyan, context.language));
            return popup;
        },
        false);
}

// The sign-in block inside a wallet-wide column of the wallet's ground.
GalleryScene auth(const GalleryContext& context, ZuvaCreditsAccountState state, std::vector<const char*> clicks) {
    // Presses the named buttons from first to last. Each name is looked up only after the earlier
    // presses, so a button that appears because of one of them can still be found. A name without
    // a match is passed over, and click() does nothing on a disabled button.
    return scene(std::move(state), [&context, clicks](ZuvaCreditsAccount& account) {
        auto* block = new ZuvaCreditsAuthBlock(account, ZuvaGlassTokens::accentCyan, context.language, true);
        block->setFixedWidth(ZuvaCreditsWalletPopover::walletWidth - 28);
        for (const char* name : clicks)
            if (auto* button = block->findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
        return block;
    });
}

ZuvaCreditsAccountState withWarnings() {
    ZuvaCreditsAccountState state = signedIn(Health::critical);
    // The numbers must bear out the warnings below: 9.2 of 10 is the 92% in the first message, and
    // signedIn()'s balance of 44 lies under the 50 in the second. The month stays calm at 87.5 of
    // 250, or 35%.
    state.currentAppBudget = budget(10, 250, 9.2, 87.5);
    state.budgetWarnings = {
        {"app_daily_near", "warning", std::string("ZuvaTable"), "ZuvaTable has used 92% of its daily cap."},
        {"balance_low", "critical", std::nullopt, "Your balance is below the low-balance threshold of 50 credits."},
    };
    return state;
}

// Initialised at program start, when there is no QApplication yet and no widget may be made. The
// list therefore holds builder lambdas, and the widgets come into being only when a builder is
// called with a context.
const GalleryRegistrar registrar([] {
    const QSize pillSize{260, 80};
    const QSize walletSize{400, 640};
    const QSize authSize{400, 240};
    return std::vector<GalleryState>{
        {"credits.pill.signed-out", pillSize, GalleryBackground::ground(),
         [](const GalleryContext& c) { return pill(c, signedOut()); }},
        {"credits.pill.healthy", pillSize, GalleryBackground::ground(),
         [](const GalleryContext& c) { return pill(c, signedIn(Health::healthy)); }},
        {"credits.pill.warning", pillSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto state = signedIn(Health::warning);
             // Reaching through the profile works only because signedIn() has filled it; a state
             // from signedOut() has none.
             state.profile->lowBalance = true;
             return pill(c, state);
         }},
        {"credits.pill.critical", pillSize, GalleryBackground::ground(),
         [](const GalleryContext& c) { return pill(c, withWarnings()); }},
        {"credits.wallet.signed-in", walletSize, GalleryBackground::ground(),
         [](const GalleryContext& c) { return wallet(c, withWarnings()); }},
        {"credits.wallet.signed-out", walletSize, GalleryBackground::ground(),
         [](const GalleryContext& c) { return wallet(c, signedOut()); }},
        {"credits.wallet.refreshing", walletSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto state = signedIn(Health::healthy);
             // Set on top of a full profile, so the amounts are there while the refresh runs.
             state.isRefreshing = true;
             return wallet(c, state);
         }},
        {"credits.wallet.error", walletSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto state = signedOut();
             // toStdString() encodes as UTF-8, which keeps the Turkish letters intact.
             state.lastError =
                 text(c, "Device approval code expired.", "Cihaz onay kodunun süresi doldu.").toStdString();
             return wallet(c, state);
         }},
        {"credits.auth.browser-waiting", authSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto state = signedOut();
             // Both waiting states set isSigningIn and differ in what is pending: a connect URL
             // here, a device sign-in in the next one. Neither sets both.
             state.isSigningIn = true;
             state.pendingConnectURL = ZuvaURL::parse("https://account.velquorix.com/connect?state=gallery");
             return auth(c, state, {});
         }},
        {"credits.auth.device-code", authSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             auto state = signedOut();
             state.isSigningIn = true;
             // The values are given by position, so their order must follow the struct's fields.
             // The user code stands twice, alone and inside the last address, and both must change
             // together.
             state.pendingDeviceSignIn = ZuvaDeviceSignInStart{"device-1",
                                                               "WDJB-MJHT",
                                                               "https://account.velquorix.com/device",
                                                               "https://account.velquorix.com/device?code=WDJB-MJHT",
                                                               600,
                                                               5};
             return auth(c, state, {});
         }},
        {"credits.auth.other-options", authSize, GalleryBackground::ground(),
         [](const GalleryContext& c) {
             // The order of the names is the order of the presses.
             return auth(c, signedOut(), {"authOtherOptions", "authConnectionCode"});
         }},
        {"credits.budget.editor",
         {400, 260},
         GalleryBackground::ground(),
         [](const GalleryContext& c) {
             return scene(signedIn(Health::healthy), [&c](ZuvaCreditsAccount& account) {
                 auto* editor = new ZuvaAppBudgetEditorBlock(account, c.language);
                 editor->setFixedWidth(ZuvaCreditsWalletPopover::walletWidth - 28);
                 // Called once on a fresh editor to open it; the field is looked up after that and
                 // used without a null check, so its object name must match.
                 editor->toggle();
                 auto* monthly = editor->findChild<QLineEdit*>(QStringLiteral("budgetMonthlyField"));
                 // With everything selected, insert() replaces the old text. Without this, "-40"
                 // would be put in at the cursor, beside whatever the field already held.
                 monthly->selectAll();
                 monthly->insert(QStringLiteral("-40"));
                 // Must come after the edit: saving with the negative cap in the field is what
                 // brings up the validation message.
                 editor->saveCaps();
                 return editor;
             });
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
