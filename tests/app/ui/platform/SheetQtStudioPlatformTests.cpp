#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/platform/SheetQtStudioPlatform.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/platform/ZuvaError.h"
#include "kit/process/ZuvaOpener.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

void putOnClipboard(const std::vector<std::pair<QString, QByteArray>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats) data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(SheetQtStudioPlatformTests, ClipboardMarkersRefuseThePaste) {
    test::ScopedHome home;
    auto platform = std::make_shared<SheetQtStudioPlatform>();
    SheetStudioViewModel model(std::make_shared<test::KeyringOnlyAssistant>(), platform);
    model.setLanguage(ZuvaLanguage::en);

    // What a password manager on this desktop puts beside the secret.
    putOnClipboard({{"text/plain", "a\tb\n1\t2\n"}, {"x-kde-passwordManagerHint", "secret"}});
    const auto formats = platform->clipboardFormats();
    EXPECT_NE(std::find(formats.begin(), formats.end(), "x-kde-passwordManagerHint"), formats.end());
    model.perform({SheetStudioCommandKind::pasteTable});
    EXPECT_EQ(model.toast().message(), "Clipboard contains concealed/password data — skipped for safety.");
    EXPECT_TRUE(model.shown().columns.empty());

    putOnClipboard({{"text/plain", "a\tb\n1\t2\n"}, {"org.nspasteboard.ConcealedType", ""}});
    model.perform({SheetStudioCommandKind::pasteTable});
    EXPECT_TRUE(model.shown().columns.empty());

    putOnClipboard({{"text/plain", "name\tcount\nIzmir\t3\n"}});
    EXPECT_EQ(platform->clipboardText(), "name\tcount\nIzmir\t3\n");
    const QFuture<void> pasted = model.perform({SheetStudioCommandKind::pasteTable});
    ASSERT_TRUE(test::processEventsUntil([&] { return pasted.isFinished(); }));
    EXPECT_EQ(model.toast().message(), "Pasted 1 rows × 2 cols from clipboard.");

    putOnClipboard({{"image/png", "\x89PNG"}});
    EXPECT_EQ(platform->clipboardText(), std::nullopt);
}

// With no session bus, the file is shown by opening its folder; an opener that cannot be started is an error
// the caller hears of, not a file shown.
TEST(SheetQtStudioPlatformTests, AFileShownWithoutABusOpensItsFolderOrFails) {
    test::TemporaryFolder folder;
    test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.path().string());
    const std::filesystem::path file = folder / "orders.csv";
    SheetQtStudioPlatform platform;
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started);
        std::vector<std::string> opened;
        ZuvaOpener::setHandler([&opened, started](const std::string& url) {
            opened.push_back(url);
            return started;
        });
        std::optional<std::string> failure;
        try {
            platform.revealFile(file);
        } catch (const ZuvaError& error) {
            failure = error.what();
        }
        ZuvaOpener::setHandler({});
        EXPECT_EQ(opened, std::vector<std::string>{folder.path().string()});
        EXPECT_EQ(failure, started ? std::nullopt
                                   : std::optional<std::string>("No file manager could be started to show " +
                                                                file.string() + "."));
    }
}

// The save dialog shows "caf\uFFFD.xlsx" for a document named in Latin-1 and hands back what it shows: a name
// the user kept keeps the document's bytes, and so does a kept folder.
TEST(SheetQtStudioPlatformTests, ASaveLocationKeptFromTheProposalKeepsItsBytes) {
    const std::filesystem::path proposed = "/data/M\xFC\x6Cler/caf\xE9.xlsx";
    // What the dialog hands back for a path it showed as it was proposed.
    const auto shown = [](const std::filesystem::path& path) {
        return std::filesystem::path(toUTF8(toQString(path.string())));
    };
    ASSERT_NE(shown(proposed), proposed);
    struct Case {
        std::filesystem::path chosen, expected;
    };
    const std::vector<Case> cases{
        {shown(proposed), proposed},
        {shown(proposed.parent_path()) / "other.xlsx", proposed.parent_path() / "other.xlsx"},
        {"/tmp" / shown(proposed.filename()), "/tmp" / shown(proposed.filename())},
        {"/data/new.xlsx", "/data/new.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetQtStudioPlatform::keepingProposedBytes(proposed, c.chosen), c.expected) << c.chosen;
}

TEST(SheetQtStudioPlatformTests, Dialogs) {
    // The panel starts in the proposed file's folder, with its name in the name field.
    test::TemporaryFolder folder;
    const auto save = SheetQtStudioPlatform::makeSaveDialog(nullptr, folder / "R&D plan.json");
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->directory().absolutePath(), QString::fromStdString(folder.path().string()));
    ASSERT_FALSE(save->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(save->selectedFiles().front()).fileName(), "R&D plan.json");
    EXPECT_EQ(QFileInfo(save->selectedFiles().front()).absolutePath(), QString::fromStdString(folder.path().string()));

    const auto open = SheetQtStudioPlatform::makeOpenDialog(nullptr);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    ASSERT_EQ(open->nameFilters().size(), 1);
    for (const char* pattern : {"*.csv", "*.tsv", "*.tab", "*.json", "*.xlsx", "*.jsonl", "*.ndjson", "*.parquet",
                                "*.sqlite", "*.db", "*.dsv"})
        EXPECT_TRUE(open->nameFilters().front().contains(pattern)) << pattern;

    // Started in a given folder; a folder that has gone since leaves the dialog in a folder that exists.
    EXPECT_EQ(SheetQtStudioPlatform::makeOpenDialog(nullptr, folder.path())->directory().absolutePath(),
              toQString(folder.path().string()));
    EXPECT_TRUE(SheetQtStudioPlatform::makeOpenDialog(nullptr, folder.path() / "gone")->directory().exists());
}

// The panels are Qt's own: they speak the studio's language through Qt's catalogs, and English again after.
TEST(SheetQtStudioPlatformTests, DialogsSpeakTheChosenLanguage) {
    test::TemporaryFolder folder;
    const auto buttonTexts = [&] {
        const auto save = SheetQtStudioPlatform::makeSaveDialog(nullptr, folder / "plan.csv");
        QStringList texts;
        for (QAbstractButton* button : save->findChild<QDialogButtonBox*>()->buttons()) texts << button->text();
        texts.sort();
        return texts;
    };
    const std::pair<ZuvaLanguage, QStringList> cases[] = {
        {ZuvaLanguage::de, {"Abbrechen", "S&peichern"}},
        {ZuvaLanguage::tr, {"&Kaydet", "İptal"}},
        {ZuvaLanguage::en, {"&Save", "Cancel"}},
    };
    for (const auto& [language, expected] : cases) {
        zuvaFollowQtTranslations(language);
        EXPECT_EQ(buttonTexts(), expected) << rawValue(language);
    }
}

}  // namespace
}  // namespace zuva
