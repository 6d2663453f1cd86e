// The editor and the wallet against the real account store, its adapter and a fake gateway on 127.0.0.1.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaAppBudgetEditorBlock.h"
#include "kit-ui/settings/ZuvaCreditsAccountStoreAdapter.h"
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/text/ZuvaText.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::child;
using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;

// Each test starts signed in, with a scripted profile whose ZuvaTable budget has a daily cap of
// 100 and a monthly cap of 12.5. A test that changes the budget scripts its own PUT or DELETE
// reply before pressing the button, then runs the event loop until the result shows in a widget or
// in the adapter's state.
class CreditsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        manager.saveToken("t");
        ZuvaCreditAccountProfile profile = test::profile();
        // The arguments are daily cap, monthly cap, spent today and spent this month, so the
        // month's 40 credits are already over its cap of 12.5.
        profile.currentAppBudget = test::budget("ZuvaTable", 100, 12.5, 20, 40);
        gateway.reply("GET", "/v1/me", Reply::json(200, profile.encoded().dump()));
        // The credit unit of 1000 micros agrees with the one in test::profile().
        gateway.reply("GET", "/v1/ai/models", Reply::json(200, R"({"credit_unit_micros":1000,"providers":[]})"));
        adapter.refresh();
        // Both conditions matter: without the second, a refresh still running could change the
        // state in the middle of a test. A failed assertion in SetUp also keeps the test body from
        // running.
        ASSERT_TRUE(
            test::processEventsUntil([&] { return adapter.state().isSignedIn && !adapter.state().isRefreshing; }));
    }
    // Waits for running work while the gateway, manager and store still exist, since the members
    // are destroyed after TearDown returns.
    void TearDown() override { adapter.waitForWork(); }

    // Picks the requests of one method, in the order the gateway lists them. Filtering by method
    // keeps the GETs of a refresh out of the counts of saves and deletes.
    std::vector<FakeHTTPServer::Request> requests(const std::string& method) const {
        std::vector<FakeHTTPServer::Request> found;
        for (const auto& request : gateway.requests())
            if (request.method == method) found.push_back(request);
        return found;
    }
    // Replaces the text through key events, as a user would, rather than through setText. The
    // explicit Backspace is what empties the field when text is empty, because keyClicks then
    // sends no key at all.
    static void type(QLineEdit& field, const QString& text) {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, text);
    }
    // Gives the notice a user would see: a hidden label counts as an empty string whatever text it
    // still holds. The editors here are not shown, so visibility is asked relative to the block.
    static std::string message(const QWidget& block) {
        const auto* label = child<QLabel>(block, "budgetMessage");
        return label->isVisibleTo(&block) ? toUTF8(label->text()) : std::string();
    }

    // The order of these members matters. The manager needs the home path and the gateway's
    // address, the store needs the manager and the adapter needs the store, so each is declared
    // after what it uses. Destruction runs the other way round, and the adapter goes first.
    test::ScopedHome home;
    FakeHTTPServer gateway;
    ZuvaCreditsAccountManager manager{home.path() / "acct", std::nullopt, gateway.baseURL()};
    ZuvaCreditsAccountStore store{manager};
    ZuvaCreditsAccountStoreAdapter adapter{store};
};

// The folded toggle says a verb of its own, where the Edit menu's title is a noun in many languages.
TEST_F(CreditsStoreTest, TheTogglesVerbIsATextOfItsOwn) {
    const struct {
        ZuvaLanguage language;
        const char *toggle, *menu;
    } cases[] = {
        {ZuvaLanguage::en, "Edit", "Edit"},        {ZuvaLanguage::tr, "Düzenle", "Düzen"},
        {ZuvaLanguage::fr, "Modifier", "Édition"}, {ZuvaLanguage::ru, "Изменить", "Правка"},
        {ZuvaLanguage::es, "Editar", "Edición"},
    };
    for (const auto& c : cases) {
        ZuvaAppBudgetEditorBlock editor(adapter, c.language);
        QStringList shown;
        // The toggle's words are in labels inside the button, so they are read from there. The
        // test is isHidden and not isVisible, because the editor is not on screen and isVisible
        // would be false for its labels too.
        for (const QLabel* label : child<QAbstractButton>(editor, "budgetEditorToggle")->findChildren<QLabel*>())
            if (!label->isHidden()) shown << label->text();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.toggle)))
            << rawValue(c.language) << ": " << shown.join('|').toStdString();
        // The menu title is looked up by its English and Turkish texts. In English both words are
        // Edit, so it is the other four languages that would catch a toggle reusing the menu's
        // entry, such as Düzen in place of Düzenle.
        EXPECT_EQ(zuvaText("Edit", "Düzen", {}, c.language), c.menu) << rawValue(c.language);
    }
}

