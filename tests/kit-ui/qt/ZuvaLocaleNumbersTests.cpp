#include <QLocale>
#include <gtest/gtest.h>
#include <utility>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"

namespace zuva {
namespace {

TEST(ZuvaLocaleNumbersTests, CountsAreGroupedByTheDefaultLocale) {
    const QLocale saved;
    const std::pair<QLocale::Language, const char*> cases[] = {
        {QLocale::English, "1,234,567"}, {QLocale::Turkish, "1.234.567"}, {QLocale::German, "1.234.567"},
        {QLocale::Arabic, "1,234,567"},  // Latin digits, like the fixed decimals beside them
        {QLocale::Persian, "1,234,567"},
    };
    for (const auto& [language, expected] : cases) {
        QLocale::setDefault(QLocale(language));
        EXPECT_EQ(zuvaGroupedCount(1234567), QString::fromUtf8(expected));
        EXPECT_EQ(zuvaGroupedCount(999), QStringLiteral("999"));
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(zuvaGroupedCount(1234567), QStringLiteral("1,234,567")) << "grouped even in C";
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace zuva
