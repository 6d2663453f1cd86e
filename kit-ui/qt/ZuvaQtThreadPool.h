#pragma once
// Qt's global pool in a program whose long work (a read, a sort's tables, a profile) runs on it beside Qt's own:
// the painting converts and scales large images in segments on the same pool and waits for them. On one CPU Qt
// makes the pool one thread, and the window froze behind whatever long work held it (0.6 s in the open of a million
// rows, 1.4 s in their profiles).
//
// Called once by every Qt program that runs such work, right after creating its application object.
#include <cstddef>

namespace zuva {

struct ZuvaQtThreadPool {
    // Room for the long work that may run at once and for the painting's segments beside it.
    static constexpr int minimumThreads = 4;
    // Sizes the pool: at least minimumThreads; pinned to a CPU quota, as many as the `unpinnedCPUs` the process had
    // before the pin (pinToCPUQuota's answer, 0 when nothing was pinned), lest work queue behind a pinned pool.
    static void size(std::size_t unpinnedCPUs);
};

}  // namespace zuva
