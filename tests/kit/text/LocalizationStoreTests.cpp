/*
 * Checks how translations are gathered from pack files in several folders, cached per language and
 * resolved to one text. A test writes packs into a temporary home or registered folders, builds a
 * store over them and compares what resolve() returns. A custom pack is asked before the language
 * catalogs, and the inline Turkish or English text remains when neither has an entry. Catalogs are
 * kept once read, so files must be written before the first lookup or be followed by a reload.
 * Shipped packs take part too, which is why entry counts are relative to theirs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "kit/text/ZuvaLocalizationPack.h"
#include "kit/text/ZuvaLocalizationStore.h"
#include "kit/text/ZuvaText.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using test::ScopedHome;
using test::TemporaryFolder;
using test::writeFile;

void writeJSON(const std::filesystem::path& path, const nlohmann::json& json) {
    writeFile(path, json.dump());
}

// Builds a full pack record, as opposed to the flat map of texts that other tests write. The code
// inside is "xx" whatever the file is called; the tests find the record under the language of its
// file name.
nlohmann::json pack(const nlohmann::json& strings, const nlohmann::json& templates = nlohmann::json::object()) {
    return {{"code", "xx"}, {"strings", strings}, {"templates", templates}};
}

TEST(LocalizationStore, CandidateFolders) {
    ScopedHome home;
    TemporaryFolder first, second;
    ZuvaLocalizationStore store({first.path()});
    store.registerSearchDirectory(second.path());
    // The added "." names the same folder in another spelling, so paths have to be compared in
    // normalized form for the duplicate to be noticed.
    store.registerSearchDirectory(first.path() / ".");  // already registered: keeps its place
    const auto folders = store.candidateDirectories();
    // The indexes below reach up to 2, so a shorter list must end the test here.
    ASSERT_GE(folders.size(), 4u);
    // A folder registered later goes in front of the earlier ones and is therefore searched before
    // them.
    EXPECT_EQ(folders[0], second.path());
    EXPECT_EQ(folders[1], first.path());
    const auto shared = home.path() / "data" / "Velquorix" / "Localizations";
    EXPECT_EQ(ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory(), shared);
    EXPECT_EQ(folders[2], shared / "Custom");
    // The shared folder's exact place is left open; only its Custom subfolder is pinned, directly
    // after the registered folders.
    EXPECT_NE(std::find(folders.begin(), folders.end(), shared), folders.end());
}

// The texts of these tests are in no shipped pack, and counts are taken over the shipped packs' own.
std::size_t shippedEntries(ZuvaLanguage language) {
    return ZuvaLocalizationStore().catalog(language)->strings.size();
}

TEST(LocalizationStore, NearerFolderWinsPerEntry) {
    ScopedHome home;
    // Has to run before the packs below are written, or they would be counted as shipped entries.
    const std::size_t shipped = shippedEntries(ZuvaLanguage::de);
    // The nearer custom file is a flat map and the shared one a full record, so the merge is
    // checked across both shapes.
    writeJSON(ZuvaLocalizationStore::customLanguagePacksDirectory() / "de.json", {{"Save the draft", "Sichern"}});
    writeJSON(ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory() / "de.json",
              pack({{"Save the draft", "Speichern"}, {"Open the drawer", "Öffnen"}, {"Close the lid", "Schließen"}}));
    TemporaryFolder registered;
    writeJSON(registered / "de.json", {{"Close the lid", ""}});  // an empty entry hides the farther one's text
    ZuvaLocalizationStore store({registered.path()});
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::de), "Sichern");
    EXPECT_EQ(store.resolve({}, "Open the drawer", "Aç", ZuvaLanguage::de), "Öffnen");
    EXPECT_EQ(store.resolve({}, "Close the lid", "Kapat", ZuvaLanguage::de), "Close the lid");
    EXPECT_EQ(store.resolve({}, "Open the drawer", "Aç", ZuvaLanguage::fr), "Open the drawer");
    // Three distinct keys are added although the files hold five entries: "Save the draft" and
    // "Close the lid" each occur twice and count once. The empty entry counts as well.
    EXPECT_EQ(store.catalog(ZuvaLanguage::de)->strings.size(), shipped + 3);
}

TEST(LocalizationStore, CompressedPackThatCannotBeReadIsPassedOver) {
    ScopedHome home;
    TemporaryFolder folder;
    // The unreadable compressed file lies beside a plain one for the same language, and the plain
    // one must still be read.
    writeFile(folder / "de.json.lzfse", "not compressed data");
    writeJSON(folder / "de.json", {{"Save the draft", "Speichern"}});
    // The suffix is in capitals and there is no plain French file beside it, so the lookup ends at
    // the English text.
    writeFile(folder / "fr.json.LZFSE", "bvx2 broken");
    ZuvaLocalizationStore store({folder.path()});
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::de), "Speichern");
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::fr), "Save the draft");
}

TEST(LocalizationStore, FileShapes) {
    ScopedHome home;
    const std::size_t shippedItalian = shippedEntries(ZuvaLanguage::it);
    const std::size_t shippedDutch = shippedEntries(ZuvaLanguage::nl);
    const std::size_t shippedPolish = shippedEntries(ZuvaLanguage::pl);
    TemporaryFolder folder;
    // Only text values: a flat map, even with the pack's key names.
    writeJSON(folder / "it.json", {{"code", "it"}, {"nativeName", "Italiano"}});
    // A pack with no entries whose values are not all text: neither shape, so the farther folder counts.
    TemporaryFolder farther;
    // The boolean rules out a flat map, and the empty strings rule out a pack with entries.
    writeJSON(folder / "es.json", {{"code", "es"}, {"isRTL", false}, {"strings", nlohmann::json::object()}});
    writeJSON(farther / "es.json", {{"Save the draft", "Guardar"}});
    // A file that does not parse, and below it a pack whose entry is a number, add nothing. Their
    // languages keep exactly the shipped count, and the load does not throw.
    writeFile(folder / "nl.json", "{ broken");
    writeJSON(folder / "pl.json", {{"strings", {{"Save the draft", 1}}}});
    ZuvaLocalizationStore store({folder.path(), farther.path()});
    const auto italian = store.catalog(ZuvaLanguage::it);
    // Both keys became ordinary entries, "code" included, hence two more than shipped.
    EXPECT_EQ(italian->strings.size(), shippedItalian + 2);
    EXPECT_EQ(italian->lookup({}, "nativeName"), "Italiano");
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::es), "Guardar");
    EXPECT_EQ(store.catalog(ZuvaLanguage::nl)->strings.size(), shippedDutch);
    EXPECT_EQ(store.catalog(ZuvaLanguage::pl)->strings.size(), shippedPolish);
}

TEST(LocalizationStore, TemplatesFromPacksAndReorderedValues) {
    ScopedHome home;
    TemporaryFolder folder;
    writeJSON(folder / "ja.json", pack({{"Export", "書き出し"}}, {{"Copy {0} to {1}", "{1} に {0} をコピー"}}));
    ZuvaLocalizationStore store({folder.path()});
    // The literals "Copy " and " to " cut the text into {0} = "a.csv" and {1} = "Desktop"; the
    // target then places {1} first.
    EXPECT_EQ(store.resolve({}, "Copy a.csv to Desktop", "", ZuvaLanguage::ja), "Desktop に a.csv をコピー");
    EXPECT_EQ(store.resolve({}, "Export", "", ZuvaLanguage::ja), "書き出し");
}

TEST(LocalizationStore, FallbackParentForPortugalAndTraditionalChinese) {
    ScopedHome home;
    TemporaryFolder folder;
    writeJSON(folder / "pt-BR.json", {{"Save the draft", "Salvar"}, {"Open the drawer", "Abrir"}});
    writeJSON(folder / "pt-PT.json", {{"Save the draft", "Guardar"}});
    writeJSON(folder / "zh-Hans.json", {{"Save the draft", "保存"}});
    ZuvaLocalizationStore store({folder.path()});
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::ptPT), "Guardar");
    // The fallback works per entry: the pt-PT pack exists but lacks this text, so pt-BR supplies
    // it.
    EXPECT_EQ(store.resolve({}, "Open the drawer", "", ZuvaLanguage::ptPT), "Abrir");
    // zh_HK matches zhHant, for which this folder has no pack, so the text comes from its parent
    // zhHans.
    EXPECT_EQ(store.resolve({}, "Save the draft", "", *ZuvaLanguages::match("zh_HK")), "保存");
    EXPECT_EQ(store.resolve({}, "Open the drawer", "", ZuvaLanguage::zhHans), "Open the drawer");
    // German has no pack in this folder and takes nothing from the other languages' packs.
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::de), "Save the draft");
}

TEST(LocalizationStore, CatalogsAreCachedUntilReloaded) {
    ScopedHome home;
    TemporaryFolder folder;
    writeJSON(folder / "sv.json", {{"Save the draft", "Spara"}});
    ZuvaLocalizationStore store({folder.path()});
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::sv), "Spara");
    writeJSON(folder / "sv.json", {{"Save the draft", "Spara nu"}});
    // The file has changed on disk, but the catalog read by the first lookup is still in use.
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::sv), "Spara");
    store.reloadCatalogs();
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::sv), "Spara nu");
    writeJSON(folder / "sv.json", {{"Save the draft", "Spara igen"}});
    store.registerSearchDirectory(folder.path());  // already registered: only empties the cache
    EXPECT_EQ(store.resolve({}, "Save the draft", "", ZuvaLanguage::sv), "Spara igen");
}

// A FIFO among the packs never stalls the store: it is passed over, and the farther folder's pack is read.
// Chosen as the custom pack, it fails with a clear reason instead of waiting.
TEST(LocalizationStore, APackThatIsNoRegularFileIsPassedOver) {
    ScopedHome home;
    writeJSON(ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory() / "de.json",
              {{"Save the draft", "Speichern"}});
    TemporaryFolder registered;
    // Opening a FIFO for reading normally waits for a writer, and none exists here. If it cannot
    // be created, the rest would prove nothing, so the test stops.
    ASSERT_EQ(::mkfifo((registered / "de.json").c_str(), 0600), 0);
    ZuvaLocalizationStore store({registered.path()});
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::de), "Speichern");
    try {
        store.loadJSONPack(registered / "de.json");
        // Reached only when the load returns normally. The handler below then checks the message,
        // because the same exception type also stands for other file errors.
        ADD_FAILURE() << "a FIFO was loaded";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("is not a regular file"), std::string::npos) << error.what();
    }
}

TEST(LocalizationStore, CustomOverridesForEveryLanguage) {
    ScopedHome home;
    TemporaryFolder folder;
    writeJSON(folder / "custom.json",
              {{"Save the draft", "Store it"}, {"menu.open", "Open it"}, {"Close the lid", ""}});
    ZuvaLocalizationStore store;
    store.loadJSONPack(folder / "custom.json");
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::tr), "Store it");
    // The override also replaces the English text, so it is consulted even where no translation is
    // needed.
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::en), "Store it");
    // The custom map has no entry for the English text, so this match can only come from the key.
    EXPECT_EQ(store.resolve("menu.open", "Open the drawer", "Aç", ZuvaLanguage::de), "Open it");
    EXPECT_EQ(store.string("menu.open", "Open the drawer", "Aç", ZuvaLanguage::tr), "Open it");
    // An empty override is skipped and the inline Turkish text is used. In a folder's pack, by
    // contrast, an empty entry hides the farther translations.
    EXPECT_EQ(store.resolve({}, "Close the lid", "Kapat", ZuvaLanguage::tr), "Kapat");

    // A pack record gives its strings; a failed load keeps the earlier map.
    writeJSON(folder / "record.json", pack({{"Save the draft", "Keep"}}, {{"A {0}", "ignored {0}"}}));
    store.loadJSONPack(folder / "record.json");
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::tr), "Keep");
    // Loading replaces the earlier map as a whole. The new record has no "menu.open", so the
    // inline text returns.
    EXPECT_EQ(store.resolve("menu.open", "Open the drawer", "Aç", ZuvaLanguage::tr), "Aç");
    writeFile(folder / "broken.json", "[1, 2");
    writeFile(folder / "custom.json.lzfse", "not compressed");
    // Valid JSON, but an array at the top level instead of an object.
    writeJSON(folder / "array.json", {1, 2});
    // Covers a syntax error, data that cannot be decompressed, a wrong top-level type and a
    // missing file. The check after the loop shows that none of them disturbed the map already
    // loaded.
    for (const char* name : {"broken.json", "custom.json.lzfse", "array.json", "missing.json"})
        EXPECT_ANY_THROW(store.loadJSONPack(folder / name)) << name;
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::tr), "Keep");

    store.clearCustomPack();
    EXPECT_EQ(store.resolve({}, "Save the draft", "Kaydet", ZuvaLanguage::tr), "Kaydet");
}

TEST(LocalizationStore, SharedStoreBehindTheTextFunction) {
    ScopedHome home;
    auto& store = ZuvaLocalizationStore::shared();
    // The shared store lives as long as the process and may hold catalogs read under an earlier
    // test's home. The pack is written after this call and is still found, so reloading empties
    // the cache and leaves reading to the next lookup.
    store.reloadCatalogs();
    writeJSON(ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory() / "ko.json", {{"Save the draft", "저장"}});
    EXPECT_EQ(zuvaText("Save the draft", "Kaydet", {}, ZuvaLanguage::ko), "저장");
    TemporaryFolder folder;
    writeJSON(folder / "custom.json", {{"Save the draft", "Sauver"}});
    store.loadJSONPack(folder / "custom.json");
    EXPECT_EQ(zuvaText("Save the draft", "Kaydet", {}, ZuvaLanguage::tr), "Sauver");
    // Puts the shared store back, so that neither the override nor the Korean text from this
    // temporary home reaches later tests.
    store.clearCustomPack();
    store.reloadCatalogs();
}

TEST(LocalizationStore, LookupsFromManyThreads) {
    ScopedHome home;
    TemporaryFolder folder;
    writeJSON(folder / "fr.json", pack({{"Save the draft", "Enregistrer"}}, {{"Delete {0}?", "Supprimer {0} ?"}}));
    ZuvaLocalizationStore store({folder.path()});
    std::vector<std::thread> threads;
    // Each thread adds to its own element, so the counters need no lock. They are read after the
    // joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Thread 0 empties the cache ten times, at i = 0, 20 and so on up to 180, while
                // the others look up. An exact entry and a template are both checked, so a
                // half-built catalog would show as a wrong text.
                if (t == 0 && i % 20 == 0) store.reloadCatalogs();
                wrong[t] += store.resolve({}, "Save the draft", "", ZuvaLanguage::fr) != "Enregistrer";
                wrong[t] += store.resolve({}, "Delete a?", "", ZuvaLanguage::fr) != "Supprimer a ?";
            }
        });
    // The threads use the store and the counters by reference, so they must finish before the
    // comparison and before those objects are destroyed.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(LocalizationPack, RecordRoundTrip) {
    ZuvaLocalizationPack original{
        "de", "Deutsch", "German", false, {{"Save the draft", "Speichern"}}, {{"A {0}", "B {0}"}}};
    const nlohmann::json encoded = original.encode();
    for (const char* key : {"code", "nativeName", "englishName", "isRTL", "strings", "templates"})
        EXPECT_TRUE(encoded.contains(key)) << key;
    EXPECT_EQ(ZuvaLocalizationPack::decode(encoded), original);
    // Missing fields take their defaults, so an empty object is a valid record. A field that is
    // present with the wrong type, as in the two checks below, makes the whole decode fail.
    EXPECT_EQ(ZuvaLocalizationPack::decode(nlohmann::json::object()), ZuvaLocalizationPack{});
    EXPECT_FALSE(ZuvaLocalizationPack::decode({{"isRTL", "yes"}}));
    EXPECT_FALSE(ZuvaLocalizationPack::decode({{"code", 3}}));
}

}  // namespace
}  // namespace zuva
