#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "core/read/MappedFile.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

// A SIGBUS that is no read past a mapped file's end goes as it went before any file was mapped: one sent to a
// process that ignores it stays ignored, and one whose disposition was the default ends the process with SIGBUS.
TEST(MappedFileDeathTest, ASIGBUSOutsideTheMappingsGoesAsWithoutThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own, whose first mapping sets the handler
    test::TemporaryFolder folder;
    const auto path = folder / "a.csv";
    test::writeFile(path, "a,b\n1,2\n");
    EXPECT_EXIT(
        {
            std::signal(SIGBUS, SIG_IGN);
            const MappedFile file(path, MappedFile::Pages::asRead);
            std::raise(SIGBUS);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGBUS, &action, nullptr);
            const MappedFile file(path, MappedFile::Pages::asRead);
            std::raise(SIGBUS);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
}  // namespace zuva
