#include <gtest/gtest.h>
#include <string>

#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// The command-line tool starts without the UI toolkit: no Qt library is linked into it, directly or through a
// library it links.
TEST(ZuvaTableLinkTests, TheToolLinksNoQt) {
    const auto result = ZuvaProcessRunner::run("/usr/bin/ldd", {(test::binaryFolder() / "zuvatable").string()},
                                               std::nullopt, std::nullopt, true);
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    const std::string libraries = result.stdoutString();
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace zuva
