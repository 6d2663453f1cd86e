// Qt's own texts from our files where Qt ships no catalog for the language: the files shipped cover every text
// of the list, and a text field's edit menu and the key names read them.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaQtTextTranslator.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/text/ZuvaLocalizationStore.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using Texts = ZuvaQtTextTranslator::Texts;

const std::filesystem::path sourceRoot = std::filesystem::path(ZUVA_TEST_FIXTURES_DIR).parent_path().parent_path();
// Holds qt/th.json (a few texts, one left empty) and qt/de.json (a language Qt has a catalog for).
const std::filesystem::path fixtureFolder = std::filesystem::path(ZUVA_TEST_FIXTURES_DIR) / "qt-texts";

// The (context, English source) pairs every file covers.
std::vector<std::pair<std::string, std::string>> listedSources() {
    const auto bytes = ZuvaFileContents::read(sourceRoot / "tools" / "texts" / "qt_sources.json");
    if (!bytes) return {};
    std::vector<std::pair<std::string, std::string>> sources;
    const nlohmann::json listed = nlohmann::json::parse(*bytes);
    for (const auto& [context, texts] : listed.items())
        for (const auto& source : texts) sources.emplace_back(context, source.get<std::string>());
    return sources;
}

// One accelerator marks a letter; "&&" is a literal ampersand.
int accelerators(const QString& text) {
    return static_cast<int>(QString(text).remove(QStringLiteral("&&")).count(QLatin1Char('&')));
}

QStringList placeholders(const QString& text) {
    QStringList found;
    for (const auto& match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text)) found << match.captured();
    found.sort();
    return found;
}

std::optional<QString> translationOf(const Texts& texts, const std::string& context, const std::string& source) {
    const auto inContext = texts.find(context);
    if (inContext == texts.end()) return std::nullopt;
    const auto found = inContext->second.find(source);
    if (found == inContext->second.end()) return std::nullopt;
    return found->second;
}

// What a file's texts lack or break against the list, one line per fault.
std::vector<std::string> faults(const Texts& texts, const std::vector<std::pair<std::string, std::string>>& sources) {
    std::vector<std::string> found;
    for (const auto& [context, source] : sources) {
        const std::string where = context + " \"" + source + "\": ";
        const std::optional<QString> translation = translationOf(texts, context, source);
        if (!translation) {
            found.push_back(where + "missing");
            continue;
        }
        const QString english = toQString(source), text = *translation;
        if (placeholders(text) != placeholders(english)) found.push_back(where + "placeholders differ");
        if (text.count(QLatin1Char('\n')) != english.count(QLatin1Char('\n')))
            found.push_back(where + "line breaks differ");
        if (accelerators(text) > 1) found.push_back(where + "more than one accelerator");
    }
    return found;
}

// The texts of a real text field's standard edit menu, each without its shortcut.
QStringList editMenuTexts() {
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

QString keyName() {
    return QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
}

TEST(ZuvaQtTextTranslatorTests, AnswersFromTheLanguagesFileWhereQtHasNoCatalog) {
    test::ScopedHome home;
    ZuvaLocalizationStore::shared().registerSearchDirectory(fixtureFolder);
    ASSERT_EQ(zuvaFollowQtTranslations(L::th), ZuvaQtTexts::ownFile);
    const QStringList texts = editMenuTexts();
    for (const char* thai : {"เ&ลิกทำ", "ทำ&ซ้ำ", "&ตัด", "&คัดลอก", "&วาง", "เลือกทั้งหมด"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(thai))) << thai << " in " << texts.join(", ").toStdString();
    // A text left empty, and one the file lacks, stay Qt's English.
    EXPECT_TRUE(texts.contains(QStringLiteral("Delete")));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(keyName(), QString::fromUtf8("Ctrl+ขึ้นบรรทัดใหม่"));

    EXPECT_EQ(zuvaFollowQtTranslations(L::en), ZuvaQtTexts::english);
    EXPECT_TRUE(editMenuTexts().contains(QStringLiteral("&Undo")));
    EXPECT_EQ(keyName(), QStringLiteral("Ctrl+Return"));
}

// Where Qt has a catalog, a file of ours for the language is not used.
TEST(ZuvaQtTextTranslatorTests, QtsOwnCatalogWinsOverAFileOfOurs) {
    test::ScopedHome home;
    ZuvaLocalizationStore::shared().registerSearchDirectory(fixtureFolder);
    ASSERT_TRUE(ZuvaQtTextTranslator::forLanguage(L::de));
    EXPECT_EQ(zuvaFollowQtTranslations(L::de), ZuvaQtTexts::qtCatalog);
    EXPECT_EQ(QLineEdit::tr("&Undo"), QString::fromUtf8("&Rückgängig"));
    zuvaFollowQtTranslations(L::en);
}

// A file in the custom folder stands in whole for one found farther down (the shipped one, the suite's shared one).
TEST(ZuvaQtTextTranslatorTests, TheCustomFolderComesFirst) {
    test::ScopedHome home;
    const auto shared = ZuvaLocalizationStore::sharedSuiteLocalizationsDirectory() / "qt";
    const auto custom = ZuvaLocalizationStore::customLanguagePacksDirectory() / "qt";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(custom);
    test::writeFile(shared / "th.json", R"({"QLineEdit": {"&Undo": "เ&ลิกทำ", "Cu&t": "&ตัด"}})");
    test::writeFile(custom / "th.json", R"({"QLineEdit": {"&Undo": "เลิก&ทำ"}})");
    ASSERT_EQ(zuvaFollowQtTranslations(L::th), ZuvaQtTexts::ownFile);
    EXPECT_EQ(QLineEdit::tr("&Undo"), QString::fromUtf8("เลิก&ทำ"));
    EXPECT_EQ(QLineEdit::tr("Cu&t"), QStringLiteral("Cu&t"));  // the whole file is taken, not merged
    zuvaFollowQtTranslations(L::en);
}

// The application and its window both follow the stored language: the second call leaves Qt's texts as they are,
// without reloading them and sending every widget a language change.
TEST(ZuvaQtTextTranslatorTests, FollowingTheLanguageFollowedChangesNothing) {
    struct LanguageChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::LanguageChange) ++count;
            return false;
        }
    } changes;
    for (const L language : {L::de, L::th}) {
        ASSERT_NE(zuvaFollowQtTranslations(language), ZuvaQtTexts::english) << rawValue(language);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::instance()->installEventFilter(&changes);
        const ZuvaQtTexts again = zuvaFollowQtTranslations(language);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::instance()->removeEventFilter(&changes);
        EXPECT_NE(again, ZuvaQtTexts::english) << rawValue(language);
        EXPECT_EQ(changes.count, 0) << rawValue(language);
        EXPECT_NE(QLineEdit::tr("&Undo"), QStringLiteral("&Undo")) << rawValue(language);  // still translated
    }
    zuvaFollowQtTranslations(L::en);
    EXPECT_EQ(QLineEdit::tr("&Undo"), QStringLiteral("&Undo"));
}

