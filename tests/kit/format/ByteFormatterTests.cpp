/*
 * Checks the texts made for byte counts, transfer rates, durations and CSV fields, and the savings
 * percentage. Most tests walk a table of inputs and expected results, with rows placed at rounding
 * and unit borders and at zero, negative or NaN input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/format/ZuvaByteFormatter.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// Every table runs under a comma-decimal locale: the texts must keep ".".
class ByteFormatter : public ::testing::Test {
protected:
    test::ScopedLocale locale{{"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}};
};

TEST_F(ByteFormatter, Sizes) {
    // The unit is chosen before rounding, so 999999 stays in KB and reads "1000.0 KB". GB and TB
    // show two decimals, and TB is the last unit however large the number.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.0 KB"},
        {1250, "1.2 KB"},  // an exact half rounds to even, as printf does
        {1350, "1.4 KB"},
        {999999, "1000.0 KB"},
        {1536000, "1.5 MB"},
        {999999999, "1000.0 MB"},
        {2500000000, "2.50 GB"},
        {1000000000000, "1.00 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9223372.04 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ZuvaByteFormatter::format(bytes), text) << bytes;
}

TEST_F(ByteFormatter, Rates) {
    // Unlike sizes, rates stop at GB. Below 1000 they are rounded to whole bytes with halves going
    // up, so 0.5 gives 1.
    const std::pair<double, const char*> cases[] = {
        {0, "0 B/s"},        {-3, "0 B/s"},      {std::nan(""), "0 B/s"}, {0.5, "1 B/s"},     {999.4, "999 B/s"},
        {999.6, "1000 B/s"}, {1500, "1.5 KB/s"}, {2000000, "2.0 MB/s"},   {3e9, "3.00 GB/s"}, {5e12, "5000.00 GB/s"},
    };
    for (const auto& [rate, text] : cases) EXPECT_EQ(ZuvaByteFormatter::formatRate(rate), text) << rate;
}

TEST_F(ByteFormatter, Durations) {
    // Seconds are rounded before they are split, so 59.5 carries over to "01:00". Hours appear
    // from 3600 on and do not turn into days: 100000 is 27 h, 46 min, 40 s.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},      {59.4, "00:59"},   {59.5, "01:00"},   {-3, "00:00"},        {65, "01:05"},
        {3599.4, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"}, {100000, "27:46:40"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ZuvaByteFormatter::formatDuration(seconds), text) << seconds;
}

// 200 down to 50 saves 150 of 200, or 75 percent. An original size of zero or less gives 0, which
// avoids the division, and growth comes out negative.
TEST_F(ByteFormatter, SavingsPercent) {
    EXPECT_DOUBLE_EQ(ZuvaByteFormatter::savingsPercent(200, 50), 75);
    EXPECT_DOUBLE_EQ(ZuvaByteFormatter::savingsPercent(0, 50), 0);
    EXPECT_DOUBLE_EQ(ZuvaByteFormatter::savingsPercent(-10, 5), 0);
    EXPECT_DOUBLE_EQ(ZuvaByteFormatter::savingsPercent(100, 150), -50);
}

// Each field is quoted and inner quotes are doubled. An apostrophe goes in front when the first
// character could start a formula in a spreadsheet; with a leading space, "=" is not first and
// nothing is added.
TEST_F(ByteFormatter, FormulaGuard) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},
        {"@cmd", "\"'@cmd\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"\r\nx", "\"\r\nx\""},        // CR LF is one character, not a lone CR
        {"=\u0301x", "\"=\u0301x\""},  // "=" with a combining mark is another character
        {" =1", "\" =1\""},
        {"12\"x", "\"12\"\"x\""},
        {"=\"a\"", "\"'=\"\"a\"\"\""},
    };
    for (const auto& [field, text] : cases) EXPECT_EQ(ZuvaByteFormatter::csvSafeField(field), text) << field;
}

}  // namespace
}  // namespace zuva
