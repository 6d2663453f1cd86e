#include "core/store/SheetTextMatcher.h"

#include <gtest/gtest.h>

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
