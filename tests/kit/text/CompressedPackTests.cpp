/*
 * Checks that language packs compressed with LZFSE are found and read like plain JSON ones. A
 * lookup passes over a broken compressed pack and falls back to the plain file beside it, while
 * loading the same broken data by path throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/lzfse/ZuvaLZFSEError.h"
#include "kit/text/ZuvaLocalizationStore.h"
#include "kit/text/ZuvaText.h"
#include "tests/support/TestSupport.h"

namespace zuva {
namespace {

using test::fixturePath;
using test::readFile;
using test::ScopedHome;
using test::TemporaryFolder;
using test::writeFile;

TEST(CompressedPack, GermanPackStoredOnlyCompressedGivesGermanTexts) {
    ScopedHome home;
    TemporaryFolder packs;
    std::filesystem::copy_file(fixturePath("lzfse/de.json.lzfse"), packs / "de.json.lzfse");
    // zuvaText is given no store, so the folder has to be registered with the shared one before
    // the first lookup.
    ZuvaLocalizationStore::shared().registerSearchDirectory(packs.path());

    EXPECT_EQ(zuvaText("Save Table…", "Tabloyu Kaydet…", {}, ZuvaLanguage::de), "Tabelle speichern …");
    EXPECT_EQ(zuvaText("Export Selection", "Seçimi Dışa Aktar", {}, ZuvaLanguage::de), "Auswahl exportieren");
    EXPECT_EQ(zuvaText("Save report.csv?", "report.csv kaydedilsin mi?", {}, ZuvaLanguage::de),
              "report.csv speichern?");
}

TEST(CompressedPack, CorruptCompressedPackIsPassedOverForThePlainOne) {
    ScopedHome home;
    TemporaryFolder packs;
    // The two names differ only in letter case, so this needs a case-sensitive file system;
    // elsewhere the second copy_file would throw because its target exists.
    std::filesystem::copy_file(fixturePath("lzfse/bad/de-corrupt.json.lzfse"), packs / "de.JSON.LZFSE");
    std::filesystem::copy_file(fixturePath("lzfse/bad/de-corrupt.json.lzfse"), packs / "de.json.lzfse");
    writeFile(packs / "de.json", R"({"Save Table…": "Tabelle sichern …"})");
    ZuvaLocalizationStore store({packs.path()});

    // "sichern" stands only in the plain file written above; the intact German pack says
    // "speichern".
    EXPECT_EQ(store.resolve({}, "Save Table…", "Tabloyu Kaydet…", ZuvaLanguage::de), "Tabelle sichern …");
    // A custom pack is read as LZFSE by its last extension in any letter case, and a broken one is an error.
    EXPECT_THROW(store.loadJSONPack(packs / "de.JSON.LZFSE"), ZuvaLZFSEError);
    // Intact data under a mixed-case extension shows that the error above comes from the content,
    // not the name.
    const std::filesystem::path good = packs / "custom.Json.Lzfse";
    writeFile(good, readFile(fixturePath("lzfse/small-fr.json.lzfse")));
    EXPECT_NO_THROW(store.loadJSONPack(good));
}

}  // namespace
}  // namespace zuva
