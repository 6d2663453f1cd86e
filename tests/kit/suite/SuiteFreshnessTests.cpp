/*
 * Checks when a record from another process still counts: its timestamp must lie within a limit of
 * the current time and its sender's process must exist. isWithinAge covers the time part,
 * isPIDAlive the process part, and isFresh needs both. The time cases pass the test's own PID so
 * that only the age decides, and the process cases pass an age of zero so that only the PID
 * decides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/suite/ZuvaSuiteFreshness.h"

namespace zuva {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A fixed instant handed in as the current time, so the results do not depend on the real clock.
const ZuvaClock::WallTime now = *ZuvaClock::parseISO8601("2026-05-01T10:00:00Z");

TEST(SuiteFreshness, AgeCountsBothWaysUpToTheLimit) {
    const std::int32_t self = ::getpid();
    const std::pair<ZuvaClock::WallTime, bool> cases[] = {
        {now, true},
        {now - seconds(25), true},  // exactly the limit, in the past
        {now + seconds(25), true},  // and in the future
        {now - seconds(25) - milliseconds(1), false},
        {now + seconds(25) + milliseconds(1), false},
        {now - seconds(100000), false},
        {ZuvaClock::WallTime::min(), false},  // so far away that the difference overflows the clock
        {ZuvaClock::WallTime::max(), false},
    };
    for (const auto& [timestamp, fresh] : cases) {
        EXPECT_EQ(ZuvaSuiteFreshness::isFresh(timestamp, self, now, 25), fresh) << ZuvaClock::iso8601(timestamp);
        EXPECT_EQ(ZuvaSuiteFreshness::isWithinAge(timestamp, now, 25), fresh);
    }
    // Comparisons with NaN are false, so a NaN limit must end up as stale, while an infinite limit
    // accepts an age of 3 seconds.
    EXPECT_FALSE(ZuvaSuiteFreshness::isFresh(now, self, now, std::nan("")));
    EXPECT_TRUE(ZuvaSuiteFreshness::isFresh(now - seconds(3), self, now, INFINITY));
}

TEST(SuiteFreshness, ThePIDMustBePositiveBeforeAnyProbe) {
    // kill(0, 0) and kill(-1, 0) succeed (they address the process group and every process): never asked.
    for (std::int32_t pid : {0, -1, -5, INT32_MIN}) {
        EXPECT_FALSE(ZuvaSuiteFreshness::isPIDAlive(pid)) << pid;
        EXPECT_FALSE(ZuvaSuiteFreshness::isFresh(now, pid, now, 25)) << pid;
    }
    EXPECT_TRUE(ZuvaSuiteFreshness::isPIDAlive(::getpid()));
}

TEST(SuiteFreshness, AReapedSenderIsStaleAtOnce) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) ::_exit(0);
    int status = 0;
    // Until it is reaped, the dead child stays in the process table and a probe with signal 0
    // still succeeds.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(ZuvaSuiteFreshness::isPIDAlive(child));
    EXPECT_FALSE(ZuvaSuiteFreshness::isFresh(now, child, now, 25));
}

TEST(SuiteFreshness, AProcessOfAnotherUserCountsAsAlive) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    // Taken before the fork, because getpid() in the child gives the child's own number.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports by exit status, since a failed expectation in it would not reach the
    // parent: 0 is success, 1 a wrong answer, 2 a failed change of user. The group is changed
    // first, as an ordinary user may no longer do that.
    if (child == 0) {
        // An unprivileged probe of a root process fails with EPERM, which still means "exists".
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        // Confirms that the probe really is refused, so that a success cannot come from a child
        // that kept its rights.
        const bool permissionDenied = ::kill(parent, 0) != 0 && errno == EPERM;
        ::_exit(permissionDenied && ZuvaSuiteFreshness::isPIDAlive(parent) &&
                        ZuvaSuiteFreshness::isFresh(now, parent, now, 25)
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zuva
