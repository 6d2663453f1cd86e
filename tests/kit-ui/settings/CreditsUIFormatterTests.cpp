/*
 * Checks how credits, bytes, limits and dollars turn into text, and how typed limits turn back
 * into numbers, mostly with tables of input and expected output. The credit table sits behind a
 * shared function so that it can run twice, once normally and once under a process locale with a
 * decimal comma. Formatting and parsing of limits are also checked as a pair, by reading back what
 * was written.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace F = ZuvaCreditsUIFormatter;
using L = ZuvaLanguage;

// Amounts that are not finite must still give usable text: 0 as credits, and an empty field as an
// editable limit.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct CreditsCase {
    double amount;
    L language;
    const char* expected;
};

const CreditsCase creditCases[] = {
    {150.6, L::en, "151"},                               // 100 and more: whole credits
    {1234, L::tr, "1.234"},                              // the locale groups digits
    {1234, L::en, "1,234"},   {1234.5, L::en, "1,234"},  // half to even
    {1235.5, L::en, "1,236"}, {99.996, L::en, "100"},    // near-whole: at most one decimal
    {7.004, L::en, "7"},      {0.5, L::en, "0.5"},      {0.5, L::tr, "0,5"},     {12.34, L::en, "12.34"},
    {12.345, L::en, "12.34"},  // ICU rounds the shortest decimal form: a half, to even
    {42.5, L::de, "42,5"},    {-3, L::en, "0"},         {nan, L::en, "0"},       {infinity, L::en, "0"},
    {-infinity, L::tr, "0"},  {1234, L::ar, "1,234"},   {12.34, L::ar, "12.34"},  // Latin digits, like the dollar
                                                                                  // figure beside them
};

void expectCreditCases() {
    for (const auto& c : creditCases)
        EXPECT_EQ(F::formatCredits(c.amount, c.language), c.expected) << c.amount << " " << rawValue(c.language);
}

TEST(CreditsUIFormatter, FormatCredits) {
    expectCreditCases();
}

TEST(CreditsUIFormatter, FormatBytes) {
    // Sizes count in powers of 1024: 536870912 bytes are 512 times 1048576. One byte below
    // 1073741824 is still given in MB and rounds up to 1024, and the next byte switches to GB with
    // one decimal. Zero and negative sizes give no text, unlike a single byte, which reads 0 MB.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, ""},
        {-5, ""},
        {1, "0 MB"},
        {536870912, "512 MB"},
        {1073741823, "1024 MB"},
        {1073741824, "1.0 GB"},
        {1610612736, "1.5 GB"},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(F::formatBytes(bytes), expected) << bytes;
}

TEST(CreditsUIFormatter, ParseLimitInput) {
    struct Case {
        const char* text;
        bool valid;
        std::optional<double> value;
    };
    // The flag and the value have to be read together. Valid without a value means unlimited,
    // while invalid has no value either, so the value alone can't tell the two apart. In "1 000,5"
    // the space is dropped and the comma read as a decimal point, which gives 1000.5.
    const Case cases[] = {
        {"", true, std::nullopt},
        {"   ", true, std::nullopt},
        {"\n\t 12 \n", true, 12.0},
        {"0", true, std::nullopt},  // zero means unlimited
        {"0,0", true, std::nullopt},
        {"12,5", true, 12.5},
        {"1 000", true, 1000.0},
        {"1 000,5", true, 1000.5},
        {"25.50", true, 25.5},
        {"-1", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"12abc", false, std::nullopt},  // the whole text must be a number
        {"inf", false, std::nullopt},
        {"nan", false, std::nullopt},
        {"1\u00A0000", false, std::nullopt},  // only U+0020 is removed inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(F::parseLimitInput(c.text), (F::LimitInput{c.valid, c.value})) << '"' << c.text << '"';
}

TEST(CreditsUIFormatter, EditableNumberTextAndBack) {
    // The choice between no decimals and two depends on the rounded value: 30.001 rounds to 30.00
    // and reads 30, while 30.5 reads 30.50. The value 1e20 is beyond a 64-bit integer, so whole
    // numbers can't be printed by way of one.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, ""}, {0.0, ""},      {-2.0, ""},     {nan, ""},
        {infinity, ""},     {30.001, "30"}, {25.004, "25"}, {30.5, "30.50"},
        {12.5, "12.50"},    {100.0, "100"}, {0.004, "0"},   {1e20, "100000000000000000000"},
    };
    for (const auto& [limit, expected] : cases) EXPECT_EQ(F::editableNumberText(limit), expected);
    for (const double value : {12.5, 30.5, 0.25, 1234.56, 99.0}) {
        const auto back = F::parseLimitInput(F::editableNumberText(value));
        // Stops here when there is no value, because the next line dereferences it.
        ASSERT_TRUE(back.valid && back.value) << value;
        // Text with two decimals is off by at most half of its last digit, 0.005.
        EXPECT_NEAR(*back.value, value, 0.005);
    }
}

TEST(CreditsUIFormatter, BalanceFigures) {
    ZuvaCreditAccountProfile profile;
    // 42,500,000 micros at 1,000,000 per credit are 42.5 credits. The dollar figure comes from the
    // micros directly, a million to the dollar, and so does not depend on the credit unit.
    profile.availableMicros = 42'500'000;
    profile.creditUnitMicros = 1'000'000;
    EXPECT_EQ(F::balanceText(profile, L::en), "42.5 cr");
    EXPECT_EQ(F::balanceText(profile, L::tr), "42,5 kr");
    EXPECT_EQ(F::dollarText(profile), "\u2248 $42.50");
    profile.creditUnitMicros = 0;  // a unit of at least one micro
    EXPECT_EQ(F::balanceText(profile, L::en), "42,500,000 cr");
    // A negative balance is shown as zero in both figures.
    profile.availableMicros = -7;
    EXPECT_EQ(F::balanceText(profile, L::en), "0 cr");
    EXPECT_EQ(F::dollarText(profile), "\u2248 $0.00");
}

// The process locale (a comma decimal separator) changes nothing.
TEST(CreditsUIFormatter, TheProcessLocaleDoesNotMatter) {
    // The names are alternatives, since systems spell and install locales differently. All of them
    // use a decimal comma, and with none available the test is skipped, not failed.
    test::ScopedLocale turkish({"tr_TR.UTF-8", "tr_TR.utf8", "de_DE.UTF-8"});
    if (!turkish.active()) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
    expectCreditCases();
    // Output that followed the process locale would read 1,5 GB here.
    EXPECT_EQ(F::formatBytes(1610612736), "1.5 GB");
    EXPECT_EQ(F::parseLimitInput("12,5"), (F::LimitInput{true, 12.5}));
    // Both separators have to parse to the same number, whichever one the locale prefers.
    EXPECT_EQ(F::parseLimitInput("12.5"), (F::LimitInput{true, 12.5}));
    EXPECT_EQ(F::editableNumberText(30.5), "30.50");
    ZuvaCreditAccountProfile profile;
    profile.availableMicros = 4'200'000;
    EXPECT_EQ(F::dollarText(profile), "\u2248 $4.20");
}

}  // namespace
}  // namespace zuva
