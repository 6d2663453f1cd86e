#pragma once
// The suite's freshness rule for live statuses and tiles, in this order: the age |now - timestamp| is at
// most the reader's limit (a timestamp in the future counts by its distance; NaN fails), the sender's pid is
// above 0, and signal 0 to it succeeds or fails only with EPERM (the process exists under another user).
// Commands use the age test alone. Readers never delete stale files.
#include <cstdint>

#include "kit/platform/ZuvaClock.h"

namespace zuva {

struct ZuvaSuiteFreshness {
    ZuvaSuiteFreshness() = delete;

    static bool isFresh(ZuvaClock::WallTime timestamp, std::int32_t senderPID, ZuvaClock::WallTime now,
                        double maxAgeSeconds);
    static bool isWithinAge(ZuvaClock::WallTime timestamp, ZuvaClock::WallTime now, double maxAgeSeconds);
    static bool isPIDAlive(std::int32_t pid);
};

}  // namespace zuva
