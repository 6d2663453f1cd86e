/*
 * Runs the account store against a fake HTTP gateway and checks its sign-in state, refreshes,
 * budgets, health, live balance and page opening. The tests script replies by method and path,
 * call the store, then compare its getters with what the gateway recorded. The store's wall clock
 * reads the fixture's `now`, which tests move by hand, so sync times and staleness are exact.
 * Tokens are mostly saved through the manager behind the store, which therefore learns of them at
 * its next refresh.
 */
#include <nlohmann/json.hpp>
#include <thread>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/account/ZuvaCreditsError.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"
#include "support/FakeHTTPServer.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Json = nlohmann::json;
using Health = ZuvaCreditsHealthStatus;

// Holds one provider, so a loaded list has size 1 and can be told from an empty one.
const char* kModels = R"({"credit_unit_micros":1000,"providers":[{"id":"p","name":"P","description":"d","status":"up",)"
                      R"("price_multiplier":1,"hold_usd":0.1,"models":["m"]}],"aliases":[]})";

class AccountStore : public test::AccountTest {
protected:
    // The clocks are set in the body because `now` is declared after the store and has no value
    // until then. The lambda reads it through `this`, so moving `now` takes effect at the store's
    // next reading. The monotonic clock stays real, and the last callback returns true at once
    // without waiting.
    AccountStore() {
        store.setClocks([this] { return now; }, [] { return ZuvaClock::monotonicSeconds(); },
                        [](double, ZuvaCancellationToken&) { return true; });
    }
    // Compares the whole target and ignores the method; a longer path that merely begins the same
    // way is not counted.
    std::size_t calls(const std::string& target) const {
        std::size_t count = 0;
        for (const auto& request : gateway.requests()) count += request.target == target;
        return count;
    }

    // The order matters: the manager's initialiser needs the gateway's address and the store's
    // needs the manager. Destruction runs backwards, so the gateway goes last.
    FakeHTTPServer gateway;
    ZuvaCreditsAccountManager manager{home.path() / "acct", std::nullopt, gateway.baseURL()};
    ZuvaCreditsAccountStore store{manager};
    ZuvaClock::WallTime now = ZuvaClock::now();
};

TEST_F(AccountStore, RefreshWithoutTokenSignsOut) {
    int changes = 0;
    auto subscription = store.subscribe([&] { ++changes; });
    store.refresh();
    EXPECT_FALSE(store.isSignedIn());
    // A refresh that finds no token still counts as a sync, although it sends no request.
    EXPECT_EQ(store.lastSyncedAt(), now);
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_FALSE(store.isRefreshing());
    EXPECT_EQ(gateway.requestCount(), 0u);
    EXPECT_GT(changes, 0);
    // Ending the subscription must stop the callback, so the second refresh may not change the
    // counter.
    subscription.reset();
    const int changesBefore = changes;
    store.refresh();
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(store.healthStatus(), Health::disconnected);
}

// A pasted token that cannot be stored is said, and the account stays signed out.
TEST_F(AccountStore, AManualTokenThatCannotBeStoredIsTold) {
    // A regular file where a directory is needed makes creating `acct` below it fail, even for a
    // user whom permission bits would not stop.
    const std::filesystem::path blocker = home.path() / "file";
    test::writeFile(blocker, "x");
    ZuvaCreditsAccountManager unwritable{blocker / "acct", std::nullopt, gateway.baseURL()};
    ZuvaCreditsAccountStore unwritableStore{unwritable};
    EXPECT_FALSE(unwritableStore.saveManualToken("vq-token"));
    EXPECT_FALSE(unwritableStore.isSignedIn());
    ASSERT_TRUE(unwritableStore.lastError().has_value());
    EXPECT_NE(unwritableStore.lastError()->find("could not be saved"), std::string::npos)
        << *unwritableStore.lastError();
    // The failed save ends the attempt before anything is sent to the gateway.
    EXPECT_EQ(gateway.requestCount(), 0u);
}

