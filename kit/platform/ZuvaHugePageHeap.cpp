#include "kit/platform/ZuvaHugePageHeap.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaSanitizers.h"

namespace zuva {
namespace {

constexpr std::string_view tunable = "glibc.malloc.hugetlb";
// Set beside it to the GLIBC_TUNABLES from before ("" for none), for the program started to put back.
constexpr const char* askedFrom = "ZUVA_HUGE_PAGES_ASKED_FROM";

void putBack(const std::string& tunables) {
    if (tunables.empty())
        ::unsetenv("GLIBC_TUNABLES");
    else
        ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    ::unsetenv(askedFrom);
}

}  // namespace

bool ZuvaHugePageHeap::askInNextProgram() {
    if constexpr (builtWithSanitizerAllocator) return false;
    const char* set = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = set ? set : "";
    if (tunables.find(tunable) != std::string::npos) return false;
    // "always [madvise] never": only memory that asks gets them.
    const auto mode = ZuvaFileContents::read("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!mode || mode->find("[madvise]") == std::string::npos) return false;
    const std::string asking = (tunables.empty() ? "" : tunables + ":") + std::string(tunable) + "=1";
    if (::setenv(askedFrom, tunables.c_str(), 1) == 0 && ::setenv("GLIBC_TUNABLES", asking.c_str(), 1) == 0)
        return true;
    putBack(tunables);
    return false;
}

void ZuvaHugePageHeap::startAsking(char** argv) {
    if (const char* before = std::getenv(askedFrom)) {
        putBack(before);
        return;
    }
    // Run through the loader (no interpreter of its own, and /proc/self/exe is the loader), or with privileges
    // (glibc then reads no tunables): not started again.
    if (::getauxval(AT_BASE) == 0 || ::getauxval(AT_SECURE) != 0) return;
    const char* set = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = set ? set : "";
    if (!askInNextProgram()) return;
    ::execv("/proc/self/exe", argv);
    // Not started again (no /proc, say).
    putBack(tunables);
}

}  // namespace zuva
