#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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

// A FIFO or a device at the path never stalls the reader, a link is refused where none is expected, and a file
// past its cap is not read whole; each failure says why in errno and in words.
TEST(ZuvaFileContents, ReadsRegularFilesOnlyWithinTheirCap) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "small", "12345");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "small", folder / "link");
    std::filesystem::create_symlink("/dev/zero", folder / "zero");
    using Links = ZuvaFileContents::Links;
    struct Case {
        const char* name;
        std::size_t limit;
        Links links;
        std::optional<std::string> contents;
        int error;
    };
    const Case cases[] = {
        {"small", 5, Links::refuse, "12345", 0},
        {"small", 4, Links::follow, std::nullopt, EFBIG},
        {"fifo", ZuvaFileContents::recordLimit, Links::follow, std::nullopt, EINVAL},
        {"link", ZuvaFileContents::recordLimit, Links::follow, "12345", 0},
        {"link", ZuvaFileContents::recordLimit, Links::refuse, std::nullopt, ELOOP},
        {"zero", ZuvaFileContents::noLimit, Links::follow, std::nullopt, EINVAL},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " within " + std::to_string(item.limit));
        errno = 0;
        EXPECT_EQ(ZuvaFileContents::read(folder / item.name, item.limit, item.links), item.contents);
        if (!item.contents) {
            EXPECT_EQ(errno, item.error);
        }
    }
    // Files under /proc report no size: the cap holds while reading.
    EXPECT_EQ(ZuvaFileContents::read("/proc/self/maps", 16), std::nullopt);
    EXPECT_EQ(errno, EFBIG);

    const auto path = folder / "catalog.json";
    EXPECT_EQ(ZuvaFileContents::failureDescription(path, EFBIG, ZuvaFileContents::catalogLimit),
              path.string() + " is larger than 32 MiB.");
    EXPECT_EQ(ZuvaFileContents::failureDescription(path, EINVAL, 10), path.string() + " is not a regular file.");
    EXPECT_EQ(ZuvaFileContents::failureDescription(path, ENOENT, 10), path.string() + ": No such file or directory.");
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

// The mode of a user's file as found after each write.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ZuvaAtomicFile, ADocumentKeepsItsModeAndANewOneGetsTheUmasks) {
    test::TemporaryFolder folder;
    const auto path = folder / "export.csv";
    const mode_t previous = umask(022);
    ZuvaAtomicFile::replaceDocument(path, "new");
    EXPECT_EQ(modeOf(path), 0644u);
    chmod(path.c_str(), 0600);
    ZuvaAtomicFile::replaceDocument(path, "again");
    EXPECT_EQ(modeOf(path), 0600u);
    umask(077);
    ZuvaAtomicFile::replaceDocument(folder / "private.csv", "p");
    EXPECT_EQ(modeOf(folder / "private.csv"), 0600u);
    umask(previous);
    EXPECT_EQ(test::readFile(path), "again");
}

TEST(ZuvaAtomicFile, ADocumentWrittenThroughALinkReplacesTheTarget) {
    test::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "real");
    test::writeFile(folder / "real" / "data.csv", "old");
    std::filesystem::create_symlink("real/data.csv", folder / "link.csv");
    ZuvaAtomicFile::replaceDocument(folder / "link.csv", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.csv"));
    EXPECT_EQ(test::readFile(folder / "real" / "data.csv"), "new");
}

