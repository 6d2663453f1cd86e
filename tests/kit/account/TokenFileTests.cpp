/*
 * Exercises the account manager against real files under the fixture's home: where the token file
 * lies, how it is written, merged, read and cleared, and how gateway and portal addresses are
 * formed. A token is stored as one JSON member whose key ends in the resolved gateway address, so
 * managers for different gateways can share a file. By default saving writes a primary and an
 * older file, and reading tries them in that order. Environment variables, stored defaults and the
 * main bundle are process-wide, so a test that changes them undoes it.
 */
#include <nlohmann/json.hpp>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using test::modeOf;

class TokenFile : public test::AccountTest {
protected:
    // The gateway is resolved at each call, so this matches a manager built without a gateway
    // argument only while the environment and stored defaults stay as they were.
    std::string key() const { return "account-token " + ZuvaCreditsAccountManager::resolvedGatewayURL(std::nullopt); }
    static nlohmann::json read(const fs::path& file) { return nlohmann::json::parse(test::readFile(file)); }
};

TEST_F(TokenFile, DefaultLocationsAreTheDataFolderAndTheOlderSibling) {
    ZuvaCreditsAccountManager manager;
    const fs::path data = ZuvaFolders::dataHome();
    EXPECT_EQ(manager.primaryAccountFile(), data / "Velquorix" / "account.json");
    EXPECT_EQ(manager.legacyBeaconAccountFile(), data / "com.velquorBeacon.velquorBeacon" / "account.json");
    EXPECT_FALSE(fs::exists(data / "Velquorix"));  // construction touches nothing
}

TEST_F(TokenFile, EnvironmentChoosesTheAccountFolder) {
    const fs::path mine = home.path() / "mine";
    const fs::path beacon = home.path() / "beacon";
    struct Case {
        std::optional<std::string> velquorix, beacon;
        std::optional<fs::path> primaryFolder;  // none: the default location
        bool legacy;
    };
    // Setting the newer variable at all, even to blanks, hides the older one; a blank value then
    // means the default location. The older sibling file goes with that default alone, and a
    // folder chosen by variable has none.
    const Case cases[] = {
        {mine.string(), beacon.string(), mine, false},
        {" \n", beacon.string(), std::nullopt, true},  // set but blank: the defaults, not the older variable
        {std::nullopt, beacon.string(), beacon, false},
        {std::nullopt, std::nullopt, std::nullopt, true},
        {" " + mine.string(), std::nullopt, fs::path(" " + mine.string()), false},  // not trimmed
    };
    for (const auto& item : cases) {
        test::ScopedEnvironment velquorix("VELQUORIX_ACCOUNT_DIR", item.velquorix);
        test::ScopedEnvironment older("VELQUORBEACON_ACCOUNT_DIR", item.beacon);
        ZuvaCreditsAccountManager manager;
        const fs::path expected = item.primaryFolder.value_or(ZuvaFolders::dataHome() / "Velquorix") / "account.json";
        EXPECT_EQ(manager.primaryAccountFile(), expected);
        EXPECT_EQ(manager.legacyBeaconAccountFile().has_value(), item.legacy);
    }
    // An explicit folder wins over the environment.
    test::ScopedEnvironment velquorix("VELQUORIX_ACCOUNT_DIR", mine.string());
    // With the variable alone there would be no older file, but a second folder passed in is used
    // regardless.
    ZuvaCreditsAccountManager explicitFolders(home.path() / "a", home.path() / "b");
    EXPECT_EQ(explicitFolders.primaryAccountFile(), home.path() / "a" / "account.json");
    EXPECT_EQ(explicitFolders.legacyBeaconAccountFile(), home.path() / "b" / "account.json");
}

TEST_F(TokenFile, FirstSaveCreatesPrivateFilesInBothPlaces) {
    ZuvaCreditsAccountManager manager;
    EXPECT_EQ(manager.savedToken(), std::nullopt);
    manager.saveToken("  tok-123 \n");
    EXPECT_EQ(manager.savedToken(), "tok-123");
    for (const auto& file : {manager.primaryAccountFile(), *manager.legacyBeaconAccountFile()}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(read(file), nlohmann::json({{key(), "tok-123"}}));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(manager.primaryAccountFile().parent_path()))
        EXPECT_EQ(entry.path().filename(), "account.json");
}

