#include "core/store/SheetTextMatcher.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <iterator>
#include <random>
#include <string_view>

using namespace zuva;

TEST(SheetTextMatcher, ContainmentFoldsNeedleAndCellAlike) {
    struct Case {
        const char* needle;
        const char* cell;
        bool contained;
    };
    const Case cases[] = {
        {"ank", "ANKARA", true},
        {"ab", "xxxxxxxxxxxxxxAB", true},        // match at the last start position, past a whole word
        {"needle", "xxxxxxxxxxNEEDLExx", true},  // match across an eight-byte boundary
        {"needle", "xxxxxxxneedl", false},
        {"[a", "x[A", true},       // a non-letter first character compares exactly
        {"ss", "Straße", true},    // ß folds to "ss"
        {"k", "\u212A", true},     // Kelvin sign
        {";", "a\u037E", true},    // Greek question mark is ";" after NFC
        {"fi", "\uFB01le", true},  // ligature
        {"eker", "ŞEKER", true},
        {"şeker", "ŞEKER ve çay", true},
        {"şeker", "seker", false},
        {"şeker", "Şekil", false},
        {"café", "CAFE\u0301", true},  // canonically equivalent
        {"İzmir", "İzmir", true},
        {"IZMIR", "Izmir", true},
        {"İzmir", "İZMİR", false},  // default (not Turkic) folding: the last İ is i + dot
        {"izmir", "İzmir", false},  // İ folds to i + combining dot
        {"zmir", "İzmir", true},
        {"", "anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetTextMatcher(c.needle).containedIn(c.cell), c.contained) << c.needle << " in " << c.cell;
}

TEST(SheetTextMatcher, EqualityIgnoresCaseNotContent) {
    EXPECT_TRUE(SheetTextMatcher("ankara").equals("ANKARA"));
    EXPECT_TRUE(SheetTextMatcher("straße").equals("STRASSE"));
    EXPECT_TRUE(SheetTextMatcher("").equals(""));
    EXPECT_FALSE(SheetTextMatcher("ankara").equals("ankaras"));
    EXPECT_FALSE(SheetTextMatcher("şehir").equals("sehir"));
}

// The rule for every needle: the cell, case-folded and composed (NFC), contains the needle folded the same way.
bool containsByTheRule(std::string_view needle, std::string_view cell) {
    const auto folded = [](std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
        value.foldCase(U_FOLD_CASE_DEFAULT);
        return icu::Normalizer2::getNFCInstance(status)->normalize(value, status);
    };
    return folded(cell).indexOf(folded(needle)) >= 0;
}

// A byte match of an ASCII needle followed by a combining mark is no match of the composed text: the fast
// path may only skip work, never change the answer.
TEST(SheetTextMatcher, ASCIINeedlesFollowTheFoldedRuleOnDecomposedCells) {
    struct Case {
        const char* needle;
        const char* cell;
        bool contained;
    };
    const Case cases[] = {
        {"e", "e\u0301", false},        // é written decomposed
        {"cafe", "CAFE\u0301", false},  // café, not cafe
        {"e", "e\u0301 e", true},       // the second e stands alone
        {"a", "A\u030A", false},        // Å
        {"ab", "ab\u0301", true},       // no precomposed b́ exists, so the composed text holds ab
        {"e", "e\u0345", true},         // U+0345 folds to ι, which composes with nothing here
        {"e", "e\u00E9", true},         // a precomposed letter after the match starts a character of its own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetTextMatcher(c.needle).containedIn(c.cell), c.contained) << c.needle << " in " << c.cell;
        EXPECT_EQ(containsByTheRule(c.needle, c.cell), c.contained) << c.needle << " in " << c.cell;
    }

    const char* const pieces[] = {"a",      "e",      "E",      "s",      "S",      "k",
                                  " ",      "\u0301", "\u0308", "\u030A", "\u00E9", "\u00DF",
                                  "\u212A", "\u0130", "\u0131", "\u0345", "\u1E9E"};
    const char* const needles[] = {"a", "e", "ss", "k", "i", "es", "ae"};
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        std::string cell;
        for (int i = static_cast<int>(random() % 8); i > 0; --i) cell += pieces[random() % std::size(pieces)];
        const char* needle = needles[random() % std::size(needles)];
        EXPECT_EQ(SheetTextMatcher(needle).containedIn(cell), containsByTheRule(needle, cell))
            << needle << " in " << cell;
    }
}