TEST_F(CreditsStoreTest, OpeningFillsTheFieldsAndASaveSendsNullsForBlankOrZeroCaps) {
    ZuvaAppBudgetEditorBlock editor(adapter, ZuvaLanguage::en);
    // Opening the editor is what copies the account's caps into the fields. A whole number appears
    // without decimals, 100, and any other with two, 12.50.
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    auto& daily = *child<QLineEdit>(editor, "budgetDailyField");
    auto& monthly = *child<QLineEdit>(editor, "budgetMonthlyField");
    EXPECT_EQ(daily.text(), QStringLiteral("100"));
    EXPECT_EQ(monthly.text(), QStringLiteral("12.50"));
    EXPECT_EQ(daily.placeholderText(), QStringLiteral("Unlimited"));

    gateway.reply("PUT", "/v1/app-budgets", Reply::json(200, "{}"));
    // Zero and blank are two ways to say unlimited, one tried in each field. Both have to reach
    // the gateway as JSON null, not as 0 or an empty string.
    type(daily, QStringLiteral("0"));
    type(monthly, QString());
    child<QAbstractButton>(editor, "budgetSave")->click();
    // The notice depends on the gateway's answer, so the event loop has to run before the request
    // and the fields can be checked.
    ASSERT_TRUE(test::processEventsUntil([&] { return message(editor) == "App limits updated."; }));
    const auto puts = requests("PUT");
    ASSERT_EQ(puts.size(), 1u);
    const auto body = nlohmann::json::parse(puts[0].body);
    EXPECT_EQ(body["app"], "ZuvaTable");
    EXPECT_TRUE(body["daily_limit_credits"].is_null());
    EXPECT_TRUE(body["monthly_limit_credits"].is_null());
    // The scripted profile still holds caps of 100 and 12.5, so filling the fields again from the
    // account after a save would show up here.
    EXPECT_EQ(daily.text(), QStringLiteral("0")) << "the fields keep what was typed";
    EXPECT_EQ(test::labelColor(editor, "budgetMessage"), ZuvaGlassTokens::success);

    // A space may group digits and a comma may mark decimals, so this text is sent as the number
    // 1000.5.
    type(daily, QStringLiteral("1 000,5"));
    type(monthly, QStringLiteral("2500"));
    child<QAbstractButton>(editor, "budgetSave")->click();
    // The notice of the first save may still be showing, so it can't tell when the second one
    // ends. Counting the PUTs and waiting for the saving flag to drop can.
    ASSERT_TRUE(
        test::processEventsUntil([&] { return requests("PUT").size() == 2 && !adapter.state().isSavingBudget; }));
    const auto second = nlohmann::json::parse(requests("PUT")[1].body);
    EXPECT_EQ(second["daily_limit_credits"], 1000.5);
    EXPECT_EQ(second["monthly_limit_credits"], 2500.0);
}

TEST_F(CreditsStoreTest, InvalidInputSendsNothing) {
    ZuvaAppBudgetEditorBlock editor(adapter, ZuvaLanguage::en);
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    // One negative number, one text that is no number, and one word that many number parsers
    // accept but that is no finite cap.
    for (const QString& bad : {QStringLiteral("-1"), QStringLiteral("ten"), QStringLiteral("inf")}) {
        type(*child<QLineEdit>(editor, "budgetDailyField"), bad);
        child<QAbstractButton>(editor, "budgetSave")->click();
        // Read right after the click, with no event loop in between: the input is checked before
        // any work starts, so the notice is there at once.
        EXPECT_EQ(message(editor), "Enter valid non-negative numbers (or leave blank for unlimited).");
        EXPECT_EQ(test::labelColor(editor, "budgetMessage"), ZuvaGlassTokens::danger);
    }
    // Lets queued events run before the check that nothing was sent, so that a request started
    // late has a chance to show.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests("PUT").empty());
    // Closing and reopening starts over from the account.
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    // The first click closed the editor and this one opens it again. The field held inf until now
    // and has to read 100, the account's cap, with the notice gone.
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    EXPECT_EQ(message(editor), "");
    EXPECT_EQ(child<QLineEdit>(editor, "budgetDailyField")->text(), QStringLiteral("100"));
}