TEST_F(TokenFile, ExistingFolderKeepsItsModeAndOtherMembersSurvive) {
    const fs::path folder = home.path() / "shared";
    // The mode is set by hand after creation because the umask would otherwise decide it, and 0755
    // must differ from the 0700 given to a folder that saveToken makes.
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    test::writeFile(folder / "account.json", R"({"other":"keep","account-token https://elsewhere":"old"})");
    ZuvaCreditsAccountManager manager(folder);
    manager.saveToken("new");
    EXPECT_EQ(modeOf(folder), 0755u);
    EXPECT_EQ(modeOf(folder / "account.json"), 0600u);
    // Saving merges into the object already there: a member for another gateway and an unrelated
    // one both remain, and the new key is added beside them.
    EXPECT_EQ(read(folder / "account.json"),
              nlohmann::json({{"other", "keep"}, {"account-token https://elsewhere", "old"}, {key(), "new"}}));
}

TEST_F(TokenFile, BlankTokenChangesNothing) {
    ZuvaCreditsAccountManager manager(home.path() / "acct");
    manager.saveToken(" \t\n");
    EXPECT_FALSE(fs::exists(home.path() / "acct"));
    manager.saveToken("keep");
    manager.saveToken("   ");
    EXPECT_EQ(manager.savedToken(), "keep");
}

TEST_F(TokenFile, ReadingFallsThroughToTheOlderFile) {
    const fs::path primary = home.path() / "p";
    const fs::path legacy = home.path() / "l";
    ZuvaCreditsAccountManager manager(primary, legacy);
    // Padded on purpose, so each fallback below also shows that tokens are trimmed on reading.
    test::writeFile(legacy / "account.json", nlohmann::json({{key(), " legacy-token "}}).dump());

    // A token of blanks counts as absent, so the search goes on instead of returning empty text.
    test::writeFile(primary / "account.json", nlohmann::json({{key(), "  "}}).dump());
    EXPECT_EQ(manager.savedToken(), "legacy-token");
    test::writeFile(primary / "account.json", "not json");
    EXPECT_EQ(manager.savedToken(), "legacy-token");
    test::writeFile(primary / "account.json", R"({"a": 1})");  // a value that is not text: unreadable
    EXPECT_EQ(manager.savedToken(), "legacy-token");

    manager.saveToken("fresh");
    // An unreadable primary file is replaced, not merged: its member a is gone, whereas a file
    // holding only text values keeps its members.
    EXPECT_EQ(read(primary / "account.json"), nlohmann::json({{key(), "fresh"}}));
}

TEST_F(TokenFile, TokensAreKeptPerGateway) {
    const fs::path folder = home.path() / "acct";
    ZuvaCreditsAccountManager first(folder, std::nullopt, "https://one.example");
    // The trailing slash is dropped from the key, so both spellings of the address share one
    // token.
    ZuvaCreditsAccountManager second(folder, std::nullopt, "https://two.example/");
    first.saveToken("t1");
    EXPECT_EQ(second.savedToken(), std::nullopt);
    second.saveToken("t2");
    EXPECT_EQ(read(folder / "account.json"), nlohmann::json({{"account-token https://one.example", "t1"},
                                                             {"account-token https://two.example", "t2"}}));
    second.clearLocalToken();
    EXPECT_EQ(first.savedToken(), "t1");
    EXPECT_EQ(second.savedToken(), std::nullopt);
}

TEST_F(TokenFile, ClearingWithoutTheKeyRewritesNothing) {
    const fs::path folder = home.path() / "acct";
    // Mode 0644 serves as a marker: a rewrite would leave the file at 0600, as saving does, so an
    // unchanged mode shows that nothing was written.
    test::writeFile(folder / "account.json", R"({"account-token https://other":"x"})");
    ::chmod((folder / "account.json").c_str(), 0644);
    ZuvaCreditsAccountManager manager(folder);
    manager.clearLocalToken();
    EXPECT_EQ(modeOf(folder / "account.json"), 0644u);  // untouched
    EXPECT_EQ(test::readFile(folder / "account.json"), R"({"account-token https://other":"x"})");

    ZuvaCreditsAccountManager defaults;
    defaults.clearLocalToken();  // no files at all
    EXPECT_FALSE(fs::exists(defaults.primaryAccountFile()));
}

// An account file that cannot be written is told, not thrown: where it failed, ready to show.
TEST_F(TokenFile, AnUnwritableFileIsToldWithoutThrowing) {
    // A regular file stands where a parent folder is needed, so the account folder cannot be
    // created, whoever runs the test; taking away write permission would not stop root.
    const fs::path blocker = home.path() / "file";
    test::writeFile(blocker, "x");
    ZuvaCreditsAccountManager manager(blocker / "inside");
    std::optional<std::string> failure;
    EXPECT_NO_THROW(failure = manager.saveToken("tok"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find((blocker / "inside").string()), std::string::npos) << *failure;
    EXPECT_EQ(manager.savedToken(), std::nullopt);

    // A folder there but the file itself not writable: a folder stands where the file goes.
    ZuvaCreditsAccountManager blocked(home.path() / "blocked");
    // Creates a folder named account.json itself, so the parent exists and only putting the file
    // in place can fail.
    fs::create_directories(blocked.primaryAccountFile());
    failure = blocked.saveToken("tok");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(blocked.saveToken(" "), std::nullopt);  // a blank token changes nothing, and fails nothing
}

TEST_F(TokenFile, GatewayAddressResolution) {
    const std::string builtIn(ZuvaCreditsAccountManager::defaultGatewayURL);
    EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL(std::nullopt), builtIn);
    EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL(" https://gw.example// \n"), "https://gw.example");
    // Slashes are not blank, so the argument is chosen and then stripped down to empty text; the
    // built-in address does not step in afterwards.
    EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL("///"), "");

    auto& defaults = ZuvaUserDefaults::standard();
    // The order of choice is the argument, the VELQUORIX_API_URL variable, the stored default,
    // then the built-in address. A blank argument or stored value passes to the next.
    defaults.setString(ZuvaCreditsAccountManager::gatewayURLDefaultsKey, "   ");
    EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL(std::nullopt), builtIn);
    defaults.setString(ZuvaCreditsAccountManager::gatewayURLDefaultsKey, "https://stored.example/");
    EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL(std::nullopt), "https://stored.example");
    {
        test::ScopedEnvironment variable("VELQUORIX_API_URL", "https://env.example");
        EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL(std::nullopt), "https://env.example");
        EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL("  "), "https://env.example");
        EXPECT_EQ(ZuvaCreditsAccountManager::resolvedGatewayURL("https://arg.example"), "https://arg.example");
    }
    // The stored value lives in shared defaults, where it would change key() and any manager built
    // without a gateway argument.
    defaults.remove(ZuvaCreditsAccountManager::gatewayURLDefaultsKey);
}

