/*
 * Checks a store that keeps bookmarks as one dictionary in the user defaults, with the
 * standardised path as key and the Base64 of that path as value. Saving needs an existing target,
 * while resolving leaves out targets that are missing at that moment and returns the rest sorted
 * by path. Several tests read the dictionary directly from the defaults, to tell what is stored
 * from what resolves.
 */
#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/system/ZuvaSecurityBookmarkError.h"
#include "kit/system/ZuvaSecurityBookmarkStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace zuva;
namespace fs = std::filesystem;

namespace {

const std::string storageKey = "SecurityBookmarks";

// Each test gets a fresh fixture. The home is declared first, so it is in place before the
// defaults are opened and is still there when they are destroyed.
struct ZuvaSecurityBookmarkStoreTest : ::testing::Test {
    test::ScopedHome home;
    test::TemporaryFolder folder;
    ZuvaUserDefaults defaults{"com.velquorix.tests.bookmarks"};

    fs::path makeFolder(const std::string& name) {
        const auto path = folder / name;
        fs::create_directories(path);
        return path;
    }
};

}  // namespace

TEST_F(ZuvaSecurityBookmarkStoreTest, SavedBookmarksSurviveANewStoreAndResolveSortedByPath) {
    const auto zeta = makeFolder("Zeta");
    const auto alpha = makeFolder("Alpha");
    const auto file = folder / "Ölçüm.csv";
    test::writeFile(file, "a,b\n");
    {
        ZuvaSecurityBookmarkStore store(storageKey, defaults);
        store.saveBookmark(zeta);
        store.saveBookmark(file);
        store.saveBookmark(alpha);
        store.saveBookmark(alpha);  // the same folder again keeps one entry
    }
    // A second defaults object under the same name has to find what the first one saved.
    ZuvaUserDefaults reopened{"com.velquorix.tests.bookmarks"};
    ZuvaSecurityBookmarkStore store(storageKey, reopened);
    // The order is by bytes, not by alphabet or time of saving: "Ö" starts with byte 0xC3 in
    // UTF-8, above the "Z" of Zeta, so the file comes last.
    EXPECT_EQ(store.resolveAllBookmarks(), (std::vector<fs::path>{alpha, zeta, file}));
    const auto map = reopened.dictionary(storageKey);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 3u);
    EXPECT_EQ(ZuvaBase64::decode(map->at(alpha.string()).get<std::string>()), alpha.string());
}

TEST_F(ZuvaSecurityBookmarkStoreTest, PathsAreStandardisedAndRemovedOnlyByTheStandardisedPath) {
    const auto alpha = makeFolder("Alpha");
    // Other must exist, since the file system cannot follow ".." through a missing folder.
    makeFolder("Other");
    ZuvaSecurityBookmarkStore store(storageKey, defaults);
    // Other/../Alpha/. is stored as plain Alpha, with no separator at its end.
    store.saveBookmark(folder / "Other" / ".." / "Alpha" / ".");
    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{alpha});

    // Removal takes the string as the key and does not standardise it, so this spelling matches
    // nothing and the entry stays.
    store.removeBookmark((folder / "Other" / ".." / "Alpha").string());
    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{alpha});
    store.removeBookmark(alpha.string());
    EXPECT_TRUE(store.resolveAllBookmarks().empty());
    // Removing the last entry leaves an empty dictionary under the key, not a missing one.
    EXPECT_TRUE(defaults.dictionary(storageKey)->empty());
}

TEST_F(ZuvaSecurityBookmarkStoreTest, MissingTargetsAreSkippedButStayStored) {
    const auto kept = makeFolder("Kept");
    const auto gone = makeFolder("Gone");
    ZuvaSecurityBookmarkStore store(storageKey, defaults);
    store.saveBookmark(kept);
    store.saveBookmark(gone);
    fs::remove(gone);

    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{kept});
    EXPECT_TRUE(defaults.dictionary(storageKey)->contains(gone.string()));
    // The entry was kept, so the folder resolves again without another save.
    fs::create_directories(gone);
    EXPECT_EQ(store.resolveAllBookmarks(), (std::vector<fs::path>{gone, kept}));
}