// A document written piece by piece replaces the old one only once every piece is in; a failure partway leaves
// the old file as it was and nothing beside it.
TEST(ZuvaAtomicFile, AStreamedDocumentReplacesTheOldOneOnlyWhenComplete) {
    test::TemporaryFolder folder;
    const auto path = folder / "export.json";
    test::writeFile(path, "old");
    chmod(path.c_str(), 0640);
    const std::string piece(300000, 'p');
    const auto failAfter = [&](int pieces) {
        ZuvaAtomicFile::streamDocument(path, [&](const ZuvaAtomicFile::Write& write) {
            for (int i = 0; i < pieces; ++i) write(piece);
            throw std::runtime_error("stopped");
        });
    };
    for (const int pieces : {0, 1, 3}) {
        EXPECT_THROW(failAfter(pieces), std::runtime_error) << pieces;
        EXPECT_EQ(test::readFile(path), "old") << pieces;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << pieces;
    }
    ZuvaAtomicFile::streamDocument(path, [&](const ZuvaAtomicFile::Write& write) {
        write("[");
        write(piece);
        write("]");
    });
    EXPECT_EQ(test::readFile(path), "[" + piece + "]");
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A large document's pages go to the disk in stretches while it is written, waiting for the older ones: pieces
// of any size across the stretches' ends keep every byte, and a failure after some stretches were sent still
// leaves the old file.
TEST(ZuvaAtomicFile, AStreamedDocumentSentToTheDiskInStretchesKeepsEveryByte) {
    test::TemporaryFolder folder;
    const auto path = folder / "export.json";
    test::writeFile(path, "old");
    ZuvaAtomicFile::setWritebackBytesForTesting(4096);
    std::string expected;
    const auto produce = [&](const ZuvaAtomicFile::Write& write, bool failing) {
        expected.clear();
        for (std::size_t i = 0; i < 400; ++i) {
            const std::string piece((i * 7919) % 9000, static_cast<char>('a' + i % 26));
            expected += piece;
            write(piece);
        }
        if (failing) throw std::runtime_error("stopped");
    };
    EXPECT_THROW(ZuvaAtomicFile::streamDocument(path, [&](const auto& write) { produce(write, true); }),
                 std::runtime_error);
    EXPECT_EQ(test::readFile(path), "old");
    ZuvaAtomicFile::streamDocument(path, [&](const auto& write) { produce(write, false); });
    ZuvaAtomicFile::setWritebackBytesForTesting(0);
    EXPECT_GT(expected.size(), std::size_t{100} * 4096);
    EXPECT_EQ(test::readFile(path), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The stretches already on the disk leave the page cache while the rest is written, so a file of gigabytes never
// fills it; only the last few stretches may still be there. Stretches of 2 MiB hold whole pages of the cache,
// which the kernel may make that large.
TEST(ZuvaAtomicFile, AStreamedDocumentsStretchesOnTheDiskLeaveThePageCache) {
    test::TemporaryFolder folder;
    const auto path = folder / "export.json";
    struct statfs where {};
    ASSERT_EQ(::statfs(folder.path().c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC) GTEST_SKIP() << "a memory file system has no disk to send pages to";
    const std::size_t stretch = std::size_t{2} << 20;
    ZuvaAtomicFile::setWritebackBytesForTesting(stretch);
    const std::string piece(stretch / 2, 'p');
    ZuvaAtomicFile::streamDocument(path, [&](const ZuvaAtomicFile::Write& write) {
        for (int i = 0; i < 32; ++i) write(piece);
    });
    ZuvaAtomicFile::setWritebackBytesForTesting(0);

    const std::size_t bytes = piece.size() * 32;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto pageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(bytes / pageBytes);
    ASSERT_EQ(::mincore(mapped, bytes, resident.data()), 0);
    ::munmap(mapped, bytes);
    // Of the 16 stretches the last 8 were sent but not waited for, and may stay.
    const std::size_t older = 8 * stretch / pageBytes;
    std::size_t cached = 0;
    for (std::size_t i = 0; i < older; ++i) cached += resident[i] & 1;
    EXPECT_EQ(cached, 0u) << "of " << older << " pages";
}

// A large file that a write replaces is let go after the rename, whichever way it was written: the new contents
// are in place at once, and no descriptor of the old file stays open.
TEST(ZuvaAtomicFile, ALargeReplacedFileIsLetGo) {
    test::TemporaryFolder folder;
    const auto path = folder / "export.json";
    const auto holdsInode = [](const struct stat& old) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            struct stat open {};
            if (::stat(entry.path().c_str(), &open) == 0 && open.st_ino == old.st_ino && open.st_dev == old.st_dev)
                return true;
        }
        return false;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"write", [&] { ZuvaAtomicFile::write(path, "new", 0644); }},
        {"streamed", [&] { ZuvaAtomicFile::streamDocument(path, [](const auto& write) { write("new"); }); }},
        {"built", [&] {
             ZuvaAtomicFile::replaceDocument(path, [](const std::filesystem::path& at) { test::writeFile(at, "new"); });
         }}};
    for (const auto& [name, write] : writes) {
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t{80} << 20), 0);
            ::close(fd);
        }
        struct stat old {};
        ASSERT_EQ(::stat(path.c_str(), &old), 0);
        write();
        EXPECT_EQ(test::readFile(path), "new") << name;
        // A guard against waiting for ever where the descriptor leaks; it goes at once otherwise.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (holdsInode(old) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(holdsInode(old)) << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// 255 bytes is the longest file name; the temporary name may not grow past it.
