/*
 * Compares the text of number helpers under several default locales. The helpers take no locale
 * argument, so a test steers them through QLocale::setDefault, which acts on the whole process.
 * That is why the previous default is saved first and restored last. The checks are EXPECT, not
 * ASSERT, so a mismatch does not return early and skip the restore.
 */
#include <QLocale>
#include <gtest/gtest.h>
#include <utility>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"

namespace zuva {
namespace {

TEST(ZuvaLocaleNumbersTests, CountsAreGroupedByTheDefaultLocale) {
    // A default-constructed QLocale takes the default of this moment and keeps it through the
    // later setDefault calls.
    const QLocale saved;
    const std::pair<QLocale::Language, const char*> cases[] = {
        {QLocale::English, "1,234,567"}, {QLocale::Turkish, "1.234.567"}, {QLocale::German, "1.234.567"},
        {QLocale::Arabic, "1,234,567"},  // Latin digits, like the fixed decimals beside them
        {QLocale::Persian, "1,234,567"},
    };
    for (const auto& [language, expected] : cases) {
        QLocale::setDefault(QLocale(language));
        EXPECT_EQ(zuvaGroupedCount(1234567), QString::fromUtf8(expected));
        // Three digits form a single group, so no separator appears in these locales.
        EXPECT_EQ(zuvaGroupedCount(999), QStringLiteral("999"));
    }
    // QLocale::c() omits group separators by default, so the commas expected here depend on the
    // helper asking for them.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(zuvaGroupedCount(1234567), QStringLiteral("1,234,567")) << "grouped even in C";
    QLocale::setDefault(saved);
}

// Figures and sizes take the default locale's decimal point, in Latin digits, never a group separator.
TEST(ZuvaLocaleNumbersTests, FiguresAndSizesTakeTheDefaultLocalesDecimalPoint) {
    const QLocale saved;
    struct Case {
        QLocale::Language language;
        const char *fixed, *size, *ms;
    };
    const Case cases[] = {
        {QLocale::English, "1500.50", "3.4 MB", "12.5 ms"},
        {QLocale::German, "1500,50", "3,4 MB", "12,5 ms"},
        {QLocale::Turkish, "1500,50", "3,4 MB", "12,5 ms"},
        {QLocale::Arabic, "1500.50", "3.4 MB", "12.5 ms"},  // the Arabic decimal mark in its Latin form
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        // The second argument is the number of decimals: 1500.5 is padded to 1500.50, and stays
        // ungrouped although it is above 999.
        EXPECT_EQ(zuvaLocaleFixed(1500.5, 2), QString::fromUtf8(c.fixed)) << c.language;
        EXPECT_EQ(zuvaLocaleDecimalPoint(QStringLiteral("3.4 MB")), QString::fromUtf8(c.size)) << c.language;
        EXPECT_EQ(zuvaLocaleDecimalPoint(QStringLiteral("12.5 ms")), QString::fromUtf8(c.ms)) << c.language;
        EXPECT_EQ(zuvaLocaleDecimalPoint(QStringLiteral("v. 2")), QStringLiteral("v. 2")) << "not between digits";
    }
    QLocale::setDefault(saved);
}

// A figure read on its own is grouped as well; a percentage has its sign where the language puts it.
TEST(ZuvaLocaleNumbersTests, GroupedFiguresAndPercentagesFollowTheDefaultLocale) {
    const QLocale saved;
    struct Case {
        const char* locale;
        const char *grouped, *negative, *percent, *fraction;
    };
    const Case cases[] = {
        {"en_US", "1,500.50", "-1,234,567.00", "42%", "12.5%"},
        {"de_DE", "1.500,50", "-1.234.567,00", "42\u00A0%", "12,5\u00A0%"},
        {"tr_TR", "1.500,50", "-1.234.567,00", "%42", "%12,5"},
        {"ar_EG", "1,500.50", "-1,234,567.00", "42\u200E%\u200E", "12.5\u200E%\u200E"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(zuvaGroupedFixed(1500.5, 2), QString::fromUtf8(c.grouped)) << c.locale;
        EXPECT_EQ(zuvaGroupedFixed(-1234567, 2), QString::fromUtf8(c.negative)) << c.locale;
        // -0.004 rounds to zero at two decimals but keeps its minus. The expected text joins "-0"
        // to the localized "0.00" without its first digit: in German "0,00" gives ",00", hence
        // "-0,00".
        EXPECT_EQ(zuvaGroupedFixed(-0.004, 2),
                  QStringLiteral("-0") + zuvaLocaleDecimalPoint(QStringLiteral("0.00")).mid(1))
            << c.locale << ": rounded as a fixed figure is";
        // The value is already in percent, so 42 gives 42% and not 4200%.
        EXPECT_EQ(zuvaLocalePercent(42, 0), QString::fromUtf8(c.percent)) << c.locale;
        EXPECT_EQ(zuvaLocalePercent(12.5, 1), QString::fromUtf8(c.fraction)) << c.locale;
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(zuvaLocalePercent(100, 0), QStringLiteral("100%"));
    // 1e30 is far above the largest 64-bit integer, about 9.2e18, so grouping gives way to the
    // plain figure.
    EXPECT_EQ(zuvaGroupedFixed(1e30, 1), zuvaLocaleFixed(1e30, 1)) << "beyond the integers: as the fixed figure";
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace zuva