TEST_F(CreditsStoreTest, ARefusedSaveShowsNoNoticeAndTheStoresErrorInTheWallet) {
    gateway.reply("PUT", "/v1/app-budgets", Reply::text(500, "budget service down"));
    // The wallet contains the budget editor. Lookup by name goes through all descendants, so the
    // editor's widgets are found from the wallet itself.
    ZuvaCreditsWalletPopover wallet(adapter, ZuvaGlassTokens::accentCyan, ZuvaLanguage::en);
    child<QAbstractButton>(wallet, "budgetEditorToggle")->click();
    type(*child<QLineEdit>(wallet, "budgetDailyField"), QStringLiteral("30"));
    child<QAbstractButton>(wallet, "budgetSave")->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return test::shows(wallet, "walletErrorRow"); }));
    // The store's error joins the HTTP status and the reply's body, and the wallet shows that text
    // unchanged.
    EXPECT_EQ(test::labelText(wallet, "walletErrorText"), "HTTP 500: budget service down");
    // The error row can appear before the save has fully ended. Finishing the work and running its
    // queued events first means the empty notice below is a final result and not one that is
    // merely late.
    adapter.waitForWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(message(wallet), "");
    // The typed 30 stays after the failure, though the account still has 100, so the user can try
    // again without retyping.
    EXPECT_EQ(child<QLineEdit>(wallet, "budgetDailyField")->text(), QStringLiteral("30"));
}

TEST_F(CreditsStoreTest, ClearSendsTheDeleteAndEmptiesTheFields) {
    ZuvaAppBudgetEditorBlock editor(adapter, ZuvaLanguage::en);
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    EXPECT_TRUE(test::shows(editor, "budgetClear")) << "a cap is above 0";
    // The app's name is part of the path here, where a save puts it in the body.
    gateway.reply("DELETE", "/v1/app-budgets/ZuvaTable", Reply::json(200, "{}"));
    child<QAbstractButton>(editor, "budgetClear")->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return message(editor) == "Caps removed."; }));
    EXPECT_EQ(requests("DELETE").size(), 1u);
    // The scripted profile still has both caps, so empty fields show that clearing blanks them
    // itself instead of reading them back.
    EXPECT_TRUE(child<QLineEdit>(editor, "budgetDailyField")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(editor, "budgetMonthlyField")->text().isEmpty());
}

TEST_F(CreditsStoreTest, WhileAChangeRunsBothButtonsAreDisabled) {
    Reply slow = Reply::json(200, "{}");
    // Half a second keeps the save running long enough for the disabled buttons to be seen.
    slow.delaySeconds = 0.5;
    gateway.reply("PUT", "/v1/app-budgets", slow);
    ZuvaAppBudgetEditorBlock editor(adapter, ZuvaLanguage::en);
    child<QAbstractButton>(editor, "budgetEditorToggle")->click();
    // Nothing was typed, so this sends the caps the fields were filled with, which are valid
    // input.
    child<QAbstractButton>(editor, "budgetSave")->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return adapter.state().isSavingBudget; }));
    // The adapter's state changes first and the widgets follow it, hence two waits. The clear
    // button is then checked without another wait, as both buttons have to change together.
    ASSERT_TRUE(test::processEventsUntil([&] { return !child<QAbstractButton>(editor, "budgetSave")->isEnabled(); }));
    EXPECT_FALSE(child<QAbstractButton>(editor, "budgetClear")->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(editor, "budgetSave")->icon().isNull()) << "the spinner";
    ASSERT_TRUE(test::processEventsUntil([&] { return message(editor) == "App limits updated."; }));
    EXPECT_TRUE(child<QAbstractButton>(editor, "budgetSave")->isEnabled());
}

TEST_F(CreditsStoreTest, ALateResultDoesNotTouchAnEditorThatIsGone) {
    Reply slow = Reply::json(200, "{}");
    // The delay has to outlast the scope below, so that the reply arrives after the editor is
    // destroyed.
    slow.delaySeconds = 0.3;
    gateway.reply("PUT", "/v1/app-budgets", slow);
    {
        ZuvaAppBudgetEditorBlock editor(adapter, ZuvaLanguage::en);
        child<QAbstractButton>(editor, "budgetEditorToggle")->click();
        child<QAbstractButton>(editor, "budgetSave")->click();
    }
    // First the reply comes in, then the loop delivers whatever it queued. That delivery is the
    // moment when a callback still holding the destroyed editor would fail.
    adapter.waitForWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(requests("PUT").size(), 1u) << "the save still lands in the account";
}

}  // namespace
}  // namespace zuva
