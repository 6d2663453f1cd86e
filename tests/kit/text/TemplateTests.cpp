#include <gtest/gtest.h>

#include "kit/text/CompiledTemplate.h"
#include "kit/text/LoadedLanguageCatalog.h"

namespace zuva {
namespace {

TEST(Template, Compiling) {
    const auto deleteFile = CompiledTemplate::compile("Delete {0}?", "{0} silinsin mi?");
    ASSERT_TRUE(deleteFile);
    EXPECT_EQ(deleteFile->sourceLiterals, (std::vector<std::string>{"Delete ", "?"}));
    EXPECT_EQ(deleteFile->placeholderCount, 1u);
    EXPECT_EQ(deleteFile->literalWeight, 8u);

    // Placeholders count only in order from {0}; others stay literal text.
    const auto outOfOrder = CompiledTemplate::compile("{1} of {0} and {3}", "x");
    ASSERT_TRUE(outOfOrder);
    EXPECT_EQ(outOfOrder->sourceLiterals, (std::vector<std::string>{"{1} of ", " and {3}"}));

    EXPECT_FALSE(CompiledTemplate::compile("No placeholder", "x"));
    EXPECT_FALSE(CompiledTemplate::compile("{0}", "x"));
    EXPECT_FALSE(CompiledTemplate::compile("A{0}", "x"));
    EXPECT_TRUE(CompiledTemplate::compile("Ğü{0}", "x"));  // weight counts characters, not bytes
}

TEST(Template, Applying) {
    struct Case {
        const char* source;
        const char* target;
        const char* text;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"{0} files", "{0} dosya", "12 files", "12 dosya"},
        {"{0} files", "{0} dosya", "files", std::nullopt},
        {"{0} of {1}", "<{0}|{1}>", "3 of 10 of 12", "<3|10 of 12>"},
        {"Move {0} to {1}", "{1} ← {0} ({0})", "Move a.csv to Archive", "Archive ← a.csv (a.csv)"},
        {"Hello {0}{1} world", "x", "Hello ab world", std::nullopt},
        {"Delete {0}?", "Sil: {0}", "Delete ?", std::nullopt},
        {"Delete {0}?", "Sil: {0}", "Remove a?", std::nullopt},
        {"ab{0}ba", "x", "aba", std::nullopt},  // the outer literals overlap
        {"{0} of {1}", "x", "3 of ", std::nullopt},
        {"Ab{0}", "[{0}]", "Ab\u0301c", std::nullopt},  // "Ab" is no prefix of a text whose b carries an accent
        {"Ab{0}", "", "Abc", ""},
        // Middle literals match whole characters too: the first "q" carries an accent, the second stands alone.
        {"AB{0}q{1}YZ", "<{0}|{1}>", "ABxq\u0301yqwYZ", "<xq\u0301y|w>"},
        {"AB{0}q{1}YZ", "<{0}|{1}>", "ABxq\u0301yYZ", std::nullopt},
        {"x{0}\r{1}", "<{0}|{1}>", "xa\r\nb\rc", "<a\r\nb|c>"},  // CR LF is one character
        // Values are filled in one pass: placeholders inside a value stay as they are.
        {"Move {0} to {1}", "{1} <- {0}", "Move {1} to {0}", "{0} <- {1}"},
        {"Move {0} to {1}", "{0}{1}{0}", "Move {1}{1} to x", "{1}{1}x{1}{1}"},
        // Only the placeholders of known values are filled; other braces stay.
        {"Move {0} to {1}", "{2}{01}{}{1{0}}{-1}{", "Move a to b", "{2}{01}{}{1a}{-1}{"},
    };
    for (const auto& c : cases) {
        const auto compiled = CompiledTemplate::compile(c.source, c.target);
        ASSERT_TRUE(compiled) << c.source;
        EXPECT_EQ(compiled->apply(c.text), c.expected) << c.source << " / " << c.text;
    }
}

// Filling in one pass: a value full of placeholders is copied as it is, not multiplied by the other value.
TEST(Template, AValueFullOfPlaceholdersIsCopiedOnce) {
    const auto compiled = CompiledTemplate::compile("Move {0} to {1}", "{1} {0} {1}");
    ASSERT_TRUE(compiled);
    std::string first;
    for (int i = 0; i < 20000; ++i) first += "{1}";
    const std::string second(20000, 'x');
    const auto result = compiled->apply("Move " + first + " to " + second);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, second + " " + first + " " + second);
}

