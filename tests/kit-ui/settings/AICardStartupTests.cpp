// The AI settings card's start-up refreshes against the real credits and catalog stores, with a fake gateway and a
// fake catalog service on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLabel>
#include <atomic>

#include "CreditsTestSupport.h"
#include "kit-ui/settings/ZuvaAIModelCatalogStoreAdapter.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaCreditsAccountStoreAdapter.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "support/FakeHTTPServer.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;

TEST(AICardStartup, TheCreditsRefreshEndsBeforeTheCatalogRefreshStarts) {
    test::ScopedHome home;
    FakeHTTPServer gateway;
    FakeHTTPServer catalogService;
    ZuvaCreditsAccountManager manager(home.path() / "account", std::nullopt, gateway.baseURL());
    manager.saveToken("t");
    ZuvaCreditsAccountStore creditsStore(manager);
    ZuvaCreditsAccountStoreAdapter account(creditsStore);
    ZuvaAIModelRegistry registry(home.path() / "catalog", catalogService.url("/models.json"));
    ZuvaAIModelCatalogStore catalogStore(registry, catalogService.baseURL(), catalogService.url("/v1"));
    ZuvaAIModelCatalogStoreAdapter catalog(catalogStore);

    // The profile takes a while, so a catalog request made before it arrived would see the account still refreshing.
    Reply profile = Reply::json(200, test::profile().encoded().dump());
    profile.delaySeconds = 0.3;
    gateway.reply("GET", "/v1/me", profile);
    gateway.reply("GET", "/v1/ai/models", Reply::json(200, R"({"credit_unit_micros":1000,"providers":[]})"));
    std::atomic<bool> catalogAsked = false;
    std::atomic<bool> accountReadyFirst = false;
    catalogService.handle("GET", "/models.json", [&](const FakeHTTPServer::Request&) {
        accountReadyFirst = creditsStore.profile().has_value() && !creditsStore.isRefreshing();
        catalogAsked = true;
        return Reply::json(503, "{}");
    });

    ZuvaAIConfig config = ZuvaAIConfig::make(ZuvaAIProvider::velquorixCredits);
    ZuvaAIUnifiedSettingsCard card({[&] { return config; }, [&](const ZuvaAIConfig& next) { config = next; }}, {}, {},
                                   QColor(0x38E8FF), ZuvaLanguage::en, account, catalog, gateway.baseURL());
    card.show();
    ASSERT_TRUE(test::processEventsUntil([&] { return catalogAsked && !catalogStore.isSyncing(); }));
    EXPECT_TRUE(accountReadyFirst);
    // The card follows both stores: the balance arrived, and the failed sync left the default catalog in place.
    EXPECT_TRUE(test::processEventsUntil([&] { return test::labelText(card, "aiCreditsBalance") == "1,250 cr"; }));
    EXPECT_EQ(card.rows().size(), catalogStore.document().models.size());
    account.waitForWork();
}

}  // namespace
}  // namespace zuva