TEST_F(AccountStore, RefreshFetchesProfileThenProviders) {
    manager.saveToken("t");
    // A scripted reply stays in force for its method and path until another is set for the same
    // pair, so later steps replace just what they change.
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":5000000})"));
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    store.refresh();
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_EQ(store.profile()->availableMicros, 5000000);
    ASSERT_EQ(store.activeAIProviders().size(), 1u);
    EXPECT_EQ(store.lastSyncedAt(), now);

    // A failing provider list keeps the previous one, silently.
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":7})"));
    gateway.reply("GET", "/v1/ai/models", Reply::text(500, "x"));
    store.refresh();
    EXPECT_EQ(store.profile()->availableMicros, 7);
    EXPECT_EQ(store.activeAIProviders().size(), 1u);
    EXPECT_EQ(store.lastError(), std::nullopt);

    // Unauthorized signs out in the interface but keeps the token and the rest.
    const auto synced = store.lastSyncedAt();
    // Moves the clock so that a sync time wrongly updated by the failing refresh would differ from
    // `synced`.
    now += std::chrono::seconds(50);
    gateway.reply("GET", "/v1/me", Reply::text(401, ""));
    store.refresh();
    EXPECT_FALSE(store.isSignedIn());
    EXPECT_FALSE(store.profile());
    EXPECT_EQ(store.lastError(), ZuvaCreditsError::unauthorized().errorDescription());
    EXPECT_EQ(store.activeAIProviders().size(), 1u);
    EXPECT_EQ(store.lastSyncedAt(), synced);
    EXPECT_EQ(manager.savedToken(), "t");

    // Another error keeps the sign-in state.
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":7})"));
    // The 401 above signed the store out, so a good refresh comes first; otherwise the error below
    // would have no signed-in state to keep.
    store.refresh();
    gateway.reply("GET", "/v1/me", Reply::text(500, "boom"));
    store.refresh();
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_EQ(store.lastError(), "HTTP 500: boom");
}

TEST_F(AccountStore, OverlappingRefreshesAndBudgetChangesAreRefused) {
    manager.saveToken("t");
    Reply slow = Reply::json(200, R"({"available_micros":1})");
    // Holds the first refresh open for half a second, long enough for the calls below to overlap
    // with it.
    slow.delaySeconds = 0.5;
    gateway.reply("GET", "/v1/me", slow);
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    std::thread first([&] { store.refresh(); });
    // Once the request has arrived, the first refresh is known to be in the middle of its
    // exchange.
    ASSERT_TRUE(gateway.waitForRequests(1, 10));
    EXPECT_TRUE(store.isRefreshing());
    store.refresh();  // returns at once
    // With a limit of 0 seconds age is no obstacle, so it is the running refresh that turns this
    // call away.
    store.refreshIfStale(0);
    first.join();
    EXPECT_EQ(calls("/v1/me"), 1u);
    EXPECT_FALSE(store.isRefreshing());

    Reply slowSave = Reply::json(200, R"({"app":"A"})");
    slowSave.delaySeconds = 0.5;
    gateway.reply("PUT", "/v1/app-budgets", slowSave);
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":1})"));
    bool firstResult = false;
    std::thread save([&] { firstResult = store.saveAppBudget(std::string("A"), 1.0, std::nullopt, std::nullopt); });
    // The count runs from the start of the test: the first refresh sent two requests, for profile
    // and models, and the budget change is the third.
    ASSERT_TRUE(gateway.waitForRequests(3, 10));
    EXPECT_TRUE(store.isSavingBudget());
    EXPECT_FALSE(store.saveAppBudget(std::string("A"), 2.0, std::nullopt, std::nullopt));
    EXPECT_FALSE(store.deleteAppBudget(std::string("A")));
    // `firstResult` is written by the other thread and may be read only after this join.
    save.join();
    EXPECT_TRUE(firstResult);
    // Shows that the second save sent nothing. A delete carries the app's name in its target and
    // would not be counted here; its refusal shows in the return value above.
    EXPECT_EQ(calls("/v1/app-budgets"), 1u);
    EXPECT_FALSE(store.isSavingBudget());
}

TEST_F(AccountStore, BudgetChangesUseTheAppNameAndRefresh) {
    manager.saveToken("t");
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":1})"));
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    gateway.reply("PUT", "/v1/app-budgets", Reply::json(200, "{}"));
    // A name of nothing but spaces counts as no name, and the store puts its own app name in its
    // place.
    EXPECT_TRUE(store.saveAppBudget(std::string("   "), 10.0, std::nullopt, std::nullopt));
    // Index 0 is the budget change and index 1 the profile request of the refresh that follows a
    // successful change.
    const auto requests = gateway.requests();
    EXPECT_EQ(Json::parse(requests.at(0).body)["app"], store.currentAppName());
    EXPECT_EQ(requests.at(1).target, "/v1/me");

    // The reply is scripted for the trimmed name, so " Other " reaches it only if the store strips
    // the spaces before building the path.
    gateway.reply("DELETE", "/v1/app-budgets/Other", Reply::text(404, "no such budget"));
    EXPECT_FALSE(store.deleteAppBudget(std::string(" Other ")));
    EXPECT_EQ(store.lastError(), "HTTP 404: no such budget");
    // The flag has to fall after a failure too, since a set flag makes the store refuse further
    // budget changes.
    EXPECT_FALSE(store.isSavingBudget());
}