TEST_F(ZuvaSecurityBookmarkStoreTest, SavingAMissingLocationThrowsAndStoresNothing) {
    ZuvaSecurityBookmarkStore store(storageKey, defaults);
    EXPECT_THROW(store.saveBookmark(folder / "absent"), ZuvaSecurityBookmarkError);
    // The target is checked before anything is written, so not even an empty dictionary appears.
    EXPECT_FALSE(defaults.contains(storageKey));
}

TEST_F(ZuvaSecurityBookmarkStoreTest, AStoredValueOfAnotherShapeReadsAsEmptyAndIsReplaced) {
    const auto alpha = makeFolder("Alpha");
    // The second value names an existing folder, so only the number in place of the Base64 string
    // makes it unusable.
    for (const auto& stored : {nlohmann::json("text"), nlohmann::json{{alpha.string(), 42}}}) {
        defaults.setDictionary(storageKey, stored);
        ZuvaSecurityBookmarkStore store(storageKey, defaults);
        EXPECT_TRUE(store.resolveAllBookmarks().empty());
        // Removing an unknown path still writes the dictionary back, which turns the unusable
        // value into {}.
        store.removeBookmark("/nothing");
        EXPECT_EQ(defaults.dictionary(storageKey), nlohmann::json::object());
    }
}

TEST_F(ZuvaSecurityBookmarkStoreTest, ConcurrentSavesKeepEveryEntry) {
    std::vector<fs::path> folders;
    // Names run from f100 to f115 so that sorted order equals creation order; f2 would sort after
    // f10.
    for (int i = 0; i < 16; ++i) folders.push_back(makeFolder("f" + std::to_string(100 + i)));
    ZuvaSecurityBookmarkStore store(storageKey, defaults);
    std::vector<std::thread> threads;
    // All saves change the same dictionary, so an update lost between two threads would leave
    // fewer than 16 entries.
    for (const auto& path : folders) threads.emplace_back([&store, path] { store.saveBookmark(path); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store.resolveAllBookmarks(), folders);
}

TEST_F(ZuvaSecurityBookmarkStoreTest, ScopedAccessReturnsTheValueAndPassesErrorsOn) {
    const auto alpha = makeFolder("Alpha");
    ZuvaSecurityBookmarkStore store(storageKey, defaults);
    // Alpha was never saved here: access does not depend on a stored bookmark.
    EXPECT_EQ(store.withScopedAccess(alpha, [&] { return fs::is_directory(alpha) ? 7 : 0; }), 7);
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    EXPECT_THROW(store.withScopedAccess(alpha, []() -> int { throw std::runtime_error("inside"); }),
                 std::runtime_error);
    int runs = 0;
    // A missing path still runs the callable, exactly once, and a callable without a result is
    // accepted.
    store.withScopedAccess(folder / "absent", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// A file name that is not UTF-8 (a Windows-1252 "é") is stored by its bytes: the defaults file stays readable
// and every other setting survives the next save.
TEST_F(ZuvaSecurityBookmarkStoreTest, ANameThatIsNotUTF8IsStoredLosslesslyAndKeepsTheOtherSettings) {
    // The dot ends the hex escape; a letter from a to f there would be read as part of it.
    const auto odd = folder / "caf\xE9.csv";
    test::writeFile(odd, "a\n");
    const auto plain = makeFolder("Plain");
    defaults.setString("language", "tr");
    {
        ZuvaSecurityBookmarkStore store(storageKey, defaults);
        store.saveBookmark(odd);
        store.saveBookmark(plain);
    }
    // Saved while the odd name is already stored, so this write has to cope with both.
    defaults.setBoolean("later", true);

    ZuvaUserDefaults reopened{"com.velquorix.tests.bookmarks"};
    EXPECT_EQ(reopened.string("language"), "tr");
    EXPECT_EQ(reopened.boolean("later"), true);
    ZuvaSecurityBookmarkStore store(storageKey, reopened);
    EXPECT_EQ(store.resolveAllBookmarks(), (std::vector<fs::path>{plain, odd}));
    store.removeBookmark(odd.string());
    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{plain});
}