TEST(ZuvaQtTextTranslatorTests, RefusesAFileOfAnotherShape) {
    test::ScopedHome home;
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"not JSON", "{"},
        {"a list", R"(["&Undo"])"},
        {"a flat object", R"({"&Undo": "x"})"},
        {"a number as translation", R"({"QLineEdit": {"&Undo": 1}})"},
    };
    for (const auto& c : cases) {
        const auto path = home.path() / "file.json";
        test::writeFile(path, c.json);
        EXPECT_FALSE(ZuvaQtTextTranslator::read(path)) << c.name;
    }
    EXPECT_FALSE(ZuvaQtTextTranslator::read(home.path() / "none.json"));
}

// The checks below find what a file lacks or breaks.
TEST(ZuvaQtTextTranslatorTests, TheFileChecksFindEachFault) {
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QLineEdit", "&Undo"},
    };
    const auto of = [](const char* replace, const char* undo) {
        return Texts{{"QFileDialog", {{"%1 already exists.\nDo you want to replace it?", QString::fromUtf8(replace)}}},
                     {"QLineEdit", {{"&Undo", QString::fromUtf8(undo)}}}};
    };
    const struct {
        const char* name;
        Texts texts;
        std::vector<std::string> expected;
    } cases[] = {
        {"whole", of("%1 existiert bereits.\nSoll sie ersetzt werden?", "&Rückgängig"), {}},
        {"a literal && is no accelerator", of("%1 existiert bereits.\nErsetzen?", "&Rück && gängig"), {}},
        {"placeholder lost",
         of("Existiert bereits.\nErsetzen?", "&Rückgängig"),
         {"QFileDialog \"%1 already exists.\nDo you want to replace it?\": placeholders differ"}},
        {"line break lost",
         of("%1 existiert bereits. Ersetzen?", "&Rückgängig"),
         {"QFileDialog \"%1 already exists.\nDo you want to replace it?\": line breaks differ"}},
        {"two accelerators",
         of("%1 existiert bereits.\nErsetzen?", "&Rück&gängig"),
         {"QLineEdit \"&Undo\": more than one accelerator"}},
        {"missing",
         Texts{{"QLineEdit", {{"&Undo", QStringLiteral("&Rückgängig")}}}},
         {"QFileDialog \"%1 already exists.\nDo you want to replace it?\": missing"}},
    };
    for (const auto& c : cases) EXPECT_EQ(faults(c.texts, sources), c.expected) << c.name;
}

// Every file shipped is read by the translator, covers every text of the list with its placeholders, line
// breaks and at most one accelerator, and belongs to a language Qt has no catalog for, where it is taken.
TEST(ZuvaQtTextTranslatorTests, EveryShippedFileCoversTheList) {
    test::ScopedHome home;
    const auto sources = listedSources();
    ASSERT_EQ(sources.size(), 158u);
    std::vector<std::filesystem::path> files;
    std::error_code none;
    for (const auto& entry :
         std::filesystem::directory_iterator(sourceRoot / "resources" / "Localizations" / "qt", none))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no Qt text file is shipped in resources/Localizations/qt";
    for (const auto& file : files) {
        const std::string code = file.stem().string();
        SCOPED_TRACE(code);
        const auto language = enumFromRaw<ZuvaLanguage>(code);
        ASSERT_TRUE(language) << "not a language code";
        const auto texts = ZuvaQtTextTranslator::read(file);
        ASSERT_TRUE(texts);
        for (const std::string& fault : faults(*texts, sources)) ADD_FAILURE() << fault;
        EXPECT_EQ(zuvaFollowQtTranslations(*language), ZuvaQtTexts::ownFile);
    }
    zuvaFollowQtTranslations(L::en);
}

}  // namespace
}  // namespace zuva