TEST_F(AccountStore, RefreshWhenStale) {
    manager.saveToken("t");
    gateway.reply("GET", "/v1/me", Reply::json(200, R"({"available_micros":1})"));
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    store.refreshIfStale(300);  // never synced
    EXPECT_EQ(calls("/v1/me"), 1u);
    // Checks both sides of the limit: an age of 299 seconds is still fresh, while exactly 300
    // already counts as stale.
    now += std::chrono::seconds(299);
    store.refreshIfStale(300);
    EXPECT_EQ(calls("/v1/me"), 1u);
    now += std::chrono::seconds(1);
    store.refreshIfStale(300);
    EXPECT_EQ(calls("/v1/me"), 2u);
    now += std::chrono::seconds(10);
    manager.clearLocalToken();  // behind the store's back
    // Only 10 of the 300 seconds have passed, so age gives no reason to refresh; the store has to
    // notice the missing token by itself.
    store.refreshIfStale(300);
    EXPECT_FALSE(store.isSignedIn());
}

// Makes a profile whose available amount and balance agree and that has no budgets or warnings
// unless the test adds them, so a case differs from a healthy account in one respect.
ZuvaCreditAccountProfile profile(std::int64_t available, bool low = false) {
    ZuvaCreditAccountProfile result;
    result.availableMicros = available;
    result.balanceMicros = available;
    result.lowBalance = low;
    result.portalUrl = "https://portal.example";
    return result;
}

TEST_F(AccountStore, HealthAndCurrentBudget) {
    // 80 of 100 credits is near enough to the limit for a warning. The copy with a limit of 0 has
    // the same spending but must count as healthy, so a zero limit is not measured against. The
    // third has no limits at all and relies on its flag.
    ZuvaAppBudgetStatus nearDaily;
    nearDaily.app = "x";
    nearDaily.dailyLimitCredits = 100;
    nearDaily.spentTodayCredits = 80;
    ZuvaAppBudgetStatus zeroLimit = nearDaily;
    zeroLimit.dailyLimitCredits = 0;
    ZuvaAppBudgetStatus exceeded;
    exceeded.app = "x";
    exceeded.exceeded = true;

    struct Case {
        ZuvaCreditAccountProfile profile;
        Health expected;
    };
    std::vector<Case> cases;
    cases.push_back({profile(0), Health::critical});
    auto withExceeded = profile(5);
    withExceeded.currentAppBudget = exceeded;
    cases.push_back({withExceeded, Health::critical});
    auto critical = profile(5);
    // The second field sets the level, and capital letters are accepted. A warning with another
    // level, such as "info" below, gives a warning and not a critical state.
    critical.budgetWarnings = std::vector<ZuvaBudgetWarning>{{"k", "CRITICAL", std::nullopt, "m"}};
    cases.push_back({critical, Health::critical});
    auto near = profile(5);
    near.currentAppBudget = nearDaily;
    cases.push_back({near, Health::warning});
    auto zero = profile(5);
    zero.currentAppBudget = zeroLimit;
    cases.push_back({zero, Health::healthy});
    cases.push_back({profile(5, true), Health::warning});
    auto mild = profile(5);
    mild.budgetWarnings = std::vector<ZuvaBudgetWarning>{{"k", "info", std::nullopt, "m"}};
    cases.push_back({mild, Health::warning});
    cases.push_back({profile(5), Health::healthy});

    manager.saveToken("t");
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    for (const auto& item : cases) {
        // The profile is encoded to JSON and read back by the store, so a field lost on the way
        // would change the resulting status.
        gateway.reply("GET", "/v1/me", Reply::json(200, item.profile.encoded().dump()));
        store.refresh();
        EXPECT_EQ(store.healthStatus(), item.expected) << item.profile.encoded().dump();
        EXPECT_EQ(store.hasWarningOrAlert(), item.expected == Health::warning || item.expected == Health::critical);
    }

    // Without a current budget the list is searched for the app, ignoring case only.
    auto listed = profile(5);
    const std::string name = store.currentAppName();
    ZuvaAppBudgetStatus padded, upper, second;
    padded.app = " " + name;
    upper.app = ZuvaUnicode::uppercased(name);
    upper.dailyLimitCredits = 1;
    second.app = name;
    // The padded name is skipped because spaces are not trimmed in this search. The upper-case
    // entry then matches and wins over the exact one after it, so the first match in list order
    // counts.
    listed.appBudgets = std::vector<ZuvaAppBudgetStatus>{padded, upper, second};
    gateway.reply("GET", "/v1/me", Reply::json(200, listed.encoded().dump()));
    store.refresh();
    ASSERT_TRUE(store.currentAppBudget());
    EXPECT_EQ(store.currentAppBudget()->app, upper.app);
    EXPECT_TRUE(store.budgetWarnings().empty());
}