LoadedLanguageCatalog catalogOf(ZuvaTextMap strings, ZuvaTextMap templates) {
    return LoadedLanguageCatalog(std::move(strings), templates);
}

TEST(Catalog, TemplateBuckets) {
    const auto catalog = catalogOf({}, {{"{0} files", "{0} dosya"},
                                        {"Delete {0}?", "{0} silinsin mi?"},
                                        {"Ab{0}", "Ab-{0}"},
                                        {"x{0}y", "never"},
                                        {"{0}", "never"},
                                        {"Empty {0}", ""}});
    EXPECT_EQ(catalog.bySuffix.count("les"), 1u);
    EXPECT_EQ(catalog.byPrefix.count("Del"), 1u);
    EXPECT_EQ(catalog.byPrefix.count("Ab"), 1u);
    EXPECT_EQ(catalog.byPrefix.size() + catalog.bySuffix.size(), 3u);  // x{0}y, {0} and the empty one dropped

    EXPECT_EQ(catalog.lookup({}, "12 files"), "12 dosya");
    EXPECT_EQ(catalog.lookup({}, "Delete report.csv?"), "report.csv silinsin mi?");
    EXPECT_EQ(catalog.lookup({}, "Abc"), "Ab-c");
    EXPECT_EQ(catalog.lookup({}, "Ab"), std::nullopt);  // 2 characters: no template lookup
    EXPECT_EQ(catalog.lookup({}, "xay"), std::nullopt);
}

TEST(Catalog, MostSpecificTemplateFirstAndPrefixBeforeSuffix) {
    const auto catalog = catalogOf({}, {{"Open {0}", "short"},
                                        {"Open {0} now", "long"},
                                        {"Op{0}", "prefix"},
                                        {"{0} file in the folder now", "heavy suffix"}});
    EXPECT_EQ(catalog.lookup({}, "Open a now"), "long");
    EXPECT_EQ(catalog.lookup({}, "Open a"), "short");
    EXPECT_EQ(catalog.lookup({}, "Opus"), "prefix");
    EXPECT_EQ(catalog.lookup({}, "Open one file in the folder now"), "long");
    EXPECT_EQ(catalog.lookup({}, "A file in the folder now"), "heavy suffix");
}

TEST(Catalog, StringsBeforeTemplatesAndEmptyEntriesPassedOver) {
    const auto catalog = catalogOf(
        {{"Delete all?", "Alles löschen?"}, {"Save", ""}, {"menu.save", "Sichern"}, {"Caf\u00e9 open", "Café offen"}},
        {{"Delete {0}?", "{0} löschen?"}, {"Sa{0}", "template {0}"}});
    EXPECT_EQ(catalog.lookup({}, "Delete all?"), "Alles löschen?");
    EXPECT_EQ(catalog.lookup({}, "Delete it?"), "it löschen?");
    EXPECT_EQ(catalog.lookup("menu.save", "Save"), "Sichern");
    EXPECT_EQ(catalog.lookup({}, "Save"), "template ve");            // the empty entry falls through to the template
    EXPECT_EQ(catalog.lookup({}, "Cafe\u0301 open"), "Café offen");  // canonically equivalent texts are equal
    EXPECT_EQ(catalog.lookup("unknown.key", "Nothing"), std::nullopt);
    EXPECT_TRUE(LoadedLanguageCatalog::empty().isEmpty());
}

}  // namespace
}  // namespace zuva
