/*
 * Drives a ZuvaCreditsAuthBlock against a ZuvaScriptedCreditsAccount and checks what the block
 * shows, enables and asks of the account. A test sets an account state, builds the block on it,
 * clicks buttons found by object name, and then reads the visible parts or the calls the account
 * recorded. Two kinds of state meet here: the account's, replaced through setState, and the
 * block's own in uiState, such as the copied mark, which survives changes of the account. The
 * account is declared before the block so that it outlives it.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaCreditsAuthBlock.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit/process/ZuvaOpener.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using test::buttonText;
using test::child;
using test::shows;

// shownParts reports in this order, so the expected lists below have to follow it. A part left out
// here would go unnoticed by the table of situations.
const char* const parts[] = {"authSwitchAccount", "authBrowserButton", "authStatus",         "authOpenBrowser",
                             "authCancel",        "authUserCode",      "authCopy",           "authOpenVerification",
                             "authOtherOptions",  "authDeviceCode",    "authConnectionCode", "authTokenField",
                             "authSave"};

// Makes a pending device sign-in with a fixed user code. The parameters are in the opposite order
// to the fields: the complete address, which carries the code, comes first here but second in the
// struct.
ZuvaDeviceSignInStart deviceStart(std::string complete = "https://account.velquorix.com/device?code=WDJB-MJHT",
                                  std::string plain = "https://account.velquorix.com/device") {
    return {"device-123", "WDJB-MJHT", std::move(plain), std::move(complete), 600, 5};
}

// Comparing this whole list, and not single parts, also catches a part that shows when it should
// not.
std::vector<std::string> shownParts(const QWidget& block) {
    std::vector<std::string> result;
    for (const char* name : parts)
        if (shows(block, name)) result.push_back(name);
    return result;
}

// QAbstractButton::click does nothing on a disabled button but does work on a hidden one, and some
// tests rely on either. The ASSERT returns from this helper, not from the test that called it.
void click(const QWidget& block, const char* name) {
    auto* button = child<QAbstractButton>(block, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// What shows has two sources: the account's state decides on the status, the cancel button and the
// code, while the clicks decide which groups are unfolded. The clicks run in order on a fresh
// block for each case.
TEST(CreditsAuthBlock, WhatShowsInEachSituation) {
    struct Case {
        const char* name;
        ZuvaCreditsAccountState state;
        std::vector<const char*> clicks;
        std::vector<std::string> shown;
    };
    // Each state is a copy of the one before with one thing added, so neighbouring cases differ by
    // a single cause.
    auto browserRunning = test::signedOut();
    browserRunning.isSigningIn = true;
    auto connectURLKnown = browserRunning;
    connectURLKnown.pendingConnectURL = ZuvaURL::parse("https://account.velquorix.com/connect?state=1");
    auto deviceRunning = connectURLKnown;  // a connect address still set is not shown for a device sign-in
    deviceRunning.pendingDeviceSignIn = deviceStart();
    const Case cases[] = {
        {"signed out, folded", test::signedOut(), {}, {"authBrowserButton", "authOtherOptions"}},
        {"browser sign-in running",
         browserRunning,
         {},
         {"authBrowserButton", "authStatus", "authCancel", "authOtherOptions"}},
        {"browser sign-in with its connect page",
         connectURLKnown,
         {},
         {"authBrowserButton", "authStatus", "authOpenBrowser", "authCancel", "authOtherOptions"}},
        {"device sign-in running",
         deviceRunning,
         {},
         {"authBrowserButton", "authStatus", "authCancel", "authUserCode", "authCopy", "authOpenVerification",
          "authOtherOptions"}},
        {"other options unfolded",
         test::signedOut(),
         {"authOtherOptions"},
         {"authBrowserButton", "authOtherOptions", "authDeviceCode", "authConnectionCode"}},
        {"connection code entry",
         test::signedOut(),
         {"authOtherOptions", "authConnectionCode"},
         {"authBrowserButton", "authOtherOptions", "authDeviceCode", "authConnectionCode", "authTokenField",
          "authSave"}},
        // Folding the group keeps the entry row's flag, so it comes back with the group.
        {"entry comes back with the group",
         test::signedOut(),
         {"authOtherOptions", "authConnectionCode", "authOtherOptions", "authOtherOptions"},
         {"authBrowserButton", "authOtherOptions", "authDeviceCode", "authConnectionCode", "authTokenField",
          "authSave"}},
        {"signed in, folded", test::signedIn(), {}, {"authSwitchAccount"}},
        {"signed in, switching",
         test::signedIn(),
         {"authSwitchAccount"},
         {"authSwitchAccount", "authBrowserButton", "authOtherOptions"}},
    };
    for (const Case& c : cases) {
        ZuvaScriptedCreditsAccount account(c.state);
        ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::en, true);
        for (const char* name : c.clicks) click(block, name);
        EXPECT_EQ(shownParts(block), c.shown) << c.name;
        const bool signingIn = c.state.isSigningIn;
        // child finds folded buttons too, so authDeviceCode can be checked in cases where it is
        // not shown. While one sign-in runs, neither the browser nor the device button may start
        // another.
        EXPECT_EQ(child<QAbstractButton>(block, "authBrowserButton")->isEnabled(), !signingIn) << c.name;
        EXPECT_EQ(child<QAbstractButton>(block, "authDeviceCode")->isEnabled(), !signingIn) << c.name;
        // Entering a connection code stays possible even while a sign-in is waiting.
        EXPECT_TRUE(child<QAbstractButton>(block, "authConnectionCode")->isEnabled()) << c.name;
    }
}

// Where the block is too narrow for the status and the buttons on one line, the buttons go onto a line below; every
// part keeps at least its size hint and stays inside the block.
TEST(CreditsAuthBlock, TheWaitingButtonsGoBelowTheStatusWhenTheRowIsNarrow) {
    struct Case {
        int width;
        bool buttonsBelow;
    };
    // 600 pixels leave room for the status and both buttons on one line; 260 do not.
    for (const Case c : {Case{600, false}, Case{260, true}}) {
        auto state = test::signedOut();
        state.isSigningIn = true;
        // The connect address is needed for authOpenBrowser to show; without it the row would hold
        // a single button.
        state.pendingConnectURL = ZuvaURL::parse("https://account.velquorix.com/connect?state=1");
        ZuvaScriptedCreditsAccount account(state);
        ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::en, true);
        // Lets show() activate the layouts without putting a window on the screen.
        block.setAttribute(Qt::WA_DontShowOnScreen);
        // The narrow block needs an extra line, so its height has to be asked for at this width. A
        // fixed height could push the buttons out of the block and fail the containment checks.
        block.resize(c.width, block.heightForWidth(c.width));
        block.show();
        QCoreApplication::sendPostedEvents();  // the nested layouts lay out on their posted requests
        // Parts may sit in nested widgets with coordinates of their own, so their positions are
        // mapped to the block before they are compared.
        const auto placed = [&block](const char* name) {
            const QWidget* part = child<QWidget>(block, name);
            return QRect(part->mapTo(&block, QPoint(0, 0)), part->size());
        };
        const QRect status = placed("authStatus");
        for (const char* name : {"authOpenBrowser", "authCancel"}) {
            const QRect button = placed(name);
            // QRect::bottom() is the last pixel row inside the rectangle (top + height - 1), so a
            // top greater than that means the two share no row at all.
            EXPECT_EQ(button.top() > status.bottom(), c.buttonsBelow) << c.width << " " << name;
            EXPECT_GE(button.width(), child<QWidget>(block, name)->sizeHint().width()) << c.width << " " << name;
            EXPECT_TRUE(block.rect().contains(button)) << c.width << " " << name;
        }
        EXPECT_TRUE(block.rect().contains(status)) << c.width;
    }
}

// One block goes from waiting for the browser to waiting for a device and back to signed out,
// through setState alone. The recorded calls add up, so the last list starts with the earlier
// cancel.
TEST(CreditsAuthBlock, WaitingTextsAndTheCodeFollowTheKindOfSignIn) {
    auto state = test::signedOut();
    state.isSigningIn = true;
    ZuvaScriptedCreditsAccount account(state);
    ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::en, true);
    EXPECT_EQ(test::labelText(block, "authStatus"), "Complete sign-in in your browser…");
    state.pendingDeviceSignIn = deviceStart();
    account.setState(state);
    EXPECT_EQ(test::labelText(block, "authStatus"), "Waiting for device approval in browser…");
    EXPECT_EQ(test::labelText(block, "authUserCode"), "WDJB-MJHT");
    EXPECT_EQ(test::labelColor(block, "authUserCode"), ZuvaGlassTokens::accentCyan);

    click(block, "authCancel");
    click(block, "authBrowserButton");  // disabled while signing in: nothing
    // A single entry proves both halves: the cancel reached the account, and the click on the
    // disabled browser button did not.
    EXPECT_EQ(account.calls(), std::vector<std::string>{"cancelPendingSignIn"});
    // The test itself ends the sign-in here, which enables the browser and device buttons again.
    account.setState(test::signedOut());
    click(block, "authBrowserButton");
    click(block, "authOtherOptions");
    click(block, "authDeviceCode");
    EXPECT_EQ(account.calls(),
              (std::vector<std::string>{"cancelPendingSignIn", "startOneClickSignIn", "startDeviceSignIn"}));
}

TEST(CreditsAuthBlock, CopyPutsExactlyTheCodeOnTheClipboardAndStaysCopied) {
    auto state = test::signedOut();
    state.isSigningIn = true;
    state.pendingDeviceSignIn = deviceStart();
    ZuvaScriptedCreditsAccount account(state);
    ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::en, true);
    // A known other text goes in first, so that a code left on the clipboard earlier cannot pass
    // for a successful copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    EXPECT_EQ(buttonText(block, "authCopy"), "Copy");
    click(block, "authCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("WDJB-MJHT"));
    EXPECT_EQ(buttonText(block, "authCopy"), "Copied");
    // A second click must not turn the label back to "Copy".
    click(block, "authCopy");
    EXPECT_EQ(buttonText(block, "authCopy"), "Copied");
    // Neither a new code nor the end of the sign-in resets it.
    state.pendingDeviceSignIn->userCode = "NEW-CODE";
    // The block sees a new code, then no sign-in, then the new code again. The mark is kept in the
    // block's uiState, not in the account's state, so it holds through all three.
    account.setState(state);
    account.setState(test::signedOut());
    account.setState(state);
    EXPECT_EQ(buttonText(block, "authCopy"), "Copied");
    EXPECT_TRUE(block.uiState().copiedCode);
}

// The complete address is taken if it is a web address, otherwise the plain one, otherwise none
// and the button is hidden. Copying the code does not depend on either address.
TEST(CreditsAuthBlock, OpenShowsOnlyForAWebAddressAndPrefersTheCompleteOne) {
    struct Case {
        const char* complete;
        const char* plain;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"https://account.velquorix.com/device?code=WDJB-MJHT", "https://account.velquorix.com/device",
         "https://account.velquorix.com/device?code=WDJB-MJHT"},
        {"", "https://account.velquorix.com/device", "https://account.velquorix.com/device"},
        // An address from the gateway that is not a web page is treated as no address.
        {"javascript:alert(1)", "http://account.velquorix.com/device", "http://account.velquorix.com/device"},
        {"file:///etc/passwd", "not an address", std::nullopt},
        {"https://", "mailto:help@velquorix.com", std::nullopt},
    };
    std::vector<std::string> opened;
    // Addresses are recorded here instead of reaching a real browser.
    ZuvaOpener::setHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        opened.clear();
        auto state = test::signedOut();
        state.isSigningIn = true;
        state.pendingDeviceSignIn = deviceStart(c.complete, c.plain);
        ZuvaScriptedCreditsAccount account(state);
        ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::en, true);
        EXPECT_EQ(shows(block, "authOpenVerification"), c.opened.has_value()) << c.complete;
        EXPECT_TRUE(shows(block, "authCopy")) << "the code can still be copied";
        // The click is sent even when the button is hidden, which shows that no address is opened
        // in that case either.
        click(block, "authOpenVerification");
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{}) << c.complete;
    }
    // The handler holds a reference to the local vector above, so it has to be removed before the
    // vector goes out of scope.
    ZuvaOpener::setHandler(nullptr);
}

// Gives each test a signed-in account and a block with the code entry still folded. The fixture is
// built anew for every test, so neither unfolded groups nor typed text carry over.
class ConnectionCodeTest : public testing::Test {
protected:
    ZuvaScriptedCreditsAccount account{test::signedIn()};
    // Must stay declared after account: members are built in this order and destroyed in reverse,
    // so the account is there for the block's whole life.
    ZuvaCreditsAuthBlock block{account, ZuvaGlassTokens::accentCyan, L::en, true};

    QLineEdit& field() { return *child<QLineEdit>(block, "authTokenField"); }
    QAbstractButton& save() { return *child<QAbstractButton>(block, "authSave"); }
    // For a signed-in account the entry lies three steps deep, and each click reveals the button
    // for the next one.
    void openEntry() {
        click(block, "authSwitchAccount");
        click(block, "authOtherOptions");
        click(block, "authConnectionCode");
    }
};

// In a narrow field the placeholder is cut in its middle, so the code's form at its end still shows.
TEST_F(ConnectionCodeTest, ANarrowFieldKeepsTheEndOfItsPlaceholder) {
    openEntry();
    block.resize(280, block.sizeHint().height());
    block.show();
    // How much of the text fits depends on the field's real width, which is settled once the
    // window has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));
    const QString shown = field().placeholderText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("(vqx_…)…"))) << toUTF8(shown);
    // The tooltip keeps the full text, so a placeholder shorter than it must have been cut.
    EXPECT_LT(shown.size(), field().toolTip().size()) << "cut: " << toUTF8(shown);
    EXPECT_LE(field().fontMetrics().horizontalAdvance(shown), field().width());
    EXPECT_EQ(toUTF8(field().toolTip()), "Paste account.velquorix.com connection code (vqx_…)…");
}

// Trimming decides whether Save is enabled but does not touch what is sent: three spaces followed
// by "vqx_abc  " reach the account as one string with the spaces at both ends intact.
TEST_F(ConnectionCodeTest, SaveIsDisabledWhenBlankAndSendsTheTextAsTyped) {
    openEntry();
    EXPECT_EQ(field().echoMode(), QLineEdit::Password);
    EXPECT_EQ(toUTF8(field().placeholderText()), "Paste account.velquorix.com connection code (vqx_…)…");
    EXPECT_FALSE(save().isEnabled());
    QTest::keyClicks(&field(), QStringLiteral("   "));
    EXPECT_FALSE(save().isEnabled()) << "blank after trimming";
    // keyClicks types at the cursor, so this text lands behind the three spaces already in the
    // field.
    QTest::keyClicks(&field(), QStringLiteral("vqx_abc  "));
    EXPECT_TRUE(save().isEnabled());
    save().click();
    EXPECT_EQ(account.savedTokens(), std::vector<std::string>{"   vqx_abc  "});
    // The block may fold only once events have run, so the test waits for that instead of checking
    // right after the click.
    ASSERT_TRUE(test::processEventsUntil([&] { return !block.uiState().showReconnectOptions; }));
    const auto& state = block.uiState();
    EXPECT_TRUE(state.manualTokenInput.empty());
    EXPECT_FALSE(state.showManualToken);
    EXPECT_FALSE(state.showOtherOptions);
    // Resetting all the flags leaves a signed-in block as it first appeared, with nothing but the
    // switch button.
    EXPECT_EQ(shownParts(block), std::vector<std::string>{"authSwitchAccount"}) << "folded back";
}

// After a refusal both the text and the entry row stay, so the code can be corrected instead of
// typed again.
TEST_F(ConnectionCodeTest, ARefusedCodeStaysInTheField) {
    account.acceptsChanges = false;
    openEntry();
    QTest::keyClicks(&field(), QStringLiteral("vqx_wrong"));
    save().click();
    // Gives a delayed reaction the chance to run; one that cleared the field or folded the row
    // would be caught below.
    QCoreApplication::processEvents();
    EXPECT_EQ(account.calls().back(), "saveManualToken");
    EXPECT_EQ(field().text(), QStringLiteral("vqx_wrong"));
    EXPECT_TRUE(shows(block, "authTokenField"));
}

// A browser sign-in with a connect address brings out the status, open and cancel parts, and the
// two clicks unfold the rest, so a single block carries all the texts. The entry can be opened
// because its button stays enabled during a sign-in.
TEST(CreditsAuthBlock, TurkishTexts) {
    auto state = test::signedOut();
    state.isSigningIn = true;
    state.pendingConnectURL = ZuvaURL::parse("https://account.velquorix.com/connect");
    ZuvaScriptedCreditsAccount account(state);
    ZuvaCreditsAuthBlock block(account, ZuvaGlassTokens::accentCyan, L::tr, true);
    click(block, "authOtherOptions");
    click(block, "authConnectionCode");
    const std::pair<const char*, const char*> texts[] = {
        {"authBrowserButton", "Tarayıcı Üzerinden Giriş Yap ↗"},
        {"authOpenBrowser", "Tarayıcıda Aç ↗"},
        {"authCancel", "İptal"},
        {"authDeviceCode", "Cihaz Koduyla Bağlan"},
        {"authConnectionCode", "Bağlantı Kodu Gir"},
        {"authSave", "Kaydet"},
    };
    for (const auto& [name, text] : texts) EXPECT_EQ(buttonText(block, name), text) << name;
    EXPECT_EQ(test::labelText(block, "authStatus"), "Tarayıcıda oturum açmayı tamamlayın…");
    EXPECT_EQ(toUTF8(child<QLineEdit>(block, "authTokenField")->placeholderText()),
              "account.velquorix.com bağlantı kodunu yapıştırın (vqx_…)…");
}

}  // namespace
}  // namespace zuva
