#include "kit-ui/qt/ZuvaLocaleNumbers.h"

#include <QLocale>

namespace zuva {

QString zuvaLatinDigits(const QString& number) {
    constexpr char16_t arabicDecimalSeparator = 0x066B, arabicThousandsSeparator = 0x066C;
    QString latin = number;
    for (QChar& c : latin) {
        if (c.isDigit() && c.unicode() > 0x7F)
            c = QChar(u'0' + c.digitValue());
        else if (c.unicode() == arabicThousandsSeparator)
            c = QLatin1Char(',');
        else if (c.unicode() == arabicDecimalSeparator)
            c = QLatin1Char('.');
    }
    return latin;
}

QString zuvaGroupedCount(std::int64_t count) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return zuvaLatinDigits(locale.toString(static_cast<qlonglong>(count)));
}

}  // namespace zuva