TEST(ZuvaAtomicFile, NamesUpToTheFileSystemsLimitWork) {
    test::TemporaryFolder folder;
    for (const std::size_t length : {240u, 241u, 255u}) {
        const auto path = folder / std::string(length, 'n');
        ZuvaAtomicFile::write(path, "x", 0600);
        ZuvaAtomicFile::replaceDocument(path, "y");
        EXPECT_EQ(test::readFile(path), "y") << length;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

// A write killed before its rename leaves a temporary; the next write of the same file removes it, but never
// one of a process that is still writing.
TEST(ZuvaAtomicFile, TheNextWriteRemovesTemporariesOfEndedWriters) {
    test::TemporaryFolder folder;
    const auto path = folder / "token.json";
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const auto stale = folder / (".token.json." + std::to_string(child) + "-0A1B2C3D.tmp");
    const auto running = folder / ".token.json.1-0A1B2C3D.tmp";  // init never ends
    test::writeFile(stale, "partial");
    test::writeFile(running, "in progress");
    ZuvaAtomicFile::write(path, "whole", 0600);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_EQ(test::readFile(path), "whole");
}

TEST(ZuvaUserDefaults, ProcessesWritingAtOnceKeepEachOthersKeys) {
    test::ScopedHome home;
    constexpr int keysPerProcess = 200;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t child = fork();
        if (child == 0) {
            ZuvaUserDefaults defaults("com.velquorix.test.shared");
            for (int i = 0; i < keysPerProcess; ++i)
                defaults.setInteger("p" + std::to_string(process) + "-" + std::to_string(i), i);
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ZuvaUserDefaults defaults("com.velquorix.test.shared");
    for (int process = 0; process < 2; ++process)
        for (int i = 0; i < keysPerProcess; ++i)
            EXPECT_EQ(defaults.integer("p" + std::to_string(process) + "-" + std::to_string(i)), i);
}

// Another descriptor holds the file lock, as another process would, and a writer of this process waits for it:
// reads still return, with what the file held, and the write lands once the lock goes. Only a hang reaches the
// bound.
TEST(ZuvaUserDefaults, AReadDoesNotWaitForAWriterThatWaitsForTheFileLock) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test");
    ASSERT_FALSE(defaults.setInteger("kept", 1));
    const std::filesystem::path path = defaults.filePath();
    const std::filesystem::path lockPath = path.parent_path() / ("." + path.filename().string() + ".lock");
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::thread writer([&defaults] { EXPECT_FALSE(defaults.setInteger("kept", 2)); });
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool writerWaits = false;
    while (!(writerWaits = test::someoneWaitsForTheLockOf(lockPath)) && std::chrono::steady_clock::now() < hang)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto read = std::async(std::launch::async,
                           [&defaults] { return std::pair(defaults.integer("kept"), defaults.checkedValue("kept")); });
    const bool readWhileLocked = read.wait_until(hang) == std::future_status::ready;
    ::close(lock);
    writer.join();
    EXPECT_TRUE(writerWaits);
    EXPECT_TRUE(readWhileLocked);
    const auto [value, checked] = read.get();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(checked, nlohmann::json(1));
    EXPECT_EQ(defaults.integer("kept"), 2);
}

TEST(ZuvaUserDefaults, AValueThatIsNotUTF8FailsAloneAndTheFileStaysReadable) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test.odd");
    defaults.setString("kept", "yes");
    for (const auto& failure :
         {defaults.setString("name", "caf\xE9"), defaults.setDictionary("map", {{"caf\xE9", "x"}}),
          defaults.setStringList("list\xFF", {"a"})}) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause, std::errc::illegal_byte_sequence);
        EXPECT_NE(failure->reason.find("not UTF-8"), std::string::npos) << failure->reason;
    }
    EXPECT_FALSE(defaults.contains("name"));
    defaults.setString("after", "ok");
    EXPECT_EQ(ZuvaUserDefaults("com.velquorix.test.odd").string("kept"), "yes");
    EXPECT_EQ(ZuvaUserDefaults("com.velquorix.test.odd").string("after"), "ok");
}