TEST_F(TokenFile, PortalPages) {
    using M = ZuvaCreditsAccountManager;
    // Turkish has its own path, while German and French get the English pages.
    EXPECT_EQ(M::topUpURL("https://portal.example//", ZuvaLanguage::tr)->string(), "https://portal.example/kredi");
    EXPECT_EQ(M::topUpURL("https://portal.example", ZuvaLanguage::en)->string(), "https://portal.example/en/credits");
    EXPECT_EQ(M::topUpURL("https://portal.example", ZuvaLanguage::de)->string(), "https://portal.example/en/credits");
    EXPECT_EQ(M::budgetsURL("https://portal.example/", ZuvaLanguage::tr)->string(), "https://portal.example/kullanim");
    EXPECT_EQ(M::budgetsURL("https://portal.example", ZuvaLanguage::fr)->string(), "https://portal.example/en/usage");
    // The portal address comes from the gateway: anything but a web address yields no page.
    for (const char* base : {"", "not a url", "file:///etc", "javascript:alert(1)"}) {
        EXPECT_EQ(M::topUpURL(base, ZuvaLanguage::en), std::nullopt) << base;
        EXPECT_EQ(M::budgetsURL(base, ZuvaLanguage::en), std::nullopt) << base;
    }
}

TEST_F(TokenFile, AppHeaderNamesTheAppVersionAndSystem) {
    // Kept for putting back at the end. EXPECT checks do not leave the function early, so a failed
    // one still lets that last line run.
    const ZuvaBundle original = ZuvaBundle::main();
    ZuvaBundle named = original;
    named.name = "  Tabula ";
    named.version = "2.3.4";
    ZuvaBundle::setMain(named);
    EXPECT_EQ(ZuvaCreditsAccountManager::currentAppHeader(), "Tabula/2.3.4 Linux");
    // A missing version is sent as 1.0.0, so the header keeps its name/version form.
    named.version = std::nullopt;
    ZuvaBundle::setMain(named);
    EXPECT_EQ(ZuvaCreditsAccountManager::currentAppHeader(), "Tabula/1.0.0 Linux");
    ZuvaBundle::setMain(original);
}

}  // namespace
}  // namespace zuva
