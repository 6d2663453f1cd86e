#include "kit/platform/ZuvaHugePageHeap.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaSanitizers.h"

namespace zuva {
namespace {

// In "madvise" mode a block glibc maps on its own, as every block of a sheet's size, gets huge pages only when it
// asks for them. The program here is this test's, run in a child: started by a program that asked for it, or
// starting itself again; either way with a tunable of the user's, which it has back once it started.
constexpr const char* probe = "ZUVA_TEST_HUGE_PAGE_PROBE";
constexpr const char* usersTunables = "glibc.malloc.perturb=0";
constexpr const char* testName = "ZuvaHugePageHeap.AProgramStartedAskingHasHugePagesAndTheUsersTunables";

std::string hugePageMode() {
    return ZuvaFileContents::read("/sys/kernel/mm/transparent_hugepage/enabled").value_or("");
}

// Whether /proc/self/smaps says the mapping holding `address` may take huge pages.
bool hugePagesEligible(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0) return line.find('1') != std::string::npos;
    }
    return false;
}

// This program's arguments, as main has them.
std::vector<std::string> arguments() {
    std::ifstream cmdline("/proc/self/cmdline");
    std::vector<std::string> words;
    for (std::string word; std::getline(cmdline, word, '\0');) words.push_back(word);
    return words;
}

void startAsMainDoes() {
    std::vector<std::string> words = arguments();
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ZuvaHugePageHeap::startAsking(argv.data());
}

// In the child: "start" starts itself again; "started" is the program started asking, which must not start again.
void probeRun(std::string_view state) {
    if (state == "start") {
        ASSERT_STREQ(std::getenv("GLIBC_TUNABLES"), usersTunables);
        ::setenv(probe, "started", 1);
        startAsMainDoes();
        FAIL() << "the program did not start again";
    }
    ASSERT_EQ(state, "started") << "the program started once more";
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), (std::string(usersTunables) + ":glibc.malloc.hugetlb=1").c_str());
    ::setenv(probe, "again", 1);
    startAsMainDoes();
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), usersTunables) << "the user's tunables are not back";
    constexpr std::size_t bytes = std::size_t{8} << 20;
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    EXPECT_TRUE(hugePagesEligible(static_cast<char*>(block) + bytes / 2));
    std::free(block);
}

TEST(ZuvaHugePageHeap, AProgramStartedAskingHasHugePagesAndTheUsersTunables) {
    if (const char* state = std::getenv(probe)) return probeRun(state);
    if (builtWithSanitizerAllocator) GTEST_SKIP() << "a sanitizer's allocator replaces glibc's";
    if (hugePageMode().find("[madvise]") == std::string::npos)
        GTEST_SKIP() << "huge pages here are not given on request: " << hugePageMode();
    for (const bool startsItself : {true, false}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("GLIBC_TUNABLES", usersTunables, 1);
            if (startsItself) {
                ::setenv(probe, "start", 1);
            } else {
                if (!ZuvaHugePageHeap::askInNextProgram()) _exit(126);
                ::setenv(probe, "started", 1);
            }
            const std::string filter = std::string("--gtest_filter=") + testName;
            const char* argv[] = {"test", filter.c_str(), nullptr};
            ::execv("/proc/self/exe", const_cast<char**>(argv));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (startsItself ? "starting itself" : "started by a program that asked") << ": status " << status;
    }
}

// A tunable the user set either way is theirs: nothing is asked, nothing changed.
TEST(ZuvaHugePageHeap, AUsersHugePageTunableIsKept) {
    const char* set = std::getenv("GLIBC_TUNABLES");
    const std::string before = set ? set : "";
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
    EXPECT_FALSE(ZuvaHugePageHeap::askInNextProgram());
    char* none[] = {nullptr};
    ZuvaHugePageHeap::startAsking(none);
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.hugetlb=0");
    if (before.empty())
        ::unsetenv("GLIBC_TUNABLES");
    else
        ::setenv("GLIBC_TUNABLES", before.c_str(), 1);
}

}  // namespace
}  // namespace zuva
