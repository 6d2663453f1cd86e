#include "kit/foundation/ZuvaKeychainError.h"
#include "kit/foundation/ZuvaKeychainStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace zuva;

namespace {

// Every test works on its own service name, so parallel runs against the one keyring never meet.
std::string uniqueService(const std::string& name) {
    return "com.velquorix.tests." + name + "." + std::to_string(getpid());
}

// Runs this test program again, restricted to one test, with extra environment entries; returns its exit status.
int runSelf(const std::string& filter, const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        ZuvaKeychainStore::remove(probeService, "account");
        return;
    }
    const auto service = uniqueService("failedSave");
    ZuvaKeychainStore::save("original", service, "account");

    test::TemporaryFolder folder;
    const int status = runSelf("ZuvaKeychainStore.FailedSaveLeavesTheEarlierSecret",
                               {"ZUVA_TEST_KEYCHAIN_PROBE=" + service,
                                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string()});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ZuvaKeychainStore::load(service, "account"), "original");
    ZuvaKeychainStore::remove(service, "account");
}