// A byte of another encoding costs no preference: it reads as U+FFFD and the next save keeps every key.
TEST(ZuvaUserDefaults, AByteOfAnotherEncodingInTheFileCostsNoKey) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test.latin");
    std::filesystem::create_directories(defaults.filePath().parent_path());
    test::writeFile(defaults.filePath(),
                    "{\"recent\": [\"/data/caf\xE9.csv\", \"/data/b.csv\"], \"ai\": {\"model\": \"m\"}}");
    EXPECT_EQ(defaults.stringList("recent"), (std::vector<std::string>{"/data/caf\uFFFD.csv", "/data/b.csv"}));
    defaults.setBoolean("saved", true);
    ZuvaUserDefaults again("com.velquorix.test.latin");
    EXPECT_EQ(again.stringList("recent"), (std::vector<std::string>{"/data/caf\uFFFD.csv", "/data/b.csv"}));
    EXPECT_EQ(again.dictionary("ai")->at("model"), "m");
    EXPECT_EQ(again.boolean("saved"), true);
    EXPECT_FALSE(std::filesystem::exists(defaults.filePath().string() + ".unreadable"));
}

// A file that does not read (damaged, nested too deeply, too large, no regular file) reads as empty and is set
// aside by the next save, never written over; a second one goes beside the first.
TEST(ZuvaUserDefaults, AnUnreadableFileIsSetAsideBeforeTheNextSave) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test.damaged");
    const auto path = defaults.filePath();
    std::filesystem::create_directories(path.parent_path());
    const std::pair<const char*, std::string> cases[] = {
        {"damaged", "{\"recent\": [\"a.csv\""},
        {"deep", std::string(200000, '[') + std::string(200000, ']')},
        {"large", "{\"recent\": \"" + std::string(ZuvaFileContents::settingsLimit, 'x') + "\"}"},
    };
    int setAside = 0;
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        test::writeFile(path, contents);
        EXPECT_FALSE(defaults.contains("recent"));
        defaults.setString("fresh", name);
        ++setAside;
        const auto aside = path.string() + (setAside == 1 ? ".unreadable" : ".unreadable-" + std::to_string(setAside));
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(test::readFile(aside), contents);
        EXPECT_EQ(ZuvaUserDefaults("com.velquorix.test.damaged").string("fresh"), name);
    }
    // A FIFO in its place: nothing waits, and it goes aside too.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(defaults.contains("fresh"));
    defaults.setString("fresh", "after fifo");
    EXPECT_EQ(std::filesystem::status(path.string() + ".unreadable-4").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(defaults.string("fresh"), "after fifo");
    // An empty file is an empty set of preferences, not a damaged one.
    test::writeFile(path, "");
    defaults.setString("fresh", "after empty");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".unreadable-5"));
}

