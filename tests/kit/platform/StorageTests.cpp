#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuva;

TEST(ZuvaFolders, FollowXDGAndIgnoreRelativeValues) {
    test::ScopedHome home;
    EXPECT_EQ(ZuvaFolders::velquorixData(), home.path() / "data" / "Velquorix");
    test::ScopedEnvironment relative("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(ZuvaFolders::cacheHome(), home.path() / ".cache");
}

TEST(ZuvaFileContents, ReadsWholeFilesAndNothingElse) {
    test::TemporaryFolder folder;
    std::string large(200000, 'x');
    large[123456] = '\0';
    test::writeFile(folder / "large", large);
    test::writeFile(folder / "empty", "");
    EXPECT_EQ(ZuvaFileContents::read(folder / "large"), large);
    EXPECT_EQ(ZuvaFileContents::read(folder / "empty"), "");
    EXPECT_EQ(ZuvaFileContents::read(folder / "missing"), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(ZuvaFileContents::read(folder.path()), std::nullopt) << "a folder opens but cannot be read";
    EXPECT_EQ(errno, EISDIR);
}

TEST(ZuvaAtomicFile, ReplacesWholeWithChosenModeAndLeavesNoTemporary) {
    test::TemporaryFolder folder;
    const auto path = folder / "sub" / "file.json";
    ZuvaAtomicFile::write(path, "first", 0600);
    ZuvaAtomicFile::write(path, "second", 0600);
    EXPECT_EQ(test::readFile(path), "second");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    EXPECT_THROW(ZuvaAtomicFile::write("/proc/zuva-no/x", "y", 0644, false), std::system_error);
}

TEST(ZuvaUserDefaults, TypedValuesPersistAndOtherProcessesWritesAreSeen) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test");
    defaults.setString("s", "Türkçe");
    defaults.setBoolean("b", true);
    defaults.setInteger("i", -7);
    defaults.setNumber("d", 2.5);
    defaults.setData("raw", std::string("\x00\xFF", 2));
    defaults.setStringList("list", {"a", "b"});
    defaults.setDictionary("dict", {{"k", "v"}});
    EXPECT_EQ(defaults.filePath(), home.path() / "config" / "Velquorix" / "defaults" / "com.velquorix.test.json");

    ZuvaUserDefaults again("com.velquorix.test");
    EXPECT_EQ(again.string("s"), "Türkçe");
    EXPECT_EQ(again.boolean("b"), true);
    EXPECT_EQ(again.integer("i"), -7);
    EXPECT_EQ(again.number("d"), 2.5);
    EXPECT_EQ(again.data("raw"), std::string("\x00\xFF", 2));
    EXPECT_EQ(again.stringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.dictionary("dict")->at("k"), "v");
    EXPECT_EQ(again.string("i"), std::nullopt);  // wrong type reads as absent

    const pid_t child = fork();
    if (child == 0) {
        ZuvaUserDefaults("com.velquorix.test").setString("s", "from child");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(defaults.string("s"), "from child");
    defaults.remove("s");
    EXPECT_FALSE(again.contains("s"));
}

TEST(ZuvaBundle, CompiledInIdentityAndResources) {
    const ZuvaBundle& bundle = ZuvaBundle::main();
    EXPECT_EQ(bundle.name, "ZuvaTable");
    EXPECT_EQ(bundle.identifier, "com.velquorix.zuvatable");
    EXPECT_EQ(bundle.version, "1.0.0");
    EXPECT_EQ(bundle.build, "100");
    EXPECT_TRUE(std::filesystem::is_directory(bundle.resourcesFolder)) << bundle.resourcesFolder;
}
