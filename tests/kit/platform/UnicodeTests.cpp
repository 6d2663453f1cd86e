#include "kit/platform/ZuvaUnicode.h"

#include <gtest/gtest.h>

#include <string>

using namespace zuva;

TEST(ZuvaUnicode, TrimSets) {
    const std::string nbsp = "\u00A0", lineSeparator = "\u2028", ideographicSpace = "\u3000";
    EXPECT_EQ(ZuvaUnicode::trimmed(nbsp + lineSeparator + " \t\r\nabc d" + ideographicSpace + "\n"), "abc d");
    EXPECT_EQ(ZuvaUnicode::trimmed(lineSeparator + nbsp + "x" + nbsp + "\n", ZuvaTrimSet::whitespace),
              lineSeparator + nbsp + "x" + nbsp + "\n");
    EXPECT_EQ(ZuvaUnicode::trimmed(nbsp + " x\t", ZuvaTrimSet::whitespace), "x");
    EXPECT_EQ(ZuvaUnicode::trimmed(nbsp + " \tx \t", ZuvaTrimSet::spacesAndTabs), nbsp + " \tx");
    EXPECT_EQ(ZuvaUnicode::trimmed("\u200B"), "\u200B");  // zero-width space is not White_Space
    EXPECT_TRUE(ZuvaUnicode::isBlank(" \u2029\u00A0"));
    EXPECT_EQ(ZuvaUnicode::trimmed("   "), "");
}

TEST(ZuvaUnicode, GraphemeClusters) {
    const std::string decomposed = "e\u0301";  // e + combining acute
    EXPECT_EQ(ZuvaUnicode::graphemeCount(decomposed), 1u);
    EXPECT_EQ(ZuvaUnicode::graphemeCount("caf" + decomposed + "!"), 5u);
    EXPECT_EQ(ZuvaUnicode::graphemeCount("\r\n"), 1u);
    EXPECT_EQ(ZuvaUnicode::graphemeCount("a\r\nb"), 3u);
    EXPECT_EQ(ZuvaUnicode::graphemeCount("🇹🇷👍🏽"), 2u);
    EXPECT_EQ(ZuvaUnicode::graphemePrefix("x" + decomposed + "yz", 2), "x" + decomposed);
    EXPECT_EQ(ZuvaUnicode::graphemeSuffix("ab" + decomposed, 1), decomposed);
    EXPECT_EQ(ZuvaUnicode::firstGrapheme(decomposed + "x"), decomposed);
    EXPECT_EQ(ZuvaUnicode::graphemes("a" + decomposed).size(), 2u);
    EXPECT_EQ(ZuvaUnicode::graphemePrefix("ab", 5), "ab");
}

TEST(ZuvaUnicode, CaseMappingAndFolding) {
    EXPECT_EQ(ZuvaUnicode::lowercased("İZMİR Istanbul"), "i̇zmi̇r istanbul");  // root locale keeps the dot
    EXPECT_EQ(ZuvaUnicode::lowercased("IZMIR", "tr"), "ızmır");
    EXPECT_EQ(ZuvaUnicode::uppercased("straße"), "STRASSE");
    EXPECT_EQ(ZuvaUnicode::caseFolded("Straße"), "strasse");
    EXPECT_EQ(ZuvaUnicode::caseFolded("I", true), "ı");
    EXPECT_EQ(ZuvaUnicode::caseFolded("İ", true), "i");
    EXPECT_EQ(ZuvaUnicode::nfc("e\u0301"), "\u00E9");
    // Ill-formed bytes stay; the text between them is normalised
    EXPECT_EQ(ZuvaUnicode::nfc("\xFF"
                               "e\u0301"),
              "\xFF\u00E9");
    EXPECT_EQ(ZuvaUnicode::nfc("C\u0327\xE2\x82"
                               "e\u0301\xFE\uFFFD"),
              "\u00C7\xE2\x82\u00E9\xFE\uFFFD");
    EXPECT_EQ(ZuvaUnicode::lowercased("ABC"), "abc");
}

TEST(ZuvaUnicode, CategoriesAndUTF8) {
    EXPECT_TRUE(ZuvaUnicode::isLetter(U'ş'));
    EXPECT_FALSE(ZuvaUnicode::isLetter(U'5'));
    EXPECT_TRUE(ZuvaUnicode::isMark(U'\u0301'));
    EXPECT_TRUE(ZuvaUnicode::isNumber(U'\u0663'));  // Arabic-Indic three
    EXPECT_TRUE(ZuvaUnicode::isNumber(U'½'));
    EXPECT_FALSE(ZuvaUnicode::isDecimalDigit(U'½'));

    EXPECT_TRUE(ZuvaUnicode::isValidUTF8("Türkçe ✓ 𝄞"));
    EXPECT_FALSE(ZuvaUnicode::isValidUTF8("\xC3"));          // truncated
    EXPECT_FALSE(ZuvaUnicode::isValidUTF8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(ZuvaUnicode::isValidUTF8("\xC0\xAF"));      // overlong
    for (const char* bad : {"\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "ab\xE2\x82",
                            "\x80", "abcdefgh\xFF"})
        EXPECT_FALSE(ZuvaUnicode::isValidUTF8(bad)) << bad;
    EXPECT_TRUE(ZuvaUnicode::isValidUTF8("abcdefgh\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"));
    // A sequence at every place within and after runs of ASCII, whole and cut short.
    for (std::size_t before = 0; before < 20; ++before)
        for (const std::string sequence : {"\xC3\xA7", "\xE2\x9C\x93", "\xF0\x9D\x84\x9E"}) {
            const std::string text = std::string(before, 'a') + sequence + std::string(before % 9, 'b');
            EXPECT_TRUE(ZuvaUnicode::isValidUTF8(text)) << before;
            for (std::size_t cut = 1; cut < sequence.size(); ++cut)
                EXPECT_FALSE(ZuvaUnicode::isValidUTF8(std::string(before, 'a') + sequence.substr(0, cut) +
                                                      std::string(before % 9, 'b')))
                    << before << ", " << cut;
            EXPECT_FALSE(ZuvaUnicode::isValidUTF8(text + "\xED\xA0\x80" + std::string(before, 'c'))) << before;
        }
    EXPECT_EQ(ZuvaUnicode::repairedUTF8("a\xFF"
                                        "b\xC3"),
              "a\uFFFDb\uFFFD");
    EXPECT_EQ(ZuvaUnicode::repairedUTF8("ok \uFFFD"), "ok \uFFFD");
    EXPECT_EQ(ZuvaUnicode::codePoints("aş𝄞"), (std::u32string{U'a', U'ş', U'𝄞'}));
    EXPECT_EQ(ZuvaUnicode::utf8(U'ğ'), "ğ");
}