// A read that fails for a reason of the moment (here: no descriptor free) says nothing about the file: it is
// neither set aside nor written over, and the save fails with the reason.
TEST(ZuvaUserDefaults, AFailedReadLeavesTheFileAloneAndFailsTheSave) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test.busy");
    defaults.setString("kept", "yes");
    defaults.setInteger("count", 3);
    const std::string before = test::readFile(defaults.filePath());
    enum Outcome { failedWithTheReason, saved, failedOtherwise };
    const pid_t child = fork();
    if (child == 0) {
        const rlimit few{32, 32};
        ::setrlimit(RLIMIT_NOFILE, &few);
        int last = -1;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) last = fd;
        // The sanitizers' runtime needs a descriptor or two of its own to look at an object.
        const auto freeSome = [last] {
            for (int fd = last; fd > last - 4 && fd > 2; --fd) ::close(fd);
        };
        const auto failure = defaults.setString("fresh", "x");
        if (!failure) _exit(saved);
        freeSome();
        const bool clear = failure->cause == std::errc::too_many_files_open &&
                           failure->reason.find(defaults.filePath().string()) != std::string::npos;
        _exit(clear ? failedWithTheReason : failedOtherwise);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), failedWithTheReason);
    EXPECT_EQ(test::readFile(defaults.filePath()), before);
    EXPECT_FALSE(std::filesystem::exists(defaults.filePath().string() + ".unreadable"));
    EXPECT_EQ(defaults.string("kept"), "yes");
}

// A link loop at the file's path fails reads and writes alike, for root too. The checked read tells it from a
// missing file, and a run of failed writes is announced once per cause: when it begins and when its cause changes.
TEST(ZuvaUserDefaults, AFileThatCannotBeReadIsToldApartAndARunOfFailedWritesIsAnnouncedOncePerCause) {
    test::ScopedHome home;
    ZuvaUserDefaults defaults("com.velquorix.test.loop");
    defaults.setString("kept", "yes");
    EXPECT_EQ(defaults.checkedValue("kept"), nlohmann::json("yes"));
    EXPECT_EQ(defaults.checkedValue("missing"), std::nullopt);
    std::vector<std::string> announced;
    const auto token = ZuvaNotificationCenter::shared().addObserver(
        std::string(ZuvaUserDefaults::writeFailedNotification), [&](const ZuvaNotification& notification) {
            announced.push_back(notification.userInfo.at("domain") + ": " + notification.userInfo.at("reason"));
        });
    const std::filesystem::path file = defaults.filePath(), real = file.string() + ".real";
    const std::filesystem::path folder = file.parent_path(), realFolder = folder.string() + ".real";
    const auto loop = [&] {
        std::filesystem::rename(file, real);
        std::filesystem::create_symlink(file.filename(), file);
    };
    const auto unloop = [&] {
        std::filesystem::remove(file);
        std::filesystem::rename(real, file);
    };

    loop();
    try {
        (void)defaults.checkedValue("kept");
        ADD_FAILURE() << "a file that cannot be read read as something";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
    }
    EXPECT_EQ(defaults.string("kept"), std::nullopt);
    for (int i = 0; i < 3; ++i) {
        const auto failure = defaults.setInteger("moved", i);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause, std::errc::too_many_symbolic_link_levels);
    }
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front().rfind("com.velquorix.test.loop: ", 0), 0u) << announced.front();

    // Another cause in the same run: a file where the folder should be.
    unloop();
    std::filesystem::rename(folder, realFolder);
    test::writeFile(folder, "not a folder");
    for (int i = 0; i < 2; ++i) {
        const auto failure = defaults.setInteger("moved", i);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->cause, std::errc::too_many_symbolic_link_levels);
    }
    EXPECT_EQ(announced.size(), 2u);
    std::filesystem::remove(folder);
    std::filesystem::rename(realFolder, folder);

    EXPECT_FALSE(defaults.setInteger("moved", 4).has_value());
    EXPECT_EQ(defaults.string("kept"), "yes");
    loop();
    EXPECT_TRUE(defaults.setInteger("moved", 5).has_value());
    EXPECT_EQ(announced.size(), 3u);
    ZuvaNotificationCenter::shared().removeObserver(token);
    unloop();
    EXPECT_EQ(defaults.integer("moved"), 4);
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
