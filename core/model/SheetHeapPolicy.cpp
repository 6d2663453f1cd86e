#include "core/model/SheetHeapPolicy.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaFileContents.h"

namespace zuva {

void SheetHeapPolicy::apply() {
    if constexpr (active) {
        // Fixed, so that freeing a large block never raises them (glibc would, up to 32 and 64 MB).
        ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(mappedBlockBytes));
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptTopBytes));
    }
}

void SheetHeapPolicy::restartWithHugePages([[maybe_unused]] char** argv) {
    if constexpr (active) {
        constexpr std::string_view tunable = "glibc.malloc.hugetlb";
        const char* set = std::getenv("GLIBC_TUNABLES");
        const std::string tunables = set ? set : "";
        if (tunables.find(tunable) != std::string::npos) return;
        // "always [madvise] never": only memory that asks gets them.
        const auto mode = ZuvaFileContents::read("/sys/kernel/mm/transparent_hugepage/enabled");
        if (!mode || mode->find("[madvise]") == std::string::npos) return;
        const std::string restarted = (tunables.empty() ? "" : tunables + ":") + std::string(tunable) + "=1";
        if (::setenv("GLIBC_TUNABLES", restarted.c_str(), 1) != 0) return;
        ::execv("/proc/self/exe", argv);
        // Not restarted (no /proc, say): the programs this one starts need not see the setting either.
        if (set)
            ::setenv("GLIBC_TUNABLES", set, 1);
        else
            ::unsetenv("GLIBC_TUNABLES");
    }
}

void SheetHeapPolicy::giveBackFreedMemory() {
    if constexpr (active) ::malloc_trim(0);
}

}  // namespace zuva
