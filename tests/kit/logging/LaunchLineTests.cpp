/*
 * Checks the one-line launch message in two ways: the exact text it is built with, and the single
 * entry it leaves in the app's log.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "kit/logging/ZuvaLaunchLine.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

TEST(LaunchLine, NameVersionBuildAndTheKernelRelease) {
    // The kernel release differs between machines, so the expected text takes it from uname at run
    // time.
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    const std::string kernel = system.release;
    EXPECT_EQ(ZuvaLaunchLine::message("ZuvaTable", ZuvaAppVersion("1.4.2", "57")),
              "ZuvaTable v1.4.2 (57) launched (Linux " + kernel + ")");
}

TEST(LaunchLine, IsWrittenAtInfoUnderLifecycle) {
    test::ScopedHome home;
    ZuvaLaunchLine::log("LaunchLineTestApp", ZuvaAppVersion("2.0.0", "100"));
    const auto entries = ZuvaAppLogger::shared("LaunchLineTestApp")->recentEntries(5, ZuvaLogLevel::debug);
    // Asking for up to five entries from debug upwards would show extra lines too. The assert
    // stops the test before entries[0] is read from an empty list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, ZuvaLogLevel::info);
    EXPECT_EQ(entries[0].category, "lifecycle");
    EXPECT_EQ(entries[0].message, ZuvaLaunchLine::message("LaunchLineTestApp", ZuvaAppVersion("2.0.0", "100")));
}

}  // namespace
}  // namespace zuva
