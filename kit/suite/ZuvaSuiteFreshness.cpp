#include "kit/suite/ZuvaSuiteFreshness.h"

#include <cerrno>
#include <cmath>
#include <csignal>

namespace zuva {

bool ZuvaSuiteFreshness::isFresh(ZuvaClock::WallTime timestamp, std::int32_t senderPID, ZuvaClock::WallTime now,
                                 double maxAgeSeconds) {
    return isWithinAge(timestamp, now, maxAgeSeconds) && isPIDAlive(senderPID);
}

bool ZuvaSuiteFreshness::isWithinAge(ZuvaClock::WallTime timestamp, ZuvaClock::WallTime now, double maxAgeSeconds) {
    using Seconds = std::chrono::duration<double>;
    const auto nowTicks = now.time_since_epoch().count();
    const auto thenTicks = timestamp.time_since_epoch().count();
    ZuvaClock::WallTime::rep difference;
    double age;
    if (!__builtin_sub_overflow(nowTicks, thenTicks, &difference)) {
        age = std::fabs(Seconds(ZuvaClock::WallTime::duration(difference)).count());
    } else {
        // Times so far apart that their distance overflows the clock's ticks are far older than any limit.
        age = HUGE_VAL;
    }
    return age <= maxAgeSeconds;  // false for NaN
}

bool ZuvaSuiteFreshness::isPIDAlive(std::int32_t pid) {
    // kill() with 0 signals the caller's process group and with -1 every process it may signal: never.
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace zuva
