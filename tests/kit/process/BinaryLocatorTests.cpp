#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/process/ZuvaBinaryLocator.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;

void makeProgram(const fs::path& path, bool executable = true) {
    test::writeFile(path, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

ZuvaBundle bundleAt(const fs::path& resources) {
    ZuvaBundle bundle;
    bundle.name = "ZuvaTable";
    bundle.resourcesFolder = resources;
    return bundle;
}

TEST(BinaryLocator, CandidatesFollowTheFixedOrder) {
    test::ScopedEnvironment path("PATH", "/first::relative/dir:/usr/bin:");
    const auto candidates = ZuvaBinaryLocator::candidates("tool", bundleAt("/res"), {"/extra/a", "/extra/b"});
    const std::vector<fs::path> expected{
        "/res/bin/tool",       "/res/tool",     "/extra/a/tool", "/extra/b/tool", "/opt/homebrew/bin/tool",
        "/usr/local/bin/tool", "/usr/bin/tool", "/bin/tool",     "/first/tool",   "/usr/bin/tool"};
    EXPECT_EQ(candidates, expected);

    // No resources folder: the bundle adds nothing.
    EXPECT_EQ(ZuvaBinaryLocator::candidates("tool", bundleAt({}), {}).front(), fs::path("/opt/homebrew/bin/tool"));
}

TEST(BinaryLocator, FirstExecutableFileWins) {
    test::TemporaryFolder folder;
    const auto resources = folder / "resources";
    const auto extra = folder / "extra";
    const auto name = "zuva-locator-probe";
    makeProgram(resources / "bin" / name);
    makeProgram(resources / name);
    makeProgram(extra / name);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt(resources), {extra.string()}), resources / "bin" / name);

    fs::remove(resources / "bin" / name);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt(resources), {extra.string()}), resources / name);

    fs::remove(resources / name);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt(resources), {extra.string()}), extra / name);
}

TEST(BinaryLocator, BundleCopyWinsOverTheSystemOne) {
    test::TemporaryFolder folder;
    makeProgram(folder / "bin" / "sh");
    EXPECT_EQ(ZuvaBinaryLocator::locate("sh", bundleAt(folder.path())), folder / "bin" / "sh");
    EXPECT_EQ(ZuvaBinaryLocator::locate("sh", bundleAt(folder / "elsewhere")), fs::path("/usr/bin/sh"));
}

TEST(BinaryLocator, DirectoriesAndNonExecutableFilesAreSkipped) {
    test::TemporaryFolder folder;
    const auto name = "zuva-locator-probe";
    fs::create_directories(folder / "resources" / "bin" / name);
    makeProgram(folder / "resources" / name, false);
    makeProgram(folder / "extra" / name);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt(folder / "resources"), {(folder / "extra").string()}),
              folder / "extra" / name);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt(folder / "resources"), {}), std::nullopt);
}

TEST(BinaryLocator, SearchPathIsLastAndSkipsRelativeEntries) {
    test::TemporaryFolder folder;
    const auto name = "zuva-locator-probe";
    makeProgram(folder / "later" / name);
    makeProgram(folder / "first" / name, false);
    test::ScopedEnvironment path("PATH", ":" + (folder / "first").string() + "::" + (folder / "later").string());
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt({})), folder / "later" / name);

    test::ScopedEnvironment noPath("PATH", std::nullopt);
    EXPECT_EQ(ZuvaBinaryLocator::locate(name, bundleAt({})), std::nullopt);
}

}  // namespace
}  // namespace zuva
