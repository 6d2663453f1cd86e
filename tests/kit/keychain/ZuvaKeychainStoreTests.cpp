#include "kit/keychain/ZuvaKeychainError.h"
#include "kit/keychain/ZuvaKeychainStore.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/PrivateKeyring.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace zuva;

namespace {

// Every test works on its own service name, so parallel runs against the one keyring never meet.
std::string uniqueService(const std::string& name) {
    return "com.velquorix.tests." + name + "." + std::to_string(getpid());
}

}  // namespace

TEST(ZuvaKeychainStore, SavesReadsBackReplacesAndDeletes) {
    const std::vector<std::string> secrets{"sk-test-1234", "şifre İĞÜ ölçü 🔑 ключ", ""};
    for (const auto& secret : secrets) {
        SCOPED_TRACE(secret);
        const auto service = uniqueService("roundTrip");
        const std::string account = "hesap-ğ";
        EXPECT_EQ(ZuvaKeychainStore::load(service, account), std::nullopt);

        ZuvaKeychainStore::save("first", service, account);
        ZuvaKeychainStore::save(secret, service, account);
        EXPECT_EQ(ZuvaKeychainStore::load(service, account), secret);

        ZuvaKeychainStore::remove(service, account);
        EXPECT_EQ(ZuvaKeychainStore::load(service, account), std::nullopt);
        ZuvaKeychainStore::remove(service, account);  // nothing there: silent
        EXPECT_EQ(ZuvaKeychainStore::load(service, account), std::nullopt);
    }
}

TEST(ZuvaKeychainStore, ItemsAreKeyedByServiceAndAccount) {
    const auto serviceA = uniqueService("keyedA");
    const auto serviceB = uniqueService("keyedB");
    ZuvaKeychainStore::save("a-one", serviceA, "one");
    ZuvaKeychainStore::save("b-one", serviceB, "one");
    ZuvaKeychainStore::save("a-two", serviceA, "two");

    EXPECT_EQ(ZuvaKeychainStore::load(serviceA, "one"), "a-one");
    EXPECT_EQ(ZuvaKeychainStore::load(serviceB, "one"), "b-one");
    EXPECT_EQ(ZuvaKeychainStore::load(serviceA, "two"), "a-two");

    ZuvaKeychainStore::remove(serviceA, "one");
    EXPECT_EQ(ZuvaKeychainStore::load(serviceA, "one"), std::nullopt);
    EXPECT_EQ(ZuvaKeychainStore::load(serviceB, "one"), "b-one");
    EXPECT_EQ(ZuvaKeychainStore::load(serviceA, "two"), "a-two");
    ZuvaKeychainStore::remove(serviceB, "one");
    ZuvaKeychainStore::remove(serviceA, "two");
}

// A keyring that refuses the deletion (its collection locked) makes the removal fail, rather than report a key
// gone that is still there. The probe half runs on a keyring of its own.
TEST(ZuvaKeychainStore, ARemovalTheKeyringRefusesFails) {
    constexpr const char* probe = "ZUVA_TEST_KEYCHAIN_LOCKED_PROBE";
    if (std::getenv(probe) != nullptr) {
        ZuvaKeychainStore::save("kept", "com.velquorix.tests.locked", "account");
        ASSERT_EQ(ZuvaKeychainStore::load("com.velquorix.tests.locked", "account"), "kept");
        ASSERT_TRUE(test::lockPrivateKeyring());
        try {
            ZuvaKeychainStore::remove("com.velquorix.tests.locked", "account");
            ADD_FAILURE() << "a removal from a locked keyring was reported as done";
        } catch (const ZuvaKeychainError& error) {
            EXPECT_FALSE(error.localizedDescription().empty());
        }
        // Nothing there to refuse: a missing item is still no error.
        EXPECT_NO_THROW(ZuvaKeychainStore::remove("com.velquorix.tests.none", "account"));
        return;
    }
    const auto child = test::runWithPrivateKeyring("ZuvaKeychainStore.ARemovalTheKeyringRefusesFails", probe);
    EXPECT_EQ(child.exitCode, 0) << child.stdout << child.stderr;
    EXPECT_NE(child.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << child.stdout << child.stderr;
}

TEST(ZuvaKeychainStore, ArgumentsTheKeyringCannotCarryFailCleanly) {
    const std::string notUTF8 = "bad\xff";
    EXPECT_THROW(ZuvaKeychainStore::save("secret", notUTF8, "account"), ZuvaKeychainError);
    EXPECT_EQ(ZuvaKeychainStore::load(notUTF8, "account"), std::nullopt);
    EXPECT_NO_THROW(ZuvaKeychainStore::remove("service", notUTF8));
}

// The probe half runs in a child process whose session bus address leads nowhere, so it sees no keyring at all.
TEST(ZuvaKeychainStore, FailedSaveLeavesTheEarlierSecret) {
    if (const char* probeService = std::getenv("ZUVA_TEST_KEYCHAIN_PROBE")) {
        try {
            ZuvaKeychainStore::save("replacement", probeService, "account");
            ADD_FAILURE() << "save without a keyring service succeeded";
        } catch (const ZuvaKeychainError& error) {
            EXPECT_FALSE(error.localizedDescription().empty());
        }
        EXPECT_EQ(ZuvaKeychainStore::load(probeService, "account"), std::nullopt);
        // Nor can it remove the secret, which is still there: that is no success either.
        EXPECT_THROW(ZuvaKeychainStore::remove(probeService, "account"), ZuvaKeychainError);
        return;
    }
    const auto service = uniqueService("failedSave");
    ZuvaKeychainStore::save("original", service, "account");

    test::TemporaryFolder folder;
    const auto probe = ZuvaProcessRunner::run(
        "/proc/self/exe", {"--gtest_filter=ZuvaKeychainStore.FailedSaveLeavesTheEarlierSecret"}, std::nullopt,
        std::map<std::string, std::string>{{"ZUVA_TEST_KEYCHAIN_PROBE", service},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()}});
    EXPECT_EQ(probe.exitCode, 0) << probe.stdout;
    EXPECT_NE(probe.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << probe.stdout;
    EXPECT_EQ(ZuvaKeychainStore::load(service, "account"), "original");
    ZuvaKeychainStore::remove(service, "account");
}
