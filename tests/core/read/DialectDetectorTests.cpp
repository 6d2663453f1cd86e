#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/read/DialectDetector.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

TEST(DialectDetectorTests, EncodingFromByteOrderMarksValidityAndTurkishLetterBytes) {
    const std::pair<std::string, SheetEncodingKind> cases[] = {
        {"", SheetEncodingKind::utf8},
        {"\xEF\xBB\xBFname", SheetEncodingKind::utf8BOM},
        {"\xFF\xFE", SheetEncodingKind::utf16LE},
        {"\xFE\xFF\x00\x61", SheetEncodingKind::utf16BE},
        {"\xFF", SheetEncodingKind::windows1252},
        {"ad,şehir\nAli,İzmir", SheetEncodingKind::utf8},
        {"ad,\xFE"
         "ehir",
         SheetEncodingKind::windows1254},  // ş in Windows-1254
        {"caf\xE9 \xE0 stra\xDF"
         "e",
         SheetEncodingKind::windows1252},               // é à ß
        {"gar\xE7on", SheetEncodingKind::windows1254},  // ç is a Turkish letter byte too
        {std::string("a\0b", 3), SheetEncodingKind::utf8},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(DialectDetector::detectEncoding(bytes), expected) << bytes;
}

TEST(DialectDetectorTests, UTF8SampleCutInsideACharacterStaysUTF8) {
    for (const std::string letter : {"ş", "€", "😀"}) {
        for (std::size_t inside = 1; inside < letter.size(); ++inside) {
            // The 65,536-byte sample ends after `inside` bytes of the letter.
            const std::string text = std::string(DialectDetector::encodingSampleBytes - inside, 'a') + letter + ",İ\n";
            EXPECT_EQ(DialectDetector::detectEncoding(text), SheetEncodingKind::utf8) << letter << inside;
        }
    }
    // A file that itself ends inside a character is not cut: it is invalid.
    EXPECT_EQ(DialectDetector::detectEncoding("ab\xC5"), SheetEncodingKind::windows1252);
    // A cut sequence that no continuation could make valid still counts as invalid.
    std::string invalid(DialectDetector::encodingSampleBytes - 2, 'a');
    invalid += "\xE0\x80\x80";
    EXPECT_EQ(DialectDetector::detectEncoding(invalid), SheetEncodingKind::windows1252);
}

TEST(DialectDetectorTests, DecodingCodePagesUTF16AndReplacement) {
    EXPECT_EQ(DialectDetector::decodeText("\xDD\x7A\x6D\x69\x72 \xFE\xF0", SheetEncodingKind::windows1254), "İzmir şğ");
    EXPECT_EQ(DialectDetector::decodeText("\xDD\xFE", SheetEncodingKind::isoLatin5), "İş");
    EXPECT_EQ(DialectDetector::decodeText("\xE9\x80", SheetEncodingKind::windows1252), "é€");
    EXPECT_EQ(DialectDetector::decodeText("\xEF\xBB\xBFx", SheetEncodingKind::utf8BOM), "x");
    EXPECT_EQ(DialectDetector::decodeText("x", SheetEncodingKind::utf8BOM), "x");
    EXPECT_EQ(DialectDetector::decodeText(std::string("a\0\x5F\x01", 4), SheetEncodingKind::utf16LE), "a\u015F");
    EXPECT_EQ(DialectDetector::decodeText(std::string("\0a\x01\x5F", 4), SheetEncodingKind::utf16BE), "a\u015F");
    // An unpaired surrogate cannot be decoded as UTF-16: the bytes are read as UTF-8 with replacements.
    EXPECT_EQ(DialectDetector::decodeText(std::string("a\0\x00\xD8", 4), SheetEncodingKind::utf16LE),
              std::string("a\0\0\xEF\xBF\xBD", 6));
    EXPECT_EQ(DialectDetector::decodeText("ok\xFFok", SheetEncodingKind::utf8), "ok\uFFFDok");
    EXPECT_EQ(DialectDetector::decodedView("ok\xFF", SheetEncodingKind::utf8), std::nullopt);
    EXPECT_EQ(DialectDetector::decodedView("\xEF\xBB\xBFok", SheetEncodingKind::utf8BOM),
              std::optional<std::string_view>("ok"));
    EXPECT_EQ(DialectDetector::decodedView("ok", SheetEncodingKind::windows1254), std::nullopt);
}

TEST(DialectDetectorTests, LargeTextsAreValidUTF8ExactlyWhenTheWholeIs) {
    // A large text is checked in ranges of at least 1 MiB side by side, one per thread; a fault next to a range
    // edge must count as it counts in the whole.
    std::string text;
    while (text.size() < (std::size_t{3} << 20)) text += "aş€𝄞,";
    const auto expectAsWhole = [](const std::string& bytes, const std::string& label) {
        EXPECT_EQ(DialectDetector::decodedView(bytes, SheetEncodingKind::utf8).has_value(),
                  ZuvaUnicode::isValidUTF8(bytes))
            << label;
    };
    expectAsWhole(text, "valid");
    expectAsWhole("\x80" + text, "a continuation first");
    expectAsWhole(text + "\xF0\x9D", "a character cut at the end");
    const std::size_t ranges = std::clamp<std::size_t>(text.size() >> 20, 1, ZuvaParallel::threadCount());
    for (std::size_t range = 1; range < ranges; ++range) {
        const std::size_t edge = text.size() * range / ranges;
        for (std::size_t at = edge - 2; at <= edge + 3; ++at) {
            std::string stray = text;
            stray[at] = '\x80';
            expectAsWhole(stray, "a continuation byte at " + std::to_string(at));
            std::string run = text;
            run.replace(at, 4, "\x80\x80\x80\x80");
            expectAsWhole(run, "four continuation bytes at " + std::to_string(at));
        }
    }
}

TEST(DialectDetectorTests, DelimiterScoring) {
    const std::tuple<std::string, std::string, SheetDelimiterKind> cases[] = {
        {"a;b;c\n1;2;3\n", "csv", SheetDelimiterKind::semicolon},
        {"a,b\n1,2\n", "TAB", SheetDelimiterKind::tab},
        {"a,b\n1,2\n", "tsv", SheetDelimiterKind::tab},
        {"x", "csv", SheetDelimiterKind::comma},
        {"", "csv", SheetDelimiterKind::comma},
        {"   \n\t\n", "csv", SheetDelimiterKind::comma},
        {"name,amount\nAli;5,5\n", "csv", SheetDelimiterKind::comma},
        {"\"a,b\";c\n\"d,e\";f\n", "csv", SheetDelimiterKind::semicolon},
        {"a|b\n1|2\n", "txt", SheetDelimiterKind::pipe},
        {"a\tb\n1\t2\n", "", SheetDelimiterKind::tab},
        {"a,b;c\n", "csv", SheetDelimiterKind::comma},  // tie: the earlier candidate wins
        {"a;b,c\n", "csv", SheetDelimiterKind::comma},
        {"h\u2028a;b\u2029c;d\u0085e;f\x0B"
         "g;h",
         "csv", SheetDelimiterKind::semicolon},
        {"\"x\u0308,y\",z;w", "csv", SheetDelimiterKind::comma},  // a quote followed by a combining mark is no quote
        // a line break in a quoted cell goes on with the cell; a stray quote inside a field ends with its line
        {"id;not\n1;\"a, \"\"b\"\"\nc, d\ne, f\ng, h\"\n2;\"\"\"i\"\", j\r\nk, l\nm, n\"\n", "csv",
         SheetDelimiterKind::semicolon},
        {"a;b;c\n1;\"x\n\n\n,y\n,z\n,w\n,v\";2\n", "csv", SheetDelimiterKind::semicolon},
        {"id;ad\n1;\"Kat 3\u2028Moda, Kadıköy\u2028İstanbul, TR\u2028Türkiye, 34710\"\n"
         "2;\"Kat 4\u2028Moda, Kadıköy\u2028İstanbul, TR\u2028Türkiye, 34710\"\n",
         "csv", SheetDelimiterKind::semicolon},
        {"Boy 5\";Ad\n1;x\n2;y\n", "csv", SheetDelimiterKind::semicolon},
        {"a;b\n1;\"unclosed, x, y\n", "csv", SheetDelimiterKind::semicolon},
    };
    for (const auto& [text, extension, expected] : cases)
        EXPECT_EQ(DialectDetector::detectDelimiter(text, extension), expected) << text;
}

TEST(DialectDetectorTests, DelimiterSampleUsesTwentyFiveLines) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "a;b\n";
    for (int i = 0; i < 200; ++i) text += "a,b,c,d\n";
    EXPECT_EQ(DialectDetector::detectDelimiter(text, "csv"), SheetDelimiterKind::semicolon);
}

}  // namespace
}  // namespace zuva
