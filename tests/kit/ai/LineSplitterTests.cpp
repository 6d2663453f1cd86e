/*
 * Checks how ZuvaLineSplitter cuts text that arrives in pieces into lines. The split helper feeds
 * the pieces in order to one splitter and then calls finish, which hands on a last line that has
 * no break. Two of the tests go through that helper; the third calls feed directly, because it
 * needs a handler that refuses to go on.
 */
#include <gtest/gtest.h>

#include "kit/ai/ZuvaLineSplitter.h"

namespace zuva {
namespace {

using Lines = std::vector<std::string>;

Lines split(const std::vector<std::string>& pieces, std::size_t* linesBeforeLastPiece = nullptr) {
    ZuvaLineSplitter splitter;
    Lines lines;
    const auto collect = [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Taken before the last piece is fed, so it counts only the lines that the earlier pieces
        // completed.
        if (linesBeforeLastPiece && i + 1 == pieces.size()) *linesBeforeLastPiece = lines.size();
        splitter.feed(pieces[i], collect);
    }
    splitter.finish(collect);
    return lines;
}

TEST(LineSplitter, BreaksTable) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        Lines lines;
    };
    const std::vector<Case> cases{
        {"LF", {"a\nb\n"}, {"a", "b"}},
        {"CR", {"a\rb\r"}, {"a", "b"}},
        {"CR LF is one break", {"a\r\nb\r\n"}, {"a", "b"}},
        {"CR LF split across pieces", {"a\r", "\nb"}, {"a", "b"}},
        {"LF CR is two breaks", {"a\n\rb"}, {"a", "", "b"}},
        {"empty lines kept", {"\n\n"}, {"", ""}},
        {"a line across pieces", {"ab", "c", "d\ne"}, {"abcd", "e"}},
        {"last line without a break", {"x\ny"}, {"x", "y"}},
        {"no other breaks",
         {"a\xE2\x80\xA8"
          "b\xC2\x85"
          "c\x0B"
          "d\x0C"
          "e\n"},
         {"a\xE2\x80\xA8"
          "b\xC2\x85"
          "c\x0B"
          "d\x0C"
          "e"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.pieces), c.lines) << c.name;
}

TEST(LineSplitter, ALineIsHandedOnAsSoonAsItsBreakArrives) {
    std::size_t before = 0;
    // The CR completes "a" at once; the LF that follows in the next piece adds no line.
    EXPECT_EQ(split({"a\r", "\n"}, &before), Lines{"a"});
    EXPECT_EQ(before, 1u);
}

TEST(LineSplitter, TheHandlerCanStopTheRest) {
    ZuvaLineSplitter splitter;
    Lines lines;
    // feed returns false once the handler has. "stop" is already collected at that point, while
    // "b" is not handed on although it is in the same piece.
    EXPECT_FALSE(splitter.feed("a\nstop\nb\n", [&](std::string_view line) {
        lines.emplace_back(line);
        return line != "stop";
    }));
    EXPECT_EQ(lines, (Lines{"a", "stop"}));
}

}  // namespace
}  // namespace zuva
