#include "core/store/SheetTextMatcher.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// A row matches when one of its cells does, whether its cells lie back to back or one is overlaid by a step: a
// match across two cells is none, and a match cut short by a combining mark defers to the other cells.
TEST(SheetTextMatcher, ARowMatchesWhenOneOfItsCellsDoes) {
    struct Case {
        const char* needle;
        std::vector<std::string> cells;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"lisb", {"7", "Ana B. Lopes", "Lisbon"}, true},
        {"lisb", {"7", "Ana B. Lopes", "Porto"}, false},
        {"lisb", {"li", "sb", "on"}, false},   // across cells
        {"lisb", {"li", "sblisb", ""}, true},  // across cells first, then in one
        {"lisb", {"", "", ""}, false},
        {"e", {"xe\xCC\x81", "E"}, true},       // "é" then an "E"
        {"e", {"xe\xCC\x81", "a"}, false},      // "é" holds no "e"
        {"fi", {"\xEF\xAC\x81le", "x"}, true},  // a ligature, no ASCII match
        {"k", {"\xE2\x84\xAA", "x"}, true},     // Kelvin sign
        {"\xC5\x9F"
         "eker",
         {"seker", "\xC5\x9E"
                   "EKER"},
         true},  // a non-ASCII needle
        {"\xC5\x9F"
         "eker",
         {"seker", "EKER"},
         false},
        {"", {"a"}, true},
    };
    for (const Case& c : cases) {
        const SheetTextMatcher matcher(c.needle);
        const std::size_t width = c.cells.size();
        const SheetRows rows = SheetRows::fromVectors({c.cells}, width);
        EXPECT_EQ(matcher.containedInSomeCell(rows.row(0)), c.matches) << c.needle << " in " << c.cells[0];
        bool anyCell = false;
        for (const auto& cell : c.cells) anyCell = anyCell || matcher.containedIn(cell);
        EXPECT_EQ(anyCell, c.matches) << c.needle << " in " << c.cells[0];
        // The same row with its first cell overlaid by a step.
        std::vector<std::string> before = c.cells;
        before[0] = "lisb e";
        const SheetRows base = SheetRows::fromVectors({before}, width);
        SheetRows stepped(width);
        auto first = std::make_shared<SheetColumnCells>();
        first->append(c.cells[0]);
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(width);
        replaced[0] = std::move(first);
        stepped.appendChunkReplacingColumns(base, 0, std::move(replaced));
        ASSERT_EQ(stepped.cell(0, 0), c.cells[0]);
        EXPECT_EQ(matcher.containedInSomeCell(stepped.row(0)), c.matches) << c.needle << " in " << c.cells[0];
    }
}

// Long rows of ASCII words, letters that fold to ASCII, combining marks and other non-ASCII text, matched
// sixteen bytes at a time and cell by cell: each row and cell answer is the folded rule's.
TEST(SheetTextMatcher, LongRowsFollowTheFoldedRule) {
    const char* const pieces[] = {"lisb",   "Lisbon", "LI",     "sb",     "Ana B. ", "x",       "e",      "E",
                                  "\u0301", "\u00E9", "\u00DF", "\u212A", "\u0130",  "o\u0308", "\uFB01", "s"};
    const char* const needles[] = {"lisb", "e", "ss", "k", "fi", "an", "b. l", "sbo"};
    // A match at every place of texts of every length up to three blocks, and one cut short at the end.
    for (const char* needle : needles) {
        const std::string upper = [&] {
            std::string text(needle);
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return text;
        }();
        for (std::size_t before = 0; before < 48; ++before) {
            const std::string padding(before, '.');
            EXPECT_TRUE(SheetTextMatcher(needle).containedIn(padding + upper)) << before << " " << needle;
            EXPECT_TRUE(SheetTextMatcher(needle).containedIn(padding + upper + "..")) << before << " " << needle;
            EXPECT_FALSE(SheetTextMatcher(needle).containedIn(padding + upper.substr(0, upper.size() - 1)))
                << before << " " << needle;
        }
    }
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> cells(3);
        for (auto& cell : cells)
            for (int i = static_cast<int>(random() % 14); i > 0; --i) cell += pieces[random() % std::size(pieces)];
        const char* needle = needles[random() % std::size(needles)];
        const SheetTextMatcher matcher(needle);
        bool anyCell = false;
        for (const auto& cell : cells) {
            const bool contained = containsByTheRule(needle, cell);
            EXPECT_EQ(matcher.containedIn(cell), contained) << needle << " in " << cell;
            anyCell = anyCell || contained;
        }
        const SheetRows rows = SheetRows::fromVectors({cells}, cells.size());
        EXPECT_EQ(matcher.containedInSomeCell(rows.row(0)), anyCell) << needle << " in " << cells[0] << cells[1];
    }
}