TEST_F(AccountStore, LiveBalance) {
    store.applyLiveBillingBalance(std::nullopt, std::nullopt);
    // Missing and non-finite amounts are dropped entirely: they create no profile, set no sync
    // time and do not sign the account in.
    store.applyLiveBillingBalance(std::nan(""), INFINITY);
    EXPECT_FALSE(store.lastSyncedAt());
    EXPECT_FALSE(store.isSignedIn());

    // The first amount is in whole units of a million micros, so 1.5 becomes 1,500,000. With no
    // profile yet, the store builds one with 1000 micros per credit and the default portal. That
    // makes 1500 credits, which is below the threshold and sets the low balance mark.
    store.applyLiveBillingBalance(1.5, std::nullopt);
    auto made = store.profile();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->availableMicros, 1'500'000);
    EXPECT_EQ(made->balanceMicros, 1'500'000);
    EXPECT_TRUE(made->lowBalance);
    EXPECT_EQ(made->creditUnitMicros, 1000);
    EXPECT_EQ(made->portalUrl, ZuvaCreditsAccountManager::defaultPortalURL);
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_EQ(store.lastSyncedAt(), now);

    // A non-finite first amount gives way to the second, which is in credits: 2500 times 1000
    // micros is 2,500,000.
    store.applyLiveBillingBalance(std::nan(""), 2500.0);
    EXPECT_EQ(store.profile()->availableMicros, 2'500'000);
    EXPECT_FALSE(store.profile()->lowBalance);  // 2500 credits: above the 2000 default threshold
}

TEST_F(AccountStore, PagesAndSignOut) {
    std::vector<std::string> opened;
    // Collects the addresses in place of opening them and reports success.
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    store.openTopUpPage(ZuvaLanguage::tr);
    store.openBudgetsPage(ZuvaLanguage::en);
    manager.saveToken("t");
    auto hostile = profile(5);
    // The portal address comes with the server's profile. One with a file scheme is not opened, so
    // `opened` still has two entries after the third call.
    hostile.portalUrl = "file:///etc/passwd";
    gateway.reply("GET", "/v1/me", Reply::json(200, hostile.encoded().dump()));
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, kModels));
    store.refresh();
    store.openTopUpPage(ZuvaLanguage::en);
    // The handler holds a reference to the local `opened` and must be removed before that goes out
    // of scope.
    ZuvaOpener::setHandler({});
    const std::string portal(ZuvaCreditsAccountManager::defaultPortalURL);
    EXPECT_EQ(opened, (std::vector<std::string>{portal + "/kredi", portal + "/en/usage"}));

    gateway.reply("POST", "/v1/logout", Reply::json(200, ""));
    // Moves the clock so that the sync time checked below can come only from the sign-out.
    now += std::chrono::seconds(5);
    // Goes further than a 401 on refresh, which keeps the token and the providers: here both are
    // cleared and the gateway is told once.
    store.signOut();
    EXPECT_FALSE(store.isSignedIn());
    EXPECT_FALSE(store.profile());
    EXPECT_TRUE(store.activeAIProviders().empty());
    EXPECT_EQ(store.lastSyncedAt(), now);
    EXPECT_EQ(manager.savedToken(), std::nullopt);
    EXPECT_EQ(calls("/v1/logout"), 1u);
}

}  // namespace
}  // namespace zuva
